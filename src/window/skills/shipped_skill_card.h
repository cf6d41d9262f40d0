#pragma once

#include "window/kit/rounded_panel.h"

class QLabel;
class QPushButton;

namespace vantor {
class ServiceArea;
class SkillArea;
}

namespace vantor::ui {

class DisclosureGroup;
class SkillInstallStatus;

/// The card of the skill that ships with Vantor: install or update, its status line, the
/// usage prompt, and the help-and-repair section with the key check.
class ShippedSkillCard : public RoundedPanel {
    Q_OBJECT

public:
    ShippedSkillCard(SkillArea& skills, ServiceArea& service, QWidget* parent = nullptr);

Q_SIGNALS:
    /// "安裝／更新" was pressed.
    void installRequested();
    /// "修復 Skill…" was pressed.
    void repairRequested();

private:
    void follow();

    SkillArea& skills_;
    ServiceArea& service_;
    SkillInstallStatus* status_;
    QPushButton* copyPrompt_;
    DisclosureGroup* details_;
    QLabel* keyStatus_;
};

}  // namespace vantor::ui
