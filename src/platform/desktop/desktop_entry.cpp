/*
 * Reads what is needed to start an application from its desktop entry, and lists the folders where
 * such entries lie. A caller walks applicationFolders() in order and passes each candidate path to
 * readDesktopEntry(), which parses the main group, strips the field codes and splits the command.
 */
#include "platform/desktop/desktop_entry.h"

#include "platform/desktop_entry_group.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace vantor::platform {
namespace {

// Field codes stand for files or URLs given to the application; Vantor gives none.
QString withoutFieldCodes(const QString& exec) {
    QString out;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // "%%" stands for one percent sign, so "50%%" gives "50%"; another code such as "%U"
        // vanishes with its letter. A single "%" at the very end is kept.
        if (exec[i] == u'%' && i + 1 < exec.size()) {
            if (exec[i + 1] == u'%') {
                out += u'%';
            }
            ++i;
            continue;
        }
        out += exec[i];
    }
    return out;
}

}  // namespace

std::optional<DesktopEntry> readDesktopEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QHash<QString, QString> keys = desktopEntryGroup(file.readAll());
    DesktopEntry entry;
    entry.terminal = keys.value(QStringLiteral("Terminal")) == u"true";
    const QString exec = keys.value(QStringLiteral("Exec"));
    // Codes go before the split, so a separate "%U" leaves only a blank and no empty argument.
    entry.command = QProcess::splitCommand(withoutFieldCodes(exec));
    if (entry.command.isEmpty()) {
        return std::nullopt;
    }
    return entry;
}

QStringList applicationFolders() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty variable is not absolute either, so it takes this default too.
    if (!QDir::isAbsolutePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) {
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    // The user's folder must stay first: a search that stops at the first usable entry then
    // prefers it to the system's.
    QStringList folders{QDir::cleanPath(dataHome + QStringLiteral("/applications"))};
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            folders.append(QDir::cleanPath(dir + QStringLiteral("/applications")));
        }
    }
    return folders;
}

}  // namespace vantor::platform
