/*
 * Checks when `unlock` may remove .vantor/gui.lock from the home: it must be an empty folder, the
 * user must confirm, and no other Vantor program may be running. Most tests go through the
 * fixture, which runs vantorctl isolated from other processes. The test with a running program
 * uses runVantorctl instead, because there vantorctl has to see that process. The messages are
 * compared in full, so a change of wording must be made here too.
 */
#include "cli/vantorctl_runner.h"
#include "fault/fault_run.h"
#include "support/file_builders.h"
#include "support/sleeping_program.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// The path of the lock and a line break follow this text in the output.
const QString kDone = u"已移除遺留的 gui.lock，其他操作現在可以執行："_s;
const QString kNothing = u"沒有遺留的 gui.lock，不需要解除。"_s;
// Also expected when gui.lock is a plain file, not just a folder with content.
const QString kNotEmpty = u"gui.lock 不是空的資料夾，未移除；請先檢查其中的內容。"_s;
const QString kProgramRuns =
    u"Vantor 或另一個 vantorctl 正在執行，gui.lock 可能屬於進行中的操作，未移除。"_s;

// vantorctl in a process namespace of its own, where no other Vantor program runs.
class Unlock : public ::testing::Test {
protected:
    QTemporaryDir root;
    // `place` is built from `root`, and `lock` from `place`, so these members must stay declared
    // in this order.
    test::RunPlace place{root.path() + u"/home"_s, root.path() + u"/tmp"_s,
                         root.path() + u"/report"_s};
    QString lock = place.home + u"/.vantor/gui.lock"_s;

    // The lock is not created here; each test decides whether it exists and in what form.
    void SetUp() override {
        test::makeFolder(place.home);
        test::makeFolder(place.temp);
    }
    test::RunResult unlock(const QStringList& options) {
        return test::runFaulted(place, QStringList{u"unlock"_s} + options, {}, {});
    }
};

TEST_F(Unlock, RemovesAnEmptyLockAfterConfirmationAndSaysSo) {
    test::makeFolder(lock);
    const test::RunResult result = unlock({u"--yes"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kDone + lock + u'\n');
    EXPECT_FALSE(test::exists(lock));
    // A guarded operation can run again.
    const test::RunResult settings =
        test::runFaulted(place,
                         {u"settings"_s, u"set"_s, u"--usage-website"_s,
                          u"https://127.0.0.1:29443/mireloapi/me"_s, u"-y"_s},
                         {}, {});
    EXPECT_EQ(settings.exitCode, 0) << settings.err.toStdString();
}

TEST_F(Unlock, WithoutALockThereIsNothingToDoAndNoQuestion) {
    // No --yes is given, yet the status is 0: a missing lock is noticed before any confirmation is
    // asked for.
    const test::RunResult result = unlock({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, kNothing + u'\n');
    EXPECT_EQ(result.err, QString());
}

TEST_F(Unlock, KeepsTheLockWhenUnconfirmedOrNotEmpty) {
    test::makeFolder(lock);
    test::RunResult result = unlock({});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QString());
    EXPECT_TRUE(test::exists(lock));

    // Now confirmed with -y, so the content of the folder is the reason for the refusal.
    test::writeFile(lock + u"/note"_s, "x");
    result = unlock({u"-y"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kNotEmpty + u'\n');
    EXPECT_TRUE(test::exists(lock + u"/note"_s));

    // A file or a link by that name is no lock folder that unlock may remove.
    QDir(lock).removeRecursively();
    test::writeFile(lock, "x");
    result = unlock({u"-y"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kNotEmpty + u'\n');
    EXPECT_TRUE(test::exists(lock));
}

// The window or a second vantorctl may be inside a guarded operation that holds the lock.
TEST_F(Unlock, RefusesWhileAnotherVantorProgramRuns) {
    // Either program name alone must block the removal, so each gets a fresh home and its own
    // process.
    for (const QString& name : {u"vantor"_s, u"vantorctl"_s}) {
        test::TempHome home;
        test::makeFolder(home / u".vantor/gui.lock"_s);
        // A named object, so the process lasts until the end of the loop body, past the run and
        // its checks.
        test::SleepingProgram program(name);
        const test::CliOutcome result = test::runVantorctl(home, {u"unlock"_s, u"--yes"_s});
        EXPECT_EQ(result.exitCode, 1) << name.toStdString();
        EXPECT_EQ(result.err, kProgramRuns + u'\n');
        EXPECT_TRUE(test::exists(home / u".vantor/gui.lock"_s));
    }
}

TEST_F(Unlock, IsListedInTheHelp) {
    const test::RunResult help = test::runFaulted(place, {u"help"_s}, {}, {});
    // The line break and two spaces match an entry in the command list, not the word inside a
    // sentence.
    EXPECT_TRUE(help.out.contains(u"\n  unlock "_s)) << help.out.toStdString();
}

}  // namespace
}  // namespace vantor
