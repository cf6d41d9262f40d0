// A restore that fails part-way, by a real failing system call in the real vantorctl: what it
// had already changed must be back as it was, and the guarded operation's report names the
// backup taken before the restore.
#include "engine/nodes/node_fixtures.h"
#include "engine/switcher_core.h"
#include "fault/fault_run.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

QString idOf(const QString& folder) {
    return QDir(folder).dirName();
}

QString backupNamedIn(const QString& result) {
    const auto match = QRegularExpression(u"\n已驗證備份：([^\n]+)"_s).match(result);
    EXPECT_TRUE(match.hasMatch()) << result.toStdString();
    return match.captured(1);
}

// Every file and folder below the home folder apart from the backups and their records, with
// its bytes and mode: what a failed restore must leave exactly as it found it.
QMap<QString, QByteArray> homeState(const QString& home) {
    return test::treeState(
        home, {.modes = true, .skipped = {u".vantor/backups"_s, u".vantor/backup-status"_s}});
}

// The paths whose entry differs between two states, for a readable failure.
QStringList differences(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b) {
    QStringList paths;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (b.value(it.key()) != it.value()) {
            paths.append(it.key());
        }
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (!a.contains(it.key())) {
            paths.append(it.key());
        }
    }
    return paths;
}

struct Case {
    const char* name;
    /// Builds the home with the real engine; returns the id of the backup to restore.
    std::function<QString(const TempHome&, const SwitcherCore&)> prepare;
    /// The calls that fail, after the restore has written or removed other files: the Nth
    /// rename, or on a full disk every call that takes space from the Nth on.
    const char* mode;
    const char* pathFragment;
    int at;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

void writeSkillVersion(const QString& folder, const QByteArray& version) {
    test::writeFile(folder + u"/SKILL.md"_s,
                    "---\nname: pdf\ndescription: version " + version + "\n---\n");
    test::writeFile(folder + u"/scripts/run"_s, "#!/bin/sh\necho " + version + "\n");
    ::chmod(QFile::encodeName(folder + u"/scripts/run"_s).constData(), 0755);
}

// Two switches and an added node since the first switch's backup: restoring it removes the
// node folder and the active node record first, then writes the live login and settings.
QString switchedTwice(const TempHome& home, const SwitcherCore& core) {
    test::writeLive(home, test::chatgptLogin(u"a1"_s, u"r1"_s), "model = \"o3\"\n"_ba);
    core.savePersonal(true);
    core.updateTarnKey(u"tk-1"_s, true);
    const QString first = backupNamedIn(core.switchNode(NodeId::tarn(), true));
    core.addNode(u"Other"_s, u"https://api.example.org/v1"_s, u"m"_s, u"sk-1"_s, QString());
    core.switchNode(core.nodes().last().id, true);
    return idOf(first);
}

const Case kCases[] = {
    {"NodeRestoreFailingAtTheLiveSettings", switchedTwice, "once", "/.codex/.vantor-tmp-", 2},
    // The live settings find the disk full (their temporary file's creation is the fourth call
    // there that takes space), and putting back the rest must need no space.
    {"NodeRestoreOnAFullDisk", switchedTwice, "full", "/.codex/.vantor-tmp-", 4},
    // An update since the backup: the skill's files, its script among them, are written before
    // the receipt fails; the script keeps the mode that its installation gave it.
    {"SkillRestoreFailingAtTheReceipt",
     [](const TempHome& home, const SwitcherCore& core) {
         const QString source = home / u"src/pdf"_s;
         writeSkillVersion(source, "1");
         core.installSkill(SkillSource{u"local"_s, source, QString(), QString()}, std::nullopt,
                           false);
         writeSkillVersion(source, "2");
         return idOf(backupNamedIn(
             core.updateSkill(SkillItem{u"pdf"_s, home / u".agents/skills/pdf"_s, true, source})));
     },
     "once", "/skill-receipts/.vantor-tmp-", 1},
};

class FailedRestore : public ::testing::TestWithParam<Case> {};

TEST_P(FailedRestore, PutsBackWhatItChangedAndAPlainRunSucceedsAfterwards) {
    const Case& c = GetParam();
    TempHome home;
    const SwitcherCore core(home.path());
    const QString id = c.prepare(home, core);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QTemporaryDir work;
    const test::RunPlace place{home.path(), work.path() + u"/tmp"_s, work.path() + u"/report"_s};
    test::makeFolder(place.temp);
    const QStringList restore{u"backups"_s, u"restore"_s, id, u"--yes"_s};
    const auto before = homeState(home.path());

    test::FaultPlan plan;
    plan.mode = QString::fromLatin1(c.mode);
    plan.error = plan.mode == u"full" ? u"ENOSPC"_s : u"EIO"_s;
    plan.calls = plan.mode == u"full" ? QString() : u"rename"_s;
    plan.pathFragment = QString::fromLatin1(c.pathFragment);
    plan.at = c.at;
    const test::RunResult failed = test::runFaulted(place, restore, {}, plan);
    ASSERT_TRUE(failed.faultReached) << failed.err.toStdString();
    EXPECT_TRUE(failed.faultCall.contains(plan.pathFragment)) << failed.faultCall.toStdString();
    EXPECT_EQ(failed.exitCode, 1) << failed.err.toStdString();

    // The report names the backup taken right before the restore, recorded as failed.
    const QString taken = backupNamedIn(failed.err);
    EXPECT_TRUE(failed.err.endsWith(u"\n已驗證備份："_s + taken +
                                    u"\n失敗備份會保留，不會自動清理或還原。\n"_s))
        << failed.err.toStdString();
    EXPECT_NE(idOf(taken), id);
    EXPECT_TRUE(test::exists(taken + u"/SHA256.json"_s));
    EXPECT_TRUE(test::readBytes(home / u".vantor/backup-status/"_s + idOf(taken) + u".json"_s)
                    .contains("\"failed\""));

    // Everything the restore had written or removed is back, bytes and modes, and nothing it
    // kept to put back or its lock is left.
    EXPECT_EQ(differences(homeState(home.path()), before), QStringList{});

    const test::RunResult again = test::runFaulted(place, restore, {}, {});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith(u"已還原備份 "_s + id + u"。"_s)) << again.out.toStdString();
    const test::RunResult equal = test::runFaulted(place, restore, {}, {});
    EXPECT_EQ(equal.out, u"目前設定已與此備份相同，無需還原。\n"_s) << equal.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Restore, FailedRestore, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vantor
