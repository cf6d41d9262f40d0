#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

class PrimaryButton;
class SymbolLabel;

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

/// The status panel: the node Codex uses now and the button that opens Codex, with a caption
/// below it when Codex reads another folder than the one Vantor manages.
class StatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanel(SwitcherService& service, QWidget* parent = nullptr);

private:
    void update();

    SwitcherService& service_;
    QLabel* interrupted_;
    SymbolLabel* icon_;
    QLabel* current_;
    QLabel* hint_;
};

/// The header image: the application icon shipped among the resources, or the
/// "arrow.triangle.swap" symbol when it is missing or unreadable.
QWidget* appIcon(QWidget* parent);

}  // namespace vantor::ui
