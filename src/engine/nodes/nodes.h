#pragma once

#include "engine/backups/backup_types.h"
#include "engine/guard/guarded_operation.h"
#include "engine/nodes/config_composition.h"
#include "engine/nodes/node.h"
#include "engine/store/store.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

class ChangeJournal;

/// The service that a live setup no node matches has chosen for itself.
struct LiveService {
    QString provider;
    /// Empty when the provider's table has none.
    QString baseURL;
    /// Empty when config.toml names none.
    QString model;

    bool operator==(const LiveService&) const = default;
};

/// The node catalogue, the current node, switching, the Personal login and key-based nodes.
class Nodes {
public:
    Nodes(Store store, GuardedOperation guard);

    QList<Node> nodes() const;
    bool complete(const NodeId& node) const;
    /// The node the live setup is, or unknown when it is none of them.
    NodeId current() const;
    bool hasPersonalLogin() const;
    bool hasAPIKey() const;
    /// The provider id that the saved config.toml of `node` selects ("openai" when it names
    /// none); nothing when the node has no readable saved config.toml.
    std::optional<QString> savedProvider(const NodeId& node) const;
    /// The provider id that the live config.toml selects ("openai" when it names none or is
    /// absent); nothing when a Codex profile may choose another or the file cannot be read.
    std::optional<QString> liveProvider() const;

    /// Copies Codex's two files from `source` into `node`, with absence markers for missing ones.
    /// What it writes goes into the guarded operation's `journal` when given.
    void capture(const QString& source, const QString& node,
                 ChangeJournal* journal = nullptr) const;
    /// Replaces the live files with those of node `id`, after saving the login of the node
    /// being left. `codexClosed` is the caller's finding that Codex is not running.
    /// The live config.toml keeps what is the user's own (everything but the service part) and
    /// takes the service from the node; see config::compose.
    QString switchNode(const NodeId& id, bool codexClosed) const;
    /// What of the user's own settings a switch to `id` would keep now; nothing when there is
    /// nothing to switch or the switch would refuse.
    config::KeptSettings keptSettings(const NodeId& id) const;
    /// The confirmation's line for `kept`; empty when nothing is kept.
    static QString keptSettingsLine(const config::KeptSettings& kept);

    /// Rewrites the live config for a ChatGPT login and removes a live login of another kind.
    QString preparePersonalLogin(bool codexClosed) const;
    /// Saves the live ChatGPT login as the node "personal" once.
    QString savePersonal(bool codexClosed) const;
    /// Stores the Tarn Key in the node "tarn", creating the node on first use.
    QString updateTarnKey(const QString& key, bool codexClosed) const;
    /// Adds a node for an HTTPS service with the OpenAI Responses API; the texts come as typed.
    QString addNode(const QString& name, const QString& baseURL, const QString& model,
                    const QString& key, const QString& website) const;
    /// The live setup's own provider, when current() is unknown because config.toml chooses a
    /// provider of its own (and no profile) and no node has its base URL and model yet.
    std::optional<LiveService> liveService() const;
    /// Adds a node, as addNode does, from the live setup's provider, model and API key, read
    /// under the lock; the key never leaves the engine.
    QString addNodeFromLive(const QString& name, const QString& website) const;

    /// The quoted value of `key` in `section` ("" for the top level, else "[table]").
    static std::optional<QString> configString(const QString& text, const QString& key,
                                               const QString& section);
    /// The live config.toml text rewritten for Codex's own ChatGPT login stored in auth.json.
    static QString personalLoginConfig(const QString& text);
    /// An https URL with a host and no user, password, query or fragment.
    static bool validHTTPS(const QString& text);
    /// `text` as a TOML basic string, quotes included.
    static QString toml(const QString& text);

private:
    struct NodeService {
        QString baseURL;
        QString model;
        QString key;
    };
    /// The key of the live login when it is an API key.
    std::optional<QString> liveAPIKey() const;
    /// Adds a node from what `service` reads; it is read before the lock and again under it.
    QString addNodeWith(const QString& name, const QString& website,
                        const std::function<NodeService()>& service) const;

    Store store_;
    GuardedOperation guard_;
};

}  // namespace vantor
