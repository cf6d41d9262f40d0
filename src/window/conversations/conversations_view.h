#pragma once

#include "controller/conversation_area.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace vantor {
class NodeArea;
}

namespace vantor::ui {

class ConversationFilter;
class ConversationListModel;

/// The conversations tab: every Codex conversation with its node, newest activity first,
/// filtered by node and searched by title and folder, and "繼續對話" for the selected one.
/// The list follows each reading and keeps its selection.
class ConversationsView : public QWidget {
    Q_OBJECT

public:
    ConversationsView(ConversationArea& conversations, const NodeArea& nodes,
                      QWidget* parent = nullptr);

    /// The selected conversation, if one is shown and selected.
    std::optional<history::ListedConversation> selected() const;
    /// Why "繼續對話" is disabled for `conversation`; empty when it is not.
    QString blockText(const history::ListedConversation& conversation) const;

Q_SIGNALS:
    /// "繼續對話" (or a double click, or Enter) on a conversation that can be resumed.
    void resumeRequested(const history::ListedConversation& conversation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void fillNodeFilter();
    void showSelection();
    void requestResume();

    ConversationArea& conversations_;
    const NodeArea& nodes_;
    QComboBox* nodeFilter_;
    QLineEdit* search_;
    QStackedWidget* listArea_;
    QLabel* loading_;
    QLabel* empty_;
    ConversationListModel* model_;
    ConversationFilter* filter_;
    QListView* list_;
    QPushButton* resume_;
};

}  // namespace vantor::ui
