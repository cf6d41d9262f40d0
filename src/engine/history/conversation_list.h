#pragma once

#include "engine/history/history_types.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vantor::history {

/// A conversation as the lists show it: with the node it belongs to.
struct ListedConversation {
    Conversation conversation;
    QString node;      ///< the owning node's id; empty for a provider of no node
    QString nodeName;  ///< the node's name, or "其他服務（{provider}）"
};

/// The conversations a user resumes: every one but those Codex started by itself for
/// sub-agents, newest activity first, ties by id, each with its node from `owners`.
QList<ListedConversation> listedConversations(const HistorySnapshot& history,
                                              const QList<ProviderOwner>& owners);

}  // namespace vantor::history
