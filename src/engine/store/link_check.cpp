/*
 * Refuses symbolic links below the home folder and creates missing folders as owner-only. The
 * check climbs from the path towards the home; the home itself and paths outside it are not
 * examined. makeDirectory() runs it before it creates anything.
 */
#include "engine/store/safe_files.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/store/store_texts.h"

#include <sys/stat.h>
#include <QDir>
#include <cerrno>

namespace vantor {

SafeFiles::SafeFiles(QString home) : home_(std::move(home)) {}

void SafeFiles::rejectLinks(const QString& path) const {
    const QString prefix = home_.endsWith(u'/') ? home_ : home_ + u'/';
    QString current = QDir::cleanPath(path);
    // For home "/h" and path "/h/a/b" this looks at "/h/a/b", then "/h/a", and stops at "/h".
    // Components that do not exist yet pass, so a new target is allowed.
    while (current.startsWith(prefix)) {
        if (const auto st = fs::lstatPath(current); st && S_ISLNK(st->st_mode)) {
            throw SwitcherFailure(store::texts::linkRefused + fs::lastComponent(current));
        }
        current.truncate(current.lastIndexOf(u'/'));
    }
}

void SafeFiles::makeDirectory(const QString& path) const {
    rejectLinks(path);
    const QString clean = QDir::cleanPath(path);
    // Find the deepest existing ancestor, then create the rest one by one with mode 0700.
    QStringList missing;
    QString current = clean;
    while (!current.isEmpty() && !fs::lstatPath(current)) {
        // Prepending puts parents first, the order mkdir needs: with only "/h/a" present,
        // "/h/a/b/c" gives "/h/a/b", then "/h/a/b/c".
        missing.prepend(current);
        const qsizetype slash = current.lastIndexOf(u'/');
        current = slash > 0 ? current.left(slash) : QString();
    }
    if (!current.isEmpty() && !fs::isDirectory(current)) {
        SwitcherFailure::throwSystem(current, ENOTDIR);
    }
    // Only folders made here get their mode set; those that already exist keep theirs.
    for (const QString& folder : std::as_const(missing)) {
        const QByteArray encoded = fs::encodePath(folder);
        if (::mkdir(encoded.constData(), 0700) != 0) {
            if (errno == EEXIST && fs::isDirectory(folder)) {
                continue;  // made by someone else meanwhile
            }
            SwitcherFailure::throwSystem(folder, errno);
        }
        // The umask may have taken bits away; the folder is owner-only either way.
        if (::chmod(encoded.constData(), 0700) != 0) {
            SwitcherFailure::throwSystem(folder, errno);
        }
    }
}

}  // namespace vantor
