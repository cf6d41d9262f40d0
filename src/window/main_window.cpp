/*
 * Builds the main window and steers the actions that need a dialog, a confirmation or a wait.
 * Views emit requests, the window opens sheets or alerts for them, and confirmed choices go to the
 * service's areas; the service's busyChanged, errorChanged and logChanged signals update the
 * content, the failure alert and the log. A switch runs from confirmSwitch() through a callback to
 * openSwitchConfirmation(), with pendingNode_ and pendingResume_ holding the request until the
 * alert closes. Closing waits while the service is busy, then either hides the window or lets it
 * close, depending on shared flags.
 */
#include "window/main_window.h"

#include "window/backups/backup_view.h"
#include "window/conversations/conversations_view.h"
#include "window/header_view.h"
#include "window/kit/alerts.h"
#include "window/kit/disclosure_group.h"
#include "window/kit/lazy_page.h"
#include "window/kit/rounded_panel.h"
#include "window/kit/symbol_icons.h"
#include "window/kit/symbol_label.h"
#include "window/kit/typography.h"
#include "window/nodes/add_node_from_live_view.h"
#include "window/nodes/add_node_view.h"
#include "window/nodes/node_tab.h"
#include "window/nodes/personal_setup_sheet.h"
#include "window/nodes/tarn_key_view.h"
#include "window/quota/quota_view.h"
#include "window/skills/skills_view.h"
#include "window/status_panel.h"
#include "window/window_texts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

constexpr int windowWidth = 760;
constexpr int padding = 24;
constexpr int tabHeight = 365;

}  // namespace

// tabs_ takes content_ as its parent, so content_ must be declared before tabs_ in the class:
// members initialise in declaration order, not in the order of this list.
MainWindow::MainWindow(SwitcherService& service, QWidget* parent)
    : QMainWindow(parent),
      service_(service),
      content_(new QWidget(this)),
      tabs_(new QTabWidget(content_)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(texts::windowTitle);
    setAccessibleName(texts::windowTitle);

    setCentralWidget(content_);
    // Fixed width; the height follows the content (the log opens and closes).
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    content_->setObjectName(QStringLiteral("content"));
    // With 24 pixels of padding on both sides, 760 leaves 712 pixels for the items of the column.
    content_->setFixedWidth(windowWidth);

    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(16);
    column->addWidget(new HeaderView(service_, content_));
    column->addWidget(new StatusPanel(service_, content_));

    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setFixedHeight(tabHeight);
    tabs_->setDocumentMode(false);
    // The node tab is built at once and must stay at index 0: the reminder's visibility and
    // offerSwitch() both rely on that index, and Ctrl+1 to Ctrl+5 follow the order of the addTab
    // calls.
    nodeTab_ = new NodeTab(service_.nodeArea(), service_, tabs_);
    tabs_->addTab(nodeTab_, symbolIcon(QStringLiteral("network"), Tone::primary), texts::nodesTab);
    // The other tabs are built when first opened.
    tabs_->addTab(new LazyPage(
                      [this](QWidget* page) {
                          return new SkillsView(service_.skillArea(), service_.serviceArea(), page);
                      },
                      tabs_),
                  symbolIcon(QStringLiteral("square.stack.3d.up"), Tone::primary),
                  texts::skillsTab);
    tabs_->addTab(new LazyPage(
                      [this](QWidget* page) {
                          return new QuotaView(service_.serviceArea(), service_.nodeArea(),
                                               service_.usageArea(), page);
                      },
                      tabs_),
                  symbolIcon(QStringLiteral("chart.bar"), Tone::primary), texts::quotaTab);
    tabs_->addTab(
        new LazyPage([this](QWidget* page) { return new BackupView(service_.backupArea(), page); },
                     tabs_),
        symbolIcon(QStringLiteral("externaldrive"), Tone::primary), texts::backupsTab);
    tabs_->addTab(new LazyPage(
                      [this](QWidget* page) {
                          auto* view = new ConversationsView(service_.conversationArea(),
                                                             service_.nodeArea(), page);
                          // Connected inside the builder because the view does not exist before
                          // its tab is first shown.
                          connect(view, &ConversationsView::resumeRequested, this,
                                  &MainWindow::resumeConversation);
                          return view;
                      },
                      tabs_),
                  symbolIcon(QStringLiteral("bubble.left.and.bubble.right"), Tone::primary),
                  texts::conversationsTab);
    column->addWidget(tabs_);
    column->addWidget(buildLog());
    column->addWidget(buildReminder());
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int index) { reminder_->setVisible(index == 0); });

    connect(nodeTab_, &NodeTab::personalSetupRequested, this, &MainWindow::openPersonalSetup);
    connect(nodeTab_, &NodeTab::keyRequested, this, &MainWindow::openTarnKey);
    connect(nodeTab_, &NodeTab::addRequested, this, &MainWindow::openAddNode);
    connect(nodeTab_, &NodeTab::addFromLiveRequested, this, &MainWindow::openAddNodeFromLive);
    connect(nodeTab_, &NodeTab::switchRequested, this, &MainWindow::confirmSwitch);
    connect(&service_, &SwitcherService::busyChanged, this, &MainWindow::busyChanged);
    connect(&service_, &SwitcherService::errorChanged, this, &MainWindow::errorChanged);
    installShortcuts();
    // Called once by hand, since a signal sent before the connections above would have been
    // missed; this picks up a service that is already busy.
    busyChanged();
}

// log_ is assigned only when the group first opens, so code outside the builder below must not
// count on it.
QWidget* MainWindow::buildLog() {
    logGroup_ = new DisclosureGroup(texts::logTitle, content_);
    logGroup_->setObjectName(QStringLiteral("logGroup"));
    logGroup_->titleButton()->setObjectName(QStringLiteral("logToggle"));
    // Made when first opened: its monospace font alone costs the start a font lookup.
    logGroup_->setLazyContent(
        [this](QWidget* parent) {
            auto* panel = new RoundedPanel(Tone::primary, 1.0, 9, parent);
            panel->setBaseFill();
            auto* inner = new QVBoxLayout(panel);
            inner->setContentsMargins(10, 10, 4, 10);
            log_ = new QPlainTextEdit(panel);
            log_->setObjectName(QStringLiteral("log"));
            log_->setAccessibleName(texts::logTitle);
            log_->setReadOnly(true);
            log_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            log_->setFrameShape(QFrame::NoFrame);
            log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            log_->setFont(monospaceFont(11));
            log_->document()->setDocumentMargin(0);
            // Lets the panel's rounded Base fill show through behind the text.
            log_->viewport()->setAutoFillBackground(false);
            // Takes over what was logged before the group was opened; later changes replace the
            // whole text through logChanged.
            log_->setPlainText(service_.log());
            inner->addWidget(log_);
            // 85 less the two 10-pixel margins leaves 65 pixels for the text, which scrolls inside
            // that height.
            panel->setFixedHeight(85);
            // With log_ as the context object, the connection ends together with the widget it
            // writes to.
            connect(&service_, &SwitcherService::logChanged, log_,
                    [this] { log_->setPlainText(service_.log()); });
            return panel;
        },
        6);
    return logGroup_;
}

QWidget* MainWindow::buildReminder() {
    reminder_ = new QWidget(content_);
    reminder_->setObjectName(QStringLiteral("reminder"));
    reminder_->setAccessibleName(texts::quitReminder);
    auto* row = new QHBoxLayout(reminder_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("info.circle"), Tone::secondary, 13, reminder_));
    row->addWidget(makeLabel(texts::quitReminder, TextStyle::caption, Tone::secondary, reminder_),
                   1);
    return reminder_;
}

// The shortcuts belong to the window, not to content_, so disabling content_ does not switch them
// off. The tab keys therefore check isEnabled() themselves, while Ctrl+Q goes through
// closeEvent(), which waits for a running action.
void MainWindow::installShortcuts() {
    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { quit(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { service_.refresh(); });
    shortcut(QKeySequence(Qt::Key_F5), [this] { service_.refresh(); });
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5};
    for (int i = 0; i < int(std::size(digits)); ++i) {
        shortcut(QKeySequence(Qt::CTRL | digits[i]), [this, i] {
            if (content_->isEnabled()) {
                tabs_->setCurrentIndex(i);
            }
        });
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // A window opened later (from the tray) still shows a failure raised before it existed.
        if (service_.error() && !failureAlert_) {
            // Queued, so the alert opens from the event loop after this show event has been
            // handled rather than in the middle of it.
            QMetaObject::invokeMethod(this, &MainWindow::errorChanged, Qt::QueuedConnection);
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A guarded operation is never abandoned halfway: the window goes once the action ended.
    if (service_.busy()) {
        // busyChanged() reads this flag once the service is idle and calls close() again, which
        // comes back here with quitting_ and hidesOnClose_ as they stand then.
        closePending_ = true;
        event->ignore();
        return;
    }
    // An ordinary close only hides the window when hidesOnClose_ is set; quit() gets past this
    // branch through quitting_.
    if (hidesOnClose_ && !quitting_) {
        event->ignore();
        hide();
        return;
    }
    QMainWindow::closeEvent(event);
    if (quitting_) {
        QCoreApplication::quit();
    }
}

// quitting_ is set before close() because closeEvent() reads it. If the service is busy the flag
// stays set, so the repeated close after the action ends the application.
void MainWindow::quit() {
    quitting_ = true;
    close();
}

// Asks for confirmation of a switch only when the window is free: a visible dialog, a switch
// already pending or disabled content drops the offer silently.
void MainWindow::offerSwitch(const Node& node) {
    // children() lists direct children only, so a dialog counts if this window is its parent; one
    // nested deeper is not seen. Alerts count too, as QMessageBox is a QDialog.
    const bool dialogOpen =
        std::any_of(children().cbegin(), children().cend(), [](const QObject* child) {
            const auto* dialog = qobject_cast<const QDialog*>(child);
            return dialog != nullptr && dialog->isVisible();
        });
    if (dialogOpen || pendingNode_ || !content_->isEnabled()) {
        return;
    }
    tabs_->setCurrentIndex(0);
    confirmSwitch(node);
}

void MainWindow::busyChanged() {
    const bool busy = service_.busy();
    content_->setEnabled(!busy);
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    // Comes after content_ is enabled again, so a window that close() merely hides is usable when
    // it is next shown.
    if (!busy && closePending_) {
        close();
    }
}

void MainWindow::errorChanged() {
    const std::optional<QString>& error = service_.error();
    if (!error) {
        return;
    }
    // Expanding the group also builds the log if it was never opened, so the log text is there
    // behind the alert.
    logGroup_->setExpanded(true);
    // A new error while the alert is open replaces its text instead of stacking a second alert on
    // top.
    if (failureAlert_ && failureAlert_->isVisible()) {
        setAlertText(failureAlert_, texts::failureTitle, *error);
        return;
    }
    failureAlert_ = openAlert(this, QStringLiteral("failureAlert"), texts::failureTitle, *error,
                              {{texts::ok, QMessageBox::AcceptRole, {}}}, [this] {
                                  // Cleared before the error is reset, so that a failure raised
                                  // from here on gets an alert of its own.
                                  failureAlert_ = nullptr;
                                  service_.setError(std::nullopt);
                              });
}

void MainWindow::confirmSwitch(const Node& node) {
    if (pendingNode_) {
        return;  // its confirmation is on its way or open
    }
    // Claimed before the lookup starts, so a second request made while the answer is outstanding
    // is dropped by the check above. The copy also stays valid after the caller's reference is
    // gone.
    pendingNode_ = node;
    // If the answer comes after the window was destroyed, the QPointer is null and the callback
    // does nothing.
    QPointer<MainWindow> self(this);
    service_.nodeArea().keptSettingsLine(node.id, [self](const QString& keptLine) {
        if (self) {
            self->openSwitchConfirmation(keptLine);
        }
    });
}

void MainWindow::openSwitchConfirmation(const QString& keptLine) {
    const QString name = pendingNode_ ? pendingNode_->name : texts::chosenNodeFallback;
    QString message = texts::confirmSwitch.arg(name);
    if (!keptLine.isEmpty()) {
        message += QStringLiteral("\n\n") + keptLine;
    }
    if (pendingResume_) {
        message += QStringLiteral("\n\n") + texts::resumeAfterSwitch;
    }
    openAlert(this, QStringLiteral("switchConfirmation"), texts::confirmSwitchTitle, message,
              {{texts::cancel, QMessageBox::RejectRole, {}},
               {texts::backUpAndSwitch, QMessageBox::AcceptRole,
                [this] {
                    // The alert runs this action before its closed callback, so the pending values
                    // are still set here. A pending resume is tested first, because
                    // confirmSwitch() has set pendingNode_ in that case as well.
                    if (pendingResume_) {
                        service_.conversationArea().switchAndResume(*pendingResume_);
                    } else if (pendingNode_) {
                        service_.nodeArea().switchNode(pendingNode_->id);
                    }
                }}},
              [this] {
                  // Reset on cancel as well as on confirm: while pendingNode_ holds a value,
                  // confirmSwitch(), offerSwitch() and resumeConversation() turn new requests
                  // away.
                  pendingNode_.reset();
                  pendingResume_.reset();
              });
}

// Resumes directly when no switch is needed; otherwise finds the conversation's node and sends it
// through the same confirmation as a manual switch, with pendingResume_ marking the difference.
void MainWindow::resumeConversation(const history::ListedConversation& conversation) {
    if (pendingNode_ || !content_->isEnabled()) {
        return;
    }
    QPointer<MainWindow> self(this);
    service_.conversationArea().needsSwitch(conversation, [self, conversation](bool needs) {
        if (!self) {
            return;
        }
        if (!needs) {
            self->service_.conversationArea().resume(conversation);
            return;
        }
        const QList<Node>& nodes = self->service_.nodeArea().nodes();
        const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) {
            return n.id == NodeId::fromText(conversation.node);
        });
        // pendingNode_ is tested again because another switch may have been requested while
        // needsSwitch() was being answered; without this, pendingResume_ would attach to that
        // other node's confirmation. A node that is not in the list ends the request silently.
        if (node == nodes.end() || self->pendingNode_) {
            return;
        }
        // Set before confirmSwitch(), since the confirmation reads it for both its extra line and
        // its action.
        self->pendingResume_ = conversation;
        self->confirmSwitch(*node);
    });
}

void MainWindow::openPersonalSetup() {
    auto* sheet = new PersonalSetupSheet(this);
    // Saving goes straight to the service, while preparing a login passes through a confirmation
    // first.
    connect(sheet, &PersonalSetupSheet::saveRequested, this,
            [this] { service_.nodeArea().savePersonal(); });
    connect(sheet, &PersonalSetupSheet::prepareRequested, this, &MainWindow::confirmPersonalSetup);
    sheet->open();
}

void MainWindow::confirmPersonalSetup() {
    // No closed callback is passed: unlike a switch, this confirmation keeps no pending state that
    // a cancel would have to clear.
    openAlert(this, QStringLiteral("personalConfirmation"), texts::confirmPersonalTitle,
              texts::confirmPersonalMessage,
              {{texts::cancel, QMessageBox::RejectRole, {}},
               {texts::backUpAndPrepare, QMessageBox::AcceptRole,
                [this] { service_.nodeArea().preparePersonalLogin(); }}});
}

void MainWindow::openAddNode() {
    (new AddNodeView(service_.nodeArea(), this))->open();
}

void MainWindow::openAddNodeFromLive() {
    (new AddNodeFromLiveView(service_.nodeArea(), this))->open();
}

void MainWindow::openTarnKey() {
    (new TarnKeyView(service_.nodeArea(), this))->open();
}

}  // namespace vantor::ui
