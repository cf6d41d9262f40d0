#pragma once

#include "controller/backup_area.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vantor::ui {

class BackupListModel;
class BackupListView;

/// The backups tab: the latest scan's backups with their verdicts, a rescan, the backup
/// folder, and a two-step cleanup whose preview fixes what goes to the Trash.
class BackupView : public QWidget {
    Q_OBJECT

public:
    explicit BackupView(BackupArea& backups, QWidget* parent = nullptr);

    /// The backups the tab proposes to clean: the engine's own rule over the latest scan.
    QList<BackupItem> candidates() const;
    bool includeLegacy() const;
    /// Opens the preview sheet with the current candidates and toggle value.
    void showPreview();
    /// Opens the restore sheet for the listed backup with this id.
    void showRestore(const QString& id);

private:
    void follow();

    BackupArea& backups_;
    QProgressBar* scanIndicator_;
    QPushButton* reload_;
    QCheckBox* includeLegacy_;
    QPushButton* preview_;
    QLabel* error_;
    QStackedWidget* listArea_;
    BackupListModel* model_;
    BackupListView* list_;
    QLabel* empty_;
};

}  // namespace vantor::ui
