#pragma once

#include "controller/switcher_service.h"
#include "engine/backups/backup_types.h"
#include "engine/restore/backup_restore.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vantor {

/// The backups: the inventory of the latest scan, its cleanup and the restore of one backup,
/// with the backups tab's folder operation. Scans and previews run on worker threads of their
/// own; the cleanup and the restore run through the controller's runner.
class BackupArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<vantor::BackupItem> backupItems READ backupItems NOTIFY backupItemsChanged)
    Q_PROPERTY(bool backupScanBusy READ backupScanBusy NOTIFY backupScanBusyChanged)
    Q_PROPERTY(std::optional<QString> backupError READ backupError NOTIFY backupErrorChanged)

public:
    /// Receives a restore preview: the changes, or why the backup cannot be restored.
    using PreviewDone =
        std::function<void(const QList<RestoreChange>&, const std::optional<QString>&)>;

    BackupArea(SwitcherService& controller, const SwitcherService::Platform& platform);

    /// The inventory of the latest scan that delivered, newest first.
    const QList<BackupItem>& backupItems() const { return backupItems_; }
    /// True from the start of a scan until the newest scan has delivered.
    bool backupScanBusy() const { return backupScanBusy_; }
    /// Why the latest scan failed, if it did.
    const std::optional<QString>& backupError() const { return backupError_; }

    /// How many verified backups of each kind a cleanup keeps.
    static int backupKeep();
    /// The backups of `items` (newest first) that a cleanup would move to the Trash.
    static QList<BackupItem> cleanupCandidates(const QList<BackupItem>& items, bool includeLegacy);
    /// What a restore preview says when the current state already equals the backup.
    static QString restoreAlreadyEqual();

    /// Starts a backup scan; `done` runs when this scan has delivered or was overtaken.
    void refreshBackups(std::function<void()> done = {});
    /// Moves to the Trash the backups of the cleanup plan whose ids are in `approvedIDs`.
    void cleanBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                      SwitcherService::Done done = {});
    /// Restores the backup `id` after backing up the current state.
    void restoreBackup(const QString& id, SwitcherService::Done done = {});
    /// Reads, off this thread, what restoring `id` would change; `done` gets the changes and,
    /// when the backup cannot be restored, the reason (no action, no lock, nothing written).
    void previewRestore(const QString& id, PreviewDone done);
    void openBackupFolder();

Q_SIGNALS:
    void backupItemsChanged();
    void backupScanBusyChanged();
    void backupErrorChanged();

private:
    SwitcherService& controller_;
    const SwitcherService::Platform& platform_;
    QList<BackupItem> backupItems_;
    bool backupScanBusy_ = false;
    std::optional<QString> backupError_;
    /// The latest scan: only its result is published.
    QUuid scanID_;
};

}  // namespace vantor
