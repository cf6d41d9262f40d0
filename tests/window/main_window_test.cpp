/*
 * Drives the main window with simulated clicks and keys and compares what it shows with the state
 * of the controller behind it. Tests build their own WindowRig, often with a function that
 * prepares the home folder before the window reads it, and find widgets by object name. A switch
 * or a failure goes through a message box, so those tests act, wait for the alert by name, answer
 * it, and let the controller settle before reading its state. The later tests cover the busy
 * state, closing, a switch offered from outside the node tab, and accessible names.
 */
#include "engine/switcher_core.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "window/kit/disclosure_group.h"
#include "window/kit/symbol_label.h"
#include "window/window_fixtures.h"
#include "window/window_texts.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTest>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::waitUntil;
using test::WindowRig;

// A custom node whose login file is gone: listed, but not ready.
void addIncompleteNode(const QString& home) {
    // The node is added through the core directly, before any window exists. addNode stores a
    // complete node, so its login file has to be removed afterwards to make it incomplete.
    const SwitcherCore core(home);
    core.addNode(u"Broken Cloud"_s, u"https://api.example.com/v1"_s, u"m"_s, u"sk-test-1"_s,
                 QString());
    for (const Node& node : core.nodes()) {
        // Built-in nodes are left alone; the node just added is the one that loses its file.
        if (!node.builtin()) {
            QFile::remove(core.path(node.id) + u"/auth.json"_s);
        }
    }
}

// Rows are named after their node, such as nodeRow-tarn. The pointer is looked up anew on each
// call, so callers don't depend on a row surviving a change of the nodes.
QWidget* row(WindowRig& rig, const QString& id) {
    return rig.find(u"nodeRow-"_s + id);
}

// A row's action is a button when there is something to do and a plain label otherwise, both under
// the name nodeAction. The row must exist and contain one of the two, since neither pointer is
// checked.
QString actionText(QWidget* row) {
    QWidget* action = row->findChild<QWidget*>(u"nodeAction"_s);
    if (auto* button = qobject_cast<QPushButton*>(action)) {
        return button->text();
    }
    return qobject_cast<QLabel*>(action)->text();
}

TEST(MainWindow, NothingReadyYet) {
    WindowRig rig(addIncompleteNode);
    // Personal, Tarn and the incomplete one make three. The added node comes last, which is how
    // its id is found below, as the test doesn't choose that id.
    ASSERT_EQ(rig.service().nodeArea().nodes().size(), 3);
    EXPECT_EQ(actionText(row(rig, u"personal"_s)), u"設定");
    EXPECT_EQ(actionText(row(rig, u"tarn"_s)), u"設定 Key");
    const QString custom = rig.service().nodeArea().nodes().constLast().id.text();
    auto* switchButton = row(rig, custom)->findChild<QPushButton*>(u"nodeAction"_s);
    EXPECT_EQ(switchButton->text(), u"切換");
    // A custom node without a key still shows 切換, but disabled, while the two built-in rows offer
    // their set-up instead.
    EXPECT_FALSE(switchButton->isEnabled());
    EXPECT_TRUE(test::visibleText(row(rig, u"personal"_s)).contains(u"尚未保存個人登入"));
    EXPECT_TRUE(test::visibleText(row(rig, custom)).contains(u"尚未設定 Key"));

    // No node in use: the status panel says so and no row is marked.
    EXPECT_EQ(rig.service().nodeArea().currentNodeId().text(), u"unknown");
    EXPECT_EQ(rig.find<QLabel>(u"currentNode"_s)->text(), u"目前節點：未知／尚未設定");
    EXPECT_EQ(rig.find<QLabel>(u"statusHint"_s)->text(), u"請先設定要使用的節點。");
    EXPECT_EQ(rig.find<ui::SymbolLabel>(u"statusIcon"_s)->symbol(), u"questionmark.circle.fill");
    // The badge doesn't exist at all here; it isn't just hidden.
    EXPECT_EQ(rig.find(u"inUseBadge"_s), nullptr);
    EXPECT_TRUE(rig.find(u"setUpHint"_s)->isVisible());
    EXPECT_TRUE(rig.find(u"setUpPersonal"_s)->isVisible());
}

TEST(MainWindow, BothReadyWithPersonalInUse) {
    WindowRig rig(test::setUpPersonalAndTarn);
    EXPECT_FALSE(rig.find(u"setUpHint"_s)->isVisible());
    EXPECT_FALSE(rig.find(u"setUpPersonal"_s)->isVisible());
    // The Tarn key can still be replaced once it is saved, while the set-up button for Personal
    // goes away as soon as a login is saved.
    EXPECT_TRUE(rig.find(u"setUpTarnKey"_s)->isVisible());

    QWidget* personal = row(rig, u"personal"_s);
    EXPECT_NE(personal->findChild<QWidget*>(u"inUseBadge"_s), nullptr);
    EXPECT_EQ(actionText(personal), u"已選用");
    QWidget* tarn = row(rig, u"tarn"_s);
    EXPECT_EQ(tarn->findChild<QWidget*>(u"inUseBadge"_s), nullptr);
    EXPECT_TRUE(test::visibleText(tarn).contains(u"已儲存"));
    EXPECT_EQ(actionText(tarn), u"切換");
    EXPECT_EQ(rig.find<QLabel>(u"currentNode"_s)->text(), u"目前節點：Personal ChatGPT / Codex");
    EXPECT_EQ(rig.find<QLabel>(u"statusHint"_s)->text(), u"切換節點後，請重新開啟 Codex。");
    EXPECT_EQ(rig.find<ui::SymbolLabel>(u"statusIcon"_s)->symbol(), u"checkmark.circle.fill");
    EXPECT_FALSE(rig.find(u"interruptedChange"_s)->isVisible());
}

TEST(MainWindow, AnInterruptedChangeIsNamedUnderTheStatusPanel) {
    WindowRig rig([](const QString& home) {
        test::setUpPersonalAndTarn(home);
        // An empty change-journal folder in the home is enough for the line to appear. It has to
        // be there before the window is built, so it is made in the preparing function.
        test::makeFolder(home + u"/.vantor/change-journal"_s);
    });
    auto* line = rig.find<QLabel>(u"interruptedChange"_s);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(),
              u"有上次中斷的變更尚未處理；下一個變更操作會先處理（vantorctl recover 可查看）。");
}

TEST(MainWindow, SwitchConfirmationNamesTheNodeAndSwitches) {
    WindowRig rig(test::setUpPersonalAndTarn);
    QTest::mouseClick(row(rig, u"tarn"_s)->findChild<QPushButton*>(u"nodeAction"_s),
                      Qt::LeftButton);
    QMessageBox* confirm = rig.waitForAlert(u"switchConfirmation"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->text().contains(u"<b>確認 Codex 已完整結束？</b>"));
    EXPECT_TRUE(confirm->text().contains(u"請先儲存工作，並以 ⌘Q 結束 Codex，再切換至 Tarn API。"));

    // Escape is "取消": nothing happens.
    QTest::keyClick(confirm, Qt::Key_Escape);
    rig.controller.settle();
    EXPECT_EQ(rig.service().nodeArea().currentNodeId().text(), u"personal");

    // Asked a second time, after the refusal: cancelling must leave the row ready for another try.
    QTest::mouseClick(row(rig, u"tarn"_s)->findChild<QPushButton*>(u"nodeAction"_s),
                      Qt::LeftButton);
    confirm = rig.waitForAlert(u"switchConfirmation"_s);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(WindowRig::button(confirm, u"備份並切換"_s), Qt::LeftButton);
    EXPECT_TRUE(
        waitUntil([&] { return rig.service().nodeArea().currentNodeId().text() == u"tarn"; }));
    rig.controller.settle();
    // The choice must also have reached the disk, not just the controller's memory. The bytes are
    // trimmed so that a line end in the file doesn't matter.
    EXPECT_EQ(test::readBytes(rig.controller.home / u".vantor/active-profile"_s).trimmed(), "tarn");
    EXPECT_EQ(actionText(row(rig, u"tarn"_s)), u"已選用");
    QWidget* notice = rig.find(u"switchNotice"_s);
    EXPECT_TRUE(notice->isVisible());
    // Title and message of the notice are joined by a line break into one accessible name.
    EXPECT_EQ(notice->accessibleName(),
              u"切換完成\n已套用 Tarn API。請按右上方「開啟 Codex」，讓新設定生效。");
}

TEST(MainWindow, SwitchConfirmationNamesTheOwnSettingsTheSwitchKeeps) {
    const QString asked = u"請先儲存工作，並以 ⌘Q 結束 Codex，再切換至 Tarn API。"_s;
    // The first config has one table under mcp_servers and one trusted project, hence the counts 1
    // and 1. The second has just a provider setting, which belongs to the service, so the question
    // stays without the extra paragraph.
    const std::pair<QByteArray, QString> cases[] = {
        {"[mcp_servers.docs]\ncommand = \"docs\"\n\n[projects.\"/x\"]\ntrust_level = \"trusted\"\n",
         asked + u"\n\n將保留你的 Codex 設定：MCP 伺服器 1 個、信任的專案 1 個。"_s},
        {"model_provider = \"openai\"\n", asked},  // a service setting only: nothing kept
    };
    for (const auto& [config, message] : cases) {
        WindowRig rig([&config](const QString& home) {
            test::setUpPersonalAndTarn(home);
            // Written after the set-up, so that this text is what the file holds when the window
            // first reads it.
            test::writeFile(home + u"/.codex/config.toml"_s, config);
        });
        // A second click before the alert is there asks nothing more.
        auto* switchButton = row(rig, u"tarn"_s)->findChild<QPushButton*>(u"nodeAction"_s);
        QTest::mouseClick(switchButton, Qt::LeftButton);
        QTest::mouseClick(switchButton, Qt::LeftButton);
        QMessageBox* confirm = rig.waitForAlert(u"switchConfirmation"_s);
        ASSERT_NE(confirm, nullptr);
        // A condition that is never true turns the wait into a pause with the event loop running,
        // during which a second alert would get its chance to appear.
        waitUntil([] { return false; }, 200);
        // Hidden boxes would be counted here as well, so 1 means that no second one was made at
        // all.
        EXPECT_EQ(rig.window->findChildren<QMessageBox*>(u"switchConfirmation"_s).size(), 1);
        EXPECT_EQ(confirm->accessibleDescription(), message);
        EXPECT_TRUE(confirm->text().contains(u"<b>確認 Codex 已完整結束？</b>"));
        // The alert shows rich text, so the same message is expected in HTML form. Escaping comes
        // before the line breaks are replaced; the other way round the inserted <br> tags would be
        // escaped too. The blank line between the paragraphs becomes <br><br>.
        EXPECT_TRUE(confirm->text().contains(message.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s)));
        EXPECT_EQ(confirm->buttons().size(), 2);
        QTest::keyClick(confirm, Qt::Key_Escape);
        // The box is gone before the rig of this round is destroyed at the end of the loop body.
        EXPECT_TRUE(waitUntil([&] { return !confirm->isVisible(); }));
    }
}

TEST(MainWindow, ReminderOnlyOnTheNodeTab) {
    WindowRig rig;
    QWidget* reminder = rig.find(u"reminder"_s);
    EXPECT_TRUE(reminder->isVisible());
    // The walk ends on the first tab again, so the reminder must come back as well as go away.
    // Naming std::pair in the first entry is what lets the compiler deduce the type of the rest.
    for (const auto& [key, tab] :
         {std::pair{Qt::Key_2, 1}, {Qt::Key_3, 2}, {Qt::Key_4, 3}, {Qt::Key_1, 0}}) {
        QTest::keyClick(rig.window.get(), key, Qt::ControlModifier);
        EXPECT_EQ(rig.window->tabs()->currentIndex(), tab);
        EXPECT_EQ(reminder->isVisible(), tab == 0);
    }
}

TEST(MainWindow, ErrorOpensTheLogAndTheAlertClearsIt) {
    WindowRig rig;
    auto* log = rig.find<ui::DisclosureGroup>(u"logGroup"_s);
    EXPECT_FALSE(log->isExpanded());
    // A plain HTTP address is refused before anything is opened, which makes it a simple way to
    // cause an error.
    rig.service().serviceArea().openURL(u"http://example.com/"_s);  // refused: not HTTPS
    QMessageBox* alert = rig.waitForAlert(u"failureAlert"_s);
    ASSERT_NE(alert, nullptr);
    // The error itself unfolds the log; the test never expands it.
    EXPECT_TRUE(log->isExpanded());
    EXPECT_TRUE(rig.find(u"log"_s)->isVisible());
    EXPECT_TRUE(alert->text().contains(u"<b>操作未完成</b>"));
    EXPECT_TRUE(alert->text().contains(u"網址必須是 HTTPS。"));
    QTest::mouseClick(WindowRig::button(alert, u"好"_s), Qt::LeftButton);
    // The service keeps its error until the alert is answered, so the clearing is waited for after
    // the click.
    EXPECT_TRUE(waitUntil([&] { return !rig.service().error().has_value(); }));

    // Escape closes it as well, and clears the error just the same.
    rig.service().serviceArea().openURL(u"http://example.com/"_s);
    alert = rig.waitForAlert(u"failureAlert"_s);
    ASSERT_NE(alert, nullptr);
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !rig.service().error().has_value(); }));
}

TEST(MainWindow, LogShowsTheControllerText) {
    WindowRig rig;
    // The log is made when first opened, with the text so far.
    EXPECT_EQ(rig.find<QPlainTextEdit>(u"log"_s), nullptr);
    // Expanding is what creates the text widget, so the lookup must come after it; before, find()
    // gives null.
    rig.find<ui::DisclosureGroup>(u"logGroup"_s)->setExpanded(true);
    auto* log = rig.find<QPlainTextEdit>(u"log"_s);
    EXPECT_EQ(log->toPlainText(), u"已讀取本機節點及 Skills。");
    rig.service().skillArea().copyTarnPrompt();
    // The new message takes the place of the first one, which is why the whole text is compared
    // and not just its end.
    EXPECT_EQ(log->toPlainText(), u"已複製使用提示，請貼到 Codex 並描述你的工作。");
}

TEST(MainWindow, DisabledWhileBusyAndClosesOnlyAfterTheAction) {
    WindowRig rig;
    QSemaphore release;
    // The action blocks on an empty semaphore and so keeps the controller busy for as long as the
    // test wants. It must run beside the window's thread, or the checks below would not be
    // reached. It also refers to a local variable, so it has to be released before the test ends.
    rig.service().action([&release](const Notice&) {
        release.acquire();
        return u"完成"_s;
    });
    QWidget* content = rig.find(u"content"_s);
    EXPECT_FALSE(content->isEnabled());
    EXPECT_FALSE(rig.find(u"addNode"_s)->isEnabled());
    EXPECT_TRUE(rig.find<QProgressBar>(u"busyIndicator"_s)->isVisible());

    // Closing (Ctrl+Q) waits for the action.
    QTest::keyClick(rig.window.get(), Qt::Key_Q, Qt::ControlModifier);
    // The request is remembered, not dropped: the window stays open and closePending() says that
    // it will close later.
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_TRUE(rig.window->closePending());
    // With one permit the action returns 完成, which becomes the log text, and the pending close
    // then goes through without another key press.
    release.release();
    EXPECT_TRUE(waitUntil([&] { return !rig.window->isVisible(); }));
    EXPECT_TRUE(content->isEnabled());
    EXPECT_EQ(rig.service().log(), u"完成");
}

// An id that isn't listed records a failure and gives an empty Node, so the caller still runs on.
Node nodeWithId(WindowRig& rig, const QString& id) {
    for (const Node& node : rig.service().nodeArea().nodes()) {
        if (node.id.text() == id) {
            return node;
        }
    }
    ADD_FAILURE() << id.toStdString();
    return {};
}

// Only visible alerts count, because an answered one may remain a child of the window for a while
// before it is deleted.
int openAlerts(WindowRig& rig, const QString& name) {
    int count = 0;
    for (const QWidget* alert : rig.window->findChildren<QWidget*>(name)) {
        count += alert->isVisible() ? 1 : 0;
    }
    return count;
}

TEST(MainWindow, ANodeChosenInTheTrayGetsTheNodeTabsConfirmation) {
    WindowRig rig(test::setUpPersonalAndTarn);
    // Starting on another tab shows that offerSwitch() itself brings the node tab, index 0, to the
    // front.
    rig.window->tabs()->setCurrentIndex(3);
    rig.window->offerSwitch(nodeWithId(rig, u"tarn"_s));
    QMessageBox* confirm = rig.waitForAlert(u"switchConfirmation"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(rig.window->tabs()->currentIndex(), 0);
    EXPECT_TRUE(confirm->text().contains(u"請先儲存工作，並以 ⌘Q 結束 Codex，再切換至 Tarn API。"));
    // Chosen again while the alert is open: still one alert.
    rig.window->offerSwitch(nodeWithId(rig, u"tarn"_s));
    rig.controller.settle();
    EXPECT_EQ(openAlerts(rig, u"switchConfirmation"_s), 1);
    EXPECT_EQ(rig.service().nodeArea().currentNodeId().text(), u"personal");
    QTest::mouseClick(WindowRig::button(confirm, u"備份並切換"_s), Qt::LeftButton);
    EXPECT_TRUE(
        waitUntil([&] { return rig.service().nodeArea().currentNodeId().text() == u"tarn"; }));
    rig.controller.settle();

    // Over an open sheet the choice only brings the window forward.
    rig.window->openAddNode();
    ASSERT_NE(rig.waitForDialog(u"addNodeSheet"_s), nullptr);
    // Tarn is in use by now, so choosing Personal would be a real switch and would normally ask.
    // The open sheet is the one reason why no alert appears.
    rig.window->offerSwitch(nodeWithId(rig, u"personal"_s));
    rig.controller.settle();
    EXPECT_EQ(openAlerts(rig, u"switchConfirmation"_s), 0);
}

// Quitting itself is seen in the program test: QCoreApplication::quit() needs the main loop.
TEST(MainWindow, BesideATrayItemTheCloseButtonOnlyHides) {
    WindowRig rig;
    rig.window->setHidesOnClose(true);
    EXPECT_FALSE(rig.window->close());  // refused: the window only hides
    EXPECT_FALSE(rig.window->isVisible());
    // Showing it again proves that the window was kept, not destroyed, when it was closed.
    rig.window->show();
    EXPECT_TRUE(rig.window->isVisible());
}

TEST(MainWindow, AccessibleNames) {
    WindowRig rig(test::setUpPersonalAndTarn);
    EXPECT_EQ(rig.find(u"reload"_s)->accessibleName(), u"重新讀取本機設定");
    EXPECT_EQ(rig.find(u"appIcon"_s)->accessibleName(), u"節點切換");
    for (QAbstractButton* button : rig.window->findChildren<QAbstractButton*>()) {
        // isVisibleTo() asks whether a button would be seen if the window were, so buttons inside
        // explicitly hidden parts are passed over. The object name in the message tells which
        // button lacks a name.
        if (button->isVisibleTo(rig.window.get())) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace vantor
