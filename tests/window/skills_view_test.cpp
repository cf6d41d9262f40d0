/*
 * Drives the skills tab over the rig's service and a temporary home, checking its rows, the
 * shipped skill's status line and the confirmations before an install, update or repair. Skills
 * meant to be found at the start go onto disk first, because SkillsTab refreshes the service in
 * its constructor. From there a test triggers a step, finds the alert by object name, answers it
 * by button text, and waits with settle() or for actionFinished before reading the outcome.
 * pendingUpdate() and confirmSource() hold the choice while its alert is open and are empty after
 * either answer.
 */
#include "window/skills/skills_view.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"
#include "platform/desktop/gui_clipboard.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "window/skills/github_skill_view.h"
#include "window/skills/skill_install_status.h"
#include "window/tab_fixtures.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;

QString skillsFolder(const test::TempHome& home) {
    return home / u".agents/skills"_s;
}

// Names come back in the order findChildren meets the rows, so comparing the whole list checks the
// order and the absence of further rows as well as the names.
QStringList otherSkillNames(ui::SkillsView& view) {
    QStringList names;
    for (QWidget* row : view.findChildren<QWidget*>(u"skillRow"_s)) {
        names.append(row->accessibleName());
    }
    return names;
}

// The view is bound to the areas of the service the rig holds at this moment. A test that replaces
// rig.service has to do so before building the tab, and the rig has to be declared first so that
// it outlives the view.
struct SkillsTab {
    explicit SkillsTab(ControllerRig& rig)
        : view(rig.service->skillArea(), rig.service->serviceArea()) {
        view.resize(700, 600);
        view.show();
        // The view already exists when the refresh starts, and settle() lets the reading finish,
        // so a test may look at rows and status right after construction.
        rig.service->refresh();
        rig.settle();
    }
    ui::SkillsView view;

    // Gives null for an unknown object name, so a renamed button has to be renamed here too.
    QPushButton* button(const QString& name) { return view.findChild<QPushButton*>(name); }
    ui::SkillInstallStatus* status() { return view.findChild<ui::SkillInstallStatus*>(); }
};

TEST(SkillsView, ShippedSkillAbsentOtherSkillsListed) {
    ControllerRig rig;
    test::writeSkillFolder(skillsFolder(rig.home) + u"/notes"_s, u"notes"_s);
    // Installed by Vantor from a local folder, so it is managed.
    QTemporaryDir source;
    // The source folder lives until the end of the test, so it is still there when the update runs
    // below.
    test::writeSkillFolder(source.path() + u"/pdf"_s, u"pdf"_s);
    // A separate core does the install, so the tab learns of it through the files in the home.
    SwitcherCore(rig.home.path())
        .installSkill({u"local"_s, source.path() + u"/pdf"_s, {}, {}}, std::nullopt, false);

    SkillsTab tab(rig);
    EXPECT_EQ(tab.status()->text(), u"尚未安裝"_s);
    EXPECT_EQ(tab.status()->symbol(), u"circle.dashed");
    EXPECT_FALSE(tab.button(u"copyTarnPrompt"_s)->isEnabled());
    EXPECT_EQ(otherSkillNames(tab.view), (QStringList{u"notes"_s, u"pdf"_s}));

    // The unmanaged skill says so and offers nothing; the managed one offers "更新".
    for (QWidget* row : tab.view.findChildren<QWidget*>(u"skillRow"_s)) {
        // Both checks are two-sided: "pdf" must have the update button and no manual label,
        // "notes" the label and no button.
        const bool managed = row->accessibleName() == u"pdf";
        EXPECT_EQ(row->findChild<QPushButton*>(u"updateSkill"_s) != nullptr, managed);
        QLabel* manual = row->findChild<QLabel*>(u"manuallyInstalled"_s);
        EXPECT_EQ(manual != nullptr, !managed);
        if (manual) {
            EXPECT_EQ(manual->text(), u"手動安裝"_s);
        }
    }

    // The update confirmation names the skill; "取消" forgets it.
    tab.view.findChild<QPushButton*>(u"updateSkill"_s)->click();
    // click() has returned with the alert still open, which is why it can be looked up and
    // answered from here. A confirmation that blocked inside click() would hang the test.
    QMessageBox* alert = test::openAlertNamed(&tab.view, u"confirmUpdate"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(test::alertText(alert).contains(u"備份並更新 Skill？"_s));
    EXPECT_TRUE(test::alertText(alert).contains(
        u"更新 pdf 前會先備份；若本機內容已變更，將保留原檔並停止更新。"_s))
        << alert->text().toStdString();
    ASSERT_TRUE(tab.view.pendingUpdate());
    test::answerAlert(alert, u"取消"_s);
    EXPECT_FALSE(tab.view.pendingUpdate());
    EXPECT_FALSE(rig.service->busy());

    // Confirmed, the update runs (nothing changed, so the engine reports an update all the same).
    tab.view.findChild<QPushButton*>(u"updateSkill"_s)->click();
    alert = test::openAlertNamed(&tab.view, u"confirmUpdate"_s);
    ASSERT_NE(alert, nullptr);
    // Empty means that no action has finished yet, which a plain bool could not tell from a failed
    // one. The connection is made before the answer so that the signal cannot be missed.
    std::optional<bool> outcome;
    QObject::connect(rig.service.get(), &SwitcherService::actionFinished,
                     [&outcome](bool ok) { outcome = ok; });
    test::answerAlert(alert, u"更新"_s);
    EXPECT_FALSE(tab.view.pendingUpdate());
    EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome.value_or(false)) << rig.service->log().toStdString();
}

TEST(SkillsView, ShippedSkillNeverListedAndPromptGoesToTheClipboard) {
    // The real clipboard of the (offscreen) desktop instead of the recording one.
    ControllerRig rig;
    SwitcherService::Platform platform{rig.running,
                                       {rig.browser, rig.codex, rig.files,
                                        std::make_shared<platform::GuiClipboard>(), rig.terminal},
                                       [] { return platform::shippedSkillFolder(); }};
    rig.service = std::make_unique<SwitcherService>(platform, rig.home.path());
    // Written by hand, yet it counts as the shipped skill: the status reads as installed and the
    // folder gets no row.
    test::writeSkillFolder(skillsFolder(rig.home) + u"/tarn-llm-api"_s, u"tarn-llm-api"_s);
    test::writeSkillFolder(skillsFolder(rig.home) + u"/notes"_s, u"notes"_s);

    SkillsTab tab(rig);
    EXPECT_EQ(otherSkillNames(tab.view), QStringList{u"notes"_s});
    EXPECT_EQ(tab.status()->text(), u"已安裝"_s);
    EXPECT_EQ(tab.status()->symbol(), u"checkmark.circle.fill");
    QPushButton* copy = tab.button(u"copyTarnPrompt"_s);
    // A disabled button ignores click(), so stopping here shows the real cause instead of an empty
    // clipboard.
    ASSERT_TRUE(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SkillArea::tarnPrompt());
    EXPECT_EQ(rig.service->log(), u"已複製使用提示，請貼到 Codex 並描述你的工作。");
}

TEST(SkillsView, StatusLineFollowsTheShippedSkillInstallation) {
    ControllerRig rig;
    SkillsTab tab(rig);
    EXPECT_EQ(tab.status()->text(), u"尚未安裝"_s);

    tab.button(u"installTarnSkill"_s)->click();
    QMessageBox* alert = test::openAlertNamed(&tab.view, u"confirmTarnInstall"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(test::alertText(alert).contains(
        u"將安裝本程式內建的 Tarn API Skill，並先備份現有版本。"_s));
    test::answerAlert(alert, u"備份並安裝"_s);
    // Read before settle(), while the installation still counts as running; afterwards the final
    // text would have replaced it.
    EXPECT_EQ(tab.status()->text(), u"正在安裝／更新…"_s);
    EXPECT_EQ(tab.status()->symbol(), QString());
    rig.settle();
    // This text reports the run that has just ended. A skill merely found on disk reads "已安裝"
    // instead, as in the test above.
    EXPECT_EQ(tab.status()->text(), u"安裝完成"_s) << rig.service->log().toStdString();
    EXPECT_EQ(tab.status()->symbol(), u"checkmark.circle.fill");
    EXPECT_TRUE(tab.button(u"copyTarnPrompt"_s)->isEnabled());

    // The repair asks first; "取消" runs nothing.
    tab.view.findChild<QPushButton*>(u"repairTarnSkill"_s)->click();
    alert = test::openAlertNamed(&tab.view, u"confirmTarnRepair"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(test::alertText(alert).contains(u"修復 Tarn API Skill？"_s));
    test::answerAlert(alert, u"取消"_s);
    EXPECT_FALSE(rig.service->busy());
    EXPECT_EQ(tab.status()->text(), u"安裝完成"_s);
}

TEST(SkillsView, FailedShippedInstallationAsksToReadTheLog) {
    ControllerRig rig;
    // The skills folder behind a link: the engine refuses to write there.
    test::makeFolder(rig.home / u"elsewhere"_s);
    // The link is .agents itself, so .agents/skills would end up inside "elsewhere". It has to
    // exist before the install is confirmed.
    test::makeSymlink(rig.home / u"elsewhere"_s, rig.home / u".agents"_s);
    SkillsTab tab(rig);
    tab.button(u"installTarnSkill"_s)->click();
    test::answerAlert(test::openAlertNamed(&tab.view, u"confirmTarnInstall"_s), u"備份並安裝"_s);
    rig.settle();
    EXPECT_EQ(tab.status()->text(), u"未完成，請查看執行紀錄"_s);
    EXPECT_EQ(tab.status()->symbol(), u"exclamationmark.circle.fill");
}

TEST(SkillsView, FolderChoiceIsConfirmedAndInstalled) {
    ControllerRig rig;
    SkillsTab tab(rig);
    // The chooser below captures this by reference, so assigning it decides what the next
    // chooseFolder() gets; empty stands for a cancelled dialog.
    std::optional<QString> answer;
    QStringList messages;
    tab.view.folderChooser = [&](QWidget*, const QString& message, ui::FolderChosen done) {
        messages.append(message);
        // Called at once, without a real dialog, so the confirmation can be looked for as soon as
        // chooseFolder() returns.
        done(answer);
    };

    // Cancelled chooser: no confirmation.
    tab.view.chooseFolder();
    EXPECT_EQ(messages, QStringList{u"選擇含 SKILL.md 的 Skill 資料夾"_s});
    EXPECT_EQ(test::openAlertNamed(&tab.view, u"confirmInstall"_s), nullptr);
    EXPECT_FALSE(tab.view.confirmSource());

    // A first folder, then "取消": the choice is forgotten.
    QTemporaryDir sources;
    const QString first = sources.path() + u"/first"_s;
    const QString second = sources.path() + u"/second"_s;
    test::writeSkillFolder(first, u"first"_s);
    test::writeSkillFolder(second, u"second"_s);
    answer = first;
    tab.view.chooseFolder();
    QMessageBox* alert = test::openAlertNamed(&tab.view, u"confirmInstall"_s);
    ASSERT_NE(alert, nullptr);
    test::answerAlert(alert, u"取消"_s);
    EXPECT_FALSE(tab.view.confirmSource());

    // Another folder is proposed on its own line, and installing it works end to end.
    answer = second;
    tab.view.chooseFolder();
    alert = test::openAlertNamed(&tab.view, u"confirmInstall"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(
        test::alertText(alert).contains(u"來源："_s + second + u"\n請確認來源可信，再進行安裝。"_s))
        << test::alertText(alert).toStdString();
    ASSERT_TRUE(tab.view.confirmSource());
    EXPECT_EQ(*tab.view.confirmSource(), (SkillSource{u"local"_s, second, {}, {}}));
    test::answerAlert(alert, u"安裝"_s);
    EXPECT_FALSE(tab.view.confirmSource());
    rig.settle();
    EXPECT_TRUE(test::exists(skillsFolder(rig.home) + u"/second/SKILL.md"_s))
        << rig.service->log().toStdString();
    EXPECT_FALSE(test::exists(skillsFolder(rig.home) + u"/first"_s));
    // The new row appears without a refresh by the test: the finished install has to update the
    // list itself.
    EXPECT_EQ(otherSkillNames(tab.view), QStringList{u"second"_s});
    EXPECT_FALSE(rig.service->error());
}

TEST(SkillsView, GitHubSheetEnablesOnAnyTextAndHandsItOver) {
    ControllerRig rig;
    SkillsTab tab(rig);
    tab.view.showGitHub();
    QWidget* sheet = test::openSheet(u"githubSkillSheet"_s);
    ASSERT_NE(sheet, nullptr);
    auto* repo = sheet->findChild<QLineEdit*>(u"githubRepo"_s);
    auto* download = sheet->findChild<QPushButton*>(u"downloadAndInstall"_s);
    EXPECT_EQ(repo->text(), ui::GitHubSkillView::proposedRepository());
    EXPECT_EQ(repo->accessibleName(), u"Repo URL"_s);
    EXPECT_TRUE(download->isEnabled());
    repo->clear();
    EXPECT_FALSE(download->isEnabled());
    // Three spaces are enough to enable the button, so the sheet tests for empty text alone and
    // leaves judging the address to the engine.
    repo->setText(u"   "_s);
    EXPECT_TRUE(download->isEnabled());

    // An address the engine refuses before any clone: the sheet closes and the engine answers.
    repo->setText(u"https://example.invalid/owner/repo"_s);
    std::optional<bool> outcome;
    QObject::connect(rig.service.get(), &SwitcherService::actionFinished,
                     [&outcome](bool ok) { outcome = ok; });
    download->click();
    test::settleEvents();
    EXPECT_EQ(test::openSheet(u"githubSkillSheet"_s), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    // The default is true here, so a run that never finishes fails this check too.
    EXPECT_FALSE(outcome.value_or(true));
    EXPECT_TRUE(rig.service->error());
}

}  // namespace
}  // namespace vantor
