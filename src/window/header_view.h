#pragma once

#include <QWidget>

class QProgressBar;

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

/// The window's header: application icon and name, version, a progress indicator while an
/// action runs, and the reload button.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    explicit HeaderView(SwitcherService& service, QWidget* parent = nullptr);

private:
    SwitcherService& service_;
    QProgressBar* progress_;
};

/// The header image: the application icon shipped among the resources, or the
/// "arrow.triangle.swap" symbol when it is missing or unreadable.
QWidget* appIcon(QWidget* parent);

}  // namespace vantor::ui
