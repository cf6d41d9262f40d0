#pragma once

#include "controller/conversation_area.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vantor::ui {

/// Codex's conversations as the conversations tab lists them, with their texts worked out
/// once per reading: the title, the line below it, the tokens and the accessible name.
class ConversationListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        SecondaryRole = Qt::UserRole + 1,  ///< "{node} · {folder} · {activity}"
        TokensRole,                        ///< "{n} token"
        ArchivedRole,                      ///< bool
        IdRole,
        NodeRole,  ///< the node's id; empty for a service of no node
        FolderRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /// Replaces the rows; `home` is written "~" in folders, `now` is the time activities are
    /// told against.
    void setConversations(const QList<history::ListedConversation>& conversations,
                          const QString& home, const QDateTime& now);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    /// The conversation of `row`.
    const history::ListedConversation& conversation(int row) const { return rows_[row].listed; }
    /// The row of the conversation `id`; -1 when it is not listed.
    int rowOf(const QString& id) const;
    /// The text the search looks in: title and folder, folded for a match without case.
    const QString& searchText(int row) const { return rows_[row].search; }

    /// "{folder}" with the home folder written "~".
    static QString folderText(const QString& folder, const QString& home);

private:
    struct Row {
        history::ListedConversation listed;
        QString title;
        QString secondary;
        QString tokens;
        QString accessible;
        QString search;
    };
    QList<Row> rows_;
};

}  // namespace vantor::ui
