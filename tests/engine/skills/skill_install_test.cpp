/*
 * Drives installs and updates of a skill from a local folder and checks both the returned text and
 * the state of the test home. Each test starts from a small source skill "pdf" in the scratch
 * folder and reaches the engine through install() and update(), or directly when it needs unusual
 * arguments. Tests of refusals compare treeState of the home before and after, so that a stray
 * backup, receipt or half-made copy shows up as a difference. The messages are compared as exact
 * text, so rewording one in the engine means changing it here too.
 */
#include "base/file_system.h"
#include "engine/switcher_core.h"
#include "github_host.h"
#include "skill_fixtures.h"
#include "support/file_builders.h"

#include <sys/stat.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using test::SkillTest;

// Stands between the revision and the backup's path in a success message. It starts with the line
// break that ends the revision's line.
const QString kReopen =
    QStringLiteral("\n若 Codex 尚未顯示此 Skill，請重新開啟 Codex。\n已驗證備份：");

class SkillInstall : public SkillTest {
protected:
    // These initialisers may use scratch and home because the base class is constructed first.
    // local reads source, so it has to stay declared after it.
    QString source = scratch / QStringLiteral("sources/pdf");
    QString dest = home / QStringLiteral(".agents/skills/pdf");
    QString receiptFile = home / QStringLiteral(".vantor/skill-receipts/pdf.json");
    SkillSource local{QStringLiteral("local"), source, {}, {}};

    // The source holds a plain file, an executable one and an empty folder, because the install
    // treats their modes differently and must not drop the empty folder.
    void SetUp() override {
        test::writeSkill(source, QStringLiteral("pdf"));
        test::writeText(source + QStringLiteral("/scripts/convert.sh"),
                        QStringLiteral("#!/bin/sh\n"));
        ::chmod(QFile::encodeName(source + QStringLiteral("/scripts/convert.sh")).constData(),
                0755);
        test::makeFolder(source + QStringLiteral("/templates"));
    }
    // Without a name the engine treats the call as a new install and refuses an existing skill.
    // With a name it works on the installed skill of that name, and a final true asks for a
    // repair.
    QString install() const { return core().installSkill(local, std::nullopt, false); }
    // Builds by hand the item that the listing would give for a skill this engine installed:
    // marked as managed, with the source's location.
    QString update() const {
        return core().updateSkill(SkillItem{QStringLiteral("pdf"), dest, true, source});
    }
    std::optional<QString> updateFailure() const {
        return test::skillFailureOf([&] { update(); });
    }
};

TEST_F(SkillInstall, NewInstallWritesSkillReceiptAndBackup) {
    const QString message = install();
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("已安裝 Skill：pdf\n來源版本：本機來源") + kReopen))
        << message.toStdString();
    // Has to be an ASSERT, since first() below needs a list that is not empty.
    ASSERT_EQ(backupFolders().size(), 1);
    EXPECT_TRUE(message.contains(backupFolders().first()));

    EXPECT_EQ(test::entries(dest),
              (QStringList{QStringLiteral("SKILL.md"), QStringLiteral("scripts"),
                           QStringLiteral("templates")}));
    // The source script has mode 0755 and arrives as 0700: the owner's execute bit is kept, while
    // group and others lose all access. Plain files arrive as 0600.
    EXPECT_EQ(test::modeOf(dest + QStringLiteral("/scripts/convert.sh")), 0700u);
    EXPECT_EQ(test::modeOf(dest + QStringLiteral("/SKILL.md")), 0600u);
    EXPECT_EQ(test::modeOf(dest + QStringLiteral("/templates")), 0700u);
    EXPECT_EQ(test::modeOf(receiptFile), 0600u);

    const SkillReceipt receipt = SkillReceipt::read(receiptFile);
    EXPECT_EQ(receipt.name, u"pdf");
    EXPECT_EQ(receipt.source, local);
    EXPECT_EQ(receipt.revision, u"本機來源");
    // The receipt must describe the installed copy, since a later update compares the two to find
    // local edits.
    EXPECT_EQ(receipt.hashes, core().hashes(dest));
    EXPECT_LT(receipt.updatedAt.secsTo(QDateTime::currentDateTimeUtc()), 60);

    const QList<SkillItem> listed = core().skills();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.first().managed);
    EXPECT_EQ(listed.first().source, source);
    // The backup is recorded as a skill change.
    const QByteArray record =
        test::readBytes(home / (QStringLiteral(".vantor/backup-status/") + backupFolders().first() +
                                QStringLiteral(".json")));
    EXPECT_TRUE(record.contains("\"skill\"")) << record.toStdString();
}

TEST_F(SkillInstall, SameNameIsNeverOverwrittenByANewInstall) {
    // A skill folder without a receipt, as a user would make it by hand.
    test::writeSkill(dest, QStringLiteral("pdf"), QStringLiteral("made by hand"));
    const auto before = test::treeState(home.path());
    const QString clash =
        QStringLiteral("同名 Skill 已存在，請使用更新；本 App 不會覆蓋非本 App 管理的 Skill。");
    EXPECT_EQ(test::skillFailureOf([&] { install(); }), clash);
    EXPECT_EQ(test::treeState(home.path()), before);

    // With the handmade folder gone the install succeeds, and the next one meets a skill that the
    // engine installed itself. That is refused with the same text.
    fs::removeTree(dest);
    install();
    EXPECT_EQ(test::skillFailureOf([&] { install(); }), clash);
    // Three attempts but one backup: the refused ones must stop before a backup is made.
    EXPECT_EQ(backupFolders().size(), 1);
}

TEST_F(SkillInstall, UpdateFromAnUnchangedSourceWritesNothing) {
    install();
    const QByteArray receipt = test::readBytes(receiptFile);
    // The snapshot covers the whole home, so a new backup folder or a changed mode would also fail
    // the test, not just changed skill files.
    const auto before = test::treeState(home.path());
    EXPECT_EQ(update(), u"Skill：pdf 已是相同版本，未改寫檔案，也未產生備份。");
    EXPECT_EQ(test::readBytes(receiptFile), receipt);
    EXPECT_EQ(test::treeState(home.path()), before);
}

TEST_F(SkillInstall, UpdateAfterTheSourceChanged) {
    install();
    // Adds a file to a folder that was empty at install time, so the update has to fill an
    // existing folder and extend the receipt's hashes.
    test::writeText(source + QStringLiteral("/templates/page.html"), QStringLiteral("<p>"));
    const QString message = update();
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("已更新 Skill：pdf\n來源版本：本機來源") + kReopen))
        << message.toStdString();
    // One backup from the install and one from the update.
    EXPECT_EQ(backupFolders().size(), 2);
    EXPECT_TRUE(
        SkillReceipt::read(receiptFile).hashes.contains(QStringLiteral("templates/page.html")));
    EXPECT_EQ(test::readBytes(dest + QStringLiteral("/templates/page.html")), "<p>");

    // The update's backup, which its message names, holds the skill as it was, and its receipt.
    const QString backup = message.section(QStringLiteral("已驗證備份："), 1).section(u'\n', 0, 0);
    // The first section() drops all text up to and including the label, the second cuts at the
    // line's end, which leaves the bare path. Were it empty, the checks below would look in the
    // root folder, hence the ASSERT.
    ASSERT_TRUE(backup.startsWith(home / QStringLiteral(".vantor/backups/v2-")))
        << backup.toStdString();
    EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/skill/SKILL.md")));
    EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/receipt/pdf.json")));
    // The page exists only in the new version, so its absence shows that the backup was taken
    // before the skill was replaced.
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral("/skill/templates/page.html")));
}

TEST_F(SkillInstall, LocalEditsStopTheUpdateWithAReport) {
    install();
    // One edit of each kind: a changed file, an added one and a removed one. The report lists them
    // in that order.
    test::writeText(dest + QStringLiteral("/SKILL.md"),
                    QStringLiteral("---\nname: pdf\ndescription: mine\n---\n"));
    test::writeText(dest + QStringLiteral("/notes.txt"), QStringLiteral("mine"));
    QFile::remove(dest + QStringLiteral("/scripts/convert.sh"));
    // Gives the update something new to fetch, so the test shows that local edits stop it even
    // when the source has moved on.
    test::writeText(source + QStringLiteral("/new.md"), QStringLiteral("upstream"));
    const auto before = test::treeState(home.path());
    EXPECT_EQ(updateFailure(),
              test::kLocalChangesHead +
                  QStringLiteral("內容變更：SKILL.md\n新增：notes.txt\n缺少：scripts/convert.sh") +
                  test::kRepairHint);
    EXPECT_EQ(test::treeState(home.path()), before);
}

TEST_F(SkillInstall, ReportShowsTwelveLinesAndCountsTheRest) {
    // These files exist before the install and so enter the receipt. Writing to them afterwards
    // makes them changed, while the g files further down count as added.
    for (int i = 0; i < 10; ++i) {
        test::writeText(source + QStringLiteral("/f%1.txt").arg(i), QStringLiteral("x"));
    }
    install();
    for (int i = 0; i < 10; ++i) {
        test::writeText(dest + QStringLiteral("/f%1.txt").arg(i), QStringLiteral("changed"));
    }
    for (int i = 0; i < 5; ++i) {
        test::writeText(dest + QStringLiteral("/g%1.txt").arg(i), QStringLiteral("added"));
    }
    // There are 10 changed and 5 added files, 15 differences in all. The first 12 lines are the 10
    // changes plus g0 and g1, which leaves g2, g3 and g4 for the closing count of 3.
    QStringList lines;
    for (int i = 0; i < 10; ++i) {
        lines.append(QStringLiteral("內容變更：f%1.txt").arg(i));
    }
    lines << QStringLiteral("新增：g0.txt") << QStringLiteral("新增：g1.txt");
    EXPECT_EQ(updateFailure(), test::kLocalChangesHead + lines.join(u'\n') +
                                   QStringLiteral("\n另有 3 個差異。") + test::kRepairHint);
}

TEST_F(SkillInstall, RecordMismatchNamesItWithoutAReport) {
    install();
    // This path leads to the same folder but is spelled differently from the one in the receipt.
    // No installed file was touched, so the source's text alone causes the refusal.
    const SkillSource elsewhere{
        QStringLiteral("local"), scratch / QStringLiteral("sources/../sources/pdf"), {}, {}};
    EXPECT_EQ(
        test::skillFailureOf([&] { core().installSkill(elsewhere, QStringLiteral("pdf"), false); }),
        test::kLocalChangesHead + QStringLiteral("名稱或安裝來源與紀錄不一致。\n") +
            test::kRepairHint);
}

TEST_F(SkillInstall, RefusalsThatChangeNothing) {
    install();
    const auto before = test::treeState(home.path());

    // The folder is still called pdf; the skill's name comes from its SKILL.md. The original text
    // is put back below so that the following refusals have their own cause.
    test::writeSkill(source, QStringLiteral("pdf-renamed"));
    EXPECT_EQ(updateFailure(), QStringLiteral("來源 Skill 的名稱已改變，更新已停止。"));
    test::writeSkill(source, QStringLiteral("pdf"));

    // Same name and folder as the installed skill, but marked as not managed. The engine goes by
    // that mark and refuses.
    EXPECT_EQ(test::skillFailureOf([&] {
                  core().updateSkill(SkillItem{QStringLiteral("pdf"), dest, false, {}});
              }),
              QStringLiteral("這個 Skill 並非由本 App 安裝，無法自動更新。"));

    const QString repairOnly = QStringLiteral("修復僅適用於 App 內建的 Tarn Skill。");
    const SkillSource github{QStringLiteral("github"),
                             QStringLiteral("https://") + gitHubHost() + QStringLiteral("/o/r"),
                             {},
                             {}};
    test::writeShippedSkill(scratch / QStringLiteral("shipped"), QStringLiteral("1"));
    const SwitcherCore withShipped = core(scratch / QStringLiteral("shipped"));
    EXPECT_EQ(test::skillFailureOf([&] { withShipped.installSkill(local, std::nullopt, true); }),
              repairOnly);
    // Even the shipped source is refused for repair here, in a home where only pdf has been
    // installed.
    EXPECT_EQ(test::skillFailureOf([&] {
                  withShipped.installSkill(SkillSource::shipped(), QStringLiteral("tarn-llm-api"),
                                           true);
              }),
              repairOnly);
    // Must come before the part below: the recording git writes its log into the home, which would
    // change the tree.
    EXPECT_EQ(test::treeState(home.path()), before);

    // A GitHub source (fetched by the recording git, which answers with a skill "fake").
    git = GitSettings{QStringLiteral(FAKE_GIT_PATH), std::chrono::seconds(20),
                      std::chrono::seconds(2)};
    const SwitcherCore withFakeGit = core(scratch / QStringLiteral("shipped"));
    EXPECT_EQ(test::skillFailureOf([&] { withFakeGit.installSkill(github, std::nullopt, true); }),
              repairOnly);
}

TEST_F(SkillInstall, UnreadableReceiptsStopAnUpdate) {
    install();
    // Three ways to be unreadable: no JSON at all, an object whose name has the wrong type, and
    // JSON that is not an object.
    const QStringList receipts{QStringLiteral("not json"), QStringLiteral("{\"name\": 5}"),
                               QStringLiteral("[]")};
    for (const QString& text : receipts) {
        test::writeText(receiptFile, text);
        // Taken inside the loop because writing the bad receipt changes the home itself.
        const auto before = test::treeState(home.path());
        const auto failure =
            test::skillFailureOf([&] { core().installSkill(local, QStringLiteral("pdf"), false); });
        ASSERT_TRUE(failure) << text.toStdString();
        // The text starts with the receipt's path, so the user learns which file is broken.
        EXPECT_TRUE(failure->startsWith(receiptFile)) << failure->toStdString();
        EXPECT_EQ(test::treeState(home.path()), before);
    }
    // The listing then calls the skill unmanaged, and updateSkill refuses it.
    EXPECT_FALSE(core().skills().first().managed);
}

TEST_F(SkillInstall, BadSkillMdChangesNothing) {
    const auto before = test::treeState(home.path());
    // The text is kept as bytes because the first row is not valid UTF-8: c3 opens a two-byte
    // sequence, but 28 cannot continue one. The last two rows, a name with dots and an empty
    // description, share one message.
    const struct {
        QByteArray text;
        QString message;
    } rows[] = {
        {"---\nname: pdf\ndescription: \xc3\x28\n---\n",
         QStringLiteral("檔案不是有效的 UTF-8 文字：") + source + QStringLiteral("/SKILL.md")},
        {"# pdf\n", QStringLiteral("SKILL.md 需要 YAML 前置資料（name、description）。")},
        {"---\nname: p.d.f\ndescription: x\n---\n",
         QStringLiteral("SKILL.md 的 name 必須是英數、連字號或底線，並填寫 description。")},
        {"---\nname: pdf\ndescription:\n---\n",
         QStringLiteral("SKILL.md 的 name 必須是英數、連字號或底線，並填寫 description。")},
    };
    for (const auto& row : rows) {
        test::writeFile(source + QStringLiteral("/SKILL.md"), row.text);
        EXPECT_EQ(test::skillFailureOf([&] { install(); }), row.message);
    }
    EXPECT_EQ(test::treeState(home.path()), before);
}

TEST_F(SkillInstall, LinksAreRefusedBeforeAnythingChanges) {
    // The link leads to a perfectly good skill, so the refusal can only come from the link itself.
    test::makeSymlink(source, scratch / QStringLiteral("linked-pdf"));
    const SkillSource linked{
        QStringLiteral("local"), scratch / QStringLiteral("linked-pdf"), {}, {}};
    EXPECT_EQ(test::skillFailureOf([&] { core().installSkill(linked, std::nullopt, false); }),
              QStringLiteral("請選擇實際的 Skill 資料夾。"));

    test::makeFolder(scratch / QStringLiteral("elsewhere"));
    test::makeFolder(home / QStringLiteral(".agents"));
    // Here the link is on the receiving side: following it would put the skill outside the home.
    test::makeSymlink(scratch / QStringLiteral("elsewhere"),
                      home / QStringLiteral(".agents/skills"));
    const auto before = test::treeState(home.path());
    EXPECT_EQ(test::skillFailureOf([&] { install(); }),
              QStringLiteral("此操作不接受符號連結：skills"));
    EXPECT_EQ(test::treeState(home.path()), before);
    // treeState does not enter links, so the link's target needs its own check.
    EXPECT_EQ(test::entries(scratch / QStringLiteral("elsewhere")), QStringList());
}

TEST_F(SkillInstall, HeldLockStopsTheChangeAndLeavesNoIncomingFolder) {
    // The lock is a folder, so creating it by hand looks to the engine like another operation at
    // work.
    test::makeFolder(home / QStringLiteral(".vantor/gui.lock"));
    EXPECT_EQ(
        test::skillFailureOf([&] { install(); }),
        QStringLiteral(
            "另一項操作正在執行。若先前異常結束，請確認沒有操作後再移除空的 gui.lock 資料夾。"));
    EXPECT_FALSE(QFile::exists(dest));
    // The lock must be held before the backup is made. The .incoming- folder is checked by
    // leftovers() after the test.
    EXPECT_TRUE(backupFolders().isEmpty());
}

}  // namespace
}  // namespace vantor
