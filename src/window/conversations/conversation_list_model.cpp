/*
 * Turns a reading of conversations into rows whose display, accessible and search texts are all
 * built up front, so that painting and filtering only look them up. The rows change solely by a
 * full reset in setConversations(), which drops the views' current index and selection; whoever
 * calls it has to restore them.
 */
#include "window/conversations/conversation_list_model.h"

#include "window/window_texts.h"

namespace vantor::ui {

namespace texts = window_texts;

// The slash keeps a sibling from matching: with home "/home/u", "/home/u/x" becomes "~/x" and home
// itself "~", while "/home/user2" stays as it is.
QString ConversationListModel::folderText(const QString& folder, const QString& home) {
    if (!home.isEmpty() && (folder == home || folder.startsWith(home + u'/'))) {
        return u'~' + folder.mid(home.size());
    }
    return folder;
}

void ConversationListModel::setConversations(
    const QList<history::ListedConversation>& conversations, const QString& home,
    const QDateTime& now) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(conversations.size());
    for (const history::ListedConversation& listed : conversations) {
        const history::Conversation& c = listed.conversation;
        Row row;
        row.listed = listed;
        row.title = c.title.isEmpty() ? history::texts::untitled : c.title;
        const QString folder = folderText(c.folder, home);
        row.secondary =
            listed.nodeName + texts::conversationSeparator + folder + texts::conversationSeparator +
            history::texts::activity(QDateTime::fromMSecsSinceEpoch(c.activityMs, Qt::UTC), now);
        row.tokens = texts::conversationTokens.arg(history::texts::tokenCount(c.tokens));
        row.accessible = row.title + texts::accessibleSeparator + row.secondary +
                         texts::accessibleSeparator + row.tokens;
        if (c.archived) {
            row.accessible += texts::accessibleSeparator + history::texts::archived;
        }
        // Holds the raw title and the full folder path, so neither the untitled text nor the "~"
        // form is what a search meets. The line break keeps a one-line search from matching across
        // the end of the title and the start of the folder.
        row.search = QString(c.title + u'\n' + c.folder).toCaseFolded();
        rows_.append(std::move(row));
    }
    endResetModel();
}

int ConversationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ConversationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const Row& row = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return row.title;
        case Qt::AccessibleTextRole:
            return row.accessible;
        case Qt::ToolTipRole:
            // The full title, since the painted one may be elided; an untitled conversation has
            // nothing more to tell.
            return row.listed.conversation.title.isEmpty() ? QVariant() : row.title;
        case SecondaryRole:
            return row.secondary;
        case TokensRole:
            return row.tokens;
        case ArchivedRole:
            return row.listed.conversation.archived;
        case IdRole:
            return row.listed.conversation.id;
        case NodeRole:
            return row.listed.node;
        case FolderRole:
            return row.listed.conversation.folder;
        default:
            return {};
    }
}

// Scans from the top, so the cost grows with the list.
int ConversationListModel::rowOf(const QString& id) const {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i].listed.conversation.id == id) {
            return int(i);
        }
    }
    return -1;
}

}  // namespace vantor::ui
