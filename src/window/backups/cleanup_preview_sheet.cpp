/*
 * Shows the backups chosen for cleanup and, once confirmed, passes their ids to the BackupArea.
 * The list and the legacy flag are fixed at construction, and the title count, the rows and the
 * final ids all come from that one snapshot. Cancelling therefore changes nothing, and a later
 * scan cannot alter what was confirmed.
 */
#include "window/backups/cleanup_preview_sheet.h"

#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

// The preview argument is moved from in the initialisers, so the body must read preview_ instead.
CleanupPreviewSheet::CleanupPreviewSheet(BackupArea& backups, QList<BackupItem> preview,
                                         bool includeLegacy, QWidget* parent)
    : Sheet(QStringLiteral("cleanupPreviewSheet"), 600, 24, 14, parent),
      backups_(backups),
      preview_(std::move(preview)),
      previewLegacy_(includeLegacy) {
    const QString titleText = texts::previewTitle.arg(QString::number(preview_.size()));
    setWindowTitle(titleText);
    QLabel* title = makeLabel(titleText, TextStyle::title3, Tone::primary, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setObjectName(QStringLiteral("previewTitle"));
    column()->addWidget(title);
    QLabel* note = makeLabel(texts::previewNote, TextStyle::caption, Tone::secondary, this);
    note->setWordWrap(true);
    column()->addWidget(note);

    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("previewList"));
    list->setAccessibleName(titleText);
    list->setFont(monospaceFont(11));
    list->setFixedHeight(170);
    list->setSpacing(4);  // 8 between lines
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setUniformItemSizes(true);
    // Rows are added in the order of the snapshot, each with the label first and then the id.
    for (const BackupItem& item : preview_) {
        list->addItem(item.label() + texts::previewSeparator + item.id());
    }
    column()->addWidget(list);

    auto* move = new PrimaryButton(texts::moveToTrash, this);
    move->setObjectName(QStringLiteral("moveToTrash"));
    move->setAccessibleName(texts::moveToTrash);
    connect(move, &QPushButton::clicked, this, &CleanupPreviewSheet::moveToTrash);
    addButtons(texts::cancel, move);
}

void CleanupPreviewSheet::moveToTrash() {
    QSet<QString> ids;
    for (const BackupItem& item : preview_) {
        ids.insert(item.id());
    }
    // The reference and the flag are copied to locals, as the ids are, so nothing after accept()
    // reads a member of the sheet.
    BackupArea& backups = backups_;
    const bool legacy = previewLegacy_;
    accept();
    backups.cleanBackups(legacy, ids);
}

}  // namespace vantor::ui
