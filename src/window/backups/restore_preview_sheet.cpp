/*
 * Shows what restoring one backup would change and lets the user confirm it. The constructor
 * builds the sheet in a loading state with the confirm button off, then asks the BackupArea for a
 * preview. The answer reaches showPreview, which fills the list, sets the status line and decides
 * whether confirming is possible. Only then can restore close the sheet and pass the id on.
 */
#include "window/backups/restore_preview_sheet.h"

#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

// Only the id is kept from the item; the label is used once for the heading line, and the changes
// come from the preview request.
RestorePreviewSheet::RestorePreviewSheet(BackupArea& backups, BackupItem item, QWidget* parent)
    : Sheet(QStringLiteral("restorePreviewSheet"), 600, 24, 14, parent),
      backups_(backups),
      id_(item.id()) {
    setWindowTitle(texts::restoreTitle);
    QLabel* title = makeLabel(texts::restoreTitle, TextStyle::title3, Tone::primary, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setObjectName(QStringLiteral("restoreTitle"));
    column()->addWidget(title);

    QLabel* backup = makeLabel(item.label() + texts::restoreSeparator + id_, TextStyle::caption,
                               Tone::secondary, this);
    backup->setFont(monospaceFont(11));
    backup->setTextInteractionFlags(Qt::TextSelectableByMouse);
    backup->setObjectName(QStringLiteral("restoreBackup"));
    column()->addWidget(backup);

    QLabel* note = makeLabel(texts::restoreSheetNote, TextStyle::caption, Tone::secondary, this);
    note->setWordWrap(true);
    column()->addWidget(note);

    status_ = makeLabel(texts::restoreLoading, TextStyle::caption, Tone::secondary, this);
    status_->setObjectName(QStringLiteral("restoreStatus"));
    status_->setWordWrap(true);
    column()->addWidget(status_);

    changes_ = new QTreeWidget(this);
    changes_->setObjectName(QStringLiteral("restoreChanges"));
    changes_->setAccessibleName(texts::restoreTitle);
    changes_->setColumnCount(2);
    changes_->setHeaderHidden(true);
    changes_->setRootIsDecorated(false);
    changes_->setSelectionMode(QAbstractItemView::NoSelection);
    changes_->setFocusPolicy(Qt::NoFocus);
    changes_->setFixedHeight(200);
    // The first column is as wide as its longest word, and the path column takes the rest.
    changes_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    changes_->header()->setStretchLastSection(true);
    column()->addWidget(changes_);

    confirm_ = new PrimaryButton(texts::backUpAndRestore, this);
    confirm_->setObjectName(QStringLiteral("confirmRestore"));
    confirm_->setAccessibleName(texts::backUpAndRestore);
    // Nothing can be confirmed before the changes are known; showPreview is the one place that
    // enables the button.
    confirm_->setEnabled(false);
    connect(confirm_, &QPushButton::clicked, this, &RestorePreviewSheet::restore);
    addButtons(texts::cancel, confirm_);

    // The sheet may be closed before the preview arrives.
    QPointer<RestorePreviewSheet> self(this);
    // Comes last because showPreview uses status_, changes_ and confirm_, which must exist even if
    // the callback runs at once.
    backups_.previewRestore(
        id_, [self](const QList<RestoreChange>& changes, const std::optional<QString>& refusal) {
            if (self) {
                self->showPreview(changes, refusal);
            }
        });
}

// Expected to run once per sheet: rows are appended to the tree without clearing it, so a second
// call would add to the first list.
void RestorePreviewSheet::showPreview(const QList<RestoreChange>& changes,
                                      const std::optional<QString>& refusal) {
    loaded_ = true;
    const QFont paths = monospaceFont(11);
    for (const RestoreChange& change : changes) {
        // Passing the tree as parent both appends the row and gives the tree ownership of it.
        auto* row = new QTreeWidgetItem(changes_, {change.word(), change.path});
        row->setFont(1, paths);
    }
    // A refusal takes precedence over the changes. With 3 changes and a refusal, the rows are
    // still listed, but the status shows the refusal and the button stays off.
    if (refusal) {
        status_->setText(*refusal);
        setTone(status_, Tone::orange);
    } else if (changes.isEmpty()) {
        status_->setText(BackupArea::restoreAlreadyEqual());
    } else {
        status_->setText(texts::restoreCount.arg(QString::number(changes.size())));
    }
    // An empty list means that there is nothing to restore, so it blocks confirming just as a
    // refusal does.
    confirm_->setEnabled(!refusal && !changes.isEmpty());
    // The sheet took its height when it opened; the status line may have grown since.
    if (isVisible() && column()->hasHeightForWidth()) {
        // The height is computed for the present width, because the wrapped status text needs more
        // lines on a narrower sheet.
        setFixedHeight(column()->totalHeightForWidth(width()));
    }
}

void RestorePreviewSheet::restore() {
    // A disabled button sends no clicks; the check applies the same condition if this is called in
    // another way.
    if (!confirm_->isEnabled()) {
        return;
    }
    // Both values are copied before accept(), so the last call does not depend on the sheet's
    // members.
    BackupArea& backups = backups_;
    const QString id = id_;
    accept();
    backups.restoreBackup(id);
}

}  // namespace vantor::ui
