#include "engine/backups/freedesktop_trash.h"

#include "base/descriptor.h"
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <cstdio>

namespace vantor {
namespace {

// Info files being written; one found while the lock is held was left by an ended process.
const QString kInfoTemporaryPrefix = QStringLiteral(".vantor-info-");

// The device of `path`, or of its deepest existing ancestor when it does not exist yet.
dev_t deviceOf(QString path) {
    for (;;) {
        if (const auto st = fs::statPath(path)) {
            return st->st_dev;
        }
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0) {
            return fs::statPath(QStringLiteral("/"))->st_dev;
        }
        path.truncate(slash);
    }
}

// A Trash folder must be a real folder of ours, never a link that could send items elsewhere.
bool ownFolder(const QString& path) {
    const auto st = fs::lstatPath(path);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
}

void ensureFolder(const QString& path) {
    if (::mkdir(fs::encodePath(path).constData(), 0700) != 0 && errno != EEXIST) {
        SwitcherFailure::throwSystem(path, errno);
    }
    if (!ownFolder(path)) {
        throw SwitcherFailure(backups::texts::trashUnavailable + path);
    }
}

// Creates a folder and its missing parents with mode 0700, following existing links (the
// data home may legitimately live elsewhere).
void ensurePath(const QString& path) {
    QStringList missing;
    QString current = path;
    while (!current.isEmpty() && !fs::exists(current)) {
        missing.prepend(current);
        const qsizetype slash = current.lastIndexOf(u'/');
        current = slash > 0 ? current.left(slash) : QString();
    }
    for (const QString& folder : std::as_const(missing)) {
        if (::mkdir(fs::encodePath(folder).constData(), 0700) != 0 && errno != EEXIST) {
            SwitcherFailure::throwSystem(folder, errno);
        }
    }
}

QString trashInfo(const QString& pathValue) {
    return QStringLiteral("[Trash Info]\nPath=") +
           QString::fromLatin1(QUrl::toPercentEncoding(pathValue, QByteArrayLiteral("/"))) +
           QStringLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'\n';
}

// Info files whose item never arrived in files/ (the trashing process was killed between the
// two steps) and whose item came from `folder`, the folder being trashed from now, and info
// files such a process was still writing: only Vantor trashes from its own folders, under its
// lock, so no other trashing is under way.
void removeOrphanInfo(const QString& infoDir, const QString& filesDir, const QString& folder) {
    QStringList names;
    try {
        names = fs::listNames(infoDir);
    } catch (const std::exception&) {
        return;
    }
    const QString pathLine = QStringLiteral("Path=");
    for (const QString& name : std::as_const(names)) {
        if (name.startsWith(kInfoTemporaryPrefix)) {
            ::unlink(fs::encodePath(fs::join(infoDir, name)).constData());
            continue;
        }
        if (!name.endsWith(QStringLiteral(".trashinfo"))) {
            continue;
        }
        const QString item = fs::join(filesDir, name.chopped(10));
        if (fs::lstatPath(item) || errno != ENOENT) {
            continue;
        }
        const QString info = fs::join(infoDir, name);
        fs::RegularFile file;
        try {
            file = fs::readRegularFile(info, 64 * 1024, false);
        } catch (const std::exception&) {
            continue;
        }
        if (file.refusal != fs::RegularFile::Refusal::none) {
            continue;
        }
        for (const QString& line : QString::fromUtf8(file.data).split(u'\n')) {
            if (line.startsWith(pathLine)) {
                const QString recorded =
                    QUrl::fromPercentEncoding(line.mid(pathLine.size()).toLatin1());
                if (recorded.section(u'/', 0, -2) == folder) {
                    ::unlink(fs::encodePath(info).constData());
                }
                break;
            }
        }
    }
}

bool writeAndSync(int fd, const QByteArray& data) {
    return writeAll(fd, data) && ::fsync(fd) == 0;
}

// Creates `path` exclusively, holding `data`; false when the name is taken.
bool writeNew(const QByteArray& path, const QString& shown, const QByteArray& data) {
    Descriptor fd(
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == EEXIST) {
            return false;
        }
        SwitcherFailure::throwSystem(shown, errno);
    }
    if (!writeAndSync(fd.get(), data)) {
        const int error = errno;
        fd.reset();
        ::unlink(path.constData());
        SwitcherFailure::throwSystem(shown, error);
    }
    return true;
}

// Creates `infoPath` holding `info`, or returns false when the name is taken. The info is
// written under a temporary name and moved to its own without replacing anything, so that a
// process ending half-way never leaves an incomplete info file; on a file system that cannot
// refuse a replacement it is written in place.
bool claimInfo(const QString& infoDir, const QString& infoPath, const QByteArray& info) {
    const QByteArray target = fs::encodePath(infoPath);
    const QByteArray temporary = fs::encodePath(fs::join(
        infoDir,
        kInfoTemporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8)));
    if (!writeNew(temporary, infoPath, info)) {
        SwitcherFailure::throwSystem(infoPath, EEXIST);
    }
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) == 0) {
        return true;
    }
    const int error = errno;
    ::unlink(temporary.constData());
    if (error == EEXIST) {
        return false;
    }
    if (error != EINVAL && error != ENOSYS) {
        SwitcherFailure::throwSystem(infoPath, error);
    }
    return writeNew(target, infoPath, info);
}

}  // namespace

FreedesktopTrash::FreedesktopTrash(const QString& home) {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    dataHome_ = QDir::isAbsolutePath(configured)
                    ? QDir::cleanPath(configured)
                    : QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

QString FreedesktopTrash::homeTrash() const {
    ensurePath(dataHome_);
    const QString trash = dataHome_ + QStringLiteral("/Trash");
    ensureFolder(trash);
    return trash;
}

QString FreedesktopTrash::topFolderTrash(const QString& topFolder) const {
    const QString uid = QString::number(::getuid());
    const QString shared = fs::join(topFolder, QStringLiteral(".Trash"));
    if (const auto st = fs::lstatPath(shared);
        st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX)) {
        const QString mine = fs::join(shared, uid);
        try {
            ensureFolder(mine);
            return mine;
        } catch (const SwitcherFailure&) {
            // fall through to the per-user folder, as the Trash specification allows
        }
    }
    const QString perUser = fs::join(topFolder, QStringLiteral(".Trash-") + uid);
    if (::mkdir(fs::encodePath(perUser).constData(), 0700) != 0 && errno != EEXIST) {
        throw SwitcherFailure(backups::texts::trashUnavailable + perUser + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!ownFolder(perUser)) {
        throw SwitcherFailure(backups::texts::trashUnavailable + perUser);
    }
    return perUser;
}

void FreedesktopTrash::removeInterruptedMoves(const QString& folder) const {
    const QString cleaned = QDir::cleanPath(folder);
    const auto st = fs::lstatPath(cleaned);
    if (!st || deviceOf(dataHome_) != st->st_dev) {
        return;
    }
    const QString trash = dataHome_ + QStringLiteral("/Trash");
    removeOrphanInfo(trash + QStringLiteral("/info"), trash + QStringLiteral("/files"), cleaned);
}

QString FreedesktopTrash::trashFor(const QString& path) const {
    return locate(path).trash;
}

FreedesktopTrash::Location FreedesktopTrash::locate(const QString& path) const {
    const QString item = QDir::cleanPath(path);
    const auto st = fs::lstatPath(item);
    if (!st) {
        SwitcherFailure::throwSystem(item, errno);
    }
    if (deviceOf(dataHome_) == st->st_dev) {
        return Location{homeTrash(), QString()};
    }
    // The top folder is the highest ancestor still on the item's file system.
    QString top = item.left(item.lastIndexOf(u'/'));
    for (;;) {
        const qsizetype slash = top.lastIndexOf(u'/');
        const QString parent = slash > 0 ? top.left(slash) : QStringLiteral("/");
        if (top == u"/" || top.isEmpty()) {
            top = QStringLiteral("/");
            break;
        }
        const auto parentStat = fs::lstatPath(parent);
        if (!parentStat || parentStat->st_dev != st->st_dev) {
            break;
        }
        top = parent;
    }
    return Location{topFolderTrash(top), top};
}

void FreedesktopTrash::moveToTrash(const QString& path) const {
    const QString item =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const Location location = locate(item);
    const QString& trash = location.trash;
    const QString filesDir = trash + QStringLiteral("/files");
    const QString infoDir = trash + QStringLiteral("/info");
    ensureFolder(filesDir);
    ensureFolder(infoDir);

    // Items in a top-folder Trash record their path relative to that top folder.
    QString recorded = item;
    if (!location.topFolder.isEmpty()) {
        recorded =
            location.topFolder == u"/" ? item.mid(1) : item.mid(location.topFolder.size() + 1);
    }
    const QByteArray info = trashInfo(recorded).toUtf8();
    removeOrphanInfo(infoDir, filesDir, recorded.section(u'/', 0, -2));

    const QString base = fs::lastComponent(item);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = attempt == 1 ? base : base + u'.' + QString::number(attempt);
        const QString infoPath = fs::join(infoDir, name + QStringLiteral(".trashinfo"));
        const QByteArray infoEncoded = fs::encodePath(infoPath);
        // The info file is claimed first, exclusively: it reserves the name.
        if (!claimInfo(infoDir, infoPath, info)) {
            continue;
        }
        const QString target = fs::join(filesDir, name);
        // Refused by the kernel when anything has that name, even an empty folder that another
        // program made a moment ago, which a plain rename would replace.
        const QByteArray from = fs::encodePath(item);
        const QByteArray to = fs::encodePath(target);
        int moved =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse by itself: test first.
            moved = fs::lstatPath(target) ? (errno = EEXIST, -1)
                                          : ::rename(from.constData(), to.constData());
        }
        if (moved != 0) {
            const int error = errno;
            ::unlink(infoEncoded.constData());
            if (error == EEXIST) {
                continue;
            }
            SwitcherFailure::throwSystem(item, error);
        }
        return;
    }
    throw SwitcherFailure(backups::texts::trashUnavailable + trash);
}

}  // namespace vantor
