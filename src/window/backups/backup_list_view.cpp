/*
 * Keeps entry widgets, opened as persistent editors, only for the rows near the viewport.
 * Scrolling, resizing, showing, font or style changes and model changes all end in syncEntries,
 * which compares the rows wanted now with those in open_ and opens or closes the difference.
 * Because open_ holds plain row numbers that mean nothing without their model, it is emptied
 * before a new model is installed.
 */
#include "window/backups/backup_list_view.h"

#include "window/backups/backup_entry_delegate.h"

#include <QEvent>
#include <QScrollBar>

namespace vantor::ui {

BackupListView::BackupListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("backupList"));
    auto* delegate = new BackupEntryDelegate(this);
    connect(delegate, &BackupEntryDelegate::restoreRequested, this,
            &BackupListView::restoreRequested);
    setItemDelegate(delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    // This turns off editing started by the user; syncEntries opens its widgets through
    // openPersistentEditor, which does not depend on these triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &BackupListView::syncEntries);
    verticalScrollBar()->setSingleStep(20);
}

void BackupListView::setModel(QAbstractItemModel* model) {
    if (this->model()) {
        // This also removes the lambdas connected below, so a replaced model can no longer change
        // open_.
        disconnect(this->model(), nullptr, this, nullptr);
    }
    // Has to run before the base call, while model() still returns the model whose rows are open.
    forgetEntries();
    QListView::setModel(model);
    if (!model) {
        return;
    }
    // The view's own reset closes every entry widget first (it is connected before these).
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        open_.clear();
        syncEntries();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        forgetEntries();
        syncEntries();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        forgetEntries();
        syncEntries();
    });
    syncEntries();
}

void BackupListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    syncEntries();
}

void BackupListView::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    syncEntries();
}

void BackupListView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The cast holds only while the constructor's delegate stays installed. The cached height
        // is dropped first, so the layout scheduled below measures the entries anew.
        static_cast<BackupEntryDelegate*>(itemDelegate())->remeasure();
        forgetEntries();
        scheduleDelayedItemsLayout();
        syncEntries();
    }
}

void BackupListView::forgetEntries() {
    if (QAbstractItemModel* m = model()) {
        for (int row : std::as_const(open_)) {
            const QModelIndex index = m->index(row, 0);
            if (index.isValid()) {
                closePersistentEditor(index);
            }
        }
    }
    open_.clear();
}

void BackupListView::syncEntries() {
    QAbstractItemModel* m = model();
    // A hidden list opens nothing; showEvent calls this again once it becomes visible.
    if (!m || !isVisible()) {
        return;
    }
    const int rows = m->rowCount();
    QSet<int> wanted;
    if (rows > 0) {
        const QRect area = viewport()->rect();
        const QModelIndex top = indexAt(area.topLeft());
        // An invalid index means that no entry lies at the top left corner, and the walk then
        // starts at row 0. With first = 5 it starts at row 4; if row 9 is the first whose top is
        // below the viewport, rows 4 to 9 are wanted.
        const int first = top.isValid() ? top.row() : 0;
        // Uniform rows: walk down from the first visible one until below the viewport.
        for (int row = std::max(0, first - 1); row < rows; ++row) {
            const QRect rect = visualRect(m->index(row, 0));
            wanted.insert(row);
            if (rect.top() > area.bottom()) {
                break;
            }
        }
    }
    for (int row : std::as_const(open_)) {
        // Row numbers past the end of a shorter model have no valid index, so they are simply
        // dropped from the set.
        if (!wanted.contains(row) && row < rows) {
            closePersistentEditor(m->index(row, 0));
        }
    }
    for (int row : std::as_const(wanted)) {
        if (!open_.contains(row)) {
            openPersistentEditor(m->index(row, 0));
        }
    }
    open_ = std::move(wanted);
}

}  // namespace vantor::ui
