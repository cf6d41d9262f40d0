#pragma once

#include "controller/backup_area.h"
#include "window/kit/sheet.h"

namespace vantor::ui {

/// The cleanup preview: the backups that will go to the Trash, fixed when the sheet opens
/// together with the legacy toggle. "移到垃圾桶" hands exactly these ids to the controller.
class CleanupPreviewSheet : public Sheet {
    Q_OBJECT

public:
    CleanupPreviewSheet(BackupArea& backups, QList<BackupItem> preview, bool includeLegacy,
                        QWidget* parent = nullptr);

    const QList<BackupItem>& preview() const { return preview_; }
    bool previewLegacy() const { return previewLegacy_; }

private:
    void moveToTrash();

    BackupArea& backups_;
    const QList<BackupItem> preview_;
    const bool previewLegacy_;
};

}  // namespace vantor::ui
