#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "support/backup_fixtures.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

using test::failureOf;
using test::TempHome;

// mutate gives this text when gui.lock already exists; cleanupBackups has a shorter message of its
// own.
const QString kLockMessage = QStringLiteral(
    "另一項操作正在執行。若先前異常結束，請確認沒有操作後再移除空的 gui.lock 資料夾。");

// The record is found by the folder name of the backup: v2-x has its record in
// .vantor/backup-status/v2-x.json. Text that does not parse gives an empty object, so the value
// checks in the callers fail instead of crashing.
QJsonObject recordOf(const TempHome& home, const QString& backup) {
    return QJsonDocument::fromJson(
               test::readBytes(home / (QStringLiteral(".vantor/backup-status/") +
                                       QFileInfo(backup).fileName() + QStringLiteral(".json"))))
        .object();
}

// The offset 7 is the length of the label: a line break, five characters and the full-width colon.
// In "ok" plus label plus "/b" the label is at 2, so the path starts at 9. It ends at the next
// line break, so the label must be present and another line must follow the path.
QString backupPathIn(const QString& text) {
    const qsizetype start = text.indexOf(QStringLiteral("\n已驗證備份：")) + 7;
    return text.mid(start, text.indexOf(u'\n', start) - start);
}

// The personal node gets a login and a marker for its absent config, the tarn node a login with no
// config at all, so a backup meets a present file, a marker and a missing file.
void liveSetup(const TempHome& home) {
    test::writeFile(home / QStringLiteral(".codex/auth.json"),
                    QByteArrayLiteral("{\"auth_mode\":\"chatgpt\"}"));
    test::writeFile(home / QStringLiteral(".codex/config.toml"),
                    QByteArrayLiteral("model = \"x\"\n"));
    test::writeFile(home / QStringLiteral(".vantor/profiles/personal/auth.json"),
                    QByteArrayLiteral("{}"));
    // Zero bytes are right here: the marker says what it has to by its name, and the backup
    // accepts it although it refuses an empty config.toml.
    test::writeFile(home / QStringLiteral(".vantor/profiles/personal/config.toml.absent"),
                    QByteArray());
    test::writeFile(home / QStringLiteral(".vantor/profiles/tarn/auth.json"),
                    QByteArrayLiteral("{\"k\":1}"));
}

TEST(Mutate, SuccessBacksUpVerifiesAndRecords) {
    TempHome home;
    liveSetup(home);
    const SwitcherCore core(home.path());
    bool ran = false;
    const QString text = core.mutate(core.settingsInputs(), [&](ChangeJournal&) {
        ran = true;
        // The backup and its pending record exist before the change runs.
        EXPECT_TRUE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
        return QStringLiteral("已切換。");
    });
    ASSERT_TRUE(ran);
    const QString backup = backupPathIn(text);
    EXPECT_EQ(text, QStringLiteral("已切換。\n已驗證備份：") + backup +
                        QStringLiteral("\n沒有需要清理的備份。"));
    EXPECT_TRUE(QFileInfo(backup).fileName().startsWith(QStringLiteral("v2-")));
    EXPECT_EQ(QFileInfo(backup).fileName().size(), 3 + 15 + 1 + 36);
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/gui.lock")));

    const QMap<QString, QString> manifest = core.backupParts().verifiedManifest(backup);
    EXPECT_EQ(
        manifest.keys(),
        (QStringList{u"live/auth.json"_s, u"live/config.toml"_s, u"profiles/personal/auth.json"_s,
                     u"profiles/personal/config.toml.absent"_s, u"profiles/tarn/auth.json"_s}));
    EXPECT_FALSE(test::exists(backup + QStringLiteral("/active")));
    EXPECT_EQ(test::readBytes(backup + QStringLiteral("/live/config.toml")),
              QByteArrayLiteral("model = \"x\"\n"));

    const QJsonObject record = recordOf(home, backup);
    EXPECT_EQ(record.value(u"status").toString(), u"success");
    EXPECT_EQ(record.value(u"kind").toString(), u"node");
    EXPECT_EQ(record.value(u"manifestHash").toString(),
              SwitcherCore::hash(test::readBytes(backup + QStringLiteral("/SHA256.json"))));
}

TEST(Mutate, HeldLockRefusesWithoutBackup) {
    TempHome home;
    liveSetup(home);
    const SwitcherCore core(home.path());
    test::makeFolder(home / QStringLiteral(".vantor/gui.lock"));
    bool ran = false;
    EXPECT_EQ(failureOf([&] {
                  core.mutate(core.settingsInputs(), [&](ChangeJournal&) {
                      ran = true;
                      return QString();
                  });
              }),
              kLockMessage);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/backups")));
    EXPECT_TRUE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
    EXPECT_EQ(failureOf([&] { core.cleanupBackups(false, {}); }),
              u"另一項操作正在執行，暫時無法清理。");
    EXPECT_TRUE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
}

TEST(Mutate, FailedChangeNamesBackupAndRecordsFailure) {
    TempHome home;
    liveSetup(home);
    const SwitcherCore core(home.path());
    const QString text = failureOf([&] {
        core.mutate(core.settingsInputs(), [](ChangeJournal&) -> QString {
            throw SwitcherFailure(QStringLiteral("節點尚未設定完成。"));
        });
    });
    ASSERT_TRUE(text.startsWith(QStringLiteral("節點尚未設定完成。\n已驗證備份：")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n失敗備份會保留，不會自動清理或還原。")));
    const QString backup = backupPathIn(text);
    EXPECT_TRUE(QFileInfo(backup).isDir());
    EXPECT_EQ(recordOf(home, backup).value(u"status").toString(), u"failed");
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
}

TEST(Mutate, EmptySourceFileStopsBeforeTheChange) {
    TempHome home;
    liveSetup(home);
    test::writeFile(home / QStringLiteral(".codex/config.toml"), QByteArray());
    const SwitcherCore core(home.path());
    bool ran = false;
    EXPECT_EQ(failureOf([&] {
                  core.mutate(core.settingsInputs(), [&](ChangeJournal&) {
                      ran = true;
                      return QString();
                  });
              }),
              u"備份發現空檔 config.toml，未進行修改。");
    EXPECT_FALSE(ran);
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/backup-status")));
}

TEST(Mutate, EmptyFilesOfASkillAreBackedUp) {
    TempHome home;
    test::writeFile(home / QStringLiteral(".agents/skills/demo/SKILL.md"),
                    "---\nname: demo\n---\n");
    test::writeFile(home / QStringLiteral(".agents/skills/demo/pkg/__init__.py"), QByteArray());
    const SwitcherCore core(home.path());
    const QString text =
        core.mutate({{u"skill"_s, home / QStringLiteral(".agents/skills/demo")},
                     {u"receipt"_s, home / QStringLiteral(".vantor/skill-receipts/demo.json")}},
                    [](ChangeJournal&) { return QStringLiteral("ok"); });
    const QString backup = backupPathIn(text);
    EXPECT_EQ(test::readBytes(backup + QStringLiteral("/skill/pkg/__init__.py")), QByteArray());
    EXPECT_TRUE(core.backupParts().verifiedManifest(backup).contains(u"skill/pkg/__init__.py"_s));
}

TEST(Mutate, MissingInputsGiveAnEmptyManifest) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString text = core.mutate(core.settingsInputs(), [](ChangeJournal&) { return QStringLiteral("ok"); });
    const QString backup = backupPathIn(text);
    EXPECT_EQ(test::entries(backup), QStringList{u"SHA256.json"_s});
    EXPECT_TRUE(QJsonDocument::fromJson(test::readBytes(backup + QStringLiteral("/SHA256.json")))
                    .object()
                    .isEmpty());
}

TEST(Mutate, KindFollowsTheLabels) {
    const struct {
        const char* label;
        const char* kind;
    } cases[] = {
        {"service-settings", "node"}, {"receipt", "skill"}, {"skill", "skill"}, {"live", "node"}};
    for (const auto& c : cases) {
        TempHome home;
        test::writeFile(home / QStringLiteral("input"), "x");
        const SwitcherCore core(home.path());
        const QString text =
            core.mutate({{QString::fromUtf8(c.label), home / QStringLiteral("input")}},
                        [](ChangeJournal&) { return QStringLiteral("ok"); });
        EXPECT_EQ(recordOf(home, backupPathIn(text)).value(u"kind").toString(),
                  QString::fromUtf8(c.kind))
            << c.label;
    }
}

TEST(Mutate, TenKeptTheOldestGoesToTheTrash) {
    TempHome home;
    liveSetup(home);
    const SwitcherCore core(home.path());
    QStringList older;
    for (int i = 0; i < 10; ++i) {
        older.append(test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i)));
    }
    const QString text = core.mutate(core.settingsInputs(), [](ChangeJournal&) { return QStringLiteral("ok"); });
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n已將 1 份舊備份移到垃圾桶；可從垃圾桶放回。")))
        << text.toStdString();
    EXPECT_FALSE(test::exists(older.first()));
    const QString trashed =
        home / (QStringLiteral(".local/share/Trash/files/") + QFileInfo(older.first()).fileName());
    EXPECT_TRUE(QFileInfo(trashed).isDir());
    // Its status record stays.
    EXPECT_TRUE(
        test::exists(home / (QStringLiteral(".vantor/backup-status/") +
                             QFileInfo(older.first()).fileName() + QStringLiteral(".json"))));
}

TEST(Mutate, CleanupFailureIsANoteNotAFailure) {
    TempHome home;
    liveSetup(home);
    const SwitcherCore core(home.path(), std::nullopt, [](const QString&) {
        throw SwitcherFailure(QStringLiteral("no trash here"));
    });
    for (int i = 0; i < 11; ++i) {
        test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i));
    }
    const QString text = core.mutate(core.settingsInputs(), [](ChangeJournal&) { return QStringLiteral("ok"); });
    // Moving failed for each candidate: each becomes a warning, the operation still succeeds.
    EXPECT_TRUE(text.contains(QStringLiteral("沒有需要清理的備份。\n部分備份已保留：")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("（移到垃圾桶失敗或驗證不符）")));
}

TEST(Mutate, UnwritableSuccessRecordKeepsTheResultAndOldBackups) {
    TempHome home;
    liveSetup(home);
    const SwitcherCore core(home.path());
    const QString old = test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(500));
    const QString text = core.mutate(core.settingsInputs(), [&](ChangeJournal&) {
        // The record folder turns into a link while the change runs: the success record is refused.
        QDir().rename(home / QStringLiteral(".vantor/backup-status"),
                      home / QStringLiteral("moved-status"));
        test::makeSymlink(home / QStringLiteral("moved-status"),
                          home / QStringLiteral(".vantor/backup-status"));
        return QStringLiteral("ok");
    });
    EXPECT_TRUE(text.startsWith(QStringLiteral("ok\n已驗證備份：")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n操作已完成；備份清理未完成，舊備份已保留。")));
    EXPECT_TRUE(test::exists(old));
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
}

// Twelve backups are two over the limit, yet the empty second argument approves none of them, so
// twelve remain.
TEST(CleanupBackups, EmptyApprovalMovesNothing) {
    TempHome home;
    const SwitcherCore core(home.path());
    for (int i = 0; i < 12; ++i) {
        test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i));
    }
    EXPECT_EQ(core.cleanupBackups(false, {}), u"沒有需要清理的備份。");
    EXPECT_EQ(test::entries(home / QStringLiteral(".vantor/backups")).size(), 12);
    EXPECT_FALSE(test::exists(home / QStringLiteral(".vantor/gui.lock")));
}

// The node starts as the opposite of the live folder, with a marker for auth.json and a real
// config.toml. capture has to swap both, because a file next to its own absence marker would be a
// contradiction.
TEST(Capture, CopiesFilesAndWritesAbsenceMarkers) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString node = home / QStringLiteral(".vantor/profiles/personal");
    test::writeFile(home / QStringLiteral(".codex/auth.json"),
                    QByteArrayLiteral("{\"tokens\":{}}"));
    test::writeFile(node + QStringLiteral("/auth.json.absent"), QByteArray());
    test::writeFile(node + QStringLiteral("/config.toml"), QByteArrayLiteral("old"));
    core.capture(home / QStringLiteral(".codex"), node);
    EXPECT_EQ(test::entries(node), (QStringList{u"auth.json"_s, u"config.toml.absent"_s}));
    EXPECT_EQ(test::readBytes(node + QStringLiteral("/auth.json")),
              QByteArrayLiteral("{\"tokens\":{}}"));
    EXPECT_EQ(test::readBytes(node + QStringLiteral("/config.toml.absent")), QByteArray());
    // Octal 0600 lets the owner read and write and shuts out everyone else, as the file holds a
    // login.
    EXPECT_EQ(test::modeOf(node + QStringLiteral("/auth.json")), 0600u);
}

}  // namespace
}  // namespace vantor
