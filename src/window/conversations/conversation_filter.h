#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace vantor::ui {

class ConversationListModel;

/// The conversations the tab shows: those of one node (or of the services of no node, or
/// all), whose title or folder holds the search text, whatever its case. The order stays
/// the source's.
class ConversationFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    /// The node filter's value for the services of no node.
    static inline const QString otherServices = QStringLiteral("\x01other");

    explicit ConversationFilter(ConversationListModel* source, QObject* parent = nullptr);

    /// A node's id, otherServices, or empty for every conversation.
    void setNode(const QString& node);
    void setSearch(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ConversationListModel* source_;
    QString node_;
    QString search_;  ///< case-folded
};

}  // namespace vantor::ui
