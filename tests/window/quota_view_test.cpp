#include "window/quota/quota_view.h"
#include "controller/usage_area.h"
#include "engine/switcher_core.h"
#include "service/tarn_service_settings.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "window/kit/app_theme.h"
#include "window/quota/usage_chart.h"
#include "window/tab_fixtures.h"

#include <gtest/gtest.h>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;

struct QuotaTab {
    explicit QuotaTab(ControllerRig& rig)
        : view(rig.service->serviceArea(), rig.service->nodeArea(), rig.service->usageArea()) {
        view.resize(700, 600);
        view.show();
        rig.service->refresh();
        rig.settle();
    }
    ui::QuotaView view;

    QStringList siteButtons() {
        QStringList titles;
        // Restricted to the container of the node buttons; "officialSite", "openUsagePage" and
        // "addressSettings" lie outside it and must not be counted.
        for (QPushButton* b :
             view.findChild<QWidget*>(u"nodeUsageSites"_s)->findChildren<QPushButton*>()) {
            titles.append(b->text());
        }
        return titles;
    }
    bool showsText(const QString& text) {
        for (QLabel* label : view.findChildren<QLabel*>()) {
            // Compares the whole text, not a part. isVisibleTo() asks whether the label would show
            // if the view did, so the answer does not depend on the window's own state.
            if (label->text() == text && label->isVisibleTo(&view)) {
                return true;
            }
        }
        return false;
    }
};

TEST(QuotaView, OnlyUserNodesWithAWebsiteGetAButton) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());  // built-in nodes, the tarn one with a website
    {
        QuotaTab tab(rig);
        EXPECT_TRUE(tab.showsText(u"其他節點"_s));
        EXPECT_TRUE(
            tab.showsText(u"Personal 的方案額度見下方「用量」；其他服務請使用各自的用量網站。"_s));
        EXPECT_TRUE(tab.siteButtons().isEmpty());
    }

    const SwitcherCore core(rig.home.path());
    core.addNode(u"Lab"_s, u"https://lab.example/v1"_s, u"m"_s, u"lab-test-key-01"_s,
                 u"https://lab.example/usage"_s);
    core.addNode(u"Quiet"_s, u"https://quiet.example/v1"_s, u"m"_s, u"quiet-test-key-01"_s, {});
    QuotaTab tab(rig);
    ASSERT_EQ(tab.siteButtons(), QStringList{u"Lab · 用量網站"_s});
    tab.view.findChild<QWidget*>(u"nodeUsageSites"_s)->findChild<QPushButton*>()->click();
    ASSERT_EQ(rig.browser->opened.size(), 1);
    EXPECT_EQ(rig.browser->opened.first(), QUrl(u"https://lab.example/usage"_s));

    // The usage page and the official site go through the controller too.
    tab.view.findChild<QPushButton*>(u"openUsagePage"_s)->click();
    tab.view.findChild<QPushButton*>(u"officialSite"_s)->click();
    ASSERT_EQ(rig.browser->opened.size(), 3);
    EXPECT_EQ(rig.browser->opened.at(1).toString(), TarnServiceSettings().usageWebsite);
    EXPECT_EQ(rig.browser->opened.at(2).toString(), TarnServiceSettings::officialHome());
}

TEST(QuotaView, AnAmpersandInANodeNameIsShownNotTakenAsAShortcut) {
    ControllerRig rig;
    SwitcherCore(rig.home.path())
        .addNode(u"R&D"_s, u"https://rd.example/v1"_s, u"m"_s, u"rd-test-key-01"_s,
                 u"https://rd.example/usage"_s);
    QuotaTab tab(rig);
    auto* site = tab.view.findChild<QWidget*>(u"nodeUsageSites"_s)->findChild<QPushButton*>();
    ASSERT_NE(site, nullptr);
    // "&&" is Qt's way of drawing one "&"; a single one would underline the D.
    EXPECT_EQ(site->text(), u"R&&D · 用量網站"_s);
    // QAbstractButton takes a shortcut from a single "&" in its text: "R&D" would give Alt+D,
    // "R&&D" gives none.
    EXPECT_TRUE(site->shortcut().isEmpty()) << site->shortcut().toString().toStdString();
    // The accessible name is not drawn as a button text, so it keeps the single "&" of the node's
    // name.
    EXPECT_EQ(site->accessibleName(), u"R&D · 用量網站"_s);
}

TEST(QuotaView, UnreadableSettingsShowTheErrorLine) {
    ControllerRig rig;
    // Written before the tab is built, so the first load already fails and the error is there from
    // the start.
    test::writeText(TarnServiceSettings::file(rig.home.path()), u"{ not json"_s);
    QuotaTab tab(rig);
    ASSERT_TRUE(rig.service->serviceArea().serviceSettingsError());
    auto* line = tab.view.findChild<QWidget*>(u"serviceSettingsError"_s);
    EXPECT_TRUE(line->isVisibleTo(&tab.view));
    EXPECT_TRUE(tab.showsText(*rig.service->serviceArea().serviceSettingsError()));

    // A good file makes the line go with the next load.
    QFile::remove(TarnServiceSettings::file(rig.home.path()));
    rig.service->serviceArea().reloadServiceSettings();
    // Checked right after the reload without settling, so both the reload and the view's answer to
    // it have to be synchronous.
    EXPECT_FALSE(line->isVisibleTo(&tab.view));
}

TEST(QuotaView, SettingsSheetTrimsValidatesRestoresAndSaves) {
    ControllerRig rig;
    const QString home = rig.home.path();
    // A stored address other than the default, and a quota endpoint that saving clears.
    const QString custom = TarnServiceSettings::officialHome() + u"usage"_s;
    TarnServiceSettings{custom, TarnServiceSettings::officialHome() + u"quota"_s}.save(home);
    QuotaTab tab(rig);

    // Each opening looks the sheet up anew, so `field` and `save` have to be fetched again as
    // well; pointers from a closed sheet must not be used.
    const auto openSheet = [&] {
        tab.view.findChild<QPushButton*>(u"addressSettings"_s)->click();
        QWidget* sheet = test::openSheet(u"serviceSettingsSheet"_s);
        EXPECT_NE(sheet, nullptr);
        return sheet;
    };

    // "恢復預設" then "取消": the stored address stays.
    QWidget* sheet = openSheet();
    auto* field = sheet->findChild<QLineEdit*>(u"usageWebsite"_s);
    EXPECT_EQ(field->text(), custom);  // taken when shown
    EXPECT_EQ(field->placeholderText(), TarnServiceSettings().usageWebsite);
    EXPECT_EQ(field->accessibleName(), u"官方用量頁網址"_s);
    sheet->findChild<QPushButton*>(u"restoreDefault"_s)->click();
    EXPECT_EQ(field->text(), TarnServiceSettings().usageWebsite);
    sheet->findChild<QPushButton*>(u"cancel"_s)->click();
    test::settleEvents();
    // Read from disk, because "恢復預設" has changed the field alone; writing is left to
    // "backupAndSave".
    EXPECT_EQ(TarnServiceSettings::load(home).usageWebsite, custom);

    // Inner space disables; surrounding space (and a line break) still enables.
    sheet = openSheet();
    field = sheet->findChild<QLineEdit*>(u"usageWebsite"_s);
    auto* save = sheet->findChild<QPushButton*>(u"backupAndSave"_s);
    const QString wanted = TarnServiceSettings::officialHome() + u"me2"_s;
    struct Case {
        const char* name;
        QString text;
        bool enabled;
    };
    for (const Case& c :
         {Case{"inner space", TarnServiceSettings::officialHome() + u"m e"_s, false},
          Case{"empty", QString(), false}, Case{"plain http", u"http://"_s + wanted.mid(8), false},
          Case{"surrounding space", u"  "_s + wanted + u" \n"_s, true}}) {
        field->setText(c.text);
        EXPECT_EQ(save->isEnabled(), c.enabled) << c.name;
    }
    save->click();
    test::settleEvents();
    EXPECT_EQ(test::openSheet(u"serviceSettingsSheet"_s), nullptr);
    rig.settle();
    const TarnServiceSettings saved = TarnServiceSettings::load(home);
    EXPECT_EQ(saved.usageWebsite, wanted);
    EXPECT_EQ(saved.quotaEndpoint, QString());
    // The running service has to know the new address too, without the test asking for a reload.
    EXPECT_EQ(rig.service->serviceArea().serviceSettings().usageWebsite, wanted);
}

// ---- The usage section, over session logs written into the temporary home ----

// Local times the tests can name: a day's noon, and a moment of today that has passed
// whatever the time of the run.
QDateTime noon(int daysAgo) {
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(12, 0));
}
QDateTime earlierToday() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.addSecs(-QTime(0, 0).secsTo(now.time()) / 2);
}
QDateTime tomorrowAt(int hour) {
    return QDateTime(QDate::currentDate().addDays(1), QTime(hour, 0));
}

struct UsageTab : QuotaTab {
    explicit UsageTab(ControllerRig& rig) : QuotaTab(rig), area(rig.service->usageArea()) {}

    void read() {
        area.start();
        ASSERT_TRUE(test::waitUntil([&] { return area.loaded(); }));
        test::settleEvents();
    }
    QLabel* label(const QString& name) { return view.findChild<QLabel*>(name); }
    bool shows(const QString& name) {
        QWidget* widget = view.findChild<QWidget*>(name);
        return widget != nullptr && widget->isVisibleTo(&view);
    }
    QStringList planLines() {
        QStringList lines;
        for (QLabel* line : view.findChildren<QLabel*>(u"planLine"_s)) {
            if (line->isVisibleTo(&view)) {
                lines.append(line->text());
            }
        }
        return lines;
    }
    // Each row of the table as its cells joined by "|".
    QStringList tableRows() {
        auto* table = view.findChild<QTableView*>(u"usageTable"_s);
        QStringList rows;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                cells.append(table->model()->index(row, column).data().toString());
            }
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    UsageArea& area;
};

// As "#rrggbb", so that a failure reads.
QString textColour(QLabel* label) {
    return label->palette().color(QPalette::Active, QPalette::WindowText).name();
}
QString toneColour(ui::Tone tone, const QWidget& widget) {
    return ui::AppTheme::color(tone, widget.palette()).name();
}

TEST(QuotaView, UsageSectionShowsThePlanTheChartAndTheTable) {
    ControllerRig rig;
    const QString home = rig.home.path();
    const QDateTime read = earlierToday();
    test::Rollout(u"conversation-old"_s, noon(10)).turn(noon(10), 100000).write(home);
    test::Rollout(u"conversation-recent"_s, noon(2))
        .turn(noon(2), 1200)
        .line("{ not json")
        .write(home);
    test::Rollout(u"conversation-today"_s, read)
        .turn(read, 3400, test::RateWindow{42, 300, tomorrowAt(3)},
              test::RateWindow{100, 10080, tomorrowAt(9)})
        .write(home);
    test::Rollout(u"conversation-gateway"_s, noon(2), u"gateway"_s).turn(noon(2), 2000).write(home);

    UsageTab tab(rig);
    // Before the first reading: one quiet line, no empty card.
    EXPECT_TRUE(tab.shows(u"usageLoading"_s));
    EXPECT_EQ(tab.label(u"usageLoading"_s)->text(), u"正在讀取使用紀錄…"_s);
    EXPECT_FALSE(tab.shows(u"planCard"_s));
    EXPECT_FALSE(tab.shows(u"usageFigures"_s));
    tab.read();
    EXPECT_FALSE(tab.shows(u"usageLoading"_s));
    EXPECT_TRUE(tab.showsText(u"用量"_s));
    EXPECT_TRUE(tab.showsText(u"ChatGPT 方案額度"_s));
    EXPECT_TRUE(tab.showsText(u"近 30 天 token 用量"_s));

    // The plan card: one line per window, the reached one in orange, then the reading's time.
    ASSERT_EQ(tab.planLines(), (QStringList{u"5 小時：已用 42%，明天 03:00 重置"_s,
                                            u"每週：已達上限，明天 09:00 重置"_s}));
    const QList<QLabel*> lines = tab.view.findChildren<QLabel*>(u"planLine"_s);
    EXPECT_EQ(textColour(lines.at(0)), toneColour(ui::Tone::primary, tab.view));
    EXPECT_EQ(textColour(lines.at(1)), toneColour(ui::Tone::orange, tab.view));
    EXPECT_EQ(tab.label(u"planReadTime"_s)->text(),
              u"紀錄時間：今天 "_s + read.toString(u"HH:mm"_s));
    EXPECT_FALSE(tab.shows(u"noPlanReading"_s));

    // Nodes first, then other services; tokens with a comma every three digits.
    EXPECT_EQ(tab.tableRows(), (QStringList{u"Personal ChatGPT / Codex|3,400|4,600|104,600"_s,
                                            u"其他服務（gateway）|0|2,000|2,000"_s}));
    auto* table = tab.view.findChild<QTableView*>(u"usageTable"_s);
    EXPECT_EQ(table->accessibleName(), u"各節點 token 用量"_s);
    const QStringList headers{u"節點"_s, u"今天"_s, u"近 7 天"_s, u"近 30 天"_s};
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal).toString(),
                  headers.at(column));
    }
    EXPECT_EQ(table->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    // The whole table shows: no row hides behind a scroll bar of its own.
    EXPECT_GE(table->viewport()->height(), table->rowViewportPosition(1) + table->rowHeight(1));

    // The chart states its figures to a screen reader.
    auto* chart = tab.view.findChild<ui::UsageChart*>(u"usageChart"_s);
    EXPECT_EQ(chart->accessibleName(), u"近 30 天 token 用量"_s);
    const auto day = [](int daysAgo) {
        return QDate::currentDate().addDays(-daysAgo).toString(u"M月d日"_s);
    };
    EXPECT_EQ(chart->accessibleDescription(),
              u"Personal ChatGPT / Codex：近 30 天共 104,600 tokens，最多在 "_s + day(10) +
                  u"（100,000 tokens）。\n其他服務（gateway）：近 30 天共 2,000 tokens，最多在 "_s +
                  day(2) + u"（2,000 tokens）。"_s);

    // Pointing at a bar tells that day's figures; the last bar is today's.
    tab.view.ensureWidgetVisible(chart);
    test::settleEvents();
    const QPoint today(chart->width() - 4, chart->height() - 30);
    ASSERT_EQ(chart->dayAt(today), 29);
    QHelpEvent help(QEvent::ToolTip, today, chart->mapToGlobal(today));
    QCoreApplication::sendEvent(chart, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument tip;
    tip.setHtml(QToolTip::text());
    EXPECT_EQ(tip.toPlainText(), day(0) + u"\nPersonal ChatGPT / Codex：3,400\n"_s +
                                     u"其他服務（gateway）：0\n合計：3,400"_s);
    QToolTip::hideText();
    // Left of the bars, on the figures of the axis, there is nothing to tell.
    EXPECT_EQ(chart->dayAt(QPoint(2, chart->height() - 30)), -1);

    EXPECT_EQ(tab.label(u"skippedLines"_s)->text(), u"有 1 行使用紀錄無法讀取，已略過。"_s);
    EXPECT_TRUE(tab.shows(u"skippedLines"_s));
}

TEST(QuotaView, WithoutUsageInThePeriodTheSectionSaysSo) {
    ControllerRig rig;
    // Usage only before the period, and no limits read.
    test::Rollout(u"conversation-long-ago"_s, noon(40)).turn(noon(40), 5000).write(rig.home.path());
    UsageTab tab(rig);
    tab.read();
    EXPECT_TRUE(tab.shows(u"noUsage"_s));
    EXPECT_EQ(tab.label(u"noUsage"_s)->text(), u"近 30 天沒有 Codex 的使用紀錄。"_s);
    EXPECT_FALSE(tab.shows(u"usageFigures"_s));
    EXPECT_TRUE(tab.shows(u"planCard"_s));
    EXPECT_TRUE(tab.planLines().isEmpty());
    EXPECT_FALSE(tab.shows(u"planReadTime"_s));
    EXPECT_TRUE(tab.shows(u"noPlanReading"_s));
    EXPECT_EQ(tab.label(u"noPlanReading"_s)->text(),
              u"還沒有 ChatGPT 方案的額度紀錄。在 Codex 使用 Personal 後就會出現。"_s);
    EXPECT_FALSE(tab.shows(u"skippedLines"_s));
}

TEST(QuotaView, UsageSectionFollowsANewReadingInPlace) {
    ControllerRig rig;
    const QString home = rig.home.path();
    const QDateTime read = earlierToday();
    test::Rollout conversation(u"conversation-today"_s, read);
    conversation.turn(read, 1000, test::RateWindow{100, 300, tomorrowAt(3)});
    conversation.write(home);
    UsageTab tab(rig);
    tab.view.resize(700, 300);  // so that the tab scrolls
    tab.read();
    ASSERT_EQ(tab.planLines(), QStringList{u"5 小時：已達上限，明天 03:00 重置"_s});
    QLabel* line = tab.view.findChild<QLabel*>(u"planLine"_s);
    auto* chart = tab.view.findChild<ui::UsageChart*>(u"usageChart"_s);
    auto* table = tab.view.findChild<QTableView*>(u"usageTable"_s);
    QScrollBar* scroll = tab.view.verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    // Codex goes on: more tokens, and the limit is no longer reached.
    conversation.turn(read.addSecs(1), 234, test::RateWindow{10, 300, tomorrowAt(3)});
    conversation.write(home);
    QSignalSpy changed(&tab.area, &UsageArea::changed);
    tab.area.reread();
    ASSERT_TRUE(test::waitUntil([&] { return !changed.isEmpty(); }));
    test::settleEvents();

    EXPECT_EQ(tab.planLines(), QStringList{u"5 小時：已用 10%，明天 03:00 重置"_s});
    EXPECT_EQ(tab.view.findChild<QLabel*>(u"planLine"_s), line);
    EXPECT_EQ(textColour(line), toneColour(ui::Tone::primary, tab.view));
    EXPECT_EQ(tab.view.findChild<ui::UsageChart*>(u"usageChart"_s), chart);
    EXPECT_EQ(tab.view.findChild<QTableView*>(u"usageTable"_s), table);
    EXPECT_EQ(tab.tableRows(), QStringList{u"Personal ChatGPT / Codex|1,234|1,234|1,234"_s});
    EXPECT_EQ(scroll->value(), scrolled);
}

}  // namespace
}  // namespace vantor
