/*
 * Cleans, lists, previews and restores backups. Work that changes files goes through the service's
 * action runners, while the inventory and the preview only read and go straight to the global
 * thread pool. Each worker gets copies of the home path and the shipped skill and builds its own
 * engine from them, so it touches no member of the service. The two readers turn an exception into
 * a text beside an empty list, and their continuations run in the service's thread, where members
 * may be written.
 */
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "controller/switcher_service.h"
#include "engine/backups/backup_manager.h"
#include "engine/restore/backup_restore.h"
#include "engine/restore/restore_texts.h"
#include "engine/switcher_core.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vantor {

namespace texts = controller_texts;

void SwitcherService::cleanBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                                   Done done) {
    // Cleaning uses the plain runner, so unlike a restore it does not ask whether Codex is closed.
    action(
        [home = home_, shipped = shippedSkill(), includeLegacy, approvedIDs](const Notice&) {
            return engine(home, shipped).cleanupBackups(includeLegacy, approvedIDs);
        },
        std::move(done));
}

void SwitcherService::refreshBackups(std::function<void()> done) {
    const QUuid scan = QUuid::createUuid();
    // Marks this scan as the newest. If scan A is overtaken by scan B, A finds B's id here when it
    // ends and leaves the list, the error and the busy flag to B.
    scanID_ = scan;
    assign(*this, backupScanBusy_, true, &SwitcherService::backupScanBusyChanged);
    using Result = std::pair<QList<BackupItem>, std::optional<QString>>;
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [home = home_, shipped = shippedSkill()]() -> Result {
                          try {
                              const SwitcherCore core = engine(home, shipped);
                              return {core.backupParts().inventory(), std::nullopt};
                          } catch (const std::exception& failure) {
                              // The empty list is published together with the error, so items of
                              // an earlier scan do not stay on show beside it.
                              return {{}, describe(failure)};
                          }
                      })
        .then(this, [this, scan, done = std::move(done)](const Result& result) {
            // A newer scan has started meanwhile: it alone publishes.
            if (scanID_ == scan) {
                assign(*this, backupItems_, result.first, &SwitcherService::backupItemsChanged);
                assign(*this, backupError_, result.second, &SwitcherService::backupErrorChanged);
                // Cleared last, so whoever reacts to the end of the scan already finds its list
                // and error in place.
                assign(*this, backupScanBusy_, false, &SwitcherService::backupScanBusyChanged);
            }
            // Runs for an overtaken scan too: every caller gets its answer, though the newer list
            // may still be on its way.
            if (done) {
                done();
            }
        });
}

QString SwitcherService::restoreAlreadyEqual() {
    return restore::texts::restoreAlreadyEqual;
}

void SwitcherService::restoreBackup(const QString& id, Done done) {
    actionWithCodexClosed(
        [home = home_, shipped = shippedSkill(), id](bool closed, const Notice& notice) {
            const SwitcherCore core = engine(home, shipped, notice);
            return core.restoreParts().restore(id, closed);
        },
        std::move(done));
}

void SwitcherService::previewRestore(const QString& id, PreviewDone done) {
    using Result = std::pair<QList<RestoreChange>, std::optional<QString>>;
    // Bypasses the action runner, so a preview can be read while an action is busy. Nothing drops
    // an older request: two previews both answer, in the order in which they finish.
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [home = home_, shipped = shippedSkill(), id]() -> Result {
                          try {
                              const SwitcherCore core = engine(home, shipped);
                              return {core.restoreParts().preview(id), std::nullopt};
                          } catch (const std::exception& failure) {
                              return {{}, describe(failure)};
                          }
                      })
        .then(this, [done = std::move(done)](const Result& result) {
            if (done) {
                done(result.first, result.second);
            }
        });
}

void SwitcherService::openBackupFolder() {
    const QString folder =
        fs::join(engine(home_, shippedSkill()).state(), QStringLiteral("backups"));
    if (!fs::lstatPath(folder)) {
        setError(texts::noBackupFolder);
        return;
    }
    if (platform_.desktop.fileManager) {
        platform_.desktop.fileManager->showFolder(folder);
    }
}

int SwitcherService::backupKeep() {
    return BackupManager::keep;
}

QList<BackupItem> SwitcherService::cleanupCandidates(const QList<BackupItem>& items,
                                                     bool includeLegacy) {
    // Works on the list passed in, without a scan and without the service's own items.
    return BackupManager::candidates(items, includeLegacy, std::nullopt);
}

}  // namespace vantor
