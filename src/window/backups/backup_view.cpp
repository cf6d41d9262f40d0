/*
 * Lays out the backups tab and keeps it in step with the BackupArea it is given. Data flows one
 * way: the area's three change signals and the legacy checkbox all lead to follow, which reads the
 * current state again and updates the controls, while the list gets its rows through its own
 * model. User actions go back to the area directly for a rescan or the folder, and through a
 * preview sheet for cleanup and restore. The area is held by reference and must outlive the tab.
 */
#include "window/backups/backup_view.h"

#include "window/backups/backup_list_model.h"
#include "window/backups/backup_list_view.h"
#include "window/backups/cleanup_preview_sheet.h"
#include "window/backups/restore_preview_sheet.h"
#include "window/kit/button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

// Members are initialised in the order of their declaration, so listArea_ already exists when
// list_ and empty_ take it as their parent. Keep that order in the header.
BackupView::BackupView(BackupArea& backups, QWidget* parent)
    : QWidget(parent),
      backups_(backups),
      scanIndicator_(new QProgressBar(this)),
      reload_(button(texts::reloadBackups, QStringLiteral("reloadBackups"), this)),
      includeLegacy_(new QCheckBox(texts::includeLegacy, this)),
      preview_(button(QString(), QStringLiteral("previewCleanup"), this)),
      error_(makeLabel(QString(), TextStyle::caption, Tone::orange, this)),
      listArea_(new QStackedWidget(this)),
      model_(new BackupListModel(backups, this)),
      list_(new BackupListView(listArea_)),
      empty_(makeLabel(texts::noBackups, TextStyle::body, Tone::secondary, listArea_)) {
    setObjectName(QStringLiteral("backupView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* header = new QHBoxLayout;
    header->addWidget(makeLabel(texts::backupsHeading, TextStyle::headline, Tone::primary, this));
    header->addStretch(1);
    scanIndicator_->setObjectName(QStringLiteral("backupScanIndicator"));
    // An empty range of 0 to 0 turns the bar into a busy indicator, as a scan reports no progress
    // figure here.
    scanIndicator_->setRange(0, 0);
    scanIndicator_->setTextVisible(false);
    scanIndicator_->setFixedSize(36, 8);
    header->addWidget(scanIndicator_);
    connect(reload_, &QPushButton::clicked, this, [this] { backups_.refreshBackups(); });
    header->addWidget(reload_);
    QPushButton* folder = button(texts::openBackupFolder, QStringLiteral("openBackupFolder"), this);
    connect(folder, &QPushButton::clicked, this, [this] { backups_.openBackupFolder(); });
    header->addWidget(folder);
    column->addLayout(header);

    QLabel* retention = makeLabel(texts::retentionNote, TextStyle::caption, Tone::secondary, this);
    retention->setWordWrap(true);
    column->addWidget(retention);

    auto* cleanRow = new QHBoxLayout;
    includeLegacy_->setObjectName(QStringLiteral("includeLegacy"));
    includeLegacy_->setAccessibleName(texts::includeLegacy);
    includeLegacy_->setFont(ui::textFont(TextStyle::caption));
    // The toggle changes which backups are candidates, so the count on the preview button must be
    // worked out again.
    connect(includeLegacy_, &QCheckBox::toggled, this, &BackupView::follow);
    cleanRow->addWidget(includeLegacy_);
    cleanRow->addStretch(1);
    connect(preview_, &QPushButton::clicked, this, &BackupView::showPreview);
    cleanRow->addWidget(preview_);
    column->addLayout(cleanRow);

    error_->setObjectName(QStringLiteral("backupError"));
    error_->setWordWrap(true);
    column->addWidget(error_);

    model_->setObjectName(QStringLiteral("backupListModel"));
    list_->setModel(model_);
    connect(list_, &BackupListView::restoreRequested, this, &BackupView::showRestore);
    list_->setAccessibleName(texts::backupsHeading);
    empty_->setObjectName(QStringLiteral("noBackups"));
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    empty_->setContentsMargins(8, 8, 8, 8);
    listArea_->addWidget(list_);
    listArea_->addWidget(empty_);
    column->addWidget(listArea_, 1);

    column->addWidget(makeLabel(texts::restoreNote, TextStyle::caption, Tone::secondary, this));

    // The model connected to this same signal in its constructor, so with direct delivery its rows
    // are already reloaded when follow runs.
    connect(&backups_, &BackupArea::backupItemsChanged, this, &BackupView::follow);
    connect(&backups_, &BackupArea::backupScanBusyChanged, this, &BackupView::follow);
    connect(&backups_, &BackupArea::backupErrorChanged, this, &BackupView::follow);
    // Sets the first state by hand, because a scan or error that came before these connections
    // sends no signal here.
    follow();
}

// Worked out on each call and not cached, so the count on the button and the list given to the
// sheet follow the same rule and the same toggle.
QList<BackupItem> BackupView::candidates() const {
    return BackupArea::cleanupCandidates(backups_.backupItems(), includeLegacy());
}

bool BackupView::includeLegacy() const {
    return includeLegacy_->isChecked();
}

// The sheet receives the candidates as its own list, so a scan that ends while it is open changes
// this tab but not the preview.
void BackupView::showPreview() {
    (new CleanupPreviewSheet(backups_, candidates(), includeLegacy(), window()))->open();
}

// Looks the id up again when asked, since a reload may have replaced the rows. An id that is no
// longer listed, or a backup that is not valid, opens nothing.
void BackupView::showRestore(const QString& id) {
    if (const std::optional<BackupItem> item = model_->item(id); item && item->valid) {
        (new RestorePreviewSheet(backups_, *item, window()))->open();
    }
}

// Takes nothing from the signal that called it and sets each control from the current state, so it
// may run repeatedly and in any order of signals.
void BackupView::follow() {
    const bool scanning = backups_.backupScanBusy();
    scanIndicator_->setVisible(scanning);
    reload_->setEnabled(!scanning);
    const qsizetype count = candidates().size();
    const QString title = texts::previewCleanup.arg(QString::number(count));
    preview_->setText(title);
    preview_->setAccessibleName(title);
    // With 3 candidates the button works as soon as no scan is running; with 0 it stays disabled,
    // so it never opens an empty preview.
    preview_->setEnabled(!scanning && count > 0);
    const std::optional<QString>& error = backups_.backupError();
    error_->setText(error.value_or(QString()));
    // Hidden when there is no error, so the empty label takes no room in the column.
    error_->setVisible(error.has_value());
    // The empty text waits for the scan to end; a running scan keeps the (empty) list.
    const bool empty = backups_.backupItems().isEmpty();
    // Without items, a running scan shows the list and a finished one shows the empty text; with
    // items, the list is shown in both cases. The cast is needed because the two pointer types
    // have no common type for the conditional.
    listArea_->setCurrentWidget(empty && !scanning ? static_cast<QWidget*>(empty_) : list_);
}

}  // namespace vantor::ui
