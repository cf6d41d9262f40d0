#include "window/backup_view.h"

#include "controller/switcher_service.h"

namespace vantor::ui {

// An empty tab until its content is built.
BackupView::BackupView(SwitcherService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("BackupView"));
    Q_UNUSED(service_);
}

}  // namespace vantor::ui
