#pragma once

#include "controller/switcher_service.h"
#include "engine/nodes/node.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

/// The nodes: the saved ones, the one Codex uses and the ones ready to switch to, with the
/// operations of the node tab and its sheets. The controller's reading fills the lists;
/// every operation runs through the controller's runner.
class NodeArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<vantor::Node> nodes READ nodes NOTIFY nodesChanged)
    Q_PROPERTY(vantor::NodeId currentNodeId READ currentNodeId NOTIFY currentNodeIdChanged)
    Q_PROPERTY(QSet<vantor::NodeId> ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(
        std::optional<vantor::LiveService> liveService READ liveService NOTIFY liveServiceChanged)

public:
    /// Receives the line of the switch confirmation; empty when the switch keeps nothing.
    using KeptLineDone = std::function<void(const QString& line)>;

    explicit NodeArea(SwitcherService& controller);

    const QList<Node>& nodes() const { return nodes_; }
    /// The id of the node Codex uses; unknown before the first reading and after a failed one.
    const NodeId& currentNodeId() const { return currentNodeId_; }
    /// The ids of the complete nodes: the ones that can be switched to.
    const QSet<NodeId>& ready() const { return ready_; }
    /// The service that the live config.toml chooses for itself when no node stands for it (the
    /// current node is then unknown): its provider, base URL and model, never its key. Read
    /// with the nodes; absent otherwise.
    const std::optional<LiveService>& liveService() const { return liveService_; }
    /// The name of the current node, or the text for an unknown one.
    QString currentName() const;
    /// The HTTPS address rule of key-based nodes (base URL and usage website).
    static bool validHTTPS(const QString& text);
    /// Whether `node` is one of the two built-in nodes ("personal", "tarn").
    static bool builtin(const Node& node);
    /// Reads, off this thread, what of the user's own Codex settings (MCP servers, trusted
    /// projects, others) a switch to `id` would keep, as the confirmation's line; `done` gets
    /// it here, empty when nothing is kept or it cannot be told. Nothing is locked or written.
    void keptSettingsLine(const NodeId& id, KeptLineDone done);

    // Operations, one per user action; `done` reports the action's outcome.
    /// Switches to the node `id`; when the node read afterwards is `id`, the controller shows
    /// the switch notice.
    void switchNode(const NodeId& id, SwitcherService::Done done = {});
    void preparePersonalLogin(SwitcherService::Done done = {});
    void savePersonal(SwitcherService::Done done = {});
    /// Replaces the Tarn Key; refused or not, the last key check and quota reading are dropped.
    void updateKey(const QString& key, SwitcherService::Done done = {});
    void addNode(const QString& name, const QString& baseURL, const QString& model,
                 const QString& key, const QString& website, SwitcherService::Done done = {});
    /// Adds a node from the live service's base URL, model and API key; the key stays in the
    /// engine.
    void addNodeFromLive(const QString& name, const QString& website,
                         SwitcherService::Done done = {});

    /// What the controller's reading found of the nodes.
    struct Reading {
        QList<Node> nodes;
        NodeId currentNodeId = NodeId::unknown();
        QSet<NodeId> ready;
        std::optional<LiveService> liveService;
    };
    /// Takes the controller's reading (SwitcherService::reload hands it over); each part that
    /// changed is announced, the nodes first.
    void show(Reading reading);

Q_SIGNALS:
    void nodesChanged();
    void currentNodeIdChanged();
    void readyChanged();
    void liveServiceChanged();

private:
    SwitcherService& controller_;
    QList<Node> nodes_;
    NodeId currentNodeId_;
    QSet<NodeId> ready_;
    std::optional<LiveService> liveService_;
};

}  // namespace vantor
