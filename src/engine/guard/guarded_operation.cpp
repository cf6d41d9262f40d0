#include "engine/guard/guarded_operation.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/backups/freedesktop_trash.h"
#include "engine/guard/change_journal.h"
#include "engine/guard/guard_texts.h"
#include "engine/guard/journal_recovery.h"
#include "engine/guard/stale_files.h"

#include <unistd.h>
#include <QTimeZone>
#include <QUuid>
#include <atomic>

namespace vantor {
namespace {

// Operations run on worker threads; the count is read on the GUI thread.
std::atomic<int> locksHeld{0};

// Only absence markers may be empty; an empty live file means something went wrong.
bool isAbsenceMarker(const QString& file) {
    const QString name = fs::lastComponent(file);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && QStringView(name).mid(dot + 1) == u"absent";
}

}  // namespace

GuardedOperation::GuardedOperation(Store store, TrashOperation backupTrash, Notice notice)
    : store_(std::move(store)), backupTrash_(std::move(backupTrash)), notice_(std::move(notice)) {}

void GuardedOperation::notify(const QString& line) const {
    if (notice_) {
        notice_(line);
    }
}

QString GuardedOperation::stamp() {
    QTimeZone zone(QByteArrayLiteral("Asia/Taipei"));
    if (!zone.isValid()) {
        zone = QTimeZone::systemTimeZone();
    }
    return QDateTime::currentDateTime().toTimeZone(zone).toString(
        QStringLiteral("yyyyMMdd-HHmmss"));
}

bool GuardedOperation::takeLock() const {
    // Counted before the folder exists, so that no moment shows the folder as nobody's.
    ++locksHeld;
    // mkdir is atomic and fails when anything of that name exists, a link included.
    if (::mkdir(fs::encodePath(store_.layout.lock()).constData(), 0700) == 0) {
        return true;
    }
    --locksHeld;
    return false;
}

void GuardedOperation::releaseLock() const {
    ::rmdir(fs::encodePath(store_.layout.lock()).constData());
    --locksHeld;
}

bool GuardedOperation::lockHeldByThisProcess() {
    return locksHeld.load() > 0;
}

void GuardedOperation::recoverUnderLock(const QList<BackupInput>& inputs) const {
    // Every writer of these folders holds the lock: what such a writer left is stale, and a
    // killed writer's empty file would stop recovery's backup.
    removeStaleFiles(inputs, store_.layout);
    JournalRecovery(store_, *this).recover();
}

void GuardedOperation::finishInterrupted() const {
    if (!JournalRecovery::anythingLeft(store_)) {
        return;
    }
    if (!takeLock()) {
        throw SwitcherFailure(guard::texts::lockHeld);
    }
    try {
        recoverUnderLock({});
    } catch (...) {
        releaseLock();
        throw;
    }
    releaseLock();
}

QString GuardedOperation::setAsideInterrupted() const {
    store_.files.makeDirectory(store_.layout.state());
    if (!takeLock()) {
        throw SwitcherFailure(guard::texts::lockHeld);
    }
    try {
        const QString text = JournalRecovery(store_, *this).setAside();
        releaseLock();
        return text;
    } catch (...) {
        releaseLock();
        throw;
    }
}

QString GuardedOperation::mutate(const QList<BackupInput>& inputs,
                                 const std::function<QString(ChangeJournal&)>& change,
                                 const Check& check) const {
    store_.files.makeDirectory(store_.layout.state());
    if (!takeLock()) {
        throw SwitcherFailure(guard::texts::lockHeld);
    }
    QString backup;
    QString kind;
    QDateTime started;
    std::optional<QString> answer;
    try {
        // A change killed part-way is recovered before anything reads the files it touched.
        recoverUnderLock(inputs);
        answer = check ? check() : std::nullopt;
        if (answer) {
            releaseLock();
            return *answer;
        }
        backup = snapshot(inputs);
        kind = backupKindOf(inputs);
        started = QDateTime::currentDateTimeUtc();
        BackupManager(store_, backupTrash_)
            .record(backup, kind, QStringLiteral("pending"), started);
    } catch (...) {
        releaseLock();
        throw;
    }

    const BackupManager manager(store_, backupTrash_);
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
            manager.record(backup, kind, QStringLiteral("failed"), started);
        } catch (const std::exception&) {
            // the record stays "pending"; the message below still names the backup
        }
        releaseLock();
        // What could not be put back now (a full disk cannot make a folder again) waits in the
        // journal for the next guarded operation, and the message says so.
        throw SwitcherFailure(describe(error) + guard::texts::verifiedBackupLine + backup +
                                  guard::texts::failedBackupKept +
                                  (undone ? QString() : u'\n' + guard::texts::changePending),
                              reasonOf(error));
    } catch (...) {
        releaseLock();
        throw;
    }

    QString note;
    try {
        manager.record(backup, kind, QStringLiteral("success"), started);
        note = manager.cleanup(false, fs::lastComponent(backup), std::nullopt).message();
    } catch (const std::exception&) {
        note = guard::texts::cleanupIncomplete;
    }
    releaseLock();
    return result + guard::texts::verifiedBackupLine + backup + u'\n' + note;
}

QString GuardedOperation::snapshot(const QList<BackupInput>& inputs) const {
    const QString folder = fs::join(
        store_.layout.backups(), QStringLiteral("v2-") + stamp() + u'-' +
                                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    store_.files.makeDirectory(folder);
    QMap<QString, QString> manifest;
    SafeFiles::WriteBatch batch;
    for (const BackupInput& input : inputs) {
        for (const SafeFiles::WalkedFile& walked : store_.files.walk(input.path)) {
            const QString& file = walked.path;
            const QString& rel = walked.relative;
            const QByteArray bytes = fs::readFile(file);
            // An empty settings file means something went wrong; a skill may well hold empty
            // files (an empty __init__.py), and refusing them would block every update; a set-aside
            // journal holds the copies of empty absence markers.
            if (bytes.isEmpty() && !isAbsenceMarker(file) && input.label != u"skill" &&
                input.label != u"change-journal") {
                throw SwitcherFailure(guard::texts::emptySource.arg(fs::lastComponent(file)));
            }
            const QString key = input.label + u'/' + rel;
            const QString copy = fs::join(folder, key);
            store_.files.write(bytes, copy, &batch);
            const QString digest = sha256Hex(bytes);
            if (sha256Hex(fs::readFile(copy)) != digest) {
                throw SwitcherFailure(guard::texts::snapshotHashMismatch);
            }
            manifest.insert(key, digest);
        }
    }
    // The copies' names are durable before the manifest that lists them.
    batch.sync();
    store_.files.write(json::encode(json::fromStringMap(manifest)),
                       fs::join(folder, QStringLiteral("SHA256.json")));
    return folder;
}

QString GuardedOperation::cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                                         TrashOperation trash) const {
    store_.files.makeDirectory(store_.layout.state());
    if (!takeLock()) {
        throw SwitcherFailure(guard::texts::lockHeldForCleanup);
    }
    try {
        FreedesktopTrash(store_.layout.home()).removeInterruptedMoves(store_.layout.backups());
        const QString message = BackupManager(store_, std::move(trash))
                                    .cleanup(includeLegacy, std::nullopt, approvedIDs)
                                    .message();
        releaseLock();
        return message;
    } catch (...) {
        releaseLock();
        throw;
    }
}

}  // namespace vantor
