// The conversations tab over the real controller and a prepared history: the list, the node
// filter and the search, 繼續對話 with and without a switch, and why it is disabled.
#include "window/conversations/conversations_view.h"
#include "controller/conversation_area.h"
#include "controller/usage_area.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "window/conversations/conversation_list_model.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::waitUntil;
using test::WindowRig;

// The number is padded with zeros to twelve decimal digits, which gives the 8-4-4-4-12 shape of a
// UUID: id(3) ends in -000000000003 and id(12) in -000000000012. The same number gives the same
// id, so a test can compare against id(1) without keeping the string.
QString id(int n) {
    return u"01a2896f-0000-7000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

// Personal (in use) and Tarn saved; conversations on Personal (1, in ~/src/vantor), on Tarn
// (2), on a service of no node (3) and archived on Personal (4), newest first.
void prepareHistory(const QString& home) {
    test::setUpPersonalAndTarn(home);
    // Conversation 1's folder is made on disk. The /srv/tarn of conversation 2 is merely named in
    // its record.
    QDir().mkpath(home + u"/src/vantor"_s);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Times count back from one shared now, so the gaps are exactly 60 seconds per minute given:
    // at(1) is the newest and at(4) the oldest. That fixes the order the list has to show.
    const auto at = [&](int minutes) { return now.addSecs(-60 * minutes); };
    test::Rollout(id(1), at(1))
        .meta(u"cwd"_s, QString(home + u"/src/vantor"_s))
        .said(at(1), u"Fix the Build on Debian"_s)
        .turn(at(1), 1234567)
        .write(home);
    test::Rollout(id(2), at(2), u"custom"_s)
        .meta(u"cwd"_s, u"/srv/tarn"_s)
        .said(at(2), u"整理圖片 API 的文件"_s)
        .turn(at(2), 500)
        .write(home);
    test::Rollout(id(3), at(3), u"lab-proxy"_s).turn(at(3), 20).write(home);
    test::Rollout(id(4), at(4)).said(at(4), u"Old work"_s).turn(at(4), 30).writeArchived(home);
}

// Brings the tab forward by its shortcut and keeps pointers to the widgets the tests use. The rig
// is held by reference and the widgets belong to its window, so the rig has to be declared first
// and outlive this object.
struct ConversationsTab {
    explicit ConversationsTab(WindowRig& windowRig) : rig(windowRig) {
        QTest::keyClick(rig.window.get(), Qt::Key_5, Qt::ControlModifier);
        EXPECT_EQ(rig.window->tabs()->currentIndex(), 4);
        EXPECT_EQ(rig.window->tabs()->tabText(4), u"對話"_s);
        view = rig.find<ui::ConversationsView>(u"conversationsView"_s);
        EXPECT_NE(view, nullptr);
        list = rig.find<QListView>(u"conversationList"_s);
        resume = rig.find<QPushButton>(u"resumeConversation"_s);
    }

    // Titles come from the list's model in row order, so rows scrolled out of sight count too, and
    // a filter shows up here as missing rows.
    QStringList shownTitles() const {
        QStringList titles;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            titles.append(list->model()->index(row, 0).data().toString());
        }
        return titles;
    }
    // Picks the first row with this title, as a click would make it current. When no row matches,
    // the failure is recorded but the test goes on with the earlier selection, so later failures
    // may just follow from this one.
    void select(const QString& title) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == title) {
                list->setCurrentIndex(index);
                return;
            }
        }
        ADD_FAILURE() << "not shown: " << title.toStdString();
    }

    WindowRig& rig;
    ui::ConversationsView* view = nullptr;
    QListView* list = nullptr;
    QPushButton* resume = nullptr;
};

TEST(ConversationsView, ListsFiltersAndSearchesTheConversations) {
    WindowRig rig(prepareHistory);
    ConversationsTab tab(rig);
    // Before the first reading, and after it.
    EXPECT_TRUE(
        waitUntil([&] { return rig.find<QLabel>(u"conversationsLoading"_s)->isVisible(); }));
    EXPECT_EQ(rig.find<QLabel>(u"conversationsLoading"_s)->text(), u"正在讀取對話紀錄…"_s);
    // Reading the history starts here. Up to this call the tab stays on its loading label, which
    // is what lets the test see both states in turn.
    rig.service().usageArea().start();
    ASSERT_TRUE(waitUntil([&] { return tab.list->isVisible(); }));
    EXPECT_EQ(tab.shownTitles(),
              (QStringList{u"Fix the Build on Debian"_s, u"整理圖片 API 的文件"_s,
                           u"（沒有文字的對話）"_s, u"Old work"_s}));
    const QModelIndex first = tab.list->model()->index(0, 0);
    // The home folder is shortened to ~, and only the beginning is compared: whatever follows 今天
    // is left open.
    EXPECT_TRUE(first.data(ui::ConversationListModel::SecondaryRole)
                    .toString()
                    .startsWith(u"Personal ChatGPT / Codex · ~/src/vantor · 今天 "_s));
    EXPECT_EQ(first.data(ui::ConversationListModel::TokensRole).toString(), u"1,234,567 token"_s);
    EXPECT_TRUE(first.data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(u"Fix the Build on Debian，Personal ChatGPT / Codex · "_s));
    // Row 3 is the oldest conversation, the archived one; a screen reader hears that state at the
    // end of its text.
    EXPECT_TRUE(tab.list->model()
                    ->index(3, 0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(u"，已封存"_s));

    auto* filter = rig.find<QComboBox>(u"conversationNodeFilter"_s);
    QStringList filters;
    for (int i = 0; i < filter->count(); ++i) {
        filters.append(filter->itemText(i));
    }
    EXPECT_EQ(filters, (QStringList{u"全部節點"_s, u"Personal ChatGPT / Codex"_s, u"Tarn API"_s,
                                    u"其他服務"_s}));
    // Index 2 is Tarn API and index 3 其他服務, in the order checked above. Going back to 0 afterwards
    // matters, because the searches below expect to run over the conversations of every node.
    filter->setCurrentIndex(2);
    EXPECT_EQ(tab.shownTitles(), QStringList{u"整理圖片 API 的文件"_s});
    filter->setCurrentIndex(3);
    EXPECT_EQ(tab.shownTitles(), QStringList{u"（沒有文字的對話）"_s});
    filter->setCurrentIndex(0);

    // The search follows each keystroke, in title and folder, whatever the case.
    auto* search = rig.find<QLineEdit>(u"conversationSearch"_s);
    EXPECT_EQ(search->placeholderText(), u"搜尋對話"_s);
    QTest::keyClicks(search, u"BUILD"_s);
    EXPECT_EQ(tab.shownTitles(), QStringList{u"Fix the Build on Debian"_s});
    search->clear();
    // Only the folder /srv/tarn can match here, since the title has no such text. The box was
    // cleared first because keyClicks adds to what is already there.
    QTest::keyClicks(search, u"/srv/TARN"_s);
    EXPECT_EQ(tab.shownTitles(), QStringList{u"整理圖片 API 的文件"_s});
    // The box now holds /srv/TARNx, which matches nothing, so the empty list gives way to the
    // noConversations label.
    QTest::keyClicks(search, u"x"_s);
    EXPECT_TRUE(tab.shownTitles().isEmpty());
    EXPECT_TRUE(rig.find<QLabel>(u"noConversations"_s)->isVisible());
    search->clear();

    // A conversation that Codex starts meanwhile appears, and the selection stays.
    tab.select(u"整理圖片 API 的文件"_s);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The file is written straight into the history folder and no reload is asked for; the view
    // has to pick it up by itself, hence the explicit limit on the wait.
    test::Rollout(id(5), now)
        .said(now, u"A new one"_s)
        .turn(now, 5)
        .write(rig.controller.home.path());
    ASSERT_TRUE(waitUntil([&] { return tab.shownTitles().size() == 5; }, 10000));
    EXPECT_EQ(tab.shownTitles().first(), u"A new one"_s);
    // The new conversation takes row 0 and pushes the selected one from row 1 to row 2. The
    // selection therefore has to follow the conversation and not the row number.
    EXPECT_EQ(tab.list->currentIndex().data().toString(), u"整理圖片 API 的文件"_s);
}

TEST(ConversationsView, ResumeOpensTheTerminalOrAsksForTheSwitchFirst) {
    WindowRig rig(prepareHistory);
    ConversationsTab tab(rig);
    rig.service().usageArea().start();
    ASSERT_TRUE(waitUntil([&] { return tab.list->isVisible(); }));

    // Disabled, with the reason as tooltip.
    EXPECT_FALSE(tab.resume->isEnabled());  // nothing selected
    tab.select(u"（沒有文字的對話）"_s);
    EXPECT_FALSE(tab.resume->isEnabled());
    EXPECT_EQ(tab.resume->toolTip(), u"這個對話使用的服務「lab-proxy」不在任何節點中。"_s);
    tab.select(u"Old work"_s);
    EXPECT_FALSE(tab.resume->isEnabled());
    EXPECT_EQ(tab.resume->toolTip(), u"已封存的對話需先在 Codex 取消封存。"_s);
    // The program's presence is changed before the selection, because it is the selection that
    // brings the button and its tooltip up to date.
    rig.controller.terminal->present = false;
    tab.select(u"Fix the Build on Debian"_s);
    EXPECT_FALSE(tab.resume->isEnabled());
    EXPECT_EQ(tab.resume->toolTip(), u"找不到終端機或 Codex 命令列程式（codex）。"_s);
    rig.controller.terminal->present = true;
    // Conversation 1 is already current, and choosing it again would change nothing. The detour
    // over Tarn's conversation makes a real change of selection, after which the button reflects
    // the terminal being back.
    tab.select(u"整理圖片 API 的文件"_s);
    tab.select(u"Fix the Build on Debian"_s);
    EXPECT_TRUE(tab.resume->isEnabled());
    EXPECT_TRUE(tab.resume->toolTip().isEmpty());

    // Personal is live: Enter opens the terminal in the conversation's folder.
    QTest::keyClick(tab.list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rig.controller.terminal->resumed.size() == 1; }));
    EXPECT_EQ(rig.controller.terminal->resumed.first().id, id(1));
    // The folder handed to the terminal is the full path under the rig's home, not the shortened ~
    // form that the list shows.
    EXPECT_EQ(rig.controller.terminal->resumed.first().folder,
              rig.controller.home / u"src/vantor"_s);
    EXPECT_TRUE(waitUntil([&] {
        return rig.service().log().endsWith(u"已在終端機繼續對話：Fix the Build on Debian"_s);
    }));

    // Tarn's conversation: the node tab's confirmation, with one more paragraph; 取消 changes
    // nothing and opens nothing.
    tab.select(u"整理圖片 API 的文件"_s);
    QTest::mouseClick(tab.resume, Qt::LeftButton);
    QMessageBox* confirm = rig.waitForAlert(u"switchConfirmation"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->text().contains(u"再切換至 Tarn API。"_s))
        << confirm->text().toStdString();
    EXPECT_TRUE(confirm->text().contains(u"切換後會在終端機繼續這個對話。"_s));
    QTest::mouseClick(WindowRig::button(confirm, u"取消"_s), Qt::LeftButton);
    // That nothing happened is checked after settling, not straight after the click, when a
    // wrongly started switch might not have shown yet.
    rig.controller.settle();
    EXPECT_EQ(rig.service().nodeArea().currentNodeId().text(), u"personal"_s);
    // The one entry is still the Enter key's from above.
    EXPECT_EQ(rig.controller.terminal->resumed.size(), 1);

    // Confirmed: switched, then the terminal opens; the notice says both.
    QTest::mouseClick(tab.resume, Qt::LeftButton);
    confirm = rig.waitForAlert(u"switchConfirmation"_s);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(WindowRig::button(confirm, u"備份並切換"_s), Qt::LeftButton);
    // The second entry is this conversation's, after the one from Enter. Waiting for it first also
    // makes the last() below refer to the new entry.
    ASSERT_TRUE(waitUntil([&] { return rig.controller.terminal->resumed.size() == 2; }));
    rig.controller.settle();
    EXPECT_EQ(rig.service().nodeArea().currentNodeId().text(), u"tarn"_s);
    EXPECT_EQ(rig.controller.terminal->resumed.last().id, id(2));
    EXPECT_EQ(rig.find(u"switchNotice"_s)->accessibleName(),
              u"切換完成\n已切換到 Tarn API，並在終端機繼續對話。"_s);
}

}  // namespace
}  // namespace vantor
