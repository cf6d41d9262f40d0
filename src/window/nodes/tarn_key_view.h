#pragma once

#include "window/kit/sheet.h"

class QLineEdit;
class QPushButton;

namespace vantor {
class NodeArea;
}

namespace vantor::ui {

/// TarnKeyView: sets or replaces the Tarn Key. "備份並更新" is enabled only for a key without
/// any whitespace; the key leaves the field before the sheet closes.
class TarnKeyView : public Sheet {
    Q_OBJECT
public:
    TarnKeyView(NodeArea& nodes, QWidget* parent);

    void reject() override;

    /// Not empty and no character that Qt classifies as whitespace.
    static bool keyEnterable(const QString& key);

private:
    void save();

    NodeArea& nodes_;
    QLineEdit* key_;
    QPushButton* save_;
};

}  // namespace vantor::ui
