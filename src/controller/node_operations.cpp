/*
 * Starts node changes on the service's own runners and looks up names in the node list it holds.
 * Changes that need Codex closed pass through actionWithCodexClosed(), which samples the state
 * once and hands it to the engine. When a continuation runs after a successful action, the
 * service's fields already hold the newly read values, so it can compare and name nodes directly.
 */
#include "controller/controller_texts.h"
#include "controller/switcher_service.h"
#include "engine/switcher_core.h"

namespace vantor {

namespace texts = controller_texts;

void SwitcherService::switchNode(const QString& id, Done done) {
    // A refused switch ends here with done(false) and keeps the present notice, which the next
    // step would clear.
    if (busy_) {
        if (done) {
            done(false);
        }
        return;
    }
    setSwitchNotice(std::nullopt, std::nullopt);
    actionWithCodexClosed(
        [home = home_, shipped = shippedSkill(), id](bool closed, const Notice& notice) {
            return engine(home, shipped, notice).switchNode(id, closed);
        },
        [this, id, done = std::move(done)](bool succeeded) {
            // Only when the switch took effect, as the re-read current node shows.
            if (succeeded && currentNodeId_ == id) {
                // The id is stored with the text, so openCodex() can tell whether the notice still
                // belongs to the current node. currentName() reads the refreshed list.
                setSwitchNotice(texts::switchNotice.arg(currentName()), id);
            }
            if (done) {
                done(succeeded);
            }
        });
}

void SwitcherService::preparePersonalLogin(Done done) {
    // The flag tells whether Codex was closed when the request was made, not when the engine gets
    // to work.
    actionWithCodexClosed(
        [home = home_, shipped = shippedSkill()](bool closed, const Notice& notice) {
            return engine(home, shipped, notice).preparePersonalLogin(closed);
        },
        std::move(done));
}

void SwitcherService::savePersonal(Done done) {
    actionWithCodexClosed(
        [home = home_, shipped = shippedSkill()](bool closed, const Notice& notice) {
            return engine(home, shipped, notice).savePersonal(closed);
        },
        std::move(done));
}

void SwitcherService::updateKey(const QString& key, Done done) {
    // The continuation also runs, at once, when the request is refused: the key status is
    // written either way.
    actionWithCodexClosed(
        [home = home_, shipped = shippedSkill(), key](bool closed, const Notice& notice) {
            return engine(home, shipped, notice).updateTarnKey(key, closed);
        },
        [this, done = std::move(done)](bool succeeded) {
            // The quota reading was made with the old key, so it goes before the status changes
            // and before `done` runs.
            setQuota(std::nullopt);
            assign(keyStatus_, texts::keyChanged, &SwitcherService::keyStatusChanged);
            if (done) {
                done(succeeded);
            }
        });
}

void SwitcherService::addNode(const QString& name, const QString& baseURL, const QString& model,
                              const QString& key, const QString& website, Done done) {
    // No Codex state is sampled: the new node is added whether or not Codex runs.
    action(
        [home = home_, shipped = shippedSkill(), name, baseURL, model, key,
         website](const Notice& notice) {
            return engine(home, shipped, notice).addNode(name, baseURL, model, key, website);
        },
        std::move(done));
}

bool SwitcherService::validHTTPS(const QString& text) {
    return SwitcherCore::validHTTPS(text);
}

bool SwitcherService::builtin(const Node& node) {
    return node.builtin();
}

QString SwitcherService::currentName() const {
    // Compares ids, not names, so two nodes with the same name are still told apart.
    for (const Node& node : nodes_) {
        if (node.id == currentNodeId_) {
            return node.name;
        }
    }
    return texts::unknownNodeName;
}

}  // namespace vantor
