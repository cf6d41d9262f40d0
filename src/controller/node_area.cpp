/*
 * Runs the node operations for the controller and answers questions about the node lists. Each
 * change captures copies of the home path, the shipped skill and its arguments, and builds an
 * engine inside the work passed to the controller's runner. Operations that depend on Codex being
 * closed receive that as a flag and leave the decision to the engine. The lists are not edited
 * here: the controller's reading refills them, and the continuations look at the result.
 */
#include "controller/node_area.h"

#include "controller/controller_texts.h"
#include "controller/off_thread.h"
#include "controller/service_area.h"
#include "engine/switcher_core.h"

namespace vantor {

namespace texts = controller_texts;

// "unknown" stands until the first reading, and currentName() turns it into a readable text as
// long as no node has that id.
NodeArea::NodeArea(SwitcherService& controller)
    : controller_(controller), currentNodeId_(QStringLiteral("unknown")) {}

void NodeArea::switchNode(const QString& id, SwitcherService::Done done) {
    // Tested before the notice is cleared. Without this, a switch refused because another action
    // is running would still wipe the notice of the last successful one.
    if (controller_.busy()) {
        if (done) {
            done(false);
        }
        return;
    }
    // Cleared before the work starts, so a switch that fails leaves no notice of an earlier switch
    // behind.
    controller_.setSwitchNotice(std::nullopt, std::nullopt);
    controller_.actionWithCodexClosed(
        [home = controller_.home_, shipped = controller_.shippedSkill(), id](bool closed,
                                                                             const Notice& notice) {
            return SwitcherService::engine(home, shipped, notice).switchNode(id, closed);
        },
        [this, id, done = std::move(done)](bool succeeded) {
            // Only when the switch took effect, as the re-read current node shows.
            if (succeeded && currentNodeId_ == id) {
                // A success alone is not enough. After a switch to "tarn" the notice appears if
                // the node read back is "tarn", but not if it is "unknown".
                controller_.setSwitchNotice(texts::switchNotice.arg(currentName()), id);
            }
            if (done) {
                done(succeeded);
            }
        });
}

void NodeArea::preparePersonalLogin(SwitcherService::Done done) {
    controller_.actionWithCodexClosed(
        [home = controller_.home_, shipped = controller_.shippedSkill()](bool closed,
                                                                         const Notice& notice) {
            return SwitcherService::engine(home, shipped, notice).preparePersonalLogin(closed);
        },
        std::move(done));
}

void NodeArea::savePersonal(SwitcherService::Done done) {
    controller_.actionWithCodexClosed(
        [home = controller_.home_, shipped = controller_.shippedSkill()](bool closed,
                                                                         const Notice& notice) {
            return SwitcherService::engine(home, shipped, notice).savePersonal(closed);
        },
        std::move(done));
}

void NodeArea::updateKey(const QString& key, SwitcherService::Done done) {
    // The continuation also runs, at once, when the request is refused: the key status is
    // written either way.
    controller_.actionWithCodexClosed(
        [home = controller_.home_, shipped = controller_.shippedSkill(), key](
            bool closed, const Notice& notice) {
            return SwitcherService::engine(home, shipped, notice).updateTarnKey(key, closed);
        },
        [this, done = std::move(done)](bool succeeded) {
            // Comes before `done`, so the caller already sees the new key status and no quota of
            // the old key.
            controller_.serviceArea().keyReplaced();
            if (done) {
                done(succeeded);
            }
        });
}

void NodeArea::addNode(const QString& name, const QString& baseURL, const QString& model,
                       const QString& key, const QString& website, SwitcherService::Done done) {
    // The plain runner is used here and in addNodeFromLive(): adding a node does not look at
    // whether Codex is running.
    controller_.action(
        [home = controller_.home_, shipped = controller_.shippedSkill(), name, baseURL, model, key,
         website](const Notice& notice) {
            return SwitcherService::engine(home, shipped, notice)
                .addNode(name, baseURL, model, key, website);
        },
        std::move(done));
}

void NodeArea::addNodeFromLive(const QString& name, const QString& website,
                               SwitcherService::Done done) {
    // No key is passed along; the engine takes it from the live configuration, so it does not
    // travel through the caller.
    controller_.action(
        [home = controller_.home_, shipped = controller_.shippedSkill(), name,
         website](const Notice& notice) {
            return SwitcherService::engine(home, shipped, notice).addNodeFromLive(name, website);
        },
        std::move(done));
}

void NodeArea::keptSettingsLine(const QString& id, KeptLineDone done) {
    // Goes around the action runner, so the confirmation can get its line without making the
    // controller busy.
    runOffThread(
        this,
        [home = controller_.home_, shipped = controller_.shippedSkill(), id] {
            // Only a hint: the switch itself reports whatever stops it.
            try {
                const SwitcherCore core = SwitcherService::engine(home, shipped);
                return Nodes::keptSettingsLine(core.nodeParts().keptSettings(id));
            } catch (const std::exception&) {
                // A failure looks the same as nothing kept: both give an empty line.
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
    // The first node with the current id wins. An empty list or an id without a node falls through
    // to the text for an unknown one.
    for (const Node& node : nodes_) {
        if (node.id == currentNodeId_) {
            return node.name;
        }
    }
    return texts::unknownNodeName;
}

}  // namespace vantor
