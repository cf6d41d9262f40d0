#include "window/skills_view.h"

#include "controller/switcher_service.h"

namespace vantor::ui {

// An empty tab until its content is built.
SkillsView::SkillsView(SwitcherService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("SkillsView"));
    Q_UNUSED(service_);
}

}  // namespace vantor::ui
