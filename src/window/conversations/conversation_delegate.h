#pragma once

#include <QStyledItemDelegate>

namespace vantor::ui {

/// Paints one conversation: its title (elided) over "{node} · {folder} · {activity}" in the
/// secondary colour, its tokens on the right and "已封存" beside them for an archived one.
/// Every row has the same height, so that the list lays out thousands of them at once.
class ConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace vantor::ui
