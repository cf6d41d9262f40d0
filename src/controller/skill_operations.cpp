/*
 * Skill operations as members of the controller itself, working on its own busy_, skills_ and
 * tarnInstallState_. Jobs handed to action() build their engine from captured copies, and
 * completion callbacks update the members.
 */
#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "controller/switcher_service.h"
#include "engine/switcher_core.h"

namespace vantor {

namespace texts = controller_texts;

void SwitcherService::installTarnSkill(bool repair, Done done) {
    // Without this early return a call during another action would show installing for a job that
    // has not been started.
    if (busy_) {
        if (done) {
            done(false);
        }
        return;
    }
    assign(*this, tarnInstallState_, SkillInstallState::installing,
           &SwitcherService::tarnInstallStateChanged);
    action(
        [home = home_, shipped = shippedSkill(), repair](const Notice& notice) {
            // The repair flag is passed through unchanged; both modes share the same state
            // changes.
            return engine(home, shipped, notice).installShippedTarn(repair);
        },
        [this, done = std::move(done)](bool succeeded) {
            // Runs before done, so the callback already sees the final state. A false outcome
            // gives failed even if an older copy of the skill is still listed.
            assign(*this, tarnInstallState_,
                   succeeded && tarnInstalled() ? SkillInstallState::succeeded
                                                : SkillInstallState::failed,
                   &SwitcherService::tarnInstallStateChanged);
            if (done) {
                done(succeeded);
            }
        });
}

void SwitcherService::install(const SkillSource& source, Done done) {
    action(
        [home = home_, shipped = shippedSkill(), source](const Notice& notice) {
            return engine(home, shipped, notice).installSkill(source, std::nullopt, false);
        },
        std::move(done));
}

// The item is captured by value, so the job does not depend on the caller's list staying
// unchanged.
void SwitcherService::updateSkill(const SkillItem& item, Done done) {
    action([home = home_, shipped = shippedSkill(),
            item](const Notice& notice) { return engine(home, shipped, notice).updateSkill(item); },
           std::move(done));
}

void SwitcherService::copyTarnPrompt() {
    if (platform_.desktop.clipboard) {
        platform_.desktop.clipboard->setText(texts::tarnPrompt);
    }
    setLog(texts::promptCopied);
}

bool SwitcherService::tarnInstalled() const {
    return std::any_of(skills_.begin(), skills_.end(),
                       [](const SkillItem& item) { return item.name == kShippedSkillName; });
}

QString SwitcherService::tarnPrompt() {
    return texts::tarnPrompt;
}

}  // namespace vantor
