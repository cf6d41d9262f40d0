#include "base/temporary_folder.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QUuid>
#include <cerrno>

namespace vantor {
namespace {

int openFolder(const QString& path) {
    return ::open(fs::encodePath(path).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

void removeQuietly(const QString& path) {
    try {
        fs::removeTree(path);
    } catch (...) {
        // left for the platform's cleaning of temporary files
    }
}

TemporaryFolder::TemporaryFolder(const QString& prefix) {
    removeAbandoned(prefix);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Made under a name the clean-up does not look at, locked, then given its name: no other
    // process ever sees it unlocked.
    const QString making = fs::join(QDir::tempPath(), u'.' + prefix + uuid);
    path_ = fs::join(QDir::tempPath(), prefix + uuid);
    fs::createDirectoryExclusive(making);
    lock_ = openFolder(making);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (lock_ >= 0) {
            ::close(lock_);
        }
        removeQuietly(making);
        SwitcherFailure::throwSystem(making, error);
    }
    try {
        fs::renameNoReplace(making, path_);
    } catch (...) {
        ::close(lock_);
        removeQuietly(making);
        throw;
    }
}

void TemporaryFolder::removeAbandoned(const QString& prefix) {
    const QString temp = QDir::tempPath();
    QStringList names;
    try {
        names = fs::listNames(temp);
    } catch (...) {
        return;
    }
    for (const QString& name : std::as_const(names)) {
        if (!name.startsWith(prefix)) {
            continue;
        }
        const QString path = fs::join(temp, name);
        const int fd = openFolder(path);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        // The lock is free only when its holder is gone; removed while this process holds it.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            removeQuietly(path);
        }
        ::close(fd);
    }
}

TemporaryFolder::~TemporaryFolder() {
    removeQuietly(path_);
    ::close(lock_);
}

}  // namespace vantor
