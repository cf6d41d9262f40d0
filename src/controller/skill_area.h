#pragma once

#include "controller/skill_install_state.h"
#include "controller/switcher_service.h"
#include "engine/skills/skill_types.h"

#include <QList>
#include <QObject>
#include <QString>

namespace vantor {

/// The skills: the installed ones and the state of the shipped skill's installation, with the
/// operations of the skills tab. The controller's reading fills the list; every installation
/// runs through the controller's runner.
class SkillArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<vantor::SkillItem> skills READ skills NOTIFY skillsChanged)
    Q_PROPERTY(vantor::SkillInstallState tarnInstallState READ tarnInstallState NOTIFY
                   tarnInstallStateChanged)

public:
    SkillArea(SwitcherService& controller, const SwitcherService::Platform& platform);

    const QList<SkillItem>& skills() const { return skills_; }
    SkillInstallState tarnInstallState() const { return tarnInstallState_; }
    /// Whether the shipped skill is among the installed ones, managed or not.
    bool tarnInstalled() const;
    /// The usage prompt that copyTarnPrompt() puts on the clipboard.
    static QString tarnPrompt();

    // Operations, one per user action; `done` reports the action's outcome.
    /// Installs or repairs the shipped skill; tarnInstallState() follows it.
    void installTarnSkill(bool repair, SwitcherService::Done done = {});
    void install(const SkillSource& source, SwitcherService::Done done = {});
    void updateSkill(const SkillItem& item, SwitcherService::Done done = {});
    void copyTarnPrompt();

    /// Takes the installed skills as the controller's reading found them (SwitcherService::
    /// reload hands them over), and ends a success of the shipped skill's installation whose
    /// skill has gone since.
    void show(QList<SkillItem> skills);

Q_SIGNALS:
    void skillsChanged();
    void tarnInstallStateChanged();

private:
    SwitcherService& controller_;
    const SwitcherService::Platform& platform_;
    QList<SkillItem> skills_;
    SkillInstallState tarnInstallState_ = SkillInstallState::idle;
};

}  // namespace vantor
