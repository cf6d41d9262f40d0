#pragma once

#include "engine/guard/journal_record.h"
#include "engine/store/store.h"

#include <QMap>
#include <QString>
#include <optional>

// Reading what a journaled path holds now and putting back what it held before, shared by a
// change's own undo and the recovery of a change that was killed.
namespace vantor::journal {

/// A file's previous state and bytes, read from the one descriptor whose mode is recorded and
/// opened without following a link; a missing file is the absent state. Fails on anything but a
/// regular file.
State readPrevious(const QString& path, QByteArray& bytes);

/// A journal file's bytes: opened without following a link, a regular file of this user;
/// nothing otherwise.
std::optional<QByteArray> readOwnFile(const QString& path);

/// The state that a content manifest (relative path to SHA-256) gives a tree.
State treeState(const QMap<QString, QString>& manifest);

/// What `path` holds now, read as `kind` reads it: nothing when it holds something that such an
/// entry never leaves there (a link, a folder where a file was, a tree with a link inside).
std::optional<State> stateOf(const Store& store, const QString& path, Entry::Kind kind);

/// What a tree entry's folder and the folder aside hold now.
struct TreeNow {
    std::optional<State> folder;
    std::optional<State> aside;
};
TreeNow treeNow(const Store& store, const Entry& entry);

/// Whether `entry`'s path holds its previous state or one the change left there.
bool holdsKnownState(const Store& store, const Entry& entry);
/// Whether `entry`'s path holds the state it had before the change.
bool holdsPreviousState(const Store& store, const Entry& entry);

/// Puts back the previous state of `entry`, the `number`th of the journal folder `folder`.
/// A file's previous bytes come from the journal's copy, checked against the record's digest;
/// missing parent folders are made. Fails with the system's or the engine's text.
void putBack(const Store& store, const QString& folder, int number, const Entry& entry);
/// Puts back every record of the journal folder `folder`, the latest first, removing each
/// record and its copy once its path holds its previous state. Returns whether all were put
/// back; one that could not be stays on disk for the next recovery, and the others still go.
bool putBackAll(const Store& store, const QString& folder, const QList<Numbered>& records);

/// Whether a failed sync of the state folder fails closeJournal().
enum class Sync { required, bestEffort };
/// Ends the change journal as a whole in one rename to its ".done" name (removing an earlier
/// one first): from then on nothing of it is ever put back. Then syncs the state folder; when
/// that fails and `sync` is required, the rename is undone where it can be and the close fails,
/// so that the caller can still undo the change. Last, finishDone(). Fails with the system's
/// text when the rename fails.
void closeJournal(const Store& store, const QList<Numbered>& records, Sync sync);
/// Finishes a ".done" journal: removes what its tree entries moved aside when it holds what
/// the change replaced (the change's own backup holds it too) and their staging folders, then
/// the ".done" folder, whatever it is (never following a link). Best effort: what stays is
/// finished by the next guarded operation.
void finishDone(const Store& store, const QList<Numbered>& records) noexcept;

/// Leaves a tree entry's folder as it is now; the folder aside comes back only where no folder
/// took its place, and otherwise goes when it holds what the change's backup holds.
void keepTree(const Store& store, const Entry& entry);

}  // namespace vantor::journal
