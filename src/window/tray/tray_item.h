#pragma once

#include "controller/login_start.h"
#include "controller/switcher_service.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;

namespace vantor::ui {

/// The item in the desktop's panel: every node with the current one checked, "開啟 Vantor",
/// "開啟 Codex", "登入時啟動" and "結束 Vantor"; its tooltip names the current node and the
/// ChatGPT plan's limit. It follows the controller's reading, so changes made elsewhere show as
/// soon as the controller has read them. Choosing a node switches nothing: it asks the
/// application for the window's confirmation.
class TrayItem : public QObject {
    Q_OBJECT
public:
    /// `panelDrawsMenu`: the menu goes to the panel over D-Bus (see trayWatcherPresent()),
    /// where an underscore in a label marks a mnemonic.
    TrayItem(SwitcherService& service, LoginStart& loginStart, bool panelDrawsMenu = false,
             QObject* parent = nullptr);

    void show();
    QMenu& menu() { return menu_; }
    /// "Vantor：{node}", and below it the plan's limit when one is worth knowing.
    QString toolTip() const { return icon_.toolTip(); }

Q_SIGNALS:
    void nodeChosen(const vantor::Node& node);
    void windowRequested();
    void quitRequested();

private:
    void updateNodes();
    void updateLoginStart();
    void updateTooltip();
    void activated(QSystemTrayIcon::ActivationReason reason);
    QString menuText(const QString& text) const;

    SwitcherService& service_;
    LoginStart& loginStart_;
    QSystemTrayIcon icon_;
    QMenu menu_;
    QList<QAction*> nodeActions_;
    QAction* nodesEnd_ = nullptr;
    QAction* loginStartAction_ = nullptr;
    bool panelDrawsMenu_ = false;
};

}  // namespace vantor::ui
