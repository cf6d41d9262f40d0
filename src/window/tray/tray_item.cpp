#include "window/tray/tray_item.h"

#include "controller/node_area.h"
#include "controller/usage_area.h"
#include "window/nodes/node_row.h"
#include "window/tray/tray_icon.h"
#include "window/window_texts.h"

#include <QAction>

namespace vantor::ui {

namespace texts = window_texts;

TrayItem::TrayItem(SwitcherService& service, LoginStart& loginStart, bool panelDrawsMenu,
                   QObject* parent)
    : QObject(parent), service_(service), loginStart_(loginStart), panelDrawsMenu_(panelDrawsMenu) {
    icon_.setIcon(trayIcon());
    menu_.setObjectName(QStringLiteral("trayMenu"));
    menu_.setToolTipsVisible(true);

    nodesEnd_ = menu_.addSeparator();
    connect(menu_.addAction(texts::trayOpenVantor), &QAction::triggered, this,
            &TrayItem::windowRequested);
    connect(menu_.addAction(texts::trayOpenCodex), &QAction::triggered, &service_,
            &SwitcherService::openCodex);
    menu_.addSeparator();
    loginStartAction_ = menu_.addAction(texts::trayLoginStart);
    loginStartAction_->setCheckable(true);
    connect(loginStartAction_, &QAction::triggered, this, [this](bool on) {
        loginStart_.set(on);
        updateLoginStart();  // also when nothing changed: the click toggled the mark
    });
    connect(menu_.addAction(texts::trayQuit), &QAction::triggered, this, &TrayItem::quitRequested);
    icon_.setContextMenu(&menu_);

    // The panel may show the menu without waiting for this; it only catches up the one setting
    // that no watched folder holds.
    connect(&menu_, &QMenu::aboutToShow, &loginStart_, &LoginStart::reread);
    connect(&loginStart_, &LoginStart::changed, this, &TrayItem::updateLoginStart);
    NodeArea& nodes = service_.nodeArea();
    connect(&nodes, &NodeArea::nodesChanged, this, &TrayItem::updateNodes);
    connect(&nodes, &NodeArea::currentNodeIdChanged, this, &TrayItem::updateNodes);
    connect(&nodes, &NodeArea::readyChanged, this, &TrayItem::updateNodes);
    connect(&service_, &SwitcherService::busyChanged, this, &TrayItem::updateNodes);
    connect(&service_.usageArea(), &UsageArea::changed, this, &TrayItem::updateTooltip);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayItem::activated);
    updateNodes();
    updateLoginStart();
}

void TrayItem::show() {
    icon_.show();
}

void TrayItem::updateNodes() {
    const NodeArea& area = service_.nodeArea();
    const QList<Node>& nodes = area.nodes();
    // Existing items are changed in place; a panel that keeps the menu it was sent then only
    // gets property changes, not a new layout.
    while (nodeActions_.size() > nodes.size()) {
        QAction* gone = nodeActions_.takeLast();
        menu_.removeAction(gone);
        gone->deleteLater();
    }
    while (nodeActions_.size() < nodes.size()) {
        auto* action = new QAction(&menu_);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action] {
            // The id, not the place: the list may have changed since the panel drew the menu.
            const NodeId id = NodeId::fromText(action->data().toString());
            updateNodes();  // the click toggled the mark; the current node decides it
            for (const Node& node : service_.nodeArea().nodes()) {
                if (node.id == id) {
                    Q_EMIT nodeChosen(node);
                    return;
                }
            }
        });
        menu_.insertAction(nodesEnd_, action);
        nodeActions_.append(action);
    }
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes.at(i);
        const bool ready = area.ready().contains(node.id);
        QAction* action = nodeActions_.at(i);
        action->setText(ready ? menuText(node.name)
                              : menuText(texts::trayNodeNotReady.arg(
                                    node.name, NodeRow::stateText(node, ready))));
        action->setData(node.id.text());
        action->setChecked(node.id == area.currentNodeId());
        action->setEnabled(ready && !service_.busy());
    }
    updateTooltip();
}

void TrayItem::updateLoginStart() {
    const LoginStart::State state = loginStart_.state();
    loginStartAction_->setChecked(state == LoginStart::State::on);
    loginStartAction_->setEnabled(state != LoginStart::State::unchangeable);
    loginStartAction_->setToolTip(loginStart_.note());
}

QString TrayItem::menuText(const QString& text) const {
    // A node's name is the user's: its ampersands and underscores are text, not mnemonics.
    // Qt passes underscores to the panel as they are, and dbusmenu reads one as a mnemonic.
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    if (panelDrawsMenu_) {
        escaped.replace(u'_', QStringLiteral("__"));
    }
    return escaped;
}

void TrayItem::updateTooltip() {
    QString tip = texts::trayTooltip + service_.nodeArea().currentName();
    if (const std::optional<QString> plan = service_.usageArea().trayPlanLine()) {
        tip += u'\n' + *plan;
    }
    icon_.setToolTip(tip);
}

void TrayItem::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        Q_EMIT windowRequested();
    }
}

}  // namespace vantor::ui
