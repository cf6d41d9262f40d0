/*
 * Runs the real vantorctl on its skill commands and checks the exit status, the printed text and
 * the files that appear in the home. The fixture gives each test a new home and a separate
 * temporary folder; successive run() calls within a test share state through the files in that
 * home, so their order matters. TearDown then checks that the program left nothing behind in the
 * temporary folder.
 */
#include "cli/vantorctl_runner.h"
#include "github_host.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace vantor {
namespace {

using Outcome = test::CliOutcome;

// Runs the real vantorctl with the test's home, its own temporary folder and no terminal.
class SkillCommands : public ::testing::Test {
protected:
    test::TempHome home;
    // Kept apart from the home because TearDown demands that it be empty: a test that put its own
    // files here would fail that check.
    QTemporaryDir temp;

    // With no folder given the program starts in the home, so a relative path never depends on
    // where the test binary was launched. TMPDIR points at temp, which is what lets TearDown see
    // leftovers.
    Outcome run(const QStringList& arguments, const QString& folder = {}) const {
        return test::runVantorctl(home, arguments,
                                  {.folder = folder.isEmpty() ? home.path() : folder,
                                   .variables = {{QStringLiteral("TMPDIR"), temp.path()}}});
    }
    void writeSkill(const QString& folder, const QString& name) const {
        test::writeText(
            folder + QStringLiteral("/SKILL.md"),
            QStringLiteral("---\nname: ") + name + QStringLiteral("\ndescription: d\n---\n"));
    }
    // GoogleTest calls this even when a failed ASSERT ended the test early, so refused and failed
    // runs are held to the same rule as successful ones.
    void TearDown() override { EXPECT_EQ(test::entries(temp.path()), QStringList()); }
};

// The steps build on one another: notes.txt makes the installed copy count as changed, so the
// update that finds the same version has to come before it is written.
TEST_F(SkillCommands, InstallFromAFolderThenUpdate) {
    writeSkill(home / QStringLiteral("work/pdf"), QStringLiteral("pdf"));
    // The folder is given as the relative "pdf" with work as the working folder; the notice and
    // the listing below must both show the absolute work/pdf.
    const Outcome installed =
        run({QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--folder"),
             QStringLiteral("pdf"), QStringLiteral("--yes")},
            home / QStringLiteral("work"));
    EXPECT_EQ(installed.exitCode, 0) << installed.err.toStdString();
    EXPECT_TRUE(installed.out.startsWith(u"已安裝 Skill：pdf\n來源版本：本機來源\n"));
    EXPECT_TRUE(installed.out.endsWith(u'\n'));
    // The notice about the source goes to standard error even with --yes, which keeps standard
    // output to the result.
    EXPECT_TRUE(installed.err.contains(QStringLiteral("來源：") +
                                       home / QStringLiteral("work/pdf") +
                                       QStringLiteral("\n請確認來源可信，再進行安裝。")))
        << installed.err.toStdString();

    const Outcome listed = run({QStringLiteral("skills"), QStringLiteral("--json")});
    const QJsonArray skills = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(skills.size(), 1);
    EXPECT_TRUE(skills[0].toObject().value(QStringLiteral("managed")).toBool());
    EXPECT_EQ(skills[0].toObject().value(QStringLiteral("source")).toString(),
              home / QStringLiteral("work/pdf"));

    // Update gets just the name, so it relies on the source that the install recorded.
    const Outcome same = run({QStringLiteral("skill"), QStringLiteral("update"),
                              QStringLiteral("pdf"), QStringLiteral("-y")});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, u"Skill：pdf 已是相同版本，未改寫檔案，也未產生備份。\n");

    test::writeText(home / QStringLiteral(".agents/skills/pdf/notes.txt"), QStringLiteral("mine"));
    const Outcome refused = run({QStringLiteral("skill"), QStringLiteral("update"),
                                 QStringLiteral("pdf"), QStringLiteral("-y")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, QString());
    EXPECT_TRUE(refused.err.endsWith(
        u"新增：notes.txt\n可在 Skills 的「使用說明與修復」選擇「修復 Skill…」。\n"))
        << refused.err.toStdString();

    const Outcome unknown = run({QStringLiteral("skill"), QStringLiteral("update"),
                                 QStringLiteral("nope"), QStringLiteral("-y")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, u"~/.agents/skills 中沒有名為 nope 的 Skill。\n");
}

TEST_F(SkillCommands, ConfirmationAndUsageErrorsChangeNothing) {
    writeSkill(home / QStringLiteral("work/pdf"), QStringLiteral("pdf"));
    const QString folder = home / QStringLiteral("work/pdf");
    // The first three rows lack nothing but --yes. The other five carry it, so what refuses them
    // is the arguments themselves: no source, two sources, --ref beside a folder, no name to
    // update, or a folder for the shipped skill.
    const QList<QStringList> refusals{
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--folder"), folder},
        {QStringLiteral("skill"), QStringLiteral("tarn")},
        {QStringLiteral("skill"), QStringLiteral("tarn"), QStringLiteral("--repair")},
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--yes")},
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--folder"), folder,
         QStringLiteral("--github"), QStringLiteral("https://x/o/r"), QStringLiteral("--yes")},
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--folder"), folder,
         QStringLiteral("--ref"), QStringLiteral("main"), QStringLiteral("--yes")},
        {QStringLiteral("skill"), QStringLiteral("update"), QStringLiteral("--yes")},
        {QStringLiteral("skill"), QStringLiteral("tarn"), QStringLiteral("--folder"), folder,
         QStringLiteral("--yes")},
    };
    for (const QStringList& arguments : refusals) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.out, QString());
    }
    // Looked at after all the refusals: not even the program's own data folder may have been
    // created.
    EXPECT_FALSE(QFile::exists(home / QStringLiteral(".agents")));
    EXPECT_FALSE(QFile::exists(home / QStringLiteral(".vantor")));
}

TEST_F(SkillCommands, GitHubAddressIsCheckedBeforeAnyDownload) {
    const Outcome outcome = run(
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--github"),
         QStringLiteral("http://") + gitHubHost() + QStringLiteral("/o/r"), QStringLiteral("-y")});
    // Status 1 and not 2: the options are well formed and confirmed, and it is the http address
    // they carry that is refused.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.endsWith(QStringLiteral("請使用公開的 https://") + gitHubHost() +
                                     QStringLiteral("/擁有者/儲存庫 URL。\n")));
    EXPECT_FALSE(QFile::exists(home / QStringLiteral(".vantor")));
}

TEST_F(SkillCommands, ShippedSkillInstallAndRepair) {
    const Outcome installed =
        run({QStringLiteral("skill"), QStringLiteral("tarn"), QStringLiteral("--yes")});
    EXPECT_EQ(installed.exitCode, 0) << installed.err.toStdString();
    EXPECT_TRUE(installed.out.startsWith(u"已安裝 Skill：tarn-llm-api\n來源版本："));
    EXPECT_TRUE(QFile::exists(home / QStringLiteral(".agents/skills/tarn-llm-api/SKILL.md")));

    const Outcome again =
        run({QStringLiteral("skill"), QStringLiteral("tarn"), QStringLiteral("--yes")});
    EXPECT_EQ(again.out, u"Skill：tarn-llm-api 已是相同版本，未改寫檔案，也未產生備份。\n");

    // Repair does its work even though the run before found the same version and rewrote nothing.
    const Outcome repaired = run({QStringLiteral("skill"), QStringLiteral("tarn"),
                                  QStringLiteral("--repair"), QStringLiteral("-y")});
    EXPECT_EQ(repaired.exitCode, 0);
    EXPECT_TRUE(repaired.out.startsWith(u"已修復 Skill：tarn-llm-api\n"));
}

}  // namespace
}  // namespace vantor
