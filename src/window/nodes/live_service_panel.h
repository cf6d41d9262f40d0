#pragma once

#include "window/kit/rounded_panel.h"

class QLabel;

namespace vantor {
class NodeArea;
}

namespace vantor::ui {

/// The line of the node tab for a live setup that chooses a service of its own, which no
/// node stands for: the service's address and model, and the button that saves it as a node.
/// Shown only while the controller reads such a service.
class LiveServicePanel : public RoundedPanel {
    Q_OBJECT
public:
    explicit LiveServicePanel(const NodeArea& nodes, QWidget* parent = nullptr);

Q_SIGNALS:
    void addRequested();

private:
    void update();

    const NodeArea& nodes_;
    QLabel* detail_;
};

}  // namespace vantor::ui
