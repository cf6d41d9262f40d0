// The real vantor program in a desktop session of the test's own: a private session bus with a
// panel's tray watcher, Xvfb (or weston for the Wayland window), and the accessibility bus. The
// test reads and clicks the tray menu over dbusmenu as a panel does and answers the window as a
// screen reader does.
#include "engine/switcher_core.h"
#include "support/accessibility_client.h"
#include "support/dbus_menu_client.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/program_run.h"
#include "support/rollout_builder.h"
#include "support/running_program.h"
#include "support/session_bus.h"
#include "support/session_folders.h"
#include "support/status_notifier_item_client.h"
#include "support/status_notifier_watcher.h"
#include "support/temp_home.h"
#include "support/weston_server.h"
#include "support/x_server.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <memory>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString vantorProgram = QStringLiteral(VANTOR_PATH);
const QString vantorctlProgram = QStringLiteral(VANTORCTL_PATH);
const QString personalName = u"Personal ChatGPT / Codex"_s;

// A desktop session: folders, a session bus with the accessibility switch on, and a panel's
// tray watcher unless a test wants a desktop without a tray.
struct DesktopSession {
    explicit DesktopSession(bool withPanel = true) {
        if (withPanel) {
            watcher = std::make_unique<StatusNotifierWatcher>(bus.connect(u"panel-watcher"_s));
        }
        a11yOn = a11y.enable();
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = folders.environment();
        bus.addTo(env);
        return env;
    }

    // Personal saved and in use, a node of the user's own with an underscore in its name, Tarn
    // without its key.
    void prepareNodes() const {
        writeFile(folders.home() + u"/.codex/auth.json"_s,
                  R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"}})");
        const SwitcherCore core(folders.home());
        core.savePersonal(true);
        core.addNode(u"Lab_Gateway"_s, u"https://gateway.example.org/v1"_s, u"gpt-gateway"_s,
                     u"sk-test-tray-0123"_s, QString());
    }

    QString nodeId(const QString& name) const {
        for (const Node& node : SwitcherCore(folders.home()).nodes()) {
            if (node.name == name) {
                return node.id.text();
            }
        }
        return {};
    }

    // The node Codex's files stand for now, as vantorctl current tells it.
    QString activeNode() const { return SwitcherCore(folders.home()).current().text(); }

    ProgramResult vantorctl(const QStringList& arguments) const {
        return runProgram(vantorctlProgram, arguments, environment());
    }

    TempHome ownHome;  // the test process's own HOME
    SessionFolders folders;
    SessionBus bus{folders.environment()};
    AccessibilityClient a11y{bus.connect(u"screen-reader"_s)};
    std::unique_ptr<StatusNotifierWatcher> watcher;
    bool a11yOn = false;
};

// The program's main window (titled "Vantor") while it is on screen.
std::optional<Accessible> shownWindow(const AccessibilityClient& a11y,
                                      const Accessible& application) {
    for (const Accessible& window : a11y.children(application)) {
        if (a11y.name(window) == u"Vantor" && a11y.has(window, AccessibleState::Showing)) {
            return window;
        }
    }
    return std::nullopt;
}

bool windowShowing(const AccessibilityClient& a11y, const Accessible& application) {
    return shownWindow(a11y, application).has_value();
}

std::string output(RunningProgram& program) {
    return QString(program.lines().join(u'\n') + u'\n' + program.errors()).toStdString();
}

const MenuItem* item(const std::optional<MenuItem>& menu, const QString& label) {
    return menu ? menu->find(label) : nullptr;
}

bool checked(const std::optional<MenuItem>& menu, const QString& label) {
    const MenuItem* found = item(menu, label);
    return found != nullptr && found->toggleType == u"checkmark" && found->toggleState == 1;
}

TEST(TrayProgram, TheMenuOffersTheNodesAndAChosenNodeSwitchesOnlyWhenConfirmed) {
    DesktopSession session;
    ASSERT_TRUE(session.a11yOn);
    session.prepareNodes();
    const QString gateway = session.nodeId(u"Lab_Gateway"_s);
    XServer x;
    ASSERT_TRUE(x.started());
    QProcessEnvironment env = session.environment();
    x.addTo(env);
    RunningProgram vantor(vantorProgram, {u"--tray"_s}, env);
    ASSERT_TRUE(vantor.started());

    const std::optional<ItemRegistration> registration =
        session.watcher->waitForRegistration(30000);
    ASSERT_TRUE(registration) << output(vantor);
    QDBusConnection panel = session.bus.connect(u"panel"_s);
    const StatusNotifierItemClient tray(panel, *registration);
    EXPECT_EQ(tray.toolTipTitle(), u"Vantor："_s + personalName);
    DBusMenuClient menu(panel, tray.service(), tray.menuPath());
    std::optional<MenuItem> layout = menu.layout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->labels(),
              (QStringList{personalName, u"Tarn API（尚未設定 Key）"_s, u"Lab_Gateway"_s, u"-"_s,
                           u"開啟 Vantor"_s, u"開啟 Codex"_s, u"-"_s, u"登入時啟動"_s,
                           u"結束 Vantor"_s}));
    EXPECT_TRUE(checked(layout, personalName));
    EXPECT_FALSE(checked(layout, u"Lab_Gateway"_s));
    EXPECT_FALSE(item(layout, u"Tarn API（尚未設定 Key）"_s)->enabled);
    EXPECT_TRUE(item(layout, u"Lab_Gateway"_s)->enabled);
    EXPECT_EQ(item(layout, u"登入時啟動"_s)->toggleType, u"checkmark");

    // Started for the panel: no window until one is asked for.
    const std::optional<Accessible> application = session.a11y.waitForApplication(vantor.pid());
    ASSERT_TRUE(application);
    EXPECT_FALSE(windowShowing(session.a11y, *application));

    // A node chosen in the menu opens the window's confirmation; nothing switches before it.
    menu.click(item(layout, u"Lab_Gateway"_s)->id);
    const std::optional<Accessible> confirm =
        session.a11y.waitFor(*application, AccessibleRole::PushButton, u"備份並切換"_s);
    ASSERT_TRUE(confirm) << session.a11y.tree(*application).toStdString();
    EXPECT_TRUE(windowShowing(session.a11y, *application));
    EXPECT_EQ(session.activeNode(), u"personal");
    EXPECT_TRUE(checked(menu.layout(), personalName));
    ASSERT_TRUE(session.a11y.press(*confirm));
    EXPECT_TRUE(waitUntil([&] { return session.activeNode() == gateway; }, 30000));
    EXPECT_TRUE(checked(menu.waitForLayout([](const MenuItem& m) {
        const MenuItem* g = m.find(u"Lab_Gateway"_s);
        return g != nullptr && g->toggleState == 1;
    }),
                        u"Lab_Gateway"_s));

    // A switch made by vantorctl shows in the menu and the tooltip without anyone asking.
    const ProgramResult switched = session.vantorctl({u"switch"_s, u"personal"_s, u"--yes"_s});
    ASSERT_EQ(switched.exitCode, 0) << switched.errText().toStdString();
    EXPECT_TRUE(checked(menu.waitForLayout([&](const MenuItem& m) {
        const MenuItem* p = m.find(personalName);
        return p != nullptr && p->toggleState == 1;
    }),
                        personalName));
    EXPECT_FALSE(checked(menu.layout(), u"Lab_Gateway"_s));
    EXPECT_TRUE(waitUntil([&] { return tray.toolTipTitle() == u"Vantor："_s + personalName; }));

    // Start at login, from the menu.
    menu.click(item(menu.layout(), u"登入時啟動"_s)->id).waitForFinished();
    const QString entry =
        session.folders.configHome() + u"/autostart/example.institution.vantor.desktop"_s;
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(entry); }));
    EXPECT_TRUE(checked(menu.waitForLayout([](const MenuItem& m) {
        const MenuItem* login = m.find(u"登入時啟動"_s);
        return login != nullptr && login->toggleState == 1;
    }),
                        u"登入時啟動"_s));

    // "結束 Vantor" ends the program.
    menu.click(item(menu.layout(), u"結束 Vantor"_s)->id);
    EXPECT_TRUE(vantor.waitForExit()) << output(vantor);
}

// Codex's session logs as the real program reads them: the tray's tooltip and the quota tab
// show the plan's limits, and follow a turn that Codex appends while Vantor runs; the
// conversations tab lists the conversation for screen readers.
TEST(TrayProgram, TheTooltipAndTheQuotaTabFollowCodexsSessionLogs) {
    DesktopSession session;
    ASSERT_TRUE(session.a11yOn);
    session.prepareNodes();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime tomorrow9(QDate::currentDate().addDays(1), QTime(9, 0));
    Rollout conversation(u"01a2896f-0000-7000-8000-0000000000a1"_s, now.addSecs(-120));
    conversation.turn(now.addSecs(-60), 1200, RateWindow{42.7, 300, now.addSecs(3600)},
                      RateWindow{10, 10080, tomorrow9.addDays(2)});
    const QString log = conversation.write(session.folders.home());
    XServer x;
    ASSERT_TRUE(x.started());
    QProcessEnvironment env = session.environment();
    x.addTo(env);
    RunningProgram vantor(vantorProgram, {u"--tray"_s}, env);
    const std::optional<ItemRegistration> registration =
        session.watcher->waitForRegistration(30000);
    ASSERT_TRUE(registration) << output(vantor);
    QDBusConnection panel = session.bus.connect(u"panel"_s);
    const StatusNotifierItemClient tray(panel, *registration);
    const QString first = u"Vantor："_s + personalName;
    EXPECT_TRUE(waitUntil(
        [&] { return tray.toolTipTitle() == first + u"\nChatGPT 方案：5 小時 42% · 每週 10%"_s; },
        10000))
        << tray.toolTipTitle().toStdString();

    // Codex appends a turn whose response says the weekly limit is reached.
    conversation.turn(now, 300, RateWindow{50, 300, tomorrow9.addSecs(3600)},
                      RateWindow{100, 10080, tomorrow9});
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(conversation.lastLine());
    }
    EXPECT_TRUE(waitUntil(
        [&] {
            return tray.toolTipTitle() == first + u"\nChatGPT 方案：已達上限，明天 09:00 重置"_s;
        },
        10000))
        << tray.toolTipTitle().toStdString();

    // The window's quota tab says the same, with the day's tokens.
    DBusMenuClient menu(panel, tray.service(), tray.menuPath());
    menu.click(item(menu.layout(), u"開啟 Vantor"_s)->id);
    const std::optional<Accessible> application = session.a11y.waitForApplication(vantor.pid());
    ASSERT_TRUE(application);
    const std::optional<Accessible> quotaTab =
        session.a11y.waitFor(*application, AccessibleRole::PageTab, u"額度"_s);
    ASSERT_TRUE(quotaTab) << session.a11y.tree(*application).toStdString();
    ASSERT_TRUE(session.a11y.press(*quotaTab));
    QStringList texts;
    EXPECT_TRUE(waitUntil([&] {
        texts = session.a11y.texts(*application);
        return texts.contains(u"每週：已達上限，明天 09:00 重置"_s) &&
               texts.contains(u"5 小時：已用 50%，明天 10:00 重置"_s) &&
               texts.contains(u"近 30 天 token 用量"_s);
    })) << texts.join(u" | "_s).toStdString();

    // The conversations tab lists it, its row named by the texts it shows.
    const std::optional<Accessible> conversationsTab =
        session.a11y.waitFor(*application, AccessibleRole::PageTab, u"對話"_s);
    ASSERT_TRUE(conversationsTab);
    ASSERT_TRUE(session.a11y.press(*conversationsTab));
    QString rowName;
    EXPECT_TRUE(waitUntil([&] {
        for (const Accessible& row : session.a11y.findAll(*application, AccessibleRole::ListItem)) {
            rowName = session.a11y.name(row);
            if (rowName.startsWith(u"（沒有文字的對話），Personal ChatGPT / Codex · "_s)) {
                return true;
            }
        }
        return false;
    })) << session.a11y.tree(*application).toStdString();
    EXPECT_TRUE(rowName.endsWith(u"，1,500 token"_s)) << rowName.toStdString();
    EXPECT_TRUE(vantor.stop()) << output(vantor);
}

TEST(TrayProgram, WithoutATrayTheWindowOpensInstead) {
    DesktopSession session(false);
    ASSERT_TRUE(session.a11yOn);
    XServer x;
    ASSERT_TRUE(x.started());
    QProcessEnvironment env = session.environment();
    x.addTo(env);
    RunningProgram vantor(vantorProgram, {u"--tray"_s}, env);
    const std::optional<Accessible> application = session.a11y.waitForApplication(vantor.pid());
    ASSERT_TRUE(application) << output(vantor);
    // After the wait for a panel (five seconds), never nothing on screen.
    EXPECT_TRUE(waitUntil([&] { return windowShowing(session.a11y, *application); }, 30000))
        << output(vantor);
    // A screen reader announces it as a window.
    const std::optional<Accessible> window = shownWindow(session.a11y, *application);
    ASSERT_TRUE(window);
    EXPECT_EQ(session.a11y.role(*window), AccessibleRole::Frame) << session.a11y.roleName(*window).toStdString();
    EXPECT_TRUE(vantor.stop()) << output(vantor);
}

TEST(TrayProgram, OneInstancePerSessionAndUnlockBesideAnIdleOne) {
    DesktopSession session;
    ASSERT_TRUE(session.a11yOn);
    session.prepareNodes();
    XServer x;
    ASSERT_TRUE(x.started());
    QProcessEnvironment env = session.environment();
    x.addTo(env);
    RunningProgram first(vantorProgram, {u"--tray"_s}, env);
    ASSERT_TRUE(session.watcher->waitForRegistration(30000)) << output(first);
    const std::optional<Accessible> application = session.a11y.waitForApplication(first.pid());
    ASSERT_TRUE(application);

    // A second start at login adds nothing and says nothing.
    const ProgramResult again = runProgram(vantorProgram, {u"--tray"_s}, env);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.isEmpty() && again.err.isEmpty()) << again.err.constData();
    EXPECT_EQ(session.watcher->registrations().size(), 1);
    EXPECT_FALSE(windowShowing(session.a11y, *application));

    // A second start from the menu shows the first one's window and ends.
    const ProgramResult opened = runProgram(vantorProgram, {}, env);
    EXPECT_EQ(opened.exitCode, 0) << opened.err.constData();
    EXPECT_TRUE(waitUntil([&] { return windowShowing(session.a11y, *application); }))
        << session.a11y.tree(*application).toStdString();

    // A lock left by a killed program: the idle window does not stop unlock.
    const QString lock = session.folders.home() + u"/.vantor/gui.lock"_s;
    ASSERT_TRUE(QDir().mkpath(lock));
    const ProgramResult unlock = session.vantorctl({u"unlock"_s, u"--yes"_s});
    EXPECT_EQ(unlock.exitCode, 0) << unlock.errText().toStdString();
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_TRUE(first.stop()) << output(first);
}

TEST(WaylandWindow, MapsNativelyAndShowsItsTexts) {
    DesktopSession session(false);
    ASSERT_TRUE(session.a11yOn);
    session.prepareNodes();
    WestonServer weston(session.folders.runtimeDir());
    ASSERT_TRUE(weston.started()) << weston.log().toStdString();
    QProcessEnvironment env = session.environment();
    weston.addTo(env);  // no X display at all: only a Wayland window can appear
    RunningProgram vantor(vantorProgram, {}, env);
    const std::optional<Accessible> application = session.a11y.waitForApplication(vantor.pid());
    ASSERT_TRUE(application) << output(vantor);
    EXPECT_TRUE(waitUntil([&] { return windowShowing(session.a11y, *application); }))
        << output(vantor);
    QStringList texts;
    EXPECT_TRUE(waitUntil([&] {
        texts = session.a11y.texts(*application);
        return texts.contains(u"目前節點："_s + personalName) && texts.contains(u"Lab_Gateway"_s);
    })) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(vantor.stop()) << output(vantor);
}

}  // namespace
}  // namespace vantor::test
