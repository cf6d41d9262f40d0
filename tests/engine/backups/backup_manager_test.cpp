#include "engine/backups/backup_manager.h"
#include "base/switcher_failure.h"
#include "engine/switcher_core.h"
#include "support/backup_fixtures.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;
using test::TempHome;

// The texts are what status records and vantorctl hold: each enumerator has its own, and only
// those decode.
TEST(BackupTexts, EveryKindAndStatusRoundTripsAndOtherTextsDecodeToNothing) {
    const std::pair<BackupKind, QString> kinds[] = {{BackupKind::node, u"node"_s},
                                                    {BackupKind::skill, u"skill"_s},
                                                    {BackupKind::other, u"other"_s}};
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(toText(kind), text);
        EXPECT_EQ(fromText<BackupKind>(text), kind) << text;
    }
    const std::pair<BackupStatus, QString> statuses[] = {{BackupStatus::pending, u"pending"_s},
                                                         {BackupStatus::success, u"success"_s},
                                                         {BackupStatus::failed, u"failed"_s},
                                                         {BackupStatus::legacy, u"legacy"_s},
                                                         {BackupStatus::unknown, u"unknown"_s}};
    for (const auto& [status, text] : statuses) {
        EXPECT_EQ(toText(status), text);
        EXPECT_EQ(fromText<BackupStatus>(text), status) << text;
    }
    for (const QString& text :
         {QString(), u"Node"_s, u"receipt"_s, u"done"_s, u"success "_s, u"profiles"_s}) {
        EXPECT_EQ(fromText<BackupKind>(text), std::nullopt) << text;
        EXPECT_EQ(fromText<BackupStatus>(text), std::nullopt) << text;
    }
}

TEST(Record, WritesSortedRecordAndKeepsCreatedAt) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString backup = test::makeBackup(core, u"live"_s, QString(), {});
    const BackupManager manager = core.backupParts();
    const QDateTime started = test::minutesAgo(3);
    manager.record(backup, BackupKind::node, BackupStatus::pending, started);
    manager.record(backup, BackupKind::node, BackupStatus::success, started);
    const QString file =
        manager.records() + u'/' + QFileInfo(backup).fileName() + QStringLiteral(".json");
    const QByteArray bytes = test::readBytes(file);
    EXPECT_LT(bytes.indexOf("createdAt"), bytes.indexOf("\"kind\""));
    EXPECT_LT(bytes.indexOf("\"kind\""), bytes.indexOf("manifestHash"));
    EXPECT_LT(bytes.indexOf("manifestHash"), bytes.indexOf("\"status\""));
    const QJsonObject record = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(record.value(u"status").toString(), u"success");
    // Seconds since 2001-01-01 UTC.
    EXPECT_DOUBLE_EQ(record.value(u"createdAt").toDouble(),
                     double(started.toSecsSinceEpoch()) - 978307200.0);
    EXPECT_EQ(record.value(u"manifestHash").toString(),
              SwitcherCore::hash(test::readBytes(backup + QStringLiteral("/SHA256.json"))));
    EXPECT_EQ(test::modeOf(file), 0600u);
}

TEST(Record, RefusesBadKindStatusOrPlace) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString backup = test::makeBackup(core, u"live"_s, QString(), {});
    const BackupManager manager = core.backupParts();
    EXPECT_EQ(failureOf([&] { manager.record(backup, BackupKind::other, BackupStatus::pending); }),
              u"備份狀態格式不正確。");
    EXPECT_EQ(failureOf([&] { manager.record(backup, BackupKind::node, BackupStatus::legacy); }),
              u"備份狀態格式不正確。");
    const QString nested = manager.root() + QStringLiteral("/sub/v2-nested");
    test::writeFile(nested + QStringLiteral("/SHA256.json"), "{}");
    EXPECT_EQ(failureOf([&] { manager.record(nested, BackupKind::node, BackupStatus::pending); }),
              u"備份狀態格式不正確。");
    EXPECT_EQ(failureOf([&] {
                  manager.record(home / QStringLiteral("elsewhere"), BackupKind::node,
                                 BackupStatus::pending);
              }),
              u"檔案不在預期的來源資料夾內。");
    EXPECT_FALSE(test::exists(manager.records()));
}

TEST(VerifiedManifest, DetectsEveryKindOfTampering) {
    const struct {
        const char* name;
        std::function<void(const QString& backup)> tamper;
        // Empty when verification must pass.
        QString expected;
    } cases[] = {
        {"untouched", [](const QString&) {}, QString()},
        {"file added",
         [](const QString& b) { test::writeFile(b + QStringLiteral("/live/extra"), "x"); },
         u"備份檔案清單不符"_s},
        {"file removed",
         [](const QString& b) { QFile::remove(b + QStringLiteral("/live/config.toml")); },
         u"備份檔案清單不符"_s},
        {"byte changed",
         [](const QString& b) {
             // Old and new text are both 12 bytes long, so a comparison of sizes would miss this
             // change; only the digest shows it.
             test::writeFile(b + QStringLiteral("/live/config.toml"), "model = \"y\"\n");
         },
         u"備份雜湊不符"_s},
        {"re-indented manifest",
         [](const QString& b) {
             // Layout may differ: the manifest counts by its parsed names and digests, not by its
             // own bytes.
             const QByteArray json = test::readBytes(b + QStringLiteral("/SHA256.json"));
             test::writeFile(b + QStringLiteral("/SHA256.json"),
                             QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact));
         },
         QString()},
        {"short digest",
         [](const QString& b) {
             // The new manifest lists config.toml alone, so auth.json has to go too. Otherwise the
             // file list would fail first and the malformed digest would not be reached.
             test::writeFile(b + QStringLiteral("/SHA256.json"),
                             QByteArrayLiteral("{\"live/config.toml\":\"abc\"}"));
             QFile::remove(b + QStringLiteral("/live/auth.json"));
         },
         u"備份雜湊不符"_s},
        {"dot-dot key",
         [](const QString& b) {
             // The digest is the right one and the folder x exists, so the key does lead to
             // config.toml on disk. It is refused for its spelling, as a name missing from the
             // file list.
             const QString digest =
                 SwitcherCore::hash(test::readBytes(b + QStringLiteral("/live/config.toml")));
             test::makeFolder(b + QStringLiteral("/x"));
             QFile::remove(b + QStringLiteral("/live/auth.json"));
             test::writeFile(
                 b + QStringLiteral("/SHA256.json"),
                 QStringLiteral("{\"x/../live/config.toml\":\"%1\"}").arg(digest).toUtf8());
         },
         u"備份檔案清單不符"_s},
        {"link inside",
         [](const QString& b) {
             // The link points at a file of the same backup and is refused all the same, with the
             // link message and not the one for an unexpected extra file.
             test::makeSymlink(b + QStringLiteral("/live/auth.json"),
                               b + QStringLiteral("/live/l"));
         },
         u"資料夾含符號連結，已停止操作。"_s},
    };
    for (const auto& c : cases) {
        // A new home for each row keeps the damage of one from reaching the next.
        TempHome home;
        test::writeFile(home / QStringLiteral(".codex/auth.json"), "{}");
        test::writeFile(home / QStringLiteral(".codex/config.toml"), "model = \"x\"\n");
        const SwitcherCore core(home.path());
        const QString backup = core.snapshot(core.settingsInputs());
        c.tamper(backup);
        EXPECT_EQ(failureOf([&] { core.backupParts().verifiedManifest(backup); }), c.expected)
            << c.name;
    }
}

TEST(VerifiedManifest, ManifestThatIsNotAnObjectOfStrings) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString backup = test::makeBackup(core, u"live"_s, QString(), {});
    for (const QByteArray& manifest :
         {QByteArrayLiteral("[]"), QByteArrayLiteral("{\"a\":1}"), QByteArrayLiteral("{")}) {
        test::writeFile(backup + QStringLiteral("/SHA256.json"), manifest);
        const QString message = failureOf([&] { core.backupParts().verifiedManifest(backup); });
        // Only the start is compared: the message must name the manifest's path, whatever reason
        // follows for the array, the number or the cut-off object.
        EXPECT_TRUE(message.startsWith(backup + QStringLiteral("/SHA256.json: ")))
            << message.toStdString();
    }
}

}  // namespace
}  // namespace vantor
