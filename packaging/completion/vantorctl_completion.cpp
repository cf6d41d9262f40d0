// Writes vantorctl's bash completion from the parser's own command table, so that every
// command, subcommand and option the program accepts is offered, also those added later.
//   vantorctl_completion TEMPLATE OUTPUT   the completion script
//   vantorctl_completion --list            one command per line: its words, a tab, its options
#include "cli/command_line.h"
#include "cli/commands.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

using namespace Qt::Literals::StringLiterals;
using vantor::cli::Command;

// What a command's word arguments name; the script asks vantorctl for the current ones.
const QMap<QString, QString> kArgumentKinds{
    {u"switch"_s, u"nodes"_s},
    {u"skill update"_s, u"skills"_s},
    {u"backups show"_s, u"backups"_s},
    {u"backups restore"_s, u"backups"_s},
};

QStringList sortedOptions(const Command& command) {
    QStringList options(command.options.begin(), command.options.end());
    options.sort();
    return options;
}

// One bash array element per command: "words|arguments|argument kind|options".
QString commandTable(const QList<Command>& commands) {
    QStringList valueOptions;
    QString table = u"_vantorctl_commands=(\n"_s;
    for (const Command& command : commands) {
        const QString words = command.words.join(u' ');
        const QStringList options = sortedOptions(command);
        for (const QString& option : options) {
            if (vantor::cli::takesValue(option) && !valueOptions.contains(option)) {
                valueOptions.append(option);
            }
        }
        table += u"    '"_s + words + u'|' + QString::number(command.arguments) + u'|' +
                 kArgumentKinds.value(words) + u'|' + options.join(u' ') + u"'\n"_s;
    }
    valueOptions.sort();
    return table + u")\n_vantorctl_value_options=' "_s + valueOptions.join(u' ') + u" '"_s;
}

int fail(const QString& message) {
    std::fputs(qPrintable(message + u'\n'), stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const QList<Command> commands = vantor::cli::allCommands();
    if (argc == 2 && QByteArrayView(argv[1]) == "--list") {
        QTextStream out(stdout);
        for (const Command& command : commands) {
            out << command.words.join(u' ') << u'\t' << sortedOptions(command).join(u' ') << u'\n';
        }
        return 0;
    }
    if (argc != 3) {
        return fail(u"usage: vantorctl_completion TEMPLATE OUTPUT | --list"_s);
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        return fail(in.fileName() + u": "_s + in.errorString());
    }
    QString script = QString::fromUtf8(in.readAll());
    const QString marker = u"@VANTORCTL_COMMAND_TABLE@"_s;
    if (!script.contains(marker)) {
        return fail(in.fileName() + u": no "_s + marker);
    }
    script.replace(marker, commandTable(commands));
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(script.toUtf8()) < 0) {
        return fail(out.fileName() + u": "_s + out.errorString());
    }
    return 0;
}
