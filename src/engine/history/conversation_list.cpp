/*
 * Builds the conversation list from a history snapshot and tells what stops an entry from being
 * resumed. listedConversations() settles each entry's node and display name, then sorts;
 * resumeBlock() needs just that node, the archived flag and the caller's nodeReady.
 */
#include "engine/history/conversation_list.h"

#include "engine/history/history_texts.h"
#include "engine/history/usage_summary.h"

#include <algorithm>

namespace vantor::history {

ResumeBlock resumeBlock(const ListedConversation& conversation,
                        const std::function<bool(const QString& node)>& nodeReady) {
    if (conversation.node.isEmpty()) {
        return ResumeBlock::noNode;
    }
    if (conversation.conversation.archived) {
        return ResumeBlock::archived;
    }
    // Asked last, so nodeReady never gets an empty id or an archived conversation's node. An
    // archived conversation without a node reports noNode.
    if (!nodeReady(conversation.node)) {
        return ResumeBlock::notReady;
    }
    return ResumeBlock::none;
}

QList<ListedConversation> listedConversations(const HistorySnapshot& history,
                                              const QList<ProviderOwner>& owners) {
    QList<ListedConversation> listed;
    listed.reserve(history.conversations.size());
    for (const Conversation& conversation : history.conversations) {
        if (conversation.subagent()) {
            continue;
        }
        ListedConversation entry{conversation, ownerOf(conversation.provider, owners), {}};
        for (const ProviderOwner& owner : owners) {
            if (owner.node == entry.node) {
                entry.nodeName = owner.name;
                break;
            }
        }
        if (entry.nodeName.isEmpty()) {
            // "openai" belongs to personal even where the catalogue given has no such entry.
            entry.nodeName =
                entry.node.isEmpty() ? texts::otherProvider(conversation.provider) : entry.node;
        }
        listed.append(std::move(entry));
    }
    // std::sort is not stable, so the id decides between equal times; without it such entries
    // could change places from one call to the next.
    std::sort(listed.begin(), listed.end(),
              [](const ListedConversation& a, const ListedConversation& b) {
                  if (a.conversation.activityMs != b.conversation.activityMs) {
                      return a.conversation.activityMs > b.conversation.activityMs;
                  }
                  return a.conversation.id < b.conversation.id;
              });
    return listed;
}

}  // namespace vantor::history
