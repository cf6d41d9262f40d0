/*
 * Walks a directory tree depth first and hands each entry to a callback before anything below it.
 * walkTree examines and visits the root, then walkFolder reads a folder through listFolder and
 * calls itself for subfolders, opened relative to their parent's descriptor. Failures to examine,
 * open or list reach the callback as unreadable entries instead of ending the walk.
 */
#include "base/tree_walk.h"

#include "base/descriptor.h"
#include "base/file_system.h"
#include "base/switcher_failure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace vantor::fs {
namespace {

constexpr size_t kListingBuffer = 32 * 1024;

TreeEntry::Kind kindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) {
        return TreeEntry::Kind::folder;
    }
    if (S_ISREG(mode)) {
        return TreeEntry::Kind::file;
    }
    if (S_ISLNK(mode)) {
        return TreeEntry::Kind::link;
    }
    return TreeEntry::Kind::other;
}

// The kind from the folder listing where the file system gives it, so that most entries cost
// no call of their own. Nothing when the entry must be examined.
std::optional<TreeEntry::Kind> kindOfListed(unsigned char type, bool fileModes) {
    switch (type) {
        case DT_DIR:
            return TreeEntry::Kind::folder;
        case DT_REG:
            // A listing gives no permission bits or size, so with fileModes a regular file is left
            // to fstatat.
            return fileModes ? std::nullopt : std::optional(TreeEntry::Kind::file);
        case DT_LNK:
            return TreeEntry::Kind::link;
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK:
            return TreeEntry::Kind::other;
        default:
            return std::nullopt;
    }
}

// Stands in for st_mode when nothing was examined: DT_DIR leads to S_IFDIR with all permission
// bits zero, and a pipe to 0.
mode_t typeBits(TreeEntry::Kind kind) {
    switch (kind) {
        case TreeEntry::Kind::folder:
            return S_IFDIR;
        case TreeEntry::Kind::file:
            return S_IFREG;
        case TreeEntry::Kind::link:
            return S_IFLNK;
        default:
            return 0;
    }
}

// Reports a copy of `met` with its path, level and mode kept; the callback's step is ignored, as
// nothing is left to enter. A folder that fails to open or list is thus visited twice, first as a
// folder, then as unreadable.
void visitUnreadable(const TreeEntry& met, int error,
                     const std::function<TreeStep(const TreeEntry&)>& visit) {
    TreeEntry unreadable = met;
    unreadable.kind = TreeEntry::Kind::unreadable;
    unreadable.error = error;
    visit(unreadable);
}

using Visit = std::function<TreeStep(const TreeEntry&)>;

struct Listed {
    QByteArray name;
    unsigned char type;
};

// The entries of the folder open as `fd`, read with getdents64 directly: a directory stream
// would examine the descriptor and set its flags again for every folder of a walk. False with
// errno set when the folder cannot be read.
bool listFolder(int fd, std::vector<Listed>& entries) {
    // One buffer per thread serves every depth of the recursion, because the names are copied into
    // `entries` before walkFolder descends.
    thread_local std::unique_ptr<char[]> buffer(new char[kListingBuffer]);
    for (;;) {
        const ssize_t filled = ::getdents64(fd, buffer.get(), kListingBuffer);
        if (filled < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (filled == 0) {
            return true;
        }
        // Records vary in length, so d_reclen leads to the next one; it is added before the name
        // check so that skipping "." and ".." still advances.
        for (ssize_t offset = 0; offset < filled;) {
            const auto* listed = reinterpret_cast<const dirent64*>(buffer.get() + offset);
            offset += listed->d_reclen;
            const char* name = listed->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
                continue;
            }
            entries.push_back(Listed{QByteArray(name), listed->d_type});
        }
    }
}

// Walks the contents of the folder open as `fd` (taken over), which `met` described.
void walkFolder(int fd, const TreeEntry& met, bool fileModes, const Visit& visit) {
    const Descriptor folder(fd);
    std::vector<Listed> listing;
    // A failure part way drops the names already read: the folder is reported as unreadable and
    // none of its entries is visited.
    if (!listFolder(fd, listing)) {
        visitUnreadable(met, errno, visit);
        return;
    }
    for (const Listed& listed : listing) {
        const char* name = listed.name.constData();
        TreeEntry entry;
        // Under the root "/a", the entry "b" becomes "/a/b" at level 1, and its child "c" becomes
        // "/a/b/c" at level 2.
        entry.path = met.path + u'/' + QFile::decodeName(listed.name);
        entry.level = met.level + 1;
        if (const std::optional<TreeEntry::Kind> kind = kindOfListed(listed.type, fileModes)) {
            entry.kind = *kind;
            entry.mode = typeBits(*kind);
        } else {
            struct stat st {};
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                entry.kind = TreeEntry::Kind::unreadable;
                entry.error = errno;
            } else {
                entry.kind = kindOfMode(st.st_mode);
                entry.mode = st.st_mode;
                entry.status = st;
            }
        }
        if (visit(entry) == TreeStep::skip || entry.kind != TreeEntry::Kind::folder) {
            continue;
        }
        // The name is resolved against the open parent, and O_NOFOLLOW with O_DIRECTORY makes the
        // open fail if the entry has become a link or a file since it was listed.
        const int child =
            ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (child < 0) {
            visitUnreadable(entry, errno, visit);
            continue;
        }
        walkFolder(child, entry, fileModes, visit);
    }
}

}  // namespace

void TreeEntry::fail() const {
    SwitcherFailure::throwSystem(path, error);
}

void walkTree(const QString& root, const TreeWalk& how, const Visit& visit) {
    if (root.isEmpty()) {
        if (how.cannotStart) {
            throw SwitcherFailure(*how.cannotStart);
        }
        SwitcherFailure::throwSystem(root, ENOENT);
    }
    const QByteArray encoded = encodePath(root);
    TreeEntry met;
    met.path = root;
    struct stat st {};
    const int examined =
        how.followRoot ? ::stat(encoded.constData(), &st) : ::lstat(encoded.constData(), &st);
    // A missing root throws nothing here: the callback gets it as unreadable with ENOENT and may
    // call fail() to throw.
    if (examined != 0) {
        visitUnreadable(met, errno, visit);
        return;
    }
    met.kind = kindOfMode(st.st_mode);
    met.mode = st.st_mode;
    if (visit(met) == TreeStep::skip || met.kind != TreeEntry::Kind::folder) {
        return;
    }
    // O_NOFOLLOW must match the choice between stat and lstat above: with followRoot, a root that
    // links to a folder would otherwise fail to open.
    const int folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC |
                                                       (how.followRoot ? 0 : O_NOFOLLOW));
    if (folder < 0) {
        visitUnreadable(met, errno, visit);
        return;
    }
    walkFolder(folder, met, how.fileModes, visit);
}

}  // namespace vantor::fs
