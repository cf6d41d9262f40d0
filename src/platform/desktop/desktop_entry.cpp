#include "platform/desktop/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace vantor::platform {
namespace {

// Field codes stand for files or URLs given to the application; Vantor gives none.
QString withoutFieldCodes(const QString& exec) {
    QString out;
    for (qsizetype i = 0; i < exec.size(); ++i) {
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
    DesktopEntry entry;
    bool inMainGroup = false;
    QString exec;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        if (line.startsWith(QStringLiteral("Exec="))) {
            exec = line.mid(5);
        } else if (line.startsWith(QStringLiteral("Terminal="))) {
            entry.terminal = line.mid(9).trimmed() == u"true";
        }
    }
    entry.command = QProcess::splitCommand(withoutFieldCodes(exec));
    if (entry.command.isEmpty()) {
        return std::nullopt;
    }
    return entry;
}

QStringList applicationFolders() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) {
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    QStringList folders{QDir::cleanPath(dataHome + QStringLiteral("/applications"))};
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            folders.append(QDir::cleanPath(dir + QStringLiteral("/applications")));
        }
    }
    return folders;
}

}  // namespace vantor::platform
