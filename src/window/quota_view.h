/*
 * A widget holding a reference to its service, which must therefore outlive the widget.
 */
#pragma once

#include <QWidget>

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

/// Quota tab.
class QuotaView : public QWidget {
    Q_OBJECT
public:
    explicit QuotaView(SwitcherService& service, QWidget* parent = nullptr);

private:
    SwitcherService& service_;
};

}  // namespace vantor::ui
