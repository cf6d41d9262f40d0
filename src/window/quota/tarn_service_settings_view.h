#pragma once

#include "window/kit/sheet.h"

class QLineEdit;
class QPushButton;

namespace vantor {
class ServiceArea;
}

namespace vantor::ui {

/// The sheet that edits the usage-page address. It takes the address when it is shown, and
/// saves it trimmed, with an empty quota endpoint, through a guarded operation.
class TarnServiceSettingsView : public Sheet {
    Q_OBJECT

public:
    explicit TarnServiceSettingsView(ServiceArea& service, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();
    QString trimmed() const;

    ServiceArea& service_;
    QLineEdit* website_;
    QPushButton* save_;
    bool filled_ = false;
};

}  // namespace vantor::ui
