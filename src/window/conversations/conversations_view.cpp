/*
 * Builds the conversations tab and keeps its filter, list and resume button in step with the
 * conversation and node areas. Each reading passes through follow(), which refills the model, then
 * the node filter, then restores the selection. User input changes the proxy filter, and
 * showSelection() afterwards picks the visible page and sets the button. Button, double click and
 * Enter all end in requestResume(), which checks again before it emits. List indexes belong to the
 * proxy and must be mapped to the source before the model is asked.
 */
#include "window/conversations/conversations_view.h"

#include "controller/node_area.h"
#include "window/conversations/conversation_delegate.h"
#include "window/conversations/conversation_filter.h"
#include "window/conversations/conversation_list_model.h"
#include "window/kit/button.h"
#include "window/kit/primary_button.h"
#include "window/kit/typography.h"
#include "window/nodes/node_row.h"
#include "window/window_texts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantor::ui {

namespace texts = window_texts;

// The initializers build on each other: `listArea_` is the parent of the labels and the list, and
// `filter_` takes `model_`, so the order of the members in the class matters.
ConversationsView::ConversationsView(ConversationArea& conversations, const NodeArea& nodes,
                                     QWidget* parent)
    : QWidget(parent),
      conversations_(conversations),
      nodes_(nodes),
      nodeFilter_(new QComboBox(this)),
      search_(new QLineEdit(this)),
      listArea_(new QStackedWidget(this)),
      loading_(makeLabel(texts::conversationsLoading, TextStyle::body, Tone::secondary, listArea_)),
      empty_(makeLabel(texts::noConversations, TextStyle::body, Tone::secondary, listArea_)),
      model_(new ConversationListModel(this)),
      filter_(new ConversationFilter(model_, this)),
      list_(new QListView(listArea_)),
      resume_(new PrimaryButton(texts::resumeConversation, this)) {
    setObjectName(QStringLiteral("conversationsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* controls = new QHBoxLayout;
    nodeFilter_->setObjectName(QStringLiteral("conversationNodeFilter"));
    nodeFilter_->setAccessibleName(texts::conversationNodeFilter);
    nodeFilter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    controls->addWidget(nodeFilter_);
    search_->setObjectName(QStringLiteral("conversationSearch"));
    search_->setPlaceholderText(texts::searchConversations);
    search_->setAccessibleName(texts::searchConversations);
    search_->setClearButtonEnabled(true);
    controls->addWidget(search_, 1);
    column->addLayout(controls);

    list_->setObjectName(QStringLiteral("conversationList"));
    list_->setAccessibleName(texts::conversationsTab);
    list_->setModel(filter_);
    list_->setItemDelegate(new ConversationDelegate(list_));
    // One height for every row: the list lays out thousands of them without asking each.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    list_->installEventFilter(this);
    for (QLabel* label : {loading_, empty_}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setContentsMargins(8, 8, 8, 8);
    }
    loading_->setObjectName(QStringLiteral("conversationsLoading"));
    empty_->setObjectName(QStringLiteral("noConversations"));
    listArea_->addWidget(list_);
    listArea_->addWidget(loading_);
    listArea_->addWidget(empty_);
    column->addWidget(listArea_, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    resume_->setObjectName(QStringLiteral("resumeConversation"));
    resume_->setAccessibleName(texts::resumeConversation);
    actions->addWidget(resume_);
    column->addLayout(actions);

    connect(nodeFilter_, &QComboBox::currentIndexChanged, this, [this] {
        filter_->setNode(nodeFilter_->currentData().toString());
        // The new filter may have emptied the list or filled it again, so the page has to be
        // chosen anew.
        showSelection();
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->setSearch(text);
        showSelection();
    });
    // Has to come after setModel(), which gives the list a new selection model; a connection made
    // earlier would stay with the old one.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ConversationsView::showSelection);
    connect(list_, &QListView::doubleClicked, this, &ConversationsView::requestResume);
    connect(resume_, &QPushButton::clicked, this, &ConversationsView::requestResume);
    connect(&conversations_, &ConversationArea::changed, this, &ConversationsView::follow);
    connect(&nodes_, &NodeArea::nodesChanged, this, &ConversationsView::fillNodeFilter);
    connect(&nodes_, &NodeArea::readyChanged, this, &ConversationsView::showSelection);
    // Fills the tab at once with what the areas hold now, without waiting for a first signal.
    follow();
}

void ConversationsView::follow() {
    // Taken as a copy before the reset, which clears the list's current index and replaces the
    // rows.
    const std::optional<history::ListedConversation> before = selected();
    model_->setConversations(conversations_.conversations(), conversations_.home(),
                             QDateTime::currentDateTimeUtc());
    // Comes before the row is looked up in the proxy, because it can change the node filter and
    // with it which rows are shown.
    fillNodeFilter();
    if (before) {
        const int row = model_->rowOf(before->conversation.id);
        const QModelIndex shown = filter_->mapFromSource(model_->index(row));
        // The conversation may be gone from the reading (row -1) or hidden by the filter (invalid
        // index); either way nothing is selected again.
        if (row >= 0 && shown.isValid()) {
            list_->setCurrentIndex(shown);
        }
    }
    showSelection();
}

void ConversationsView::fillNodeFilter() {
    // The choice is remembered by id, not by name or position, so it survives a renamed or moved
    // node.
    const QString chosen = nodeFilter_->currentData().toString();
    QList<QPair<QString, QString>> items{{texts::allNodes, QString()}};
    for (const Node& node : nodes_.nodes()) {
        items.append({node.name, node.id.text()});
    }
    const bool others =
        std::any_of(conversations_.conversations().begin(), conversations_.conversations().end(),
                    [](const history::ListedConversation& c) { return c.node.isEmpty(); });
    if (others) {
        items.append({texts::otherServices, ConversationFilter::otherServices});
    }
    // An unchanged list is left alone, so a reading that brings no new node does not rebuild the
    // combo box under the user.
    bool same = nodeFilter_->count() == items.size();
    for (int i = 0; same && i < nodeFilter_->count(); ++i) {
        same = nodeFilter_->itemText(i) == items[i].first &&
               nodeFilter_->itemData(i).toString() == items[i].second;
    }
    if (same) {
        return;
    }
    // Clearing and refilling would otherwise run the currentIndexChanged handler, and refilter the
    // list, for passing states.
    const QSignalBlocker quiet(nodeFilter_);
    nodeFilter_->clear();
    for (const auto& [name, id] : items) {
        nodeFilter_->addItem(name, id);
    }
    const int again = nodeFilter_->findData(chosen);
    // A choice that no longer exists falls back to the first entry. If the chosen node was
    // removed, findData() gives -1, index 0 is taken, and its empty id lets every node through.
    nodeFilter_->setCurrentIndex(again >= 0 ? again : 0);
    // Done by hand because the blocked signal did not reach the handler; it costs nothing when the
    // node is the same.
    filter_->setNode(nodeFilter_->currentData().toString());
}

std::optional<history::ListedConversation> ConversationsView::selected() const {
    const QModelIndex current = list_->currentIndex();
    // The current index can exist without being selected, and such a row does not count as chosen.
    if (!current.isValid() || !list_->selectionModel()->isSelected(current)) {
        return std::nullopt;
    }
    return model_->conversation(filter_->mapToSource(current).row());
}

// An empty text is also the signal that the conversation can be resumed: showSelection() and
// requestResume() both decide by it, so every blocking case needs a text that is not empty.
QString ConversationsView::blockText(const history::ListedConversation& conversation) const {
    switch (conversations_.block(conversation)) {
        case ConversationArea::Block::none:
            return {};
        case ConversationArea::Block::noNode:
            return history::texts::providerOfNoNode(conversation.conversation.provider);
        case ConversationArea::Block::archived:
            return history::texts::archivedCannotResume;
        case ConversationArea::Block::notReady:
            for (const Node& node : nodes_.nodes()) {
                if (node.id == NodeId::fromText(conversation.node)) {
                    return NodeRow::stateText(node, false);
                }
            }
            // The node is no longer in the list, so its state text is worked out from a node that
            // carries only the id.
            return NodeRow::stateText(Node{NodeId::fromText(conversation.node), {}, {}, {}, {}},
                                      false);
        case ConversationArea::Block::noTerminal:
            return texts::noTerminalOrCodex;
    }
    return {};
}

void ConversationsView::showSelection() {
    if (!conversations_.loaded()) {
        listArea_->setCurrentWidget(loading_);
    } else {
        // The empty page serves both a reading without conversations and a filter that matches
        // none. The cast gives the two pointers a common type, which the conditional operator
        // needs.
        listArea_->setCurrentWidget(filter_->rowCount() > 0 ? static_cast<QWidget*>(list_)
                                                            : empty_);
    }
    const std::optional<history::ListedConversation> chosen = selected();
    const QString blocked = chosen ? blockText(*chosen) : QString();
    resume_->setEnabled(chosen && blocked.isEmpty());
    // Tells why the button is disabled; an empty text removes the reason left by an earlier
    // selection.
    resume_->setToolTip(blocked);
}

void ConversationsView::requestResume() {
    const std::optional<history::ListedConversation> chosen = selected();
    // Double click and Enter arrive here even while the button is disabled, so the check is
    // repeated, and a refusal refreshes the button and its tooltip.
    if (!chosen || !blockText(*chosen).isEmpty()) {
        showSelection();
        return;
    }
    // Passes the local copy, which stays valid during the call even if a receiver causes the model
    // to be refilled.
    Q_EMIT resumeRequested(*chosen);
}

bool ConversationsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            requestResume();
            // Consumes the key, so the list does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vantor::ui
