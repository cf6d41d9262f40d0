/*
 * Lists, previews, cleans up and restores backups. The scan and the preview use runOffThread(),
 * make their engine inside the worker and carry an exception back as the second half of a result
 * pair. The cleanup and the restore go to the controller instead, which also takes their outcome
 * callback. The three published fields are written by refreshBackups() alone, and a scan's result
 * reaches them only while that scan's id is still the newest.
 */
#include "controller/backup_area.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "controller/off_thread.h"
#include "engine/backups/backup_manager.h"
#include "engine/restore/backup_restore.h"
#include "engine/restore/restore_texts.h"
#include "engine/switcher_core.h"

namespace vantor {

namespace texts = controller_texts;

// Both references are kept, not copied, so the controller and the platform must outlive this
// object.
BackupArea::BackupArea(SwitcherService& controller, const SwitcherService::Platform& platform)
    : controller_(controller), platform_(platform), scanID_(QUuid::createUuid()) {}

void BackupArea::cleanBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                              SwitcherService::Done done) {
    // The flag and the approved ids are captured by value, so the work does not depend on the
    // caller's set still existing when it runs.
    controller_.action(
        // The cleanup recovers an interrupted change first, which reports its line.
        [engine = controller_.engineMaker(), includeLegacy, approvedIDs](const Notice& notice) {
            return engine(notice).cleanupBackups(includeLegacy, approvedIDs);
        },
        std::move(done));
}

void BackupArea::refreshBackups(std::function<void()> done) {
    const QUuid scan = QUuid::createUuid();
    // The id marks this scan as the newest. If scan A starts and then scan B, scanID_ holds B when
    // A delivers: A's items, error and busy flag are dropped, and the flag stays true until B
    // delivers.
    scanID_ = scan;
    assign(*this, backupScanBusy_, true, &BackupArea::backupScanBusyChanged);
    using Result = std::pair<QList<BackupItem>, std::optional<QString>>;
    runOffThread(
        this,
        [engine = controller_.engineMaker()]() -> Result {
            // The exception has to be caught in the worker: a QFuture continuation that takes a
            // plain value is skipped after a throw, so the busy flag would stay true and `done`
            // would not run.
            try {
                const SwitcherCore core = engine();
                return {core.backupParts().inventory(), std::nullopt};
            } catch (const std::exception& failure) {
                return {{}, describe(failure)};
            }
        },
        [this, scan, done = std::move(done)](const Result& result) {
            // A newer scan has started meanwhile: it alone publishes.
            if (scanID_ == scan) {
                assign(*this, backupItems_, result.first, &BackupArea::backupItemsChanged);
                assign(*this, backupError_, result.second, &BackupArea::backupErrorChanged);
                // The flag drops last, so a slot on backupScanBusyChanged already finds the new
                // items and error. A failed scan publishes an empty list together with its reason.
                assign(*this, backupScanBusy_, false, &BackupArea::backupScanBusyChanged);
            }
            // This stands outside the id check so that an overtaken scan still answers its caller.
            if (done) {
                done();
            }
        });
}

QString BackupArea::restoreAlreadyEqual() {
    return restore::texts::restoreAlreadyEqual;
}

void BackupArea::restoreBackup(const QString& id, SwitcherService::Done done) {
    controller_.actionWithCodexClosed(
        [engine = controller_.engineMaker(), id](bool closed, const Notice& notice) {
            const SwitcherCore core = engine(notice);
            return core.restoreParts().restore(id, closed);
        },
        std::move(done));
}

void BackupArea::previewRestore(const QString& id, PreviewDone done) {
    using Result = std::pair<QList<RestoreChange>, std::optional<QString>>;
    // A preview needs no id like a scan's, as it writes no member: two overlapping previews each
    // answer their own `done`.
    runOffThread(
        this,
        [engine = controller_.engineMaker(), id]() -> Result {
            try {
                const SwitcherCore core = engine();
                return {core.restoreParts().preview(id), std::nullopt};
            } catch (const std::exception& failure) {
                return {{}, describe(failure)};
            }
        },
        [done = std::move(done)](const Result& result) {
            if (done) {
                done(result.first, result.second);
            }
        });
}

void BackupArea::openBackupFolder() {
    const QString folder =
        fs::join(SwitcherService::engine(controller_.home_, controller_.shippedSkill()).state(),
                 QStringLiteral("backups"));
    // The missing folder is reported before the file manager is looked at, so that message appears
    // even on a desktop without one.
    if (!fs::lstatPath(folder)) {
        controller_.setError(texts::noBackupFolder);
        return;
    }
    if (platform_.desktop.fileManager) {
        platform_.desktop.fileManager->showFolder(folder);
    }
}

int BackupArea::backupKeep() {
    return BackupManager::keep;
}

QList<BackupItem> BackupArea::cleanupCandidates(const QList<BackupItem>& items,
                                                bool includeLegacy) {
    return BackupManager::candidates(items, includeLegacy, std::nullopt);
}

}  // namespace vantor
