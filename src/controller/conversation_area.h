#pragma once

#include "controller/switcher_service.h"
#include "engine/history/conversation_list.h"
#include "engine/history/history_texts.h"  // the window words the list with these texts

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

/// Codex's conversations, as the usage area reads them, and resuming one on the node it
/// belongs to: in a terminal with `codex resume`, after a switch to that node where the live
/// config.toml selects another provider (Codex resumes a conversation only with its own).
class ConversationArea : public QObject {
    Q_OBJECT

public:
    /// Why a conversation cannot be resumed now.
    enum class Block {
        none,
        noNode,      ///< its provider belongs to no node
        archived,    ///< Codex resumes archived conversations only once unarchived
        notReady,    ///< its node is not complete
        noTerminal,  ///< no terminal program or no `codex` program is found
    };

    ConversationArea(SwitcherService& controller, const SwitcherService::Platform& platform);

    /// The home folder whose conversations these are.
    const QString& home() const { return controller_.home(); }
    /// Whether the logs have been read once.
    bool loaded() const;
    /// Newest activity first, ties by id; empty before the first reading.
    const QList<history::ListedConversation>& conversations() const;

    /// What keeps `conversation` from being resumed now; asks for the programs each time.
    Block block(const history::ListedConversation& conversation) const;
    /// Reads off this thread whether the live config.toml selects the conversation's provider;
    /// `done` gets here, later, whether a switch must come first.
    void needsSwitch(const history::ListedConversation& conversation,
                     std::function<void(bool)> done);
    /// Opens the terminal; the log says so, a failure raises the failure alert.
    void resume(const history::ListedConversation& conversation);
    /// Switches to the conversation's node as the node tab does, then resumes it; a refused
    /// or failed switch opens nothing.
    void switchAndResume(const history::ListedConversation& conversation);

Q_SIGNALS:
    /// The list changed (a reading delivered).
    void changed();

private:
    SwitcherService& controller_;
    const SwitcherService::Platform& platform_;
};

}  // namespace vantor
