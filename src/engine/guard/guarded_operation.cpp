#include "engine/guard/guarded_operation.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/backups/backup_writer.h"
#include "engine/backups/freedesktop_trash.h"
#include "engine/guard/change_journal.h"
#include "engine/guard/guard_texts.h"
#include "engine/guard/journal_recovery.h"
#include "engine/guard/stale_files.h"

#include <unistd.h>
#include <atomic>

namespace vantor {
namespace {

// Operations run on worker threads; the count is read on the GUI thread.
std::atomic<int> locksHeld{0};

}  // namespace

GuardedOperation::GuardedOperation(Store store, TrashOperation backupTrash, Notice notice)
    : store_(std::move(store)), backupTrash_(std::move(backupTrash)), notice_(std::move(notice)) {}

void GuardedOperation::notify(const QString& line) const {
    if (notice_) {
        notice_(line);
    }
}

// ~/.vantor, made for a run's lock where it did not exist; removed again on the way out unless
// the run kept it (it then holds the run's backup). Removal needs it empty, so it never takes
// anything else with it.
class GuardedOperation::NewStateFolder {
public:
    explicit NewStateFolder(const Store& store)
        : path_(store.layout.state()), made_(!fs::present(path_)) {
        store.files.makeDirectory(path_);
    }
    ~NewStateFolder() {
        if (made_ && !kept_) {
            ::rmdir(fs::encodePath(path_).constData());
        }
    }
    NewStateFolder(const NewStateFolder&) = delete;
    NewStateFolder& operator=(const NewStateFolder&) = delete;
    void keep() const { kept_ = true; }

private:
    QString path_;
    bool made_;
    mutable bool kept_ = false;
};

// The home's lock folder, held from construction to destruction: released on every way out
// of an operation, a failure included.
class GuardedOperation::LockHold {
public:
    LockHold(const Store& store, const QString& refusal) : lock_(store.layout.lock()) {
        // Counted before the folder exists, so that no moment shows the folder as nobody's.
        ++locksHeld;
        // mkdir is atomic and fails when anything of that name exists, a link included.
        if (::mkdir(fs::encodePath(lock_).constData(), 0700) != 0) {
            --locksHeld;
            throw SwitcherFailure(refusal);
        }
    }
    ~LockHold() {
        ::rmdir(fs::encodePath(lock_).constData());
        --locksHeld;
    }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    QString lock_;
};

bool GuardedOperation::lockHeldByThisProcess() {
    return locksHeld.load() > 0;
}

void GuardedOperation::recoverUnderLock(const QList<BackupInput>& inputs) const {
    // Every writer of the folders of `inputs` holds the lock: what such a writer left is
    // stale, and a killed writer's empty file would stop recovery's backup.
    removeStaleFiles(inputs, store_.layout);
    JournalRecovery(store_, backupTrash_, notice_).recover();
    // What a finished change moved aside and could not remove goes now, after a verified
    // backup: no copy of a skill stays where Codex looks for skills, and the name is free for
    // the next replacement.
    for (const QString& aside : leftoverAsides(store_.layout)) {
        try {
            const QList<BackupInput> leftover{{QStringLiteral("skill"), aside}};
            const QString backup = snapshot(leftover);
            BackupManager(store_, backupTrash_)
                .record(backup, backupKindOf(leftover), BackupStatus::success,
                        QDateTime::currentDateTimeUtc());
            fs::removeTree(aside);
            notify(guard::texts::leftoverAsideRemoved.arg(aside) +
                   guard::texts::verifiedBackupLine + backup);
        } catch (const std::exception&) {
            // tried again by the next guarded operation
        }
    }
}

bool GuardedOperation::changePending() const {
    return JournalRecovery::anythingLeft(store_) || !leftoverAsides(store_.layout).isEmpty();
}

QString GuardedOperation::locked(const QString& refusal, Recovery recovery,
                                 const QList<BackupInput>& inputs,
                                 const std::function<QString(const NewStateFolder&)>& work) const {
    // A run that refuses or finds nothing to change leaves no ~/.vantor of its own behind:
    // the folder it made for the lock goes again once the lock is released.
    const NewStateFolder state(store_);
    const LockHold lock(store_, refusal);
    // A change killed part-way is recovered before anything reads the files it touched.
    if (recovery == Recovery::first) {
        recoverUnderLock(inputs);
    }
    return work(state);
}

QString GuardedOperation::setAsideInterrupted() const {
    // Setting aside is the other answer to an interrupted change: it must not be recovered first.
    return locked(guard::texts::lockHeld, Recovery::none, {}, [&](const NewStateFolder&) {
        return JournalRecovery(store_, backupTrash_, notice_).setAside();
    });
}

QString GuardedOperation::mutate(const QList<BackupInput>& inputs, const Change& change,
                                 const Check& check) const {
    return run(inputs, check, change);
}

QString GuardedOperation::run(const QList<BackupInput>& inputs, const Check& decide,
                              const Change& change, Early early) const {
    if (early == Early::answer && decide && !changePending()) {
        if (const std::optional<QString> answer = decide()) {
            return *answer;
        }
    }
    return locked(guard::texts::lockHeld, Recovery::first, inputs, [&](const NewStateFolder& state) {
        if (const std::optional<QString> answer = decide ? decide() : std::nullopt) {
            return *answer;
        }
        state.keep();
        return changeBackedUp(inputs, change);
    });
}

QString GuardedOperation::changeBackedUp(const QList<BackupInput>& inputs,
                                         const Change& change) const {
    const QString backup = snapshot(inputs);
    const BackupKind kind = backupKindOf(inputs);
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const BackupManager manager(store_, backupTrash_);
    manager.record(backup, kind, BackupStatus::pending, started);

    QString result;
    bool undone = true;
    try {
        ChangeJournal journal(store_, inputs, fs::lastComponent(backup));
        try {
            result = change(journal);
            // Closed before "success" is recorded: a success is never undone later.
            journal.close();
        } catch (...) {
            undone = journal.undo();
            throw;
        }
    } catch (const std::exception& error) {
        try {
            manager.record(backup, kind, BackupStatus::failed, started);
        } catch (const std::exception&) {
            // the record stays "pending"; the message below still names the backup
        }
        // What could not be put back now (a full disk cannot make a folder again) waits in the
        // journal for the next guarded operation, and the message says so.
        throw SwitcherFailure(describe(error) + guard::texts::verifiedBackupLine + backup +
                                  guard::texts::failedBackupKept +
                                  (undone ? QString() : u'\n' + guard::texts::changePending),
                              reasonOf(error));
    }

    QString note;
    try {
        manager.record(backup, kind, BackupStatus::success, started);
        note = manager.cleanup(false, fs::lastComponent(backup), std::nullopt).message();
    } catch (const std::exception&) {
        note = guard::texts::cleanupIncomplete;
    }
    return result + guard::texts::verifiedBackupLine + backup + u'\n' + note;
}

QString GuardedOperation::snapshot(const QList<BackupInput>& inputs) const {
    return BackupWriter(store_).write(inputs);
}

QString GuardedOperation::cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                                         TrashOperation trash) const {
    return locked(guard::texts::lockHeldForCleanup, Recovery::first, {}, [&](const NewStateFolder&) {
        FreedesktopTrash(store_.layout.home()).removeInterruptedMoves(store_.layout.backups());
        return BackupManager(store_, std::move(trash))
            .cleanup(includeLegacy, std::nullopt, approvedIDs)
            .message();
    });
}

}  // namespace vantor
