#pragma once

#include "engine/history/history_types.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace vantor::history {

/// A conversation as the lists show it: with the node it belongs to.
struct ListedConversation {
    Conversation conversation;
    QString node;      ///< the owning node's id; empty for a provider of no node
    QString nodeName;  ///< the node's name, or "其他服務（{provider}）"
};

/// What keeps a listed conversation from being resumed on its node, in the order asked.
enum class ResumeBlock {
    none,
    noNode,    ///< its provider belongs to no node
    archived,  ///< Codex resumes an archived conversation only once it is unarchived
    notReady,  ///< its node is not complete
};
ResumeBlock resumeBlock(const ListedConversation& conversation,
                        const std::function<bool(const QString& node)>& nodeReady);

/// The conversations a user resumes: every one but those Codex started by itself for
/// sub-agents, newest activity first, ties by id, each with its node from `owners`.
QList<ListedConversation> listedConversations(const HistorySnapshot& history,
                                              const QList<ProviderOwner>& owners);

}  // namespace vantor::history
