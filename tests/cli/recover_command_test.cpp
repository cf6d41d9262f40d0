// vantorctl after a switch killed part-way: status says a change waits, recover lists it, the
// next change settles it with one line before its own result, and --set-aside leaves the files
// as they are with the state from before in a backup that restores.
#include "engine/guard/recovery_outcome.h"
#include "fault/fault_run.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// Both tokens are made-up values. The tests compare this login byte for byte with the live file
// after a recovery or restore, so any reformatting of the JSON on the way would show as a failure.
const QByteArray kLogin =
    R"({"auth_mode": "chatgpt", "tokens": {"access_token": "a1", "refresh_token": "r1"}})";
const QString kPending =
    u"有上次中斷的變更尚未處理；下一個變更操作會先處理（vantorctl recover 可查看）。"_s;

// Both tests start from the same interrupted switch: the personal login and settings are saved, a
// Tarn key is stored, and a switch to Tarn was killed between its two live writes. Commands share
// nothing but the files under root, so what one run leaves on disk is what the next one finds.
class Recover : public ::testing::Test {
protected:
    // Must stay declared before place, whose initialisers call root.path(); members are
    // initialised in the order of their declaration.
    QTemporaryDir root;
    test::RunPlace place{root.path() + u"/home"_s, root.path() + u"/tmp"_s,
                         root.path() + u"/report"_s};

    // Runs with an empty fault plan, so the command goes through to its end; input carries the key
    // for the commands that take one.
    test::RunResult run(const QStringList& arguments, const QByteArray& input = {}) {
        return test::runFaulted(place, arguments, input, {});
    }

    // The order matters: the login is written after prepare and saved before the Tarn key is
    // stored, so the later switch has a personal state to go back to. An ASSERT that fails here
    // also keeps the test body from running.
    void SetUp() override {
        test::makeFolder(place.temp);
        test::writeFile(place.home + u"/.codex/config.toml"_s, "model = \"gpt-5\"\n");
        ASSERT_EQ(run({u"personal"_s, u"prepare"_s, u"-y"_s}).exitCode, 0);
        test::writeFile(place.home + u"/.codex/auth.json"_s, kLogin);
        ASSERT_EQ(run({u"personal"_s, u"save"_s, u"-y"_s}).exitCode, 0);
        ASSERT_EQ(run({u"tarn-key"_s, u"-y"_s}, "tk-test-1\n").exitCode, 0);
        // Read after the preparing commands and just before the switch, so it holds the settings
        // as the switch found them, whatever the earlier commands did to the text written above.
        personalConfig = test::readBytes(place.home + u"/.codex/config.toml"_s);
        // Killed after the live login was written, before the live settings.
        test::FaultPlan kill;
        kill.mode = u"kill"_s;
        kill.calls = u"write"_s;
        kill.pathFragment = u"/.codex/"_s;
        // Counts the writes whose path contains /.codex/: the first, the login, goes through and
        // the second, the settings, is where the program dies.
        kill.at = 2;
        // Without this check a switch that ran to its end would leave nothing to recover, and the
        // tests would fail later for a misleading reason.
        ASSERT_TRUE(
            test::runFaulted(place, {u"switch"_s, u"tarn"_s, u"-y"_s}, {}, kill).faultReached);
        // A killed process gets no chance to clean up after itself, so unlock runs before a test
        // issues its first command.
        ASSERT_EQ(run({u"unlock"_s, u"-y"_s}).exitCode, 0);
    }

    // Output that is not JSON gives an empty object, whose case reads as an empty string, so the
    // comparisons in the tests fail instead of crashing.
    QJsonObject report() {
        return QJsonDocument::fromJson(run({u"recover"_s, u"--json"_s}).out.toUtf8()).object();
    }

    QByteArray personalConfig;
};

TEST_F(Recover, StatusAndRecoverSayWhatWaitsAndTheNextChangeSettlesIt) {
    const test::RunResult status = run({u"status"_s});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_TRUE(status.out.endsWith(kPending + u'\n')) << status.out.toStdString();

    const QJsonObject json = report();
    // The live files are as the killed switch left them, so they can be put back. The other test
    // changes the login first and gets keep.
    EXPECT_EQ(json[u"case"_s].toString(), u"restore");
    const QString pending = json[u"backup"_s].toString();
    EXPECT_TRUE(pending.startsWith(place.home + u"/.vantor/backups/v2-"_s));
    const QJsonArray entries = json[u"entries"_s].toArray();
    // Looks for one matching entry, so neither the order nor the number of the entries is fixed
    // here.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const QJsonValue& entry) {
        return entry[u"path"_s] == u".codex/auth.json"_s && entry[u"action"_s] == u"還原"_s &&
               entry[u"actionId"_s] == u"restore"_s;
    }));
    // Every entry's id and text say the same action.
    for (const QJsonValue& entry : entries) {
        const auto action = fromText<RecoveryAction>(entry[u"actionId"_s].toString());
        // Must stop the test on an unknown id, since the next line dereferences the optional.
        ASSERT_TRUE(action) << entry[u"path"_s].toString().toStdString();
        EXPECT_EQ(actionText(*action), entry[u"action"_s].toString());
    }
    const test::RunResult listed = run({u"recover"_s});
    EXPECT_TRUE(listed.out.startsWith(
        u"下一個變更操作會先還原中斷前的狀態，並先備份目前的檔案。中斷前的狀態在備份："_s +
        pending + u'\n'))
        << listed.out.toStdString();

    // Adding a node does not switch to it, so the live files checked below owe their content to
    // the recovery and not to the command itself.
    const test::RunResult next =
        run({u"add-node"_s, u"--name"_s, u"Later"_s, u"--base-url"_s,
             u"https://api.example.com/v1"_s, u"--model"_s, u"m1"_s, u"-y"_s},
            "sk-later-1\n");
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    const QStringList lines = next.out.split(u'\n');
    // One file, because the kill came after the login was written and before the settings were:
    // only auth.json differed from the state before the switch.
    EXPECT_TRUE(
        lines.value(0).startsWith(u"已復原上次中斷的變更（1 個檔案）。復原前的狀態已備份："_s))
        << next.out.toStdString();
    EXPECT_EQ(lines.value(1), u"已新增 Later，尚未切換。目前設定不變。");
    EXPECT_EQ(test::readBytes(place.home + u"/.codex/auth.json"_s), kLogin);
    EXPECT_EQ(test::readBytes(place.home + u"/.codex/config.toml"_s), personalConfig);
    EXPECT_EQ(run({u"recover"_s}).out, u"沒有中斷的變更紀錄。\n");
    EXPECT_FALSE(run({u"status"_s}).out.contains(kPending));
}

TEST_F(Recover, SetAsideKeepsANewerLoginAndThePendingBackupRestores) {
    const QByteArray newer =
        R"({"auth_mode": "chatgpt", "tokens": {"access_token": "a2", "refresh_token": "r2"}})";
    // Written after the kill, so the live login is no longer the one the switch left behind;
    // restoring would lose it, and the case becomes keep.
    test::writeFile(place.home + u"/.codex/auth.json"_s, newer);
    const QJsonObject json = report();
    EXPECT_EQ(json[u"case"_s].toString(), u"keep");
    for (const QJsonValue& entry : json[u"entries"_s].toArray()) {
        EXPECT_EQ(entry[u"action"_s].toString(), u"保留");
        EXPECT_EQ(entry[u"actionId"_s].toString(), u"keep");
    }
    // Taken before the record is set aside, because afterwards the report says none; the id for
    // the restore comes from it.
    const QString pending = json[u"backup"_s].toString();

    const test::RunResult unconfirmed = run({u"recover"_s, u"--set-aside"_s});
    // Without -y the command ends with 2, and the report that follows must still say keep: a
    // refusal leaves the record in place.
    EXPECT_EQ(unconfirmed.exitCode, 2);
    EXPECT_EQ(report()[u"case"_s].toString(), u"keep");

    const test::RunResult aside = run({u"recover"_s, u"--set-aside"_s, u"-y"_s});
    EXPECT_EQ(aside.exitCode, 0) << aside.err.toStdString();
    EXPECT_EQ(aside.out,
              u"已移開中斷的變更紀錄，檔案維持現狀。中斷前的狀態在備份："_s + pending + u'\n');
    EXPECT_EQ(test::readBytes(place.home + u"/.codex/auth.json"_s), newer);
    EXPECT_EQ(report()[u"case"_s].toString(), u"none");

    // The last part of the path is the backup's id: a path ending in /backups/v2-x gives v2-x.
    const QString id = pending.section(u'/', -1);
    const test::RunResult restored = run({u"backups"_s, u"restore"_s, id, u"-y"_s});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    // The restore replaces even the newer login that setting aside had kept, because the backup
    // holds the state from before the switch.
    EXPECT_EQ(test::readBytes(place.home + u"/.codex/auth.json"_s), kLogin);
    EXPECT_EQ(test::readBytes(place.home + u"/.codex/config.toml"_s), personalConfig);
}

}  // namespace
}  // namespace vantor
