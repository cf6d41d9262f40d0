// A skill folder that a replacement moved aside and could not remove afterwards (an I/O error
// while removing it, after the change was closed): the change's success stands, the next
// guarded operation removes the folder after a verified backup of it, and no later change of
// that skill fails because the name is taken.
#include "fault/fault_run.h"
#include "fault/scenarios.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// The first backup that holds `bytes` as a skill's SKILL.md.
bool backedUp(const QString& home, const QByteArray& bytes) {
    QDirIterator it(home + u"/.vantor/backups"_s, {u"SKILL.md"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (readBytes(it.next()) == bytes) {
            return true;
        }
    }
    return false;
}

struct Case {
    const char* scenario;
    QString skill;
    QStringList later;  ///< a later change: the same kind of change again, or another one
};

class LeftoverAside : public ::testing::TestWithParam<Case> {};

TEST_P(LeftoverAside, IsBackedUpAndRemovedByTheNextOperation) {
    const Case& c = GetParam();
    Workbench bench(scenarioNamed(QString::fromLatin1(c.scenario)));
    ASSERT_TRUE(bench.ready());
    const Scenario& scenario = scenarioNamed(QString::fromLatin1(c.scenario));
    const QString aside = u"/.agents/skills/.vantor-aside-"_s + c.skill;
    // An error on each of the first openings of the folder set aside, one per run: one of
    // them falls into its removal after the change was closed.
    int leftBehind = 0;
    for (int at = 1; at <= 8; ++at) {
        const RunPlace place = bench.copy();
        const QString skillFile = place.home + u"/.agents/skills/"_s + c.skill + u"/SKILL.md"_s;
        const QByteArray edited = readBytes(skillFile) + "\nEdited by the user before.\n";
        if (QString::fromLatin1(c.scenario) == u"SkillTarnRepair") {
            writeFile(skillFile, edited);  // a repair replaces an edited skill too
        }
        const QByteArray before = readBytes(skillFile);
        FaultPlan fault;
        fault.mode = u"once"_s;
        fault.at = at;
        fault.calls = u"open"_s;
        fault.pathFragment = aside;
        QStringList arguments = scenario.arguments;
        arguments.replaceInStrings(u"SOURCES"_s, bench.sources());
        const RunResult first = runFaulted(place, arguments, scenario.input, fault);
        if (first.exitCode == 0 && QFileInfo::exists(place.home + aside)) {
            ++leftBehind;
            // The next operation, whatever it is, takes the leftover away after backing it up.
            QStringList later = c.later;
            later.replaceInStrings(u"SOURCES"_s, bench.sources());
            const RunResult next = runFaulted(place, later, {}, {});
            EXPECT_EQ(next.exitCode, 0) << at << ": " << next.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(place.home + aside)) << at;
            EXPECT_TRUE(next.out.contains(u"已移除先前變更未能移除的 Skill 暫存資料夾："_s))
                << next.out.toStdString();
            EXPECT_TRUE(backedUp(place.home, before)) << at << ": the set-aside skill is lost";
        }
        discard(place);
    }
    EXPECT_GT(leftBehind, 0) << "no run left the folder behind: the fault missed the removal";
}

INSTANTIATE_TEST_SUITE_P(
    Skills, LeftoverAside,
    ::testing::Values(
        Case{"SkillTarnRepair",
             u"tarn-llm-api"_s,
             {u"skill"_s, u"tarn"_s, u"--repair"_s, u"--yes"_s}},
        Case{
            "SkillUpdate", u"demo-skill"_s, {u"skill"_s, u"update"_s, u"demo-skill"_s, u"--yes"_s}},
        Case{"SkillTarnRepair",
             u"tarn-llm-api"_s,
             {u"skill"_s, u"install"_s, u"--folder"_s, u"SOURCES/other-skill"_s, u"--yes"_s}}),
    [](const ::testing::TestParamInfo<Case>& param) {
        return std::string(param.param.scenario) + "_then_" + param.param.later.at(1).toStdString();
    });

}  // namespace
}  // namespace vantor::test
