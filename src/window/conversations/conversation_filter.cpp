/*
 * Narrows the source model by node and by search text, both of which a row must pass. It reads
 * rows straight from ConversationListModel instead of through roles, and a setter refilters only
 * when its value really changes.
 */
#include "window/conversations/conversation_filter.h"

#include "window/conversations/conversation_list_model.h"

namespace vantor::ui {

ConversationFilter::ConversationFilter(ConversationListModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(source);
    setDynamicSortFilter(false);
}

void ConversationFilter::setNode(const QString& node) {
    if (node == node_) {
        return;
    }
    node_ = node;
    invalidateFilter();
}

void ConversationFilter::setSearch(const QString& text) {
    const QString folded = text.trimmed().toCaseFolded();
    if (folded == search_) {
        return;
    }
    search_ = folded;
    invalidateFilter();
}

bool ConversationFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!node_.isEmpty()) {
        const QString& node = source_->conversation(sourceRow).node;
        // With otherServices only rows with an empty node pass; with a node's id, only rows equal
        // to it.
        if (node_ == otherServices ? !node.isEmpty() : node != node_) {
            return false;
        }
    }
    return search_.isEmpty() || source_->searchText(sourceRow).contains(search_);
}

}  // namespace vantor::ui
