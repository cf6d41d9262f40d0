#pragma once

#include "window/kit/sheet.h"

class QLineEdit;
class QPushButton;

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

/// TarnKeyView: sets or replaces the Tarn Key. "備份並更新" is enabled only for a key without
/// any whitespace; the key leaves the field before the sheet closes.
class TarnKeyView : public Sheet {
    Q_OBJECT
public:
    TarnKeyView(SwitcherService& service, QWidget* parent);

    void reject() override;

    /// Not empty and no character that Qt classifies as whitespace.
    static bool keyEnterable(const QString& key);

private:
    void save();

    SwitcherService& service_;
    QLineEdit* key_;
    QPushButton* save_;
};

}  // namespace vantor::ui
