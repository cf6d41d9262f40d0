#pragma once

#include "controller/node_area.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantor::ui {

class RoundedPanel;

/// The node tab: the saved nodes with their state and actions, the set-up buttons, the hint
/// line, the live setup's own service when no node stands for it, and the notice after a
/// switch. Sheets and confirmations belong to the main window;
/// the tab asks for them through its signals.
class NodeTab : public QWidget {
    Q_OBJECT
public:
    /// Shows `nodes` and the notice `controller` keeps after a switch.
    NodeTab(const NodeArea& nodes, const SwitcherService& controller, QWidget* parent = nullptr);

Q_SIGNALS:
    void personalSetupRequested();
    void keyRequested();
    void addRequested();
    /// The live setup's own service is to be saved as a node.
    void addFromLiveRequested();
    void switchRequested(const vantor::Node& node);

private:
    void update();
    void rebuildRows();

    const NodeArea& nodes_;
    const SwitcherService& controller_;
    QPushButton* setUpPersonal_;
    QLabel* hint_;
    RoundedPanel* notice_;
    QLabel* noticeText_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

}  // namespace vantor::ui
