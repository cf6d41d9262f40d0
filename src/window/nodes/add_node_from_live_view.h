#pragma once

#include "window/kit/sheet.h"

class QLineEdit;
class QPushButton;

namespace vantor {
class NodeArea;
}

namespace vantor::ui {

/// AddNodeFromLiveView: saves the service that the live setup chooses for itself as a node.
/// It asks only for the name and the usage website and shows the base URL and model as the
/// controller read them; the key goes from the live login to the node inside the engine, so
/// the sheet has no key field. "保存節點" is enabled for a name and an empty or HTTPS website,
/// judged on the texts as typed; the engine checks the rest after the sheet has closed.
class AddNodeFromLiveView : public Sheet {
    Q_OBJECT
public:
    AddNodeFromLiveView(NodeArea& nodes, QWidget* parent);

private:
    void updateSave();
    void save();

    NodeArea& nodes_;
    QLineEdit* name_;
    QLineEdit* website_;
    QPushButton* save_;
};

}  // namespace vantor::ui
