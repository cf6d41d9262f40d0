#pragma once

#include <QStyledItemDelegate>

namespace vantor::ui {

/// Paints the card of a backup entry and supplies its texts as a BackupEntryWidget, which the
/// list opens only for the rows on screen.
class BackupEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    /// Space between two entries.
    static constexpr int gap = 7;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    /// Every entry has the same height: that of an entry widget in the view's fonts.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    /// Entries are read-only; nothing is written back.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    /// Forgets the measured height (after a font or style change).
    void remeasure() { height_ = 0; }

Q_SIGNALS:
    /// An entry's restore button was pressed.
    void restoreRequested(const QString& id) const;

private:
    static QRect cardRect(const QRect& item);

    mutable int height_ = 0;
};

}  // namespace vantor::ui
