#pragma once

#include "controller/switcher_service.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantor::ui {

class RoundedPanel;

/// The node tab: the saved nodes with their state and actions, the set-up buttons, the hint
/// line and the notice after a switch. Sheets and confirmations belong to the main window;
/// the tab asks for them through its signals.
class NodeTab : public QWidget {
    Q_OBJECT
public:
    explicit NodeTab(SwitcherService& service, QWidget* parent = nullptr);

Q_SIGNALS:
    void personalSetupRequested();
    void keyRequested();
    void addRequested();
    void switchRequested(const vantor::Node& node);

private:
    void update();
    void rebuildRows();

    SwitcherService& service_;
    QPushButton* setUpPersonal_;
    QLabel* hint_;
    RoundedPanel* notice_;
    QLabel* noticeText_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

}  // namespace vantor::ui
