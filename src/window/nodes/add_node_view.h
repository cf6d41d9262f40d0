#pragma once

#include "window/kit/sheet.h"

class QLineEdit;
class QPushButton;

namespace vantor {
class NodeArea;
}

namespace vantor::ui {

/// AddNodeView: collects a custom API node. "保存節點" is enabled only for complete input
/// with HTTPS addresses, judged on the texts as typed; the engine checks the rest after the
/// sheet has closed. The key leaves the field before the sheet closes.
class AddNodeView : public Sheet {
    Q_OBJECT
public:
    AddNodeView(NodeArea& nodes, QWidget* parent);

    void reject() override;

private:
    void updateSave();
    void save();

    NodeArea& nodes_;
    QLineEdit* name_;
    QLineEdit* url_;
    QLineEdit* model_;
    QLineEdit* key_;
    QLineEdit* website_;
    QPushButton* save_;
};

}  // namespace vantor::ui
