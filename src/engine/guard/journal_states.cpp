#include "engine/guard/journal_states.h"

#include "base/base_texts.h"
#include "base/descriptor.h"
#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/guard/guard_texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <limits>

namespace vantor::journal {
namespace {

// The largest limit for which limit + 1 still fits in a qint64.
constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max() - 1;

// Reads from the descriptor's current offset to its end; a short read just leads to another round.
// `path` serves only the failure's text.
QByteArray readDescriptor(int fd, const QString& path) {
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = readSome(fd, buffer, sizeof buffer);
        if (n < 0) {
            SwitcherFailure::throwSystem(path, errno);
        }
        if (n == 0) {
            return data;
        }
        data.append(buffer, n);
    }
}

// Best effort: a put-back whose sync is lost to a crash is found as it was and put back again,
// and a full disk, which fails every sync, must not stop an undo.
void syncFolderOf(const QString& path) {
    try {
        fs::syncFolder(path.section(u'/', 0, -2));
    } catch (const SwitcherFailure&) {
        // see above
    }
}

// Puts a file back from the journal's copy with its former mode. The copy is opened without
// following a link, checked against the recorded digest and given its mode through the same
// descriptor, so that nothing swapped in meanwhile is changed; moving it into place takes no new
// space, so this works on a full disk. Another file system gets a written copy.
void putBackFile(const Store& store, const QString& copy, const QString& path,
                 const State& before) {
    // O_NONBLOCK keeps the open from hanging when a FIFO sits under this name; the S_ISREG check
    // below then refuses it.
    const Descriptor fd(
        ::open(fs::encodePath(copy).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        SwitcherFailure::throwSystem(copy, errno);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        throw SwitcherFailure(base::texts::notRegularFile + copy);
    }
    // The whole copy is held in memory because the same checked bytes are written out again when
    // the rename meets another file system.
    const QByteArray bytes = readDescriptor(fd.get(), copy);
    if (sha256Hex(bytes) != before.sha256) {
        throw SwitcherFailure(guard::texts::journalCopyDamaged + copy);
    }
    // The destination is touched only from here on, after the copy has proved to match the record;
    // a damaged copy leaves `path` as it was.
    store.files.rejectLinks(path);
    store.files.makeDirectory(path.section(u'/', 0, -2));
    // The mode is set before the rename, so the file never appears at `path` with the mode of the
    // journal's copy.
    if (::fchmod(fd.get(), before.mode) != 0) {
        SwitcherFailure::throwSystem(copy, errno);
    }
    if (::rename(fs::encodePath(copy).constData(), fs::encodePath(path).constData()) == 0) {
        syncFolderOf(path);
        return;
    }
    // EXDEV is the one rename failure with a way round: the copy lies on another file system. Any
    // other error ends the put-back with the copy still in the journal.
    if (errno != EXDEV) {
        SwitcherFailure::throwSystem(path, errno);
    }
    store.files.write(bytes, path);
    if (::chmod(fs::encodePath(path).constData(), before.mode) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    // The copy goes last, so a failure while writing or setting the mode leaves it for another
    // attempt.
    fs::removeFileIfPresent(copy);
}

// Moves a folder back under a name that nothing holds; syncs at best, as above.
void moveBack(const QString& from, const QString& to) {
    // A plain rename would silently replace an empty folder at `to`; RENAME_NOREPLACE fails with
    // EEXIST instead.
    if (::renameat2(AT_FDCWD, fs::encodePath(from).constData(), AT_FDCWD,
                    fs::encodePath(to).constData(), RENAME_NOREPLACE) != 0) {
        SwitcherFailure::throwSystem(to, errno);
    }
    syncFolderOf(to);
}

void removeFolderIfEmpty(const Store& store, const QString& path) {
    store.files.rejectLinks(path);
    // rmdir refuses a folder that still has entries, so files added there survive. Systems report
    // that as ENOTEMPTY or EEXIST; both, and a folder already gone, count as done.
    if (::rmdir(fs::encodePath(path).constData()) != 0 && errno != ENOENT && errno != ENOTEMPTY &&
        errno != EEXIST) {
        SwitcherFailure::throwSystem(path, errno);
    }
}

void removeTreeChecked(const Store& store, const QString& path) {
    store.files.rejectLinks(path);
    fs::removeTree(path);
}

// Removes the folder aside of a closed tree entry when it holds what the change replaced, and
// the staging folder.
void finishTree(const Store& store, const Entry& entry) {
    removeTreeChecked(store, store.layout.absolute(entry.staging));
    const QString aside = store.layout.absolute(entry.aside);
    // A folder aside whose content differs from the record, or cannot be read as a tree, stays on
    // disk.
    if (entry.before.kind != State::Kind::absent &&
        stateOf(store, aside, Entry::Kind::tree) == entry.before) {
        removeTreeChecked(store, aside);
    }
}

}  // namespace

// For a missing file `bytes` is left as the caller passed it, so the returned kind has to be
// looked at before the bytes are used.
State readPrevious(const QString& path, QByteArray& bytes) {
    if (!fs::present(path)) {
        return State{};
    }
    fs::RegularFile file = fs::readRegularFile(path, kNoLimit, false);
    if (file.refusal != fs::RegularFile::Refusal::none) {
        throw SwitcherFailure(base::texts::notRegularFile + path);
    }
    bytes = std::move(file.data);
    return {State::Kind::file, sha256Hex(bytes), file.mode};
}

std::optional<QByteArray> readOwnFile(const QString& path) {
    try {
        fs::RegularFile file = fs::readRegularFile(path, kNoLimit, false);
        if (file.refusal == fs::RegularFile::Refusal::none && file.owner == ::getuid()) {
            // The explicit move matters: a member of a local object is not moved implicitly on
            // return, and the file's data would be copied.
            return std::move(file.data);
        }
    } catch (const SwitcherFailure&) {
        // a link, or unreadable
    }
    return std::nullopt;
}

// Two trees count as equal when their manifests encode to the same bytes. The mode is a constant
// 0, so a changed folder mode does not make a different state.
State treeState(const QMap<QString, QString>& manifest) {
    return {State::Kind::tree, sha256Hex(json::encode(json::fromStringMap(manifest))), 0};
}

// There are three outcomes: State{} for a missing path, a filled State, or nullopt for content of
// the wrong sort. As nullopt never equals a State, callers can compare the result directly and
// unknown content matches nothing.
std::optional<State> stateOf(const Store& store, const QString& path, Entry::Kind kind) {
    // Only the parent folders are checked for links here. A link as the last component is left to
    // lstat, which makes it nullopt instead of a failure.
    store.files.rejectLinks(path.section(u'/', 0, -2));
    struct stat st {};
    if (::lstat(fs::encodePath(path).constData(), &st) != 0) {
        // ENOTDIR means that a parent is no longer a folder, so nothing can exist at `path`; that
        // counts as absent too.
        if (errno == ENOENT || errno == ENOTDIR) {
            return State{};
        }
        SwitcherFailure::throwSystem(path, errno);
    }
    switch (kind) {
        case Entry::Kind::file: {
            if (!S_ISREG(st.st_mode)) {
                return std::nullopt;
            }
            const fs::RegularFile file = fs::readRegularFile(path, kNoLimit, false);
            if (file.refusal != fs::RegularFile::Refusal::none) {
                return std::nullopt;
            }
            return State{State::Kind::file, sha256Hex(file.data), file.mode};
        }
        case Entry::Kind::folder:
            // A folder's state says nothing about its content: a full one equals an empty one. It
            // is the rmdir in removeFolderIfEmpty that protects what lies inside.
            return S_ISDIR(st.st_mode) ? std::optional(State{State::Kind::folder, {}, 0})
                                       : std::nullopt;
        case Entry::Kind::tree:
            if (!S_ISDIR(st.st_mode)) {
                return std::nullopt;
            }
            try {
                return treeState(store.files.hashes(path));
            } catch (const SwitcherFailure&) {
                return std::nullopt;  // a link or a special file inside: not what a change left
            }
    }
    return std::nullopt;
}

TreeNow treeNow(const Store& store, const Entry& entry) {
    return {stateOf(store, store.layout.absolute(entry.path), Entry::Kind::tree),
            stateOf(store, store.layout.absolute(entry.aside), Entry::Kind::tree)};
}

bool holdsPreviousState(const Store& store, const Entry& entry) {
    if (entry.kind == Entry::Kind::tree) {
        const TreeNow now = treeNow(store, entry);
        // A matching folder is not enough while something still lies aside. Where nothing existed
        // before, nothing was there to move aside, and that place is not considered.
        return now.folder == entry.before &&
               (entry.before.kind == State::Kind::absent || now.aside == State{});
    }
    return stateOf(store, store.layout.absolute(entry.path), entry.kind) == entry.before;
}

bool holdsKnownState(const Store& store, const Entry& entry) {
    if (entry.kind != Entry::Kind::tree) {
        const std::optional<State> now =
            stateOf(store, store.layout.absolute(entry.path), entry.kind);
        return now && (*now == entry.before || entry.after.contains(*now));
    }
    const TreeNow now = treeNow(store, entry);
    if (!now.folder) {
        return false;
    }
    if (entry.before.kind == State::Kind::absent) {
        return now.folder->kind == State::Kind::absent || entry.after.contains(*now.folder);
    }
    // Before the move aside, between the two moves, or after the new folder moved in.
    const bool asideEmpty = now.aside == State{};
    const bool asideHolds = now.aside == entry.before;
    // With before A and after {B}, the accepted pairs of folder and aside are (A, absent),
    // (absent, A) and (B, A). A pair such as (B, absent) is refused, since the old tree is no
    // longer there to put back. An unreadable aside is nullopt and satisfies neither flag.
    return (*now.folder == entry.before && asideEmpty) ||
           (now.folder->kind == State::Kind::absent && asideHolds) ||
           (entry.after.contains(*now.folder) && asideHolds);
}

void putBack(const Store& store, const QString& folder, int number, const Entry& entry) {
    const QString path = store.layout.absolute(entry.path);
    switch (entry.kind) {
        case Entry::Kind::file:
            // This makes a repeat harmless: the first put-back moved the journal's copy away, so
            // opening it again would fail.
            if (stateOf(store, path, entry.kind) == entry.before) {
                return;
            }
            if (entry.before.kind == State::Kind::absent) {
                store.files.rejectLinks(path);
                fs::removeFileIfPresent(path);
                return;
            }
            putBackFile(store, fs::join(folder, numbered(number, kBytesSuffix)), path,
                        entry.before);
            return;
        case Entry::Kind::folder:
            removeFolderIfEmpty(store, path);
            return;
        case Entry::Kind::tree: {
            removeTreeChecked(store, store.layout.absolute(entry.staging));
            const QString aside = store.layout.absolute(entry.aside);
            // A folder aside shows that the old tree was moved out, so whatever stands at `path`
            // gives way to it. If a run stops between the removal and the move, the folder aside
            // is still there and a repeat finishes the job. With no folder aside and a previous
            // tree on record, `path` is left alone.
            if (fs::present(aside)) {
                removeTreeChecked(store, path);
                moveBack(aside, path);
            } else if (entry.before.kind == State::Kind::absent) {
                removeTreeChecked(store, path);
            }
            return;
        }
    }
}

bool putBackAll(const Store& store, const QString& folder, const QList<Numbered>& records) {
    bool complete = true;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        try {
            putBack(store, folder, it->number, it->entry);
            fs::removeFileIfPresent(fs::join(folder, numbered(it->number, kRecordSuffix)));
            fs::removeFileIfPresent(fs::join(folder, numbered(it->number, kBytesSuffix)));
        } catch (const std::exception&) {
            complete = false;  // the others are still put back
        }
    }
    return complete;
}

void closeJournal(const Store& store, const QList<Numbered>& records, Sync sync) {
    const QString folder = store.layout.changeJournal();
    const QString done = folder + kDoneSuffix;
    fs::removeTree(done);
    if (::rename(fs::encodePath(folder).constData(), fs::encodePath(done).constData()) != 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }
    try {
        fs::syncFolder(store.layout.state());
    } catch (const SwitcherFailure&) {
        // Not known to be durable: a change that can still be undone is undone instead. A
        // journal that cannot be put back in place stays closed.
        if (sync == Sync::required &&
            ::rename(fs::encodePath(done).constData(), fs::encodePath(folder).constData()) == 0) {
            throw;
        }
    }
    finishDone(store, records);
}

void finishDone(const Store& store, const QList<Numbered>& records) noexcept {
    try {
        for (const Numbered& record : records) {
            if (record.entry.kind == Entry::Kind::tree) {
                finishTree(store, record.entry);
            }
        }
        fs::removeTree(store.layout.changeJournal() + kDoneSuffix);
    } catch (const std::exception&) {
        // finished by the next guarded operation
    }
}

void keepTree(const Store& store, const Entry& entry) {
    const QString path = store.layout.absolute(entry.path);
    const QString aside = store.layout.absolute(entry.aside);
    // This is the state between the two moves: the old folder is out and the new one not yet in.
    // It returns without a digest check, whatever it holds now.
    if (fs::present(aside) && !fs::present(path)) {
        removeTreeChecked(store, store.layout.absolute(entry.staging));
        moveBack(aside, path);
        return;
    }
    finishTree(store, entry);
}

}  // namespace vantor::journal
