/*
 * Checks how the engine installs, updates and repairs the skill that ships with the application,
 * using a made-up shipped folder and a temporary home. The fixture writes version 1.0.0 before
 * each of its tests; a test then alters the shipped folder, the installed copy or the receipt and
 * runs the install again, with or without repair. Results are judged by the returned text, the
 * receipt, file modes and whole-tree comparisons. The last test leaves the fixture aside and looks
 * at the real skill in the source and build folders.
 */
#include "base/file_system.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"
#include "skill_fixtures.h"
#include "support/file_builders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace vantor {
namespace {

using test::SkillTest;

const QString kName = QStringLiteral("tarn-llm-api");

class ShippedSkillInstall : public SkillTest {
protected:
    QString shipped = scratch / QStringLiteral("shipped/tarn-llm-api");
    QString dest = home / QStringLiteral(".agents/skills/tarn-llm-api");
    QString receiptFile = home / QStringLiteral(".vantor/skill-receipts/tarn-llm-api.json");

    void SetUp() override { test::writeShippedSkill(shipped, QStringLiteral("1.0.0")); }
    // Builds the engine anew for each call, so what one run knows of an earlier one comes from the
    // files on disk.
    QString run(bool repair) const { return core(shipped).installShippedTarn(repair); }
    // Returns the failure text of a run, or nothing when the run succeeds.
    std::optional<QString> failure(bool repair) const {
        return test::skillFailureOf([&] { run(repair); });
    }
};

TEST_F(ShippedSkillInstall, FirstInstallThenSameVersionThenUpdate) {
    EXPECT_TRUE(run(false).startsWith(u"已安裝 Skill：tarn-llm-api\n來源版本：1.0.0\n"));
    const SkillReceipt receipt = SkillReceipt::read(receiptFile);
    EXPECT_EQ(receipt.revision, u"1.0.0");
    EXPECT_EQ(receipt.source, SkillSource::shipped());
    const QList<SkillItem> listed = core(shipped).skills();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().name, kName);
    EXPECT_TRUE(listed.first().managed);
    EXPECT_EQ(listed.first().source, u"Tarn LLM API（App 內建）");

    // The installed helper is the owner's to run.
    const QString helper = dest + QStringLiteral("/scripts/tarn-api");
    EXPECT_EQ(test::modeOf(helper), 0700u);
    QProcess process;
    process.start(helper, {QStringLiteral("check")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(u"Tarn Key 已就緒"));

    // The snapshot covers the whole home, so the repeated run may not touch the receipt or leave a
    // backup either.
    const auto before = test::treeState(home.path());
    EXPECT_EQ(run(false), u"Skill：tarn-llm-api 已是相同版本，未改寫檔案，也未產生備份。");
    EXPECT_EQ(test::treeState(home.path()), before);

    // The version file ends in a newline, which must not show up as part of the version in the
    // report.
    test::writeText(shipped + QStringLiteral("/VERSION"), QStringLiteral("1.1.0\n"));
    EXPECT_TRUE(run(false).startsWith(u"已更新 Skill：tarn-llm-api\n來源版本：1.1.0\n"));
    // New content under the same version is an update too.
    test::writeText(shipped + QStringLiteral("/extra.md"), QStringLiteral("x"));
    EXPECT_TRUE(run(false).startsWith(u"已更新 Skill：tarn-llm-api\n來源版本：1.1.0\n"));
    // One backup each for the first install, the update to 1.1.0 and the update for extra.md. The
    // run that found nothing to change adds none.
    EXPECT_EQ(backupFolders().size(), 3);
}

TEST_F(ShippedSkillInstall, LocalEditIsRefusedAndRepaired) {
    run(false);
    test::writeText(dest + QStringLiteral("/SKILL.md"),
                    QStringLiteral("---\nname: tarn-llm-api\ndescription: mine\n---\n"));
    // Without repair an edited file stops the install, and the message names the file and ends
    // with the repair hint.
    EXPECT_EQ(failure(false),
              test::kLocalChangesHead + QStringLiteral("內容變更：SKILL.md") + test::kRepairHint);
    const QString repaired = run(true);
    EXPECT_TRUE(repaired.startsWith(u"已修復 Skill：tarn-llm-api\n來源版本：1.0.0\n"))
        << repaired.toStdString();
    EXPECT_EQ(test::readBytes(dest + QStringLiteral("/SKILL.md")),
              test::readBytes(shipped + QStringLiteral("/SKILL.md")));
    // A plain run after the repair sees no local change and no update, so the repaired files and
    // the receipt agree again.
    EXPECT_EQ(run(false), u"Skill：tarn-llm-api 已是相同版本，未改寫檔案，也未產生備份。");
}

TEST_F(ShippedSkillInstall, DeletedFolderIsReportedMissingAndRepaired) {
    run(false);
    fs::removeTree(dest);
    // Only the folder was deleted, so the receipt still lists what belongs there and each of its
    // three files is reported missing. Capitals sort before small letters, which puts SKILL.md and
    // VERSION ahead of scripts/tarn-api.
    EXPECT_EQ(failure(false),
              test::kLocalChangesHead +
                  QStringLiteral("缺少：SKILL.md\n缺少：VERSION\n缺少：scripts/tarn-api") +
                  test::kRepairHint);
    EXPECT_TRUE(run(true).startsWith(u"已修復 Skill：tarn-llm-api"));
    EXPECT_EQ(test::modeOf(dest + QStringLiteral("/scripts/tarn-api")), 0700u);
}

// Goes through three states of the same folder in turn: no receipt, a receipt from another source,
// and a receipt that cannot be parsed. Each builds on the one before, so their order matters.
TEST_F(ShippedSkillInstall, ForeignCopiesAreKeptUnlessRepaired) {
    // Installed by hand, no receipt.
    test::writeSkill(dest, kName, QStringLiteral("by hand"));
    EXPECT_EQ(
        failure(false),
        QStringLiteral("同名 Skill 已存在，請使用更新；本 App 不會覆蓋非本 App 管理的 Skill。"));

    // A receipt of another source.
    const SkillReceipt other{
        kName, SkillSource{QStringLiteral("local"), QStringLiteral("/src"), {}, {}},
        QStringLiteral("本機來源"), core().hashes(dest), QDateTime::currentDateTimeUtc()};
    // The receipt carries the folder's current hashes, so the refusal below can only be about the
    // source, not about local changes.
    test::writeFile(receiptFile, SwitcherCore::encode(other.toJson()));
    const auto before = test::treeState(home.path());
    EXPECT_EQ(failure(false), QStringLiteral("已有同名 Skill，但來源不同，已保留原檔。"));
    EXPECT_EQ(test::treeState(home.path()), before);

    // A damaged receipt is reported, never installed over.
    test::writeText(receiptFile, QStringLiteral("{"));
    const auto damaged = failure(false);
    // Stops the test here if the run succeeded, since the next line dereferences the text.
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->startsWith(receiptFile));

    // A repair replaces any of them and writes a new receipt.
    EXPECT_TRUE(run(true).startsWith(u"已修復 Skill：tarn-llm-api"));
    EXPECT_EQ(SkillReceipt::read(receiptFile).source, SkillSource::shipped());
    EXPECT_TRUE(QFile::exists(dest + QStringLiteral("/scripts/tarn-api")));
}

TEST_F(ShippedSkillInstall, RenamedShippedSkillIsRefused) {
    run(false);
    // Only the name declared in SKILL.md changes; the shipped folder keeps its path. A repair is
    // refused too, with a different message.
    test::writeSkill(shipped, QStringLiteral("tarn-other"));
    EXPECT_EQ(failure(false), QStringLiteral("來源 Skill 的名稱已改變，更新已停止。"));
    EXPECT_EQ(failure(true), QStringLiteral("修復僅適用於 App 內建的 Tarn Skill。"));
}

TEST_F(ShippedSkillInstall, MissingShippedFolderFailsWithTheSystemText) {
    const auto missing = test::skillFailureOf(
        [&] { core(scratch / QStringLiteral("gone")).installShippedTarn(false); });
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->endsWith(u"No such file or directory")) << missing->toStdString();
    // The failure must come before the engine creates its own folder, so a failed first install
    // leaves no trace of it.
    EXPECT_FALSE(QFile::exists(home / QStringLiteral(".vantor")));
}

TEST(ShippedSkill, DeclaresItsNameAndAVersionAndIsFoundBesideThePrograms) {
    const QString source = QStringLiteral(VANTOR_SOURCE_DIR "/resources/tarn-llm-api");
    EXPECT_EQ(SwitcherCore::validateSkill(source), kName);
    // Trimming first means that a file holding only white space or a newline counts as having no
    // version.
    EXPECT_FALSE(test::readBytes(source + QStringLiteral("/VERSION")).trimmed().isEmpty());

    const QString built = QStringLiteral(VANTOR_BINARY_DIR "/share/vantor/tarn-llm-api");
    EXPECT_EQ(test::readBytes(built + QStringLiteral("/SKILL.md")),
              test::readBytes(source + QStringLiteral("/SKILL.md")));
    const test::TempHome home;
    // The expected path is made canonical, so the comparison holds even when the build folder is
    // reached through a symbolic link.
    EXPECT_EQ(platform::shippedSkillFolder(), QFileInfo(built).canonicalFilePath());
    // The engine takes the shipped skill only from the program that builds it.
    EXPECT_EQ(SwitcherCore(home.path()).shippedSkill(), std::nullopt);
}

}  // namespace
}  // namespace vantor
