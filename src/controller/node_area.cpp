/*
 * Keeps the latest reading of the nodes and turns the user's node actions into engine calls. The
 * operations do not edit the four stored fields; after construction these change only in show(),
 * which the controller calls with a fresh reading. Switching, the personal login and the key
 * replacement pass through actionWithCodexClosed(), while adding a node uses the plain action().
 * keptSettingsLine() uses neither and reads on the thread pool.
 */
#include "controller/node_area.h"

#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "controller/off_thread.h"
#include "controller/service_area.h"
#include "engine/switcher_core.h"

namespace vantor {

namespace texts = controller_texts;

NodeArea::NodeArea(SwitcherService& controller)
    : controller_(controller), currentNodeId_(NodeId::unknown()) {}

void NodeArea::show(Reading reading) {
    // Each assignment may emit at once, so a slot on nodesChanged still sees the old current id,
    // ready set and live service. Nodes go first so that a slot on currentNodeIdChanged can call
    // currentName() and find a node that arrived in the same reading; in the reverse order it
    // would get the text for an unknown node.
    assign(*this, nodes_, std::move(reading.nodes), &NodeArea::nodesChanged);
    assign(*this, currentNodeId_, std::move(reading.currentNodeId),
           &NodeArea::currentNodeIdChanged);
    assign(*this, ready_, std::move(reading.ready), &NodeArea::readyChanged);
    assign(*this, liveService_, std::move(reading.liveService), &NodeArea::liveServiceChanged);
}

void NodeArea::switchNode(const NodeId& id, SwitcherService::Done done) {
    // The test comes before the notice is cleared, so a refused request leaves the shown notice
    // alone. `done` then runs inside this call, not later.
    if (controller_.busy()) {
        if (done) {
            done(false);
        }
        return;
    }
    // The notice of an earlier switch is removed first; otherwise it would still stand after this
    // one failed.
    controller_.setSwitchNotice(std::nullopt, std::nullopt);
    controller_.actionWithCodexClosed(
        [engine = controller_.engineMaker(), id](bool closed, const Notice& notice) {
            return engine(notice).switchNode(id, closed);
        },
        [this, id, done = std::move(done)](bool succeeded) {
            // Only when the switch took effect, as the re-read current node shows.
            if (succeeded && currentNodeId_ == id) {
                controller_.setSwitchNotice(texts::switchNotice.arg(currentName()), id);
            }
            // `done` runs after the notice is set, which lets a caller put its own in place, as
            // ConversationArea::switchAndResume() does.
            if (done) {
                done(succeeded);
            }
        });
}

void NodeArea::preparePersonalLogin(SwitcherService::Done done) {
    // `closed` is settled when the request is made, before the engine call, and is also false when
    // the process list cannot be read.
    controller_.actionWithCodexClosed(
        [engine = controller_.engineMaker()](bool closed, const Notice& notice) {
            return engine(notice).preparePersonalLogin(closed);
        },
        std::move(done));
}

void NodeArea::savePersonal(SwitcherService::Done done) {
    controller_.actionWithCodexClosed(
        [engine = controller_.engineMaker()](bool closed, const Notice& notice) {
            return engine(notice).savePersonal(closed);
        },
        std::move(done));
}

void NodeArea::updateKey(const QString& key, SwitcherService::Done done) {
    // The continuation also runs, at once, when the request is refused: the key status is
    // written either way.
    controller_.actionWithCodexClosed(
        [engine = controller_.engineMaker(), key](bool closed, const Notice& notice) {
            return engine(notice).updateTarnKey(key, closed);
        },
        [this, done = std::move(done)](bool succeeded) {
            // The reset comes before `done`, so a caller that looks at the service area from there
            // no longer meets results of the former key.
            controller_.serviceArea().keyReplaced();
            if (done) {
                done(succeeded);
            }
        });
}

void NodeArea::addNode(const QString& name, const QString& baseURL, const QString& model,
                       const QString& key, const QString& website, SwitcherService::Done done) {
    // Unlike the operations above, this one goes through action(), so a running Codex is not asked
    // about and the engine is given no `closed` flag.
    controller_.action(
        [engine = controller_.engineMaker(), name, baseURL, model, key,
         website](const Notice& notice) {
            return engine(notice).addNode(name, baseURL, model, key, website);
        },
        std::move(done));
}

void NodeArea::addNodeFromLive(const QString& name, const QString& website,
                               SwitcherService::Done done) {
    controller_.action(
        [engine = controller_.engineMaker(), name, website](const Notice& notice) {
            return engine(notice).addNodeFromLive(name, website);
        },
        std::move(done));
}

void NodeArea::keptSettingsLine(const NodeId& id, KeptLineDone done) {
    runOffThread(
        this,
        [engine = controller_.engineMaker(), id] {
            // Only a hint: the switch itself reports whatever stops it.
            try {
                const SwitcherCore core = engine();
                return Nodes::keptSettingsLine(core.nodeParts().keptSettings(id));
            } catch (const std::exception&) {
                // An exception left uncaught would keep `done` from running at all. The explicit
                // QString() is needed because the lambda declares no return type, so both returns
                // must have the same one.
                return QString();
            }
        },
        [done = std::move(done)](const QString& line) {
            if (done) {
                done(line);
            }
        });
}

bool NodeArea::validHTTPS(const QString& text) {
    return SwitcherCore::validHTTPS(text);
}

bool NodeArea::builtin(const Node& node) {
    return node.builtin();
}

QString NodeArea::currentName() const {
    for (const Node& node : nodes_) {
        if (node.id == currentNodeId_) {
            return node.name;
        }
    }
    // Reached when the list is empty or no node has the current id, as before the first reading,
    // when the id is NodeId::unknown() and there are no nodes.
    return texts::unknownNodeName;
}

}  // namespace vantor
