#pragma once

#include "controller/conversation_area.h"
#include "controller/node_area.h"
#include "controller/switcher_service.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

class QMessageBox;
class QPlainTextEdit;
class QTabWidget;

namespace vantor::ui {

class DisclosureGroup;
class NodeTab;

/// The main window (ContentView): header, status panel, the five tabs, the log and the
/// reminder line; it opens the node sheets and the confirmations, shows failures, and is
/// disabled while the controller runs an action. Closing waits for a running action to end;
/// beside a tray item, closing only hides the window and quit() ends the program. A
/// QMainWindow, so that screen readers meet it as a window (a frame), not as a plain panel.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Shows `service`, which must outlive the window.
    explicit MainWindow(SwitcherService& service, QWidget* parent = nullptr);

    SwitcherService& service() const { return service_; }
    /// The tabs, in order: nodes, skills, quota, backups, conversations.
    QTabWidget* tabs() const { return tabs_; }
    /// Whether the window waits for an action to end before it closes.
    bool closePending() const { return closePending_; }

    void openPersonalSetup();
    void openAddNode();
    void openAddNodeFromLive();
    void openTarnKey();
    /// Asks before a switch to `node`, with what of the user's own Codex settings the switch
    /// keeps; the alert opens once the controller has read that. One request at a time.
    void confirmSwitch(const Node& node);
    /// Resumes `conversation` in a terminal; where its node is not the live one, after the
    /// node tab's switch confirmation with one more paragraph.
    void resumeConversation(const history::ListedConversation& conversation);
    void confirmPersonalSetup();
    /// A node chosen outside the window (the tray item): the node tab's confirmation, unless
    /// a sheet or an alert is open already; then the window only comes forward.
    void offerSwitch(const Node& node);
    /// Whether the window manager's close button hides the window instead of closing it.
    void setHidesOnClose(bool hides) { hidesOnClose_ = hides; }
    /// Closes the window and quits the program once a running action has ended (Ctrl+Q).
    void quit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildLog();
    QWidget* buildReminder();
    void installShortcuts();
    void busyChanged();
    void errorChanged();
    void openSwitchConfirmation(const QString& keptLine);

    SwitcherService& service_;
    QWidget* content_;
    QTabWidget* tabs_;
    NodeTab* nodeTab_;
    DisclosureGroup* logGroup_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QWidget* reminder_ = nullptr;
    QPointer<QMessageBox> failureAlert_;
    std::optional<Node> pendingNode_;
    /// The conversation that the pending switch is made for, if any.
    std::optional<history::ListedConversation> pendingResume_;
    bool shownOnce_ = false;
    bool closePending_ = false;
    bool hidesOnClose_ = false;
    bool quitting_ = false;
};

}  // namespace vantor::ui
