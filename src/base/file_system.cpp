/*
 * Wraps POSIX file calls for paths held as QString. Paths go to the system through encodePath(),
 * and names coming back pass through QFile::decodeName(), so the two conversions must stay a pair.
 * Simple queries answer a failure with false or an empty optional; present(), the readers and the
 * functions that change the disk throw with the text of errno, which must be taken before another
 * call overwrites it. readFile() builds on readRegularFile(), and renameNoReplace() finishes with
 * syncFolder().
 */
#include "base/file_system.h"

#include "base/base_texts.h"
#include "base/descriptor.h"
#include "base/switcher_failure.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>

namespace vantor::fs {
namespace {

// Large enough for any file; one more byte still fits in qint64.
constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max() / 2;

}  // namespace

QByteArray encodePath(const QString& path) {
    return QFile::encodeName(path);
}

std::optional<struct stat> lstatPath(const QString& path) {
    struct stat st {};
    if (::lstat(encodePath(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

std::optional<struct stat> statPath(const QString& path) {
    struct stat st {};
    if (::stat(encodePath(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

// A dangling link counts as absent here, and so does an item that stat() may not reach. present()
// tells these cases apart.
bool exists(const QString& path) {
    return statPath(path).has_value();
}

bool present(const QString& path) {
    struct stat st {};
    if (::lstat(encodePath(path).constData(), &st) == 0) {
        return true;
    }
    // ENOTDIR means that a parent in the path is not a folder, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    SwitcherFailure::throwSystem(path, errno);
}

bool isDirectory(const QString& path) {
    const auto st = statPath(path);
    return st && S_ISDIR(st->st_mode);
}

bool isSymlink(const QString& path) {
    const auto st = lstatPath(path);
    return st && S_ISLNK(st->st_mode);
}

std::optional<QDateTime> birthTime(const QString& path) {
    struct statx sx {};
    // statx() can succeed without a creation time, so the returned mask decides whether stx_btime
    // holds one.
    if (::statx(AT_FDCWD, encodePath(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) !=
            0 ||
        !(sx.stx_mask & STATX_BTIME)) {
        return std::nullopt;
    }
    // Nanoseconds are cut, not rounded: 1 s and 999999999 ns give 1999 ms.
    const qint64 msecs = qint64(sx.stx_btime.tv_sec) * 1000 + sx.stx_btime.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

QByteArray readFile(const QString& path, bool followLinks) {
    RegularFile file = readRegularFile(path, kNoLimit, followLinks);
    if (file.refusal != RegularFile::Refusal::none) {
        // Opening a folder for reading succeeds, so its error has to be raised here from the type.
        if (S_ISDIR(file.type)) {
            SwitcherFailure::throwSystem(path, EISDIR);
        }
        // A named pipe or a device would hold the caller, or never end.
        throw SwitcherFailure(base::texts::notRegularFile + path);
    }
    return std::move(file.data);
}

RegularFile readRegularFile(const QString& path, qint64 limit, bool followLinks) {
    // O_NONBLOCK: opening a named pipe with no writer must not wait for one.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    const Descriptor fd(::open(encodePath(path).constData(), flags));
    if (fd.get() < 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    struct stat st {};
    // The type and size come from the open descriptor, so they describe the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    RegularFile result;
    result.mode = st.st_mode & 07777;
    result.type = st.st_mode & S_IFMT;
    result.owner = st.st_uid;
    if (!S_ISREG(st.st_mode)) {
        result.refusal = RegularFile::Refusal::notRegular;
        return result;
    }
    if (st.st_size > limit) {
        result.refusal = RegularFile::Refusal::tooLarge;
        return result;
    }
    // Read straight into the result, sized to the file plus one byte to notice growth; a file
    // that grows past the limit while being read is refused like a larger one.
    qsizetype filled = 0;
    // For 100 bytes and a limit of 1000 the buffer has 101: after 100 bytes one is free, the next
    // read returns 0 and nothing grows. A file that reports size 0 but has content starts at 1
    // byte and doubles.
    result.data.resize(qsizetype(std::min<qint64>(st.st_size, limit)) + 1);
    for (;;) {
        if (filled == result.data.size()) {
            if (filled > limit) {
                result.data.clear();
                result.refusal = RegularFile::Refusal::tooLarge;
                return result;
            }
            // The size stops at limit + 1, so a full buffer of that size proves the file too
            // large. As filled is at most limit here, each resize adds room, and a read never gets
            // a length of 0.
            result.data.resize(qsizetype(std::min<qint64>(qint64(filled) * 2, limit + 1)));
        }
        const ssize_t n =
            readSome(fd.get(), result.data.data() + filled, size_t(result.data.size() - filled));
        if (n < 0) {
            SwitcherFailure::throwSystem(path, errno);
        }
        if (n == 0) {
            break;
        }
        filled += n;
    }
    if (filled > limit) {
        result.data.clear();
        result.refusal = RegularFile::Refusal::tooLarge;
        return result;
    }
    // Drops the unused tail, at least the spare byte.
    result.data.truncate(filled);
    return result;
}

QStringList listNames(const QString& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(encodePath(path).constData()), ::closedir);
    if (!dir) {
        SwitcherFailure::throwSystem(path, errno);
    }
    QStringList names;
    for (;;) {
        // readdir() returns null both at the end and on an error; errno tells them apart only if
        // it was cleared before the call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                SwitcherFailure::throwSystem(path, errno);
            }
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..") {
            names.append(name);
        }
    }
    return names;
}

void removeFileIfPresent(const QString& path) {
    if (::unlink(encodePath(path).constData()) != 0 && errno != ENOENT) {
        SwitcherFailure::throwSystem(path, errno);
    }
}

void removeTree(const QString& path) {
    const auto st = lstatPath(path);
    if (!st) {
        return;
    }
    // lstat describes a link itself, so a link to a folder is unlinked here and its target stays.
    if (!S_ISDIR(st->st_mode)) {
        removeFileIfPresent(path);
        return;
    }
    const auto remove = [](const char* item, const struct stat*, int, struct FTW*) {
        // An entry that has already vanished counts as removed. Any other failure returns -1,
        // which stops the walk with errno still set for the throw below.
        return ::remove(item) == 0 || errno == ENOENT ? 0 : -1;
    };
    // FTW_DEPTH visits the contents before their folder, since only an empty folder can be
    // removed; FTW_PHYS keeps the walk from following links. 16 limits the folders held open at
    // once.
    if (::nftw(encodePath(path).constData(), remove, 16, FTW_DEPTH | FTW_PHYS) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
}

void createDirectoryExclusive(const QString& path) {
    if (::mkdir(encodePath(path).constData(), 0700) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
}

void renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = encodePath(from);
    const QByteArray target = encodePath(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) !=
        0) {
        if (errno != EINVAL && errno != ENOSYS) {
            SwitcherFailure::throwSystem(to, errno);
        }
        // The file system cannot refuse by itself; test first (callers use fresh names).
        if (lstatPath(to)) {
            SwitcherFailure::throwSystem(to, EEXIST);
        }
        if (::rename(source.constData(), target.constData()) != 0) {
            SwitcherFailure::throwSystem(to, errno);
        }
    }
    // "/a/b" gives "/a", while "/b" gives an empty text, which stands for the root.
    const QString folder = QDir::cleanPath(to).section(u'/', 0, -2);
    syncFolder(folder.isEmpty() ? QStringLiteral("/") : folder);
}

void syncFolder(const QString& folder) {
    const Descriptor fd(::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }
}

QString resolvedPath(const QString& path) {
    // Resolve the longest existing prefix, then append what does not exist yet.
    QString existing = QDir::cleanPath(path);
    QStringList missing;
    for (;;) {
        char* real = ::realpath(encodePath(existing).constData(), nullptr);
        if (real != nullptr) {
            QString result = QFile::decodeName(real);
            ::free(real);
            // The parts were collected from the end, so they are added in reverse. With only "/a"
            // existing, "/a/x/y" collects y, then x, and becomes the real path of "/a" followed by
            // x and y.
            for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
                result = join(result, *it);
            }
            return result;
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        // No parent is left to try, so the path comes back cleaned but unresolved.
        if (slash <= 0) {
            return QDir::cleanPath(path);
        }
        missing.append(existing.mid(slash + 1));
        existing.truncate(slash);
    }
}

QString lastComponent(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // "/a/b/" gives "b" and "/" gives an empty text. Without a slash, lastIndexOf() returns -1 and
    // the whole text is kept.
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

QString join(const QString& folder, const QString& name) {
    // Keeps the root from producing "//name".
    if (folder.endsWith(u'/')) {
        return folder + name;
    }
    return folder + u'/' + name;
}

void sortByCodePoint(QStringList& paths) {
    // UTF-8 byte order is Unicode code point order; UTF-16 order is not.
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(size_t(paths.size()));
    for (const QString& p : paths) {
        keyed.emplace_back(p.toUtf8(), p);
    }
    // The keys are encoded once per path, not per comparison. U+FF21 sorts before U+1F600 here
    // (first bytes EF and F0), while UTF-16 would reverse them (FF21 and D83D).
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    paths.clear();
    for (auto& entry : keyed) {
        paths.append(std::move(entry.second));
    }
}

}  // namespace vantor::fs
