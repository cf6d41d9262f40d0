#pragma once

#include "engine/backups/backup_types.h"
#include "engine/backups/notice.h"
#include "engine/store/store.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

class ChangeJournal;

/// Every change of the user's files runs here: under the lock, after a verified backup of what
/// it may change, with the backup's status recorded and old backups cleaned up afterwards.
class GuardedOperation {
public:
    /// `backupTrash` receives the backups that the automatic cleanup moves away; without it
    /// they go to the user's Trash.
    GuardedOperation(Store store, TrashOperation backupTrash, Notice notice = {});

    /// Decisions that depend on files, taken again under the lock before the backup: a failure
    /// ends the operation with its own message, a text ends it at once with that text (nothing
    /// to change), no text lets the change run.
    using Check = std::function<std::optional<QString>()>;

    /// The change of a guarded run: every file change goes through the journal it is given.
    using Change = std::function<QString(ChangeJournal& journal)>;

    /// Whether `decide` also answers before the lock, for a refusal or a "nothing to change"
    /// that needs no wait for the lock and no backup. It does so only while no interrupted
    /// change is pending (the files are then what they seem); the answer that counts is still
    /// the one under the lock.
    enum class Early { no, answer };

    /// The one guarded run: takes the lock (held until the run ends, whatever happens), removes
    /// stale temporary files of the folders it writes and recovers an interrupted change, then
    /// lets `decide` read the files and refuse (a failure), end the run with a text (nothing to
    /// change) or let `change` run; then a verified backup of `inputs`, the change, the journal
    /// closed before "success" is recorded, and the cleanup of old backups. A change that
    /// fails, or whose journal cannot be closed, is put back and the run fails. What `decide`
    /// found is what `change` writes: both run under the same lock.
    QString run(const QList<BackupInput>& inputs, const Check& decide, const Change& change,
                Early early = Early::no) const;
    /// run() with its decision after the change's arguments.
    QString mutate(const QList<BackupInput>& inputs, const Change& change,
                   const Check& check = {}) const;
    /// Sets aside an interrupted change's journal under the lock (see JournalRecovery).
    QString setAsideInterrupted() const;
    /// Writes a verified backup folder of `inputs` and returns it.
    QString snapshot(const QList<BackupInput>& inputs) const;
    /// The user's cleanup of old backups, under the lock.
    QString cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                           TrashOperation trash) const;

    const TrashOperation& backupTrash() const { return backupTrash_; }

    /// Whether some guarded operation of this process holds a home's lock right now (what a
    /// running window answers when vantorctl unlock asks whether the lock is its own).
    static bool lockHeldByThisProcess();

private:
    class LockHold;
    /// Whether an interrupted change, or what a finished one could not remove, waits for the
    /// next guarded run. While one waits, the files are not what they seem, and no decision
    /// may be taken before the lock.
    bool changePending() const;
    /// Reports one line through the notice given at construction.
    void notify(const QString& line) const;
    class NewStateFolder;
    enum class Recovery { first, none };

    /// The steps every run shares: ~/.vantor made when missing (and removed again unless
    /// `work` keeps it), the lock taken or refused with `refusal`, an interrupted change
    /// recovered when `recovery` asks for it (stale files of the folders of `inputs` first),
    /// then `work`; the lock is released on every way out.
    QString locked(const QString& refusal, Recovery recovery, const QList<BackupInput>& inputs,
                   const std::function<QString(const NewStateFolder&)>& work) const;
    /// The verified backup of `inputs`, its status record, `change` through the journal, and
    /// the automatic cleanup of old backups.
    QString changeBackedUp(const QList<BackupInput>& inputs, const Change& change) const;

    /// Removes what killed writers left and recovers an interrupted change.
    void recoverUnderLock(const QList<BackupInput>& inputs) const;

    Store store_;
    TrashOperation backupTrash_;
    Notice notice_;
};

}  // namespace vantor
