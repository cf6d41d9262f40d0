#pragma once

#include "engine/backups/backup_types.h"
#include "engine/backups/notice.h"
#include "engine/guard/journal_record.h"
#include "engine/guard/recovery_outcome.h"
#include "engine/store/store.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

/// What an interrupted change left in its journal, and what recovery will do with it.
struct JournalReport {
    struct Item {
        QString path;  ///< relative to the home folder
        RecoveryAction action;
    };

    RecoveryOutcome which = RecoveryOutcome::none;
    QString folder;  ///< the journal folder
    /// The verified backup that the change took before it began (full path); empty when unknown.
    QString backup;
    QList<Item> items;  ///< for putBack and keep
    QString refusal;    ///< the refusal's text for `refused`
};

/// Ends what a killed change left behind, under the lock, at the start of the next guarded
/// operation. It decides once for the whole change: when every journaled path still holds the
/// state the change found or one it left, the change is put back everywhere after a verified
/// backup of its inputs; when anything else is found, somebody wrote after the change, and
/// everything stays as it is (the change's own backup holds the state before it). Either way
/// one line is reported through `notice`. It writes its backups itself: the guarded operation
/// runs it, never the other way round. The journal's format and the whole decision table are
/// in docs/change-journal.md.
class JournalRecovery {
public:
    /// `backupTrash` and `notice` as the guarded operation that runs it has them.
    explicit JournalRecovery(const Store& store, TrashOperation backupTrash = {},
                             Notice notice = {});

    /// Whether a change waits for recovery. Reads only.
    static bool pending(const Store& store);
    /// Whether recovery has anything to do: a change waits, or a closed journal was not yet
    /// removed. Reads only.
    static bool anythingLeft(const Store& store);
    /// The one line that says so, for the status displays; absent when none waits.
    static std::optional<QString> pendingLine(const Store& store);
    /// What recovery would do now. Reads only; takes no lock.
    JournalReport inspect() const;
    /// Recovers (see above); fails, changing nothing, with the refusal that names the journal
    /// when the journal breaks the rules, and with it after the first failure when something
    /// could not be put back (the rest is still put back).
    void recover() const;
    /// Takes a verified backup of the change's inputs as they are now and removes the journal,
    /// leaving every file as it is. Returns the text that names the change's own backup (or,
    /// without a journal, the text that says so).
    QString setAside() const;

private:
    void finishClosed() const;
    void removeJournal(const QList<journal::Numbered>& records) const;
    struct Backup {
        QString folder;
        QList<BackupInput> inputs;
        QDateTime created;
    };
    /// A verified backup of `inputs`, recorded "pending".
    Backup backUp(const QList<BackupInput>& inputs) const;
    void record(const Backup& backup, BackupStatus status) const;

    void notify(const QString& line) const;

    const Store& store_;
    TrashOperation backupTrash_;
    Notice notice_;
};

}  // namespace vantor
