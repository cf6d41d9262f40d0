#pragma once

#include <QWidget>

class QLabel;

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

class SymbolLabel;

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

}  // namespace vantor::ui
