/*
 * Puts a quota view on the areas of a service and checks its website buttons, its error line for
 * unreadable settings and the sheet that edits the usage address. Nodes and settings are written
 * to the temporary home first; QuotaTab then refreshes the service, so the view shows what is on
 * disk. Clicks are judged by their effects: the addresses the rig's browser recorded, the settings
 * loaded back from the home and the service's own copy of them.
 */
#include "window/quota/quota_view.h"
#include "engine/switcher_core.h"
#include "service/tarn_service_settings.h"
#include "support/file_builders.h"
#include "window/tab_fixtures.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;

// The view works on areas owned by the rig's service, so the rig must outlive it; the tests
// declare the rig first. The constructor does the one refresh, so what the view should show has to
// be written to the home before.
struct QuotaTab {
    explicit QuotaTab(ControllerRig& rig)
        : view(rig.service->serviceArea(), rig.service->nodeArea()) {
        view.resize(700, 600);
        view.show();
        // The view is already built and shown at this point, so it has to take up the loaded data
        // as an update.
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
        // Scoped so that this view is gone before nodes are added; the second view starts from the
        // changed home.
        QuotaTab tab(rig);
        EXPECT_TRUE(tab.showsText(u"其他節點"_s));
        EXPECT_TRUE(
            tab.showsText(u"Personal 用量請在 Codex 查看；其他服務請使用各自的用量網站。"_s));
        EXPECT_TRUE(tab.siteButtons().isEmpty());
    }

    // Adds the nodes through the engine and past the running service, which learns of them by the
    // refresh in the next QuotaTab.
    const SwitcherCore core(rig.home.path());
    core.addNode(u"Lab"_s, u"https://lab.example/v1"_s, u"m"_s, u"lab-test-key-01"_s,
                 u"https://lab.example/usage"_s);
    // Without a website, so of the two added nodes only "Lab" may get a button.
    core.addNode(u"Quiet"_s, u"https://quiet.example/v1"_s, u"m"_s, u"quiet-test-key-01"_s, {});
    QuotaTab tab(rig);
    // An assertion, since the next line clicks the first button without a null check.
    ASSERT_EQ(tab.siteButtons(), QStringList{u"Lab · 用量網站"_s});
    tab.view.findChild<QWidget*>(u"nodeUsageSites"_s)->findChild<QPushButton*>()->click();
    ASSERT_EQ(rig.browser->opened.size(), 1);
    EXPECT_EQ(rig.browser->opened.first(), QUrl(u"https://lab.example/usage"_s));

    // The usage page and the official site go through the controller too.
    tab.view.findChild<QPushButton*>(u"openUsagePage"_s)->click();
    tab.view.findChild<QPushButton*>(u"officialSite"_s)->click();
    ASSERT_EQ(rig.browser->opened.size(), 3);
    // The browser records in the order of the clicks: index 0 is the "Lab" button above, 1 the
    // usage page, 2 the official site.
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

}  // namespace
}  // namespace vantor
