#pragma once

#include "controller/backup_area.h"
#include "window/kit/sheet.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vantor::ui {

/// The restore sheet of one backup: what restoring it would change (read when the sheet
/// opens), "取消" and the primary "備份並還原", which hands the backup to the controller.
class RestorePreviewSheet : public Sheet {
    Q_OBJECT

public:
    RestorePreviewSheet(BackupArea& backups, BackupItem item, QWidget* parent = nullptr);

    const QString& backupId() const { return id_; }
    /// Whether the preview has arrived.
    bool loaded() const { return loaded_; }

private:
    void showPreview(const QList<RestoreChange>& changes, const std::optional<QString>& refusal);
    void restore();

    BackupArea& backups_;
    const QString id_;
    bool loaded_ = false;
    QLabel* status_;
    QTreeWidget* changes_;
    QPushButton* confirm_;
};

}  // namespace vantor::ui
