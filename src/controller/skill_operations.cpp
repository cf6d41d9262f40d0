#include "controller/switcher_service.h"
#include "engine/switcher_core.h"

namespace vantor {

void SwitcherService::installTarnSkill(bool repair, Done done) {
    if (busy_) {
        if (done) {
            done(false);
        }
        return;
    }
    assign(tarnInstallState_, SkillInstallState::installing, &SwitcherService::tarnInstallStateChanged);
    action([home = home_, repair] { return SwitcherCore(home).installBundledTarn(repair); },
           [this, done = std::move(done)](bool succeeded) {
               assign(tarnInstallState_,
                      succeeded && tarnInstalled() ? SkillInstallState::succeeded : SkillInstallState::failed,
                      &SwitcherService::tarnInstallStateChanged);
               if (done) {
                   done(succeeded);
               }
           });
}

void SwitcherService::install(const SkillSource& source, Done done) {
    action([home = home_, source] { return SwitcherCore(home).installSkill(source, std::nullopt, false); },
           std::move(done));
}

void SwitcherService::updateSkill(const SkillItem& item, Done done) {
    action([home = home_, item] { return SwitcherCore(home).updateSkill(item); }, std::move(done));
}

}  // namespace vantor
