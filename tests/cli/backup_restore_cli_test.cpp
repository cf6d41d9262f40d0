#include "cli/vantorctl_runner.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "support/sleeping_program.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::CliOutcome;
using test::runVantorctl;
using test::TempHome;

const QByteArray kLogin =
    R"({"auth_mode": "chatgpt", "tokens": {"access_token": "a", "refresh_token": "r"}})";
const QByteArray kConfig = "model = \"o3\"\n";

// Personal saved, a Tarn Key stored, then a switch to tarn: returns the id of the backup that
// the switch took, which holds the Personal setup.
QString switchedHome(const TempHome& home) {
    const SwitcherCore core(home.path());
    test::writeFile(home / u".codex/auth.json"_s, kLogin);
    test::writeFile(home / u".codex/config.toml"_s, kConfig);
    core.savePersonal(true);
    core.updateTarnKey(u"tk-SECRET-1"_s, true);
    const QString result = core.switchNode(NodeId::tarn(), true);
    return QDir(result.section(u'\n', 1, 1).section(u'：', 1)).dirName();
}

const QString kPreview =
    u"還原此備份？將先備份目前設定，再變更下列檔案：\n"
    "  內容變更  .codex/auth.json\n"
    "  內容變更  .codex/config.toml\n"
    "  移除      .vantor/active-profile\n"_s;

TEST(BackupRestoreCommands, ShowThenRestoreWithConfirmation) {
    TempHome home;
    const QString id = switchedHome(home);

    CliOutcome r = runVantorctl(home, {u"backups"_s, u"show"_s, id, u"--json"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, QString());
    const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(shown.value(u"id").toString(), id);
    EXPECT_EQ(shown.value(u"kind").toString(), u"node");
    EXPECT_EQ(shown.value(u"status").toString(), u"success");
    EXPECT_TRUE(shown.value(u"valid").toBool());
    EXPECT_EQ(shown.value(u"refusal").toString(), QString());
    const QJsonArray files = shown.value(u"files").toArray();
    ASSERT_EQ(files.size(), 6);
    EXPECT_EQ(files.first().toObject(), (QJsonObject{{u"path"_s, u"live/auth.json"_s},
                                                     {u"sha256"_s, SwitcherCore::hash(kLogin)}}));
    const QJsonArray changes = shown.value(u"changes").toArray();
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.first().toObject(),
              (QJsonObject{{u"path"_s, u".codex/auth.json"_s}, {u"change"_s, u"changed"_s}}));

    r = runVantorctl(home, {u"backups"_s, u"show"_s, id});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(u"備份："_s + id +
                                 u"\n類型：節點設定\n驗證：操作成功 · SHA-256 已驗證\n檔案：\n"_s))
        << r.out;
    EXPECT_TRUE(
        r.out.endsWith(u"還原此備份將變更：\n"
                       "  內容變更  .codex/auth.json\n"
                       "  內容變更  .codex/config.toml\n"
                       "  移除      .vantor/active-profile\n"_s))
        << r.out;

    // Without a terminal and without --yes nothing is restored; the preview still shows.
    const auto before = test::treeState(home.path());
    r = runVantorctl(home, {u"backups"_s, u"restore"_s, id});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.startsWith(kPreview)) << r.err;
    EXPECT_EQ(test::treeState(home.path()), before);

    r = runVantorctl(home, {u"backups"_s, u"restore"_s, id, u"-y"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, kPreview);
    EXPECT_TRUE(r.out.startsWith(u"已還原備份 "_s + id + u"。請重新開啟 Codex。\n已驗證備份："_s))
        << r.out;
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), kLogin);
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s), kConfig);
    EXPECT_FALSE(test::exists(home / u".vantor/active-profile"_s));

    // Nothing left to do: no question, no backup.
    const auto restored = test::treeState(home.path());
    r = runVantorctl(home, {u"backups"_s, u"restore"_s, id});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, u"目前設定已與此備份相同，無需還原。\n"_s);
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(test::treeState(home.path()), restored);
}

TEST(BackupRestoreCommands, RefusalsChangeNothing) {
    TempHome home;
    const QString id = switchedHome(home);
    const QString backup = home / (u".vantor/backups/"_s + id);
    test::writeFile(backup + u"/live/auth.json"_s, "{}");
    const auto before = test::treeState(home.path());

    // A backup that does not verify is still shown, with the reason it cannot be restored.
    CliOutcome r = runVantorctl(home, {u"backups"_s, u"show"_s, id, u"--json"_s});
    EXPECT_EQ(r.exitCode, 0);
    const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_FALSE(shown.value(u"valid").toBool());
    EXPECT_EQ(shown.value(u"refusal").toString(), u"此備份無法驗證，不能還原。");
    EXPECT_EQ(shown.value(u"changes").toArray(), QJsonArray());

    const struct {
        QStringList arguments;
        int exitCode;
        QString err;
    } cases[] = {
        {{u"backups"_s, u"restore"_s, id, u"--yes"_s}, 1, u"此備份無法驗證，不能還原。\n"_s},
        {{u"backups"_s, u"restore"_s, u"v2-missing"_s, u"--yes"_s}, 1, u"找不到此備份。\n"_s},
        {{u"backups"_s, u"show"_s, u".."_s}, 1, u"找不到此備份。\n"_s},
        {{u"backups"_s, u"restore"_s}, 2, u"缺少參數。"_s},
        {{u"backups"_s, u"show"_s, id, u"--yes"_s}, 2, u"此指令不接受選項：--yes"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        r = runVantorctl(home, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err;
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

TEST(BackupRestoreCommands, RefusesWhileCodexRuns) {
    TempHome home;
    const QString id = switchedHome(home);
    const auto before = test::treeState(home.path());
    test::SleepingProgram codex(u"codex"_s);
    const CliOutcome r = runVantorctl(home, {u"backups"_s, u"restore"_s, id, u"--yes"_s});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, kPreview + u"請先儲存工作，按 ⌘Q 完整結束 Codex，再還原備份。\n"_s);
    EXPECT_EQ(test::treeState(home.path()), before);
}

}  // namespace
}  // namespace vantor
