/*
 * Declares a plain widget tab that holds a reference to the switcher service, which must outlive
 * it.
 */
#pragma once

#include <QWidget>

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

/// Skills tab.
class SkillsView : public QWidget {
    Q_OBJECT
public:
    explicit SkillsView(SwitcherService& service, QWidget* parent = nullptr);

private:
    SwitcherService& service_;
};

}  // namespace vantor::ui
