#pragma once

#include "controller/skill_area.h"
#include "window/kit/rounded_panel.h"

namespace vantor::ui {

/// One installed skill besides the shipped one: its name and source, and "更新" when Vantor
/// manages it ("手動安裝" otherwise).
class OtherSkillRow : public RoundedPanel {
    Q_OBJECT

public:
    explicit OtherSkillRow(const SkillItem& item, QWidget* parent = nullptr);

Q_SIGNALS:
    void updateRequested(const vantor::SkillItem& item);
};

}  // namespace vantor::ui
