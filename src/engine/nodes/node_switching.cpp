#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/guard/change_journal.h"
#include "engine/nodes/node_texts.h"
#include "engine/nodes/nodes.h"

namespace vantor {
namespace {

// A file that is not there reads as nothing; one that cannot be read fails.
std::optional<QByteArray> presentFile(const QString& path) {
    if (!fs::present(path)) {
        return std::nullopt;
    }
    return fs::readFile(path);
}

}  // namespace

QString Nodes::switchNode(const NodeId& id, bool codexClosed) const {
    if (!codexClosed) {
        throw SwitcherFailure(nodes::texts::codexRunningForSwitch, FailureReason::codexRunning);
    }
    QString folder;
    NodeId leaving;
    // Decided under the lock, so that another process cannot change the nodes in between.
    const auto check = [&]() -> std::optional<QString> {
        const QList<Node> catalogue = nodes();
        if (std::none_of(catalogue.begin(), catalogue.end(),
                         [&](const Node& node) { return node.id == id; })) {
            throw SwitcherFailure(nodes::texts::nodeNotFound);
        }
        folder = store_.layout.node(id);
        leaving = current();
        if (!complete(id)) {
            throw SwitcherFailure(nodes::texts::nodeIncomplete);
        }
        // A linked node file is refused before the snapshot walks the node folders.
        for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
            store_.files.rejectLinks(fs::join(folder, name));
        }
        if (leaving == id) {
            return nodes::texts::nodeAlreadyCurrent;
        }
        return std::nullopt;
    };

    // "Already in use" is answered before the lock too: it needs no backup.
    return guard_.run(
        settingsInputsOf(store_.layout), check,
        [&](ChangeJournal& journal) -> QString {
            // Codex may have refreshed the login while the node was in use: keep the newest one.
            if ((leaving == NodeId::personal() && hasPersonalLogin()) ||
                (leaving != NodeId::personal() && !leaving.isUnknown() && hasAPIKey())) {
                capture(store_.layout.live(), store_.layout.node(leaving), &journal);
            }
            // The target's files are read only now, after the login of the node being left is
            // saved; a missing one stands for its absence marker.
            const QString nodeAuth = fs::join(folder, QStringLiteral("auth.json"));
            const QString nodeConfig = fs::join(folder, QStringLiteral("config.toml"));
            for (const QString& file :
                 {nodeAuth, nodeConfig, store_.layout.liveAuth(), store_.layout.liveConfig()}) {
                store_.files.rejectLinks(file);
            }
            if (fs::present(nodeAuth)) {
                journal.write(fs::readFile(nodeAuth), store_.layout.liveAuth());
            } else {
                journal.remove(store_.layout.liveAuth());
            }
            const config::Composition config =
                config::compose(presentFile(store_.layout.liveConfig()), presentFile(nodeConfig));
            if (config.text) {
                journal.write(*config.text, store_.layout.liveConfig());
            } else {
                journal.remove(store_.layout.liveConfig());
            }
            journal.write(QString(id.text() + u'\n').toUtf8(), store_.layout.activeNode());
            QString name = id.text();
            for (const Node& node : nodes()) {
                if (node.id == id) {
                    name = node.name;
                    break;
                }
            }
            QString result = nodes::texts::switched.arg(name);
            if (config.outcome == config::Composition::Outcome::fallback) {
                result += u'\n' + nodes::texts::configFallback;
            }
            return result;
        },
        GuardedOperation::Early::answer);
}

config::KeptSettings Nodes::keptSettings(const NodeId& id) const {
    // Only a hint for the confirmation: the switch itself reports whatever stops it.
    try {
        const QList<Node> catalogue = nodes();
        if (std::none_of(catalogue.begin(), catalogue.end(),
                         [&](const Node& node) { return node.id == id; }) ||
            !complete(id) || current() == id) {
            return {};
        }
        const QString nodeConfig = fs::join(store_.layout.node(id), QStringLiteral("config.toml"));
        store_.files.rejectLinks(nodeConfig);
        store_.files.rejectLinks(store_.layout.liveConfig());
        return config::compose(presentFile(store_.layout.liveConfig()), presentFile(nodeConfig))
            .kept;
    } catch (const std::exception&) {
        return {};
    }
}

QString Nodes::keptSettingsLine(const config::KeptSettings& kept) {
    QStringList counts;
    if (kept.mcpServers > 0) {
        counts.append(nodes::texts::keptMcpServers.arg(kept.mcpServers));
    }
    if (kept.projects > 0) {
        counts.append(nodes::texts::keptProjects.arg(kept.projects));
    }
    if (kept.others > 0) {
        counts.append(nodes::texts::keptOthers.arg(kept.others));
    }
    if (counts.isEmpty()) {
        return {};
    }
    return nodes::texts::keptSettings + counts.join(nodes::texts::keptSeparator) +
           nodes::texts::keptEnd;
}

}  // namespace vantor
