/*
 * Runs the skill operations as background actions of the controller and keeps the list and install
 * state that the window observes. Each operation hands action() a lambda with its own engine
 * maker, so the work itself touches neither this object nor the controller. The installed skills
 * come back through show(), and the shipped skill's state is judged against that list.
 */
#include "controller/skill_area.h"

#include "controller/assign.h"
#include "controller/controller_texts.h"
#include "engine/switcher_core.h"

#include <algorithm>

namespace vantor {

namespace texts = controller_texts;

SkillArea::SkillArea(SwitcherService& controller, const SwitcherService::Platform& platform)
    : controller_(controller), platform_(platform) {}

void SkillArea::installTarnSkill(bool repair, SwitcherService::Done done) {
    // Checked before the state changes: a request refused while another action runs must not
    // overwrite the state of an installation in progress.
    if (controller_.busy()) {
        if (done) {
            done(false);
        }
        return;
    }
    assign(*this, tarnInstallState_, SkillInstallState::installing,
           &SkillArea::tarnInstallStateChanged);
    controller_.action(
        [engine = controller_.engineMaker(), repair](const Notice& notice) {
            return engine(notice).installShippedTarn(repair);
        },
        [this, done = std::move(done)](bool succeeded) {
            // The state needs both the action's success and the skill in skills_; `done` gets the
            // action's result alone.
            assign(*this, tarnInstallState_,
                   succeeded && tarnInstalled() ? SkillInstallState::succeeded
                                                : SkillInstallState::failed,
                   &SkillArea::tarnInstallStateChanged);
            if (done) {
                done(succeeded);
            }
        });
}

void SkillArea::show(QList<SkillItem> skills) {
    assign(*this, skills_, std::move(skills), &SkillArea::skillsChanged);
    // skills_ is already the new list here. Only succeeded falls back to idle: when a reading
    // fails, reload() passes an empty list and a past success ends, while installing and failed
    // stay.
    if (!tarnInstalled() && tarnInstallState_ == SkillInstallState::succeeded) {
        assign(*this, tarnInstallState_, SkillInstallState::idle,
               &SkillArea::tarnInstallStateChanged);
    }
}

void SkillArea::install(const SkillSource& source, SwitcherService::Done done) {
    controller_.action(
        [engine = controller_.engineMaker(), source](const Notice& notice) {
            return engine(notice).installSkill(source, std::nullopt, false);
        },
        std::move(done));
}

void SkillArea::updateSkill(const SkillItem& item, SwitcherService::Done done) {
    controller_.action([engine = controller_.engineMaker(),
                        item](const Notice& notice) { return engine(notice).updateSkill(item); },
                       std::move(done));
}

void SkillArea::copyTarnPrompt() {
    if (platform_.desktop.clipboard) {
        platform_.desktop.clipboard->setText(texts::tarnPrompt);
    }
    controller_.setLog(texts::promptCopied);
}

bool SkillArea::tarnInstalled() const {
    return std::any_of(skills_.begin(), skills_.end(),
                       [](const SkillItem& item) { return item.name == kShippedSkillName; });
}

QString SkillArea::tarnPrompt() {
    return texts::tarnPrompt;
}

}  // namespace vantor
