// The tray item's menu over the real controller (offscreen, so the menu itself is read; the
// program test reads the same menu as a panel does, over D-Bus).
#include "controller/login_start.h"
#include "controller/usage_area.h"
#include "engine/switcher_core.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "window/tray/tray_item.h"

#include "controller/controller_fixtures.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

// Builds the tray item over a service that has already read the prepared home, and turns its menu
// into text that a test can compare in one step.
struct TrayRig {
    explicit TrayRig(const std::function<void(const QString&)>& prepare = {}) {
        // An empty std::function tests false; calling it would throw. The files must be in place
        // before refresh(), or the first menu would show an empty home.
        if (prepare) {
            prepare(controller.home.path());
        }
        controller.service->refresh();
        controller.settle();
        loginStart = std::make_unique<LoginStart>(*controller.service);
        tray = std::make_unique<ui::TrayItem>(*controller.service, *loginStart);
    }

    // Each item as "text|flags": c checkable, x checked, d disabled; "-" a separator.
    QStringList items() {
        QStringList lines;
        for (const QAction* action : tray->menu().actions()) {
            if (action->isSeparator()) {
                lines.append(u"-"_s);
                continue;
            }
            QString flags;
            // The flags have a fixed order and the bar is written even without any: a node in use
            // while an action runs gives "Tarn API|cxd", a plain command "開啟 Codex|".
            flags += action->isCheckable() ? u"c"_s : QString();
            flags += action->isChecked() ? u"x"_s : QString();
            flags += action->isEnabled() ? QString() : u"d"_s;
            lines.append(action->text() + u'|' + flags);
        }
        return lines;
    }

    // Matches the raw action text, so an ampersand has to be given doubled, and Tarn's item has a
    // longer text until its key is set.
    QAction* item(const QString& text) {
        for (QAction* action : tray->menu().actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    QString autostartFile() const {
        return controller.home.path() + u"/.config/autostart/example.institution.vantor.desktop"_s;
    }

    // Members are destroyed in reverse order, so the tray goes first, then the login start, and
    // last the service that both refer to. Keep this order.
    ControllerRig controller;
    std::unique_ptr<LoginStart> loginStart;
    std::unique_ptr<ui::TrayItem> tray;
};

// Leaves a home whose one usable node is the personal one, and in use. The sign-in file comes
// first, since savePersonal works on the home as it stands.
void personalOnly(const QString& home) {
    test::writeFile(home + u"/.codex/auth.json"_s,
                    R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"}})");
    SwitcherCore(home).savePersonal(true);
}

TEST(TrayMenu, ListsTheNodesThenTheApplicationsItems) {
    TrayRig rig([](const QString& home) {
        personalOnly(home);
        SwitcherCore(home).addNode(u"R&D Gateway"_s, u"https://gateway.example.org/v1"_s, u"m"_s,
                                   u"sk-test-tray-1"_s, QString());
    });
    // Qt reads a single & in a menu text as a shortcut mark, so "R&D" must appear as "R&&D" to be
    // drawn correctly. Tarn is listed without a key, but disabled.
    EXPECT_EQ(rig.items(),
              (QStringList{u"Personal ChatGPT / Codex|cx"_s, u"Tarn API（尚未設定 Key）|cd"_s,
                           u"R&&D Gateway|c"_s, u"-"_s, u"開啟 Vantor|"_s, u"開啟 Codex|"_s, u"-"_s,
                           u"登入時啟動|c"_s, u"結束 Vantor|"_s}));

    // A key set and a switch: the menu follows the controller's reading.
    SwitcherCore(rig.controller.home.path()).updateTarnKey(u"tk-test-0123456789"_s, true);
    SwitcherCore(rig.controller.home.path()).switchNode(NodeId::tarn(), true);
    // The two changes went through separate cores, past the service, so it has to read the home
    // again before the menu can follow.
    rig.controller.service->reload();
    EXPECT_EQ(rig.items().mid(0, 3), (QStringList{u"Personal ChatGPT / Codex|c"_s, u"Tarn API|cx"_s,
                                                  u"R&&D Gateway|c"_s}));

    // Nodes are not offered while an action runs.
    QSemaphore release;
    rig.controller.service->action([&release](const Notice&) {
        release.acquire();
        return u"完成"_s;
    });
    // An expectation rather than an assertion: leaving the test here would skip the release and
    // leave the action waiting on a semaphore that is gone.
    EXPECT_EQ(rig.items().mid(0, 3), (QStringList{u"Personal ChatGPT / Codex|cd"_s,
                                                  u"Tarn API|cxd"_s, u"R&&D Gateway|cd"_s}));
    release.release();
    rig.controller.settle();
    EXPECT_TRUE(rig.item(u"Personal ChatGPT / Codex"_s)->isEnabled());
}

TEST(TrayMenu, ChoosingANodeAsksAndSwitchesNothing) {
    TrayRig rig(test::setUpPersonalAndTarn);
    QSignalSpy chosen(rig.tray.get(), &ui::TrayItem::nodeChosen);
    rig.item(u"Tarn API"_s)->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<Node>().id.text(), u"tarn");
    // The mark stays with the node in use until a switch has happened.
    EXPECT_FALSE(rig.item(u"Tarn API"_s)->isChecked());
    EXPECT_TRUE(rig.item(u"Personal ChatGPT / Codex"_s)->isChecked());
    // Gives a wrongly started switch time to finish, so that the check below would notice it.
    rig.controller.settle();
    EXPECT_EQ(rig.controller.service->nodeArea().currentNodeId().text(), u"personal");
}

TEST(TrayMenu, StartAtLoginWritesAndRemovesVantorsOwnEntry) {
    TrayRig rig;
    QAction* login = rig.item(u"登入時啟動"_s);
    login->trigger();
    EXPECT_TRUE(login->isChecked());
    const QByteArray entry = test::readBytes(rig.autostartFile());
    // The line breaks on both sides pin the whole line, so an extra argument after --tray would
    // fail as well.
    EXPECT_TRUE(entry.contains("\nExec=vantor --tray\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nX-Vantor-Autostart=true\n"));
    login->trigger();
    EXPECT_FALSE(login->isChecked());
    EXPECT_FALSE(QFile::exists(rig.autostartFile()));

    // Someone else's file of that name: never changed, and the item says why.
    test::writeFile(rig.autostartFile(), "[Desktop Entry]\nType=Application\nExec=other\n");
    // The file changed behind LoginStart's back, so it must look again before the menu item can
    // follow.
    rig.loginStart->reread();
    EXPECT_FALSE(login->isEnabled());
    EXPECT_FALSE(login->isChecked());
    EXPECT_EQ(login->toolTip(),
              u"登入時啟動的設定檔不是 Vantor 建立的，未變更："_s + rig.autostartFile());
    EXPECT_EQ(test::readBytes(rig.autostartFile()),
              "[Desktop Entry]\nType=Application\nExec=other\n");
}

TEST(TrayMenu, AFailedWriteRaisesTheFailureAlertWithTheSystemText) {
    TrayRig rig;
    // A file where the autostart folder belongs: no one, root included, can write below it.
    test::writeFile(rig.controller.home.path() + u"/.config/autostart"_s, "x");
    QAction* login = rig.item(u"登入時啟動"_s);
    login->trigger();
    EXPECT_FALSE(login->isChecked());
    // Has to stop the test when empty, because the next line dereferences the optional.
    ASSERT_TRUE(rig.controller.service->error());
    EXPECT_TRUE(rig.controller.service->error()->contains(u"/.config/autostart"_s))
        << rig.controller.service->error()->toStdString();
}

TEST(TrayMenu, TheTooltipAddsThePlansLimitOnceTheLogsAreRead) {
    const QDateTime now = QDateTime::currentDateTime();
    // Earlier today, whatever the time of the run.
    const QDateTime read = now.addSecs(-QTime(0, 0).secsTo(now.time()) / 2);
    const QDateTime tomorrow9(QDate::currentDate().addDays(1), QTime(9, 0));
    using Window = std::optional<test::RateWindow>;
    struct Case {
        const char* name;
        Window primary;
        Window secondary;
        QString second;  ///< the tooltip's second line; empty for none
    };
    // The windows are given in minutes: 300 is the 5-hour one, 10080 (7 × 24 × 60) the weekly one.
    // 42.7 shows as 42%, cut off rather than rounded. A window at 100 replaces both figures with
    // its reset time, and one whose reset has passed, here by a second, adds no line.
    for (const Case& c : {
             Case{"no reading", {}, {}, {}},
             Case{"both windows in use", test::RateWindow{42.7, 300, tomorrow9},
                  test::RateWindow{10, 10080, tomorrow9.addDays(3)},
                  u"ChatGPT 方案：5 小時 42% · 每週 10%"_s},
             Case{"the weekly limit reached", test::RateWindow{30, 300, now.addSecs(3600)},
                  test::RateWindow{100, 10080, tomorrow9},
                  u"ChatGPT 方案：已達上限，明天 09:00 重置"_s},
             Case{"every window reset since", test::RateWindow{100, 300, now.addSecs(-1)}, {}, {}},
         }) {
        // A new home and tray for each case, so no reading carries over. The lambda may capture by
        // reference because it runs inside the constructor.
        TrayRig rig([&](const QString& home) {
            personalOnly(home);
            test::Rollout(u"conversation"_s, read)
                .turn(read, 500, c.primary, c.secondary)
                .write(home);
        });
        const QString first = u"Vantor：Personal ChatGPT / Codex"_s;
        EXPECT_EQ(rig.tray->toolTip(), first) << c.name;  // before the first reading
        UsageArea& usage = rig.controller.service->usageArea();
        usage.start();
        // The logs are read in the background, so the tooltip gains its second line only once
        // loaded() is true; stopping here keeps a timeout from looking like a wrong text.
        ASSERT_TRUE(waitUntil([&] { return usage.loaded(); })) << c.name;
        EXPECT_EQ(rig.tray->toolTip(), c.second.isEmpty() ? first : first + u'\n' + c.second)
            << c.name;
    }
}

}  // namespace
}  // namespace vantor
