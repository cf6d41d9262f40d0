#include "window/quota_view.h"

#include "controller/switcher_service.h"

namespace vantor::ui {

// An empty tab until its content is built.
QuotaView::QuotaView(SwitcherService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("QuotaView"));
    Q_UNUSED(service_);
}

}  // namespace vantor::ui
