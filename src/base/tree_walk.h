#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <QString>
#include <functional>
#include <optional>

namespace vantor::fs {

/// One entry met by walkTree(); a folder is met once, before its contents.
struct TreeEntry {
    enum class Kind {
        folder,
        file,
        link,        ///< a symbolic link, dangling or not; never followed
        unreadable,  ///< a folder that cannot be read or an entry that cannot be examined
        other,       ///< pipes, sockets, devices, folder cycles
    };
    QString path;   ///< the root as walked, then "/"-joined names
    int level = 0;  ///< 0 for the root
    Kind kind = Kind::other;
    mode_t mode = 0;  ///< the type bits, and for a root or with TreeWalk::fileModes all of st_mode
    int error = 0;    ///< for an unreadable entry, the system's error number
    /// With TreeWalk::fileModes, a file's whole status (size, times, device and inode).
    struct stat status {};

    /// Fails with the system's description of an unreadable entry.
    [[noreturn]] void fail() const;
};

/// What walkTree() does after a folder was met.
enum class TreeStep { enter, skip };

/// How walkTree() walks.
struct TreeWalk {
    /// Whether a root that is a link is followed (links below it never are).
    bool followRoot = false;
    /// The message when the walk cannot start; the system's description when absent.
    std::optional<QString> cannotStart;
    /// How a failure of the walk itself names the root; the walked path when empty.
    QString rootName;
    /// Whether files come with their permission bits (one more call per file); without,
    /// a file's `mode` holds only its type.
    bool fileModes = false;
};

/// The one folder walker: visits `root` and every entry below it, in the walk's order, never
/// through a link. `visit` decides what each entry means, and may skip a folder's contents.
void walkTree(const QString& root, const TreeWalk& how,
              const std::function<TreeStep(const TreeEntry&)>& visit);

}  // namespace vantor::fs
