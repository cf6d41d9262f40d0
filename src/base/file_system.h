#pragma once

#include <sys/stat.h>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// Thin POSIX wrappers that report failures as SwitcherFailure with the system's text.
namespace vantor::fs {

QByteArray encodePath(const QString& path);

/// Attributes without following a final link; nothing when the item cannot be read.
std::optional<struct stat> lstatPath(const QString& path);
/// Attributes following links; nothing when the item cannot be read.
std::optional<struct stat> statPath(const QString& path);

/// Whether something exists at `path`, following links.
bool exists(const QString& path);
/// Whether something exists at `path` (links not followed). Only "no such file" means absence:
/// any other failure (a read error of the disk, a refused access) throws the system's text.
bool present(const QString& path);
bool isDirectory(const QString& path);
bool isSymlink(const QString& path);

/// The creation time of the item itself, when the file system records one.
std::optional<QDateTime> birthTime(const QString& path);

/// All bytes of a regular file. Opened without blocking: a named pipe, a device or a socket
/// is refused with a message that names it, a folder with the system's text. With
/// `followLinks` false a final symbolic link is refused with the system's text.
QByteArray readFile(const QString& path, bool followLinks = true);

/// What `readRegularFile` found at a path.
struct RegularFile {
    enum class Refusal { none, notRegular, tooLarge };
    Refusal refusal = Refusal::none;
    QByteArray data;  ///< the whole content when nothing was refused
    mode_t mode = 0;  ///< the file's mode bits
    mode_t type = 0;  ///< the file's type bits (S_IFMT)
    uid_t owner = 0;  ///< the file's owner
};

/// Reads a regular file of at most `limit` bytes. Special files are recognised without
/// blocking and never read, and no more than `limit` + 1 bytes are ever read, so neither a
/// named pipe nor an endless device can hold the caller. With `followLinks` false a final
/// symbolic link is refused by the system ("Too many levels of symbolic links").
RegularFile readRegularFile(const QString& path, qint64 limit, bool followLinks);

/// The names of a folder's entries, without "." and "..", unsorted.
QStringList listNames(const QString& path);

/// Removes a file; a missing file is not an error.
void removeFileIfPresent(const QString& path);

/// Removes a folder tree without following links.
void removeTree(const QString& path);

/// Creates a folder with mode 0700; fails when anything of that name exists.
void createDirectoryExclusive(const QString& path);

/// Renames `from` to `to` in one step, failing when anything exists at `to`; then syncs the
/// folder that holds `to`, so that the new name survives a crash.
void renameNoReplace(const QString& from, const QString& to);

/// Syncs a folder, so that the names created, renamed or removed in it survive a crash.
void syncFolder(const QString& folder);

/// `path` with "." and ".." removed and every existing link resolved.
QString resolvedPath(const QString& path);

/// The last path component.
QString lastComponent(const QString& path);

/// Appends a relative path to a folder path.
QString join(const QString& folder, const QString& name);

/// Sorts paths by Unicode code point, as a stable sort.
void sortByCodePoint(QStringList& paths);

}  // namespace vantor::fs
