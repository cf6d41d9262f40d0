#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "support/backup_fixtures.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonDocument>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::makeBackup;
using test::minutesAgo;
using test::TempHome;

// Takes the last part of the path, which must equal BackupItem::id() and is also the base name of
// the record file, id + ".json". A path with a trailing slash would give an empty id.
QString id(const QString& folder) {
    return QFileInfo(folder).fileName();
}

// Keeps the order of the items, since callers compare the result with an exact sequence.
QStringList ids(const QList<BackupItem>& items) {
    QStringList out;
    for (const BackupItem& item : items) {
        out.append(item.id());
    }
    return out;
}

// Keeps the folder's files but rewrites SHA256.json in another layout.
void reindent(const QString& folder) {
    const QByteArray json = test::readBytes(folder + QStringLiteral("/SHA256.json"));
    // The parsed JSON stays equal and only its bytes change, yet the verdict table expects the
    // backup to become unverifiable.
    test::writeFile(folder + QStringLiteral("/SHA256.json"),
                    QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact));
}

TEST(Inventory, VerdictsForEveryCase) {
    TempHome home;
    const SwitcherCore core(home.path());
    const BackupManager manager = core.backupParts();
    const QString success = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(1));
    const QString failed = makeBackup(core, u"skill"_s, u"failed"_s, minutesAgo(2));
    const QString pending = makeBackup(core, u"live"_s, u"pending"_s, minutesAgo(3));
    const QString legacy = makeBackup(core, u"profiles"_s, QString(), {});
    const QString mixedLegacy =
        core.snapshot({{u"live"_s, home / QStringLiteral(".codex")}, {u"skill"_s, home / u"s"_s}});
    test::writeFile(mixedLegacy + QStringLiteral("/live/x"),
                    "x");  // breaks it anyway: unverifiable
    const QString settings = makeBackup(core, u"service-settings"_s, QString(), {});
    const QString reindented = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(4));
    reindent(reindented);
    const QString brokenRecord = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(5));
    test::writeFile(manager.records() + u'/' + id(brokenRecord) + u".json"_s, "{\"kind\":");
    const QString foreignKind = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(6));
    const QString foreignRecord = manager.records() + u'/' + id(foreignKind) + u".json"_s;
    test::writeFile(foreignRecord,
                    test::readBytes(foreignRecord).replace("\"node\"", "\"receipt\""));
    const QString untyped = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(7));
    const QString untypedRecord = manager.records() + u'/' + id(untyped) + u".json"_s;
    test::writeFile(untypedRecord,
                    test::readBytes(untypedRecord).replace("\"createdAt\"", "\"created\""));
    test::makeFolder(manager.root() + QStringLiteral("/empty-folder"));
    test::writeFile(manager.root() + QStringLiteral("/stray-file"), "x");

    QMap<QString, BackupItem> byId;
    for (const BackupItem& item : manager.inventory()) {
        byId.insert(item.id(), item);
    }
    EXPECT_FALSE(byId.contains(u"stray-file"_s));
    const struct {
        QString folder;
        const char* kind;
        const char* status;
        bool valid;
        const char* reason;
        const char* label;
    } expected[] = {
        {success, "node", "success", true, "操作成功 · SHA-256 已驗證", "節點設定"},
        {failed, "skill", "failed", true, "未成功的操作備份，保留", "Skill"},
        {pending, "node", "pending", true, "未成功的操作備份，保留", "節點設定"},
        {legacy, "node", "legacy", true, "舊版 · SHA-256 已驗證 · 僅手動清理", "節點設定"},
        {mixedLegacy, "other", "unknown", false, "無法驗證，保留", "其他"},
        {settings, "other", "unknown", false, "無法驗證，保留", "其他"},
        {reindented, "other", "unknown", false, "無法驗證，保留", "其他"},
        {brokenRecord, "other", "unknown", false, "無法驗證，保留", "其他"},
        {foreignKind, "other", "unknown", false, "無法驗證，保留", "其他"},
        {untyped, "other", "unknown", false, "無法驗證，保留", "其他"},
        {manager.root() + QStringLiteral("/empty-folder"), "other", "unknown", false,
         "無法驗證，保留", "其他"},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(byId.contains(id(e.folder))) << e.reason;
        const BackupItem& item = byId[id(e.folder)];
        EXPECT_EQ(toText(item.kind), QString::fromUtf8(e.kind)) << id(e.folder).toStdString();
        EXPECT_EQ(toText(item.status), QString::fromUtf8(e.status)) << id(e.folder).toStdString();
        EXPECT_EQ(item.valid, e.valid) << id(e.folder).toStdString();
        EXPECT_EQ(item.reason, QString::fromUtf8(e.reason)) << id(e.folder).toStdString();
        EXPECT_EQ(item.label(), QString::fromUtf8(e.label));
    }
    EXPECT_EQ(byId[id(success)].date, minutesAgo(1));
    // Folders without a usable record carry their creation date (this file system records one).
    EXPECT_GT(byId[u"empty-folder"_s].date, QDateTime::currentDateTimeUtc().addSecs(-600));
}

// A record written by another version may name a status or kind this one does not know.
TEST(Inventory, RecordsOfAnotherStatusOrKind) {
    TempHome home;
    const SwitcherCore core(home.path());
    const BackupManager manager = core.backupParts();
    const auto rewrite = [&](const QString& folder, const QByteArray& from, const QByteArray& to) {
        const QString record = manager.records() + u'/' + id(folder) + u".json"_s;
        test::writeFile(record, test::readBytes(record).replace(from, to));
    };
    QStringList successes;
    for (int i = 0; i < 10; ++i) {
        successes.append(makeBackup(core, u"live"_s, u"success"_s, minutesAgo(10 + i)));
    }
    const QString archived = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(100));
    rewrite(archived, "\"success\"", "\"archived\"");
    const QString blank = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(101));
    rewrite(blank, "\"success\"", "\"\"");
    const QString foreign = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(1));
    rewrite(foreign, "\"node\"", "\"archive\"");
    rewrite(foreign, "\"success\"", "\"archived\"");

    QMap<QString, BackupItem> byId;
    for (const BackupItem& item : manager.inventory()) {
        byId.insert(item.id(), item);
    }
    // Listed with the record's own text, verified and kept like an unfinished one.
    const struct {
        QString folder;
        QString status;
        int minutes;
    } written[] = {{archived, u"archived"_s, 100}, {blank, QString(), 101}};
    for (const auto& w : written) {
        const BackupItem& item = byId[id(w.folder)];
        EXPECT_EQ(item.statusText(), w.status);
        EXPECT_TRUE(item.valid);
        EXPECT_EQ(toText(item.kind), u"node");
        EXPECT_EQ(item.reason, u"未成功的操作備份，保留");
        EXPECT_EQ(item.date, minutesAgo(w.minutes));
    }
    EXPECT_EQ(ids(manager.plan(true, std::nullopt)), QStringList{});
    // Another kind makes the folder unverifiable, yet its record still dates the summary.
    EXPECT_EQ(toText(byId[id(foreign)].kind), u"other");
    EXPECT_EQ(byId[id(foreign)].statusText(), u"unknown");
    EXPECT_FALSE(byId[id(foreign)].valid);
    EXPECT_EQ(manager.summary().newest, minutesAgo(1));
}

TEST(Inventory, NewestFirstThenDescendingIds) {
    TempHome home;
    const SwitcherCore core(home.path());
    const BackupManager manager = core.backupParts();
    const QString a = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(5));
    const QString b = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(5));
    const QString newest = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(1));
    const QStringList order = ids(manager.inventory());
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[0], id(newest));
    // The two dates tie and the ids are not known beforehand, so the expected order is worked out
    // from the ids: the greater string comes first.
    EXPECT_EQ(order.mid(1),
              id(a) > id(b) ? (QStringList{id(a), id(b)}) : (QStringList{id(b), id(a)}));
}

TEST(Inventory, LinkedBackupFoldersAreRefusedOrUnverifiable) {
    TempHome home;
    const SwitcherCore core(home.path());
    const BackupManager manager = core.backupParts();
    const QString real = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(1));
    // The link leads to a backup that verifies, so only its being a link can make the second item
    // invalid.
    test::makeSymlink(real, manager.root() + QStringLiteral("/v2-linked"));
    const QList<BackupItem> items = manager.inventory();
    ASSERT_EQ(items.size(), 2);
    for (const BackupItem& item : items) {
        // Checks both directions at once: the real folder must be valid and the linked one must
        // not.
        EXPECT_EQ(item.valid, item.id() == id(real)) << item.id().toStdString();
    }

    // The records folder as a link stops the listing.
    QDir().rename(manager.records(), home / u"records-elsewhere"_s);
    // The records remain readable through the link, so a listing that merely followed it would
    // succeed and reach FAIL().
    test::makeSymlink(home / u"records-elsewhere"_s, manager.records());
    try {
        manager.inventory();
        FAIL() << "listed through a linked records folder";
    } catch (const SwitcherFailure& failure) {
        EXPECT_EQ(failure.message(), u"此操作不接受符號連結：backup-status");
    }
}

TEST(Plan, KeepsTenPerKindAndOnlyVerifiedSuccesses) {
    TempHome home;
    const SwitcherCore core(home.path());
    const BackupManager manager = core.backupParts();
    QStringList nodes;
    for (int i = 0; i < 12; ++i) {
        // Ages run from 100 minutes for nodes[0] down to 89 for nodes[11]. The ten newest are
        // nodes[2] to nodes[11], which leaves nodes[1] and nodes[0] as candidates.
        nodes.append(
            makeBackup(core, u"live"_s, u"success"_s, minutesAgo(100 - i)));  // nodes[0] oldest
    }
    // Older than every node backup, but only three of their kind; a single limit across kinds
    // would wrongly offer them.
    for (int i = 0; i < 3; ++i) {
        makeBackup(core, u"skill"_s, u"success"_s, minutesAgo(300 + i));
    }
    // These two are by far the oldest, so their absence from the plans shows that status outweighs
    // age.
    const QString oldFailed = makeBackup(core, u"live"_s, u"failed"_s, minutesAgo(1000));
    const QString oldPending = makeBackup(core, u"live"_s, u"pending"_s, minutesAgo(1001));
    const QString oldLegacy = makeBackup(core, u"active"_s, QString(), {});

    EXPECT_EQ(ids(manager.plan(false, std::nullopt)), (QStringList{id(nodes[1]), id(nodes[0])}));
    // A protected folder is never a candidate.
    EXPECT_EQ(ids(manager.plan(false, id(nodes[1]))), QStringList{id(nodes[0])});
    // Legacy folders count only when asked for; the legacy one is newest by creation date, so it
    // pushes one more success beyond the ten kept.
    const QStringList withLegacy = ids(manager.plan(true, std::nullopt));
    // The legacy folder and nodes[3] to nodes[11] fill the ten places, so nodes[2] drops out as
    // well.
    EXPECT_EQ(withLegacy, (QStringList{id(nodes[2]), id(nodes[1]), id(nodes[0])}));
    EXPECT_FALSE(withLegacy.contains(id(oldFailed)));
    EXPECT_FALSE(withLegacy.contains(id(oldPending)));
    EXPECT_FALSE(withLegacy.contains(id(oldLegacy)));
}

TEST(Cleanup, MovesApprovedCandidatesAndReportsFailures) {
    TempHome home;
    const SwitcherCore core(home.path());
    QStringList nodes;
    for (int i = 0; i < 13; ++i) {
        nodes.append(
            makeBackup(core, u"live"_s, u"success"_s, minutesAgo(100 - i)));  // nodes[0] oldest
    }
    QStringList trashed;
    const BackupManager recording(core.storeParts(), [&](const QString& path) {
        // Throws for the newest candidate, which the plan lists first, so the later moves also
        // show that one failure does not end the run.
        if (path == nodes[2]) {
            throw SwitcherFailure(u"cannot move"_s);
        }
        trashed.append(path);
        QDir(path).removeRecursively();
    });
    // An empty approval set approves nothing, unlike std::nullopt further down, which puts no
    // limit on the candidates.
    EXPECT_EQ(recording.cleanup(false, std::nullopt, QSet<QString>{}).message(),
              u"沒有需要清理的備份。");
    // An approved id that matches no candidate is ignored and is not reported as kept.
    EXPECT_EQ(recording.cleanup(false, std::nullopt, QSet<QString>{u"v2-unknown"_s}).message(),
              u"沒有需要清理的備份。");
    EXPECT_TRUE(trashed.isEmpty());

    // With 13 backups the ten newest are nodes[3] to nodes[12]. Of the candidates nodes[2],
    // nodes[1] and nodes[0], the first fails in the mover and the other two are moved.
    const BackupCleanupResult result = recording.cleanup(false, std::nullopt, std::nullopt);
    EXPECT_EQ(result.moved, (QStringList{id(nodes[1]), id(nodes[0])}));
    EXPECT_EQ(result.message(), u"已將 2 份舊備份移到垃圾桶；可從垃圾桶放回。\n部分備份已保留："_s +
                                    id(nodes[2]) + u"（移到垃圾桶失敗或驗證不符）"_s);
    EXPECT_TRUE(test::exists(nodes[2]));
    // Records are never removed by cleanup.
    EXPECT_TRUE(test::exists(core.backupParts().records() + u'/' + id(nodes[0]) + u".json"_s));
}

TEST(CleanupResult, Messages) {
    EXPECT_EQ(BackupCleanupResult{}.message(), u"沒有需要清理的備份。");
    // The first list holds moved ids and gives the count, here 1. Entries of the second already
    // carry their reason, so message() only joins them with "；".
    EXPECT_EQ(
        (BackupCleanupResult{
            {u"a"_s}, {u"b（移到垃圾桶失敗或驗證不符）"_s, u"c（移到垃圾桶失敗或驗證不符）"_s}}
             .message()),
        u"已將 1 "
        u"份舊備份移到垃圾桶；可從垃圾桶放回。\n部分備份已保留：b（移到垃圾桶失敗或驗證不符）；c（"
        u"移到垃圾桶失敗或驗證不符）");
}

}  // namespace
}  // namespace vantor
