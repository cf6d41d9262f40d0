/*
 * Tells whether a listed conversation can be resumed and resumes it in a terminal, after a node
 * switch if the caller asks for one. The list is not copied here: it is read from the usage area,
 * whose change signal is passed on as this object's own. block() and needsSwitch() only give
 * answers; the caller acts on them by choosing resume() or switchAndResume(), which do not ask
 * them again. Outcomes go to the controller's log, error and switch notice.
 */
#include "controller/conversation_area.h"

#include "controller/controller_texts.h"
#include "controller/node_area.h"
#include "controller/off_thread.h"
#include "controller/usage_area.h"
#include "engine/history/history_texts.h"
#include "engine/switcher_core.h"
#include "platform/codex_resume.h"

#include <QPointer>

namespace vantor {

namespace texts = controller_texts;

ConversationArea::ConversationArea(SwitcherService& controller,
                                   const SwitcherService::Platform& platform)
    : controller_(controller), platform_(platform) {
    // The usage area must already exist when this object is built, since the connection is made
    // here.
    connect(&controller_.usageArea(), &UsageArea::changed, this, &ConversationArea::changed);
}

bool ConversationArea::loaded() const {
    return controller_.usageArea().loaded();
}

const QList<history::ListedConversation>& ConversationArea::conversations() const {
    return controller_.usageArea().conversations();
}

ConversationArea::Block ConversationArea::block(
    const history::ListedConversation& conversation) const {
    const QSet<NodeId>& ready = controller_.nodeArea().ready();
    // The conversation's own obstacles come first and the terminal is checked only after `none`.
    // An archived conversation on a machine without a terminal therefore reports `archived`, not
    // `noTerminal`.
    switch (history::resumeBlock(conversation, [&](const QString& node) {
        return ready.contains(NodeId::fromText(node));
    })) {
        case history::ResumeBlock::none:
            break;
        case history::ResumeBlock::noNode:
            return Block::noNode;
        case history::ResumeBlock::archived:
            return Block::archived;
        case history::ResumeBlock::notReady:
            return Block::notReady;
    }
    const auto& terminal = platform_.desktop.terminal;
    if (!terminal || !terminal->available()) {
        return Block::noTerminal;
    }
    return Block::none;
}

void ConversationArea::needsSwitch(const history::ListedConversation& conversation,
                                   std::function<void(bool)> done) {
    // Only the provider is copied into the worker, so `conversation` need not outlive this call.
    // `done` is called without a test for empty and must be a real function.
    runOffThread(
        this,
        [engine = controller_.engineMaker(), provider = conversation.conversation.provider] {
            return engine().nodeParts().liveProvider() != provider;
        },
        [done = std::move(done)](bool needs) { done(needs); });
}

void ConversationArea::resume(const history::ListedConversation& conversation) {
    const history::Conversation& c = conversation.conversation;
    const QString workFolder = platform::resumeFolder(c.folder, controller_.home());
    const auto& terminal = platform_.desktop.terminal;
    if (!terminal) {
        return;
    }
    const QString title = c.title.isEmpty() ? history::texts::untitled : c.title;
    // The terminal's answer may come after this object is gone; the QPointer is then null and the
    // answer is dropped.
    QPointer<ConversationArea> self(this);
    terminal->resume(c.id, workFolder, this, [self, title](std::optional<QString> failure) {
        if (!self) {
            return;
        }
        if (failure) {
            self->controller_.setError(*failure);
            return;
        }
        // The line is appended, so what the log already says, such as the report of a switch just
        // made, stays readable.
        self->controller_.setLog(self->controller_.log() + u'\n' + texts::resumedInTerminal +
                                 title);
    });
}

void ConversationArea::switchAndResume(const history::ListedConversation& conversation) {
    // The conversation is captured by value below: a reference into conversations() could dangle
    // once the usage area reads its list again.
    QPointer<ConversationArea> self(this);
    const NodeId node = NodeId::fromText(conversation.node);
    controller_.nodeArea().switchNode(node, [self, conversation, node](bool succeeded) {
        // Success alone is not enough: the current node must also be the one asked for, or the
        // conversation would open under another provider. A switch refused because the controller
        // is busy arrives here at once as false.
        if (!self || !succeeded || self->controller_.nodeArea().currentNodeId() != node) {
            return;
        }
        // This replaces the notice that switchNode() set just before calling back, which tells the
        // user to open Codex.
        self->controller_.setSwitchNotice(
            texts::switchedForResume.arg(self->controller_.nodeArea().currentName()), node);
        self->resume(conversation);
    });
}

}  // namespace vantor
