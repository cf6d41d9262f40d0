#pragma once

#include "controller/node_area.h"
#include "window/kit/rounded_panel.h"

namespace vantor::ui {

/// One node in the node tab: icon, name, second line, status and the one action that fits
/// (set up Personal, set the Tarn Key, switch, or "已選用" for the current node).
class NodeRow : public RoundedPanel {
    Q_OBJECT
public:
    NodeRow(const Node& node, bool ready, bool current, QWidget* parent = nullptr);

    const Node& node() const { return node_; }

    /// The status a row shows for a node that is not current: saved, or what it still lacks.
    static QString stateText(const Node& node, bool ready);

Q_SIGNALS:
    void personalSetupRequested();
    void keyRequested();
    void switchRequested(const vantor::Node& node);

private:
    QWidget* status(bool ready, bool current);
    QWidget* action(bool ready, bool current);

    Node node_;
};

}  // namespace vantor::ui
