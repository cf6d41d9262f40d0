/*
 * Walks a folder tree with fts and shows each entry to a visitor, whose answer steers the descent.
 * An entry that cannot be read does not end the walk: it arrives as unreadable with its error
 * code, and the visitor may raise that through fail(). A walk that cannot start or go on throws
 * instead.
 */
#include "engine/store/tree_walk.h"

#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <fts.h>
#include <QFile>
#include <cerrno>
#include <memory>

namespace vantor::fs {
namespace {

TreeEntry::Kind kindOf(const FTSENT& entry) {
    switch (entry.fts_info) {
        case FTS_D:
            return TreeEntry::Kind::folder;
        case FTS_F:
            return TreeEntry::Kind::file;
        case FTS_SL:
        case FTS_SLNONE:
            return TreeEntry::Kind::link;
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS:
            return TreeEntry::Kind::unreadable;
        default:
            // Takes in sockets and devices, and a folder that closes a cycle (FTS_DC).
            return TreeEntry::Kind::other;
    }
}

}  // namespace

void TreeEntry::fail() const {
    SwitcherFailure::throwSystem(path, error);
}

void walkTree(const QString& root, const TreeWalk& how,
              const std::function<TreeStep(const TreeEntry&)>& visit) {
    QByteArray encoded = encodePath(root);
    char* const arguments[] = {encoded.data(), nullptr};
    // Links are reported as links, with FTS_COMFOLLOW lifting that for the root alone. FTS_NOCHDIR
    // keeps the process's working directory unchanged.
    const int options = FTS_PHYSICAL | FTS_NOCHDIR | (how.followRoot ? FTS_COMFOLLOW : 0);
    const std::unique_ptr<FTS, int (*)(FTS*)> walk(::fts_open(arguments, options, nullptr),
                                                   ::fts_close);
    if (!walk) {
        if (how.cannotStart) {
            throw SwitcherFailure(*how.cannotStart);
        }
        SwitcherFailure::throwSystem(root, errno);
    }
    errno = 0;
    while (FTSENT* entry = ::fts_read(walk.get())) {
        if (entry->fts_info == FTS_DP) {
            continue;  // the second, post-order visit of a folder
        }
        TreeEntry met;
        met.path = QFile::decodeName(entry->fts_path);
        met.level = entry->fts_level;
        met.kind = kindOf(*entry);
        // After FTS_NS the stat data is undefined, so an unreadable entry carries an error code
        // and no mode.
        if (met.kind == TreeEntry::Kind::unreadable) {
            met.error = entry->fts_errno;
        } else if (entry->fts_statp != nullptr) {
            met.mode = entry->fts_statp->st_mode;
        }
        // A skip answered for anything but a folder has no effect, as there is nothing below it to
        // leave out.
        if (visit(met) == TreeStep::skip && met.kind == TreeEntry::Kind::folder) {
            ::fts_set(walk.get(), entry, FTS_SKIP);
        }
    }
    // fts_read() ends with errno 0, or with the error that stopped it.
    if (errno != 0) {
        SwitcherFailure::throwSystem(how.rootName.isEmpty() ? root : how.rootName, errno);
    }
}

}  // namespace vantor::fs
