// The desktop kit against real parts: bench/bare_tray registers its tray item with the kit's
// watcher on a private session bus under Xvfb, its menu is read and clicked over dbusmenu, the
// question that a click opens is answered through AT-SPI, and its window maps under weston.
#include "support/accessibility_client.h"
#include "support/dbus_menu_client.h"
#include "support/event_loop.h"
#include "support/running_program.h"
#include "support/session_bus.h"
#include "support/session_folders.h"
#include "support/status_notifier_item_client.h"
#include "support/status_notifier_watcher.h"
#include "support/temp_home.h"
#include "support/weston_server.h"
#include "support/x_server.h"

#include <gtest/gtest.h>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString bareTray = QStringLiteral(BARE_TRAY_PATH);

// Folders, a session bus and a tray watcher of the test's own; the display comes on top. The
// test's process has a home folder of its own too.
struct TraySession {
    TempHome home;
    SessionFolders folders;
    SessionBus bus{folders.environment()};
    StatusNotifierWatcher watcher{bus.connect(u"watcher"_s)};

    QProcessEnvironment environment() const {
        QProcessEnvironment env = folders.environment();
        bus.addTo(env);
        return env;
    }
};

// Its standard output and error, for a failing test to show.
std::string output(RunningProgram& program) {
    const QString text = program.lines().join(u'\n') + u'\n' + program.errors();
    return text.toStdString();
}

TEST(StatusNotifierWatcher, RecordsWhereEachItemAnswers) {
    struct Case {
        QString sent;
        bool answersOnSender;  // else on the bus name sent
        QString path;
    };
    for (const Case& c : {Case{u"/org/example/Tray"_s, true, u"/org/example/Tray"_s},
                          Case{u"org.example.Tray-1"_s, false, u"/StatusNotifierItem"_s}}) {
        TraySession session;
        ASSERT_TRUE(session.watcher.serving());
        QString itemName;
        QString sender;
        {
            QDBusConnection item = session.bus.connect(u"item"_s);
            itemName = item.name();
            if (!c.answersOnSender) {
                ASSERT_TRUE(item.registerService(c.sent));
            }
            QDBusMessage call = QDBusMessage::createMethodCall(
                u"org.kde.StatusNotifierWatcher"_s, u"/StatusNotifierWatcher"_s,
                u"org.kde.StatusNotifierWatcher"_s, u"RegisterStatusNotifierItem"_s);
            call << c.sent;
            item.asyncCall(call);
            sender = item.baseService();
        }
        const auto registration = session.watcher.waitForRegistration(10000);
        ASSERT_TRUE(registration) << c.sent.toStdString();
        EXPECT_EQ(registration->sender, sender);
        EXPECT_EQ(registration->service, c.answersOnSender ? sender : c.sent);
        EXPECT_EQ(registration->path, c.path);
        // What a panel reads, over the bus.
        QDBusMessage get = QDBusMessage::createMethodCall(
            u"org.kde.StatusNotifierWatcher"_s, u"/StatusNotifierWatcher"_s,
            u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.kde.StatusNotifierWatcher"_s << u"RegisteredStatusNotifierItems"_s;
        // The watcher answers on this thread, so the call must not block its events.
        const QDBusMessage reply = session.bus.connect(u"panel"_s).call(get, QDBus::BlockWithGui);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toStringList(),
                  QStringList{registration->service + c.path});

        // The item is gone with its connection.
        QDBusConnection::disconnectFromBus(itemName);
        EXPECT_TRUE(waitUntil([&] { return session.watcher.registeredItems().isEmpty(); }, 10000));
    }
}

TEST(DesktopKit, TrayItemAndItsMenuUnderX) {
    TraySession session;
    XServer x;
    ASSERT_TRUE(x.started());
    QProcessEnvironment env = session.environment();
    x.addTo(env);
    RunningProgram tray(bareTray, {u"--report"_s}, env);

    const auto registration = session.watcher.waitForRegistration();
    ASSERT_TRUE(registration) << output(tray);
    EXPECT_EQ(session.watcher.registeredItems(), QStringList{registration->item()});
    QDBusConnection panel = session.bus.connect(u"panel"_s);
    const StatusNotifierItemClient item(panel, *registration);
    EXPECT_EQ(item.id(), u"bare_tray");
    EXPECT_EQ(item.status(), u"Active");
    EXPECT_EQ(item.toolTipTitle(), u"Vantor 測試");

    DBusMenuClient menu(panel, item.service(), item.menuPath());
    const auto layout = menu.layout();
    ASSERT_TRUE(layout) << item.menuPath().toStdString();
    ASSERT_EQ(layout->labels(), (QStringList{u"切換節點…"_s, u"啟動時顯示視窗"_s, u"配額：載入中"_s,
                                             u"-"_s, u"開啟設定(O)"_s, u"結束"_s}));
    const MenuItem* showAtStart = layout->find(u"啟動時顯示視窗"_s);
    EXPECT_EQ(showAtStart->toggleType, u"checkmark");
    EXPECT_EQ(showAtStart->toggleState, 1);
    EXPECT_FALSE(layout->find(u"配額：載入中"_s)->enabled);
    const MenuItem* quit = layout->find(u"結束"_s);
    EXPECT_TRUE(quit->enabled);
    EXPECT_EQ(quit->toggleType, u"");
    EXPECT_EQ(quit->toggleState, -1);  // left out of the menu: dbusmenu's default
    EXPECT_TRUE(layout->children.at(3).isSeparator());

    // A panel's way of opening the menu and choosing, and a click on the icon. The layout was
    // complete before AboutToShow, which says that nothing changed.
    EXPECT_FALSE(menu.aboutToShow(layout->id));
    menu.click(layout->find(u"開啟設定(O)"_s)->id);
    EXPECT_TRUE(tray.waitForLine(u"triggered 開啟設定(&O)"_s)) << output(tray);
    // Unchecking announces itself (Qt sends ItemsPropertiesUpdated) and shows in the layout.
    menu.click(showAtStart->id);
    EXPECT_TRUE(menu.waitForUpdate());
    const auto unchecked = [](const MenuItem& root) {
        const MenuItem* entry = root.find(u"啟動時顯示視窗"_s);
        return entry != nullptr && entry->toggleState == 0;
    };
    const auto toggled = menu.waitForLayout(unchecked);
    EXPECT_TRUE(toggled && unchecked(*toggled));
    item.activate(100, 100);
    EXPECT_TRUE(tray.waitForLine(u"activated"_s)) << output(tray);

    tray.stop();
    EXPECT_TRUE(waitUntil([&] { return session.watcher.registeredItems().isEmpty(); }, 10000));
}

TEST(DesktopKit, QuestionFromTheMenuAnsweredThroughAtSpi) {
    TraySession session;
    XServer x;
    ASSERT_TRUE(x.started());
    AccessibilityClient a11y(session.bus.connect(u"screen-reader"_s));
    ASSERT_TRUE(a11y.enable());
    QProcessEnvironment env = session.environment();
    x.addTo(env);
    RunningProgram tray(bareTray, {u"--report"_s, u"--question"_s}, env);
    const auto registration = session.watcher.waitForRegistration();
    ASSERT_TRUE(registration) << output(tray);
    QDBusConnection panel = session.bus.connect(u"panel"_s);
    DBusMenuClient menu(panel, registration->service,
                        StatusNotifierItemClient(panel, *registration).menuPath());
    const auto layout = menu.layout();
    ASSERT_TRUE(layout);
    const MenuItem* switchNode = layout->find(u"切換節點…"_s);
    ASSERT_NE(switchNode, nullptr) << layout->labels().join(u' ').toStdString();
    menu.click(switchNode->id);

    const auto application = a11y.waitForApplication(tray.pid());
    ASSERT_TRUE(application) << output(tray);
    const auto alert = a11y.waitFor(*application, AccessibleRole::Alert, u"切換節點"_s);
    ASSERT_TRUE(alert) << a11y.tree(*application).toStdString();
    EXPECT_EQ(a11y.texts(*alert), QStringList{u"切換前會先備份目前的設定。"_s});
    const auto proceed = a11y.find(*alert, AccessibleRole::PushButton, u"備份並切換"_s);
    ASSERT_TRUE(proceed) << a11y.tree(*alert).toStdString();
    EXPECT_TRUE(a11y.press(*proceed));
    EXPECT_TRUE(tray.waitForLine(u"answered 備份並切換"_s)) << output(tray);
}

TEST(DesktopKit, WindowMapsUnderWeston) {
    TraySession session;
    WestonServer weston(session.folders.runtimeDir());
    ASSERT_TRUE(weston.started()) << weston.log().toStdString();
    AccessibilityClient a11y(session.bus.connect(u"screen-reader"_s));
    ASSERT_TRUE(a11y.enable());
    QProcessEnvironment env = session.environment();
    weston.addTo(env);
    RunningProgram tray(bareTray, {u"--report"_s, u"--window"_s}, env);

    EXPECT_TRUE(tray.waitForLine(u"exposed wayland"_s))
        << output(tray) << weston.log().toStdString();
    // Still shown a while later: the compositor answers its frame callbacks.
    EXPECT_TRUE(tray.waitForLine(u"repainted"_s)) << output(tray) << weston.log().toStdString();
    const auto application = a11y.waitForApplication(tray.pid());
    ASSERT_TRUE(application) << output(tray);
    EXPECT_EQ(a11y.texts(*application), QStringList{u"節點與工具管理"_s});
    // The tray item is D-Bus only: it registers under Wayland as well.
    EXPECT_TRUE(session.watcher.waitForRegistration()) << output(tray);
}

TEST(DBusMenuLabel, ReadsMnemonicMarks) {
    const std::pair<QString, QString> cases[] = {
        {u"開啟設定(_O)"_s, u"開啟設定(O)"_s},
        {u"codex__home"_s, u"codex_home"_s},
        {u"a___b"_s, u"a_b"_s},
        {u"end_"_s, u"end"_s},
    };
    for (const auto& [sent, shown] : cases) {
        EXPECT_EQ(plainMenuLabel(sent), shown) << sent.toStdString();
    }
}

}  // namespace
}  // namespace vantor::test
