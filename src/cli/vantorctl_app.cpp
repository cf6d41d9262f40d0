#include "cli/vantorctl_app.h"

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/terminal_io.h"
#include "engine/store/switcher_failure.h"

#include <algorithm>

namespace vantor::cli {
namespace {

QList<Command> allCommands() {
    QList<Command> commands = readingCommands();
    commands += backupCommands();
    commands += nodeCommands();
    commands += skillCommands();
    commands += serviceCommands();
    commands += lockCommands();
    // Longer command names first, so that "backups clean" wins over "backups".
    std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) {
        return a.words.size() > b.words.size();
    });
    return commands;
}

const Command* findCommand(const QList<Command>& commands, const QStringList& words) {
    for (const Command& command : commands) {
        if (words.size() >= command.words.size() && words.mid(0, command.words.size()) == command.words) {
            return &command;
        }
    }
    return nullptr;
}

int usageFailure(const QString& message) {
    printErr(message + texts::seeHelp + u'\n');
    return 2;
}

}  // namespace

int run(const QStringList& arguments) {
    CommandLine line;
    try {
        line = parseCommandLine(arguments);
    } catch (const UsageError& error) {
        return usageFailure(error.message);
    }
    if (line.has(QStringLiteral("--version"))) {
        printOut(QStringLiteral("vantorctl " VANTOR_VERSION "\n"));
        return 0;
    }
    if (line.words.isEmpty() || line.words.first() == u"help" || line.has(QStringLiteral("--help"))) {
        printOut(texts::usage + u'\n');
        return 0;
    }

    const QList<Command> commands = allCommands();
    const Command* command = findCommand(commands, line.words);
    if (command == nullptr) {
        return usageFailure(texts::unknownCommand + line.words.join(u' '));
    }
    const QStringList rest = line.words.mid(command->words.size());
    try {
        allowOnly(line, command->options);
        if (rest.size() > command->arguments) {
            throw UsageError{texts::extraArguments + rest.mid(command->arguments).join(u' ')};
        }
        if (rest.size() < command->arguments) {
            throw UsageError{texts::missingArguments};
        }
        const QString result = command->handler(line, rest);
        printOut(result + u'\n');
        return 0;
    } catch (const UsageError& error) {
        return usageFailure(error.message);
    } catch (const std::exception& error) {
        printErr(describe(error) + u'\n');
        return 1;
    }
}

}  // namespace vantor::cli
