/*
 * Turns the folders under root() into judged items and moves surplus ones to the Trash.
 * inventory() refuses links at both parent folders, has judge() check each entry against its
 * manifest and status record, and sorts the verdicts newest first. candidates() depends on that
 * order to decide which backups to keep, and cleanup() verifies each chosen folder again before it
 * hands it to trash_. summary() stands apart: it reads the records alone and gives no verdict.
 */
#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/parallel.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/backups/backup_texts.h"

#include <QSet>
#include <algorithm>

namespace vantor {
namespace {

// The backup folders: the entries of `root` that are folders, or links where one should be
// (judged, never followed, by the inventory).
QStringList listedFolders(const QString& root) {
    QStringList folders;
    for (const QString& name : fs::listNames(root)) {
        const QString folder = fs::join(root, name);
        const auto st = fs::lstatPath(folder);
        // An entry that vanishes between the listing and this check ends the whole listing with an
        // error; it is not skipped.
        if (!st) {
            SwitcherFailure::throwSystem(folder, errno);
        }
        if (S_ISDIR(st->st_mode) || S_ISLNK(st->st_mode)) {
            folders.append(folder);
        }
    }
    return folders;
}

// Stands for a birth time that cannot be told. Year 1 puts such a folder at the end of the
// newest-first order.
QDateTime earliestDate() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

// A folder without a status record is classified by the labels of its manifest.
BackupKind legacyKind(const QMap<QString, QString>& manifest) {
    QSet<QString> labels;
    for (auto it = manifest.keyBegin(); it != manifest.keyEnd(); ++it) {
        // The label is the first part of a key: "profiles/a/b" gives "profiles".
        const QStringList parts = it->split(u'/', Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            labels.insert(parts.first());
        }
    }
    const auto onlyFrom = [&labels](std::initializer_list<const char16_t*> allowed) {
        // all_of is true for an empty set, so without the first test an empty manifest would pass
        // as a node backup.
        return !labels.isEmpty() &&
               std::all_of(labels.begin(), labels.end(), [&](const QString& label) {
                   return std::any_of(allowed.begin(), allowed.end(), [&](const char16_t* name) {
                       return label == QStringView(name);
                   });
               });
    };
    // "live" with "active" is a node backup and "skill" alone a skill backup. A mix such as "live"
    // with "skill" fits neither list and throws, which judge() turns into the unverifiable
    // verdict.
    if (onlyFrom({u"live", u"profiles", u"active"})) {
        return BackupKind::node;
    }
    if (onlyFrom({u"skill", u"receipt"})) {
        return BackupKind::skill;
    }
    throw SwitcherFailure(backups::texts::verdictUnverifiable);
}

}  // namespace

// Starts from the unverifiable verdict and returns it at each refusal, so `valid` becomes true
// only at the two returns that follow a successful verify(). A valid item may still be pending or
// failed: valid means that the content matches, not that the operation succeeded.
BackupItem BackupManager::judge(const QString& folder, const QDateTime& created) const {
    BackupItem item{folder,
                    BackupKind::other,
                    BackupStatus::unknown,
                    created,
                    false,
                    backups::texts::verdictUnverifiable,
                    std::nullopt};
    try {
        // Must come before verify(), which is told here that the folder was already checked and so
        // does not look for links itself.
        if (fs::isSymlink(folder)) {
            return item;
        }
        // inventory() refused links at the backups and records folders; the files below them
        // are opened without following one.
        const VerifiedFolder verified = verify(folder, true);
        const QString recordPath = fs::join(records(), item.id() + QStringLiteral(".json"));
        // lstat also sees a dangling link, so a link in the record's place counts as a record and
        // the folder does not pass as legacy.
        if (fs::lstatPath(recordPath)) {
            const BackupRecord entry = BackupRecord::fromJson(
                json::parseObject(fs::readFile(recordPath, false), recordPath), recordPath);
            if (entry.kind != BackupKind::node && entry.kind != BackupKind::skill) {
                return item;
            }
            // A manifest rewritten together with its files still agrees with them. Only the hash
            // kept in the record, outside the folder, shows that it is not the manifest that was
            // recorded.
            if (verified.manifestHash != entry.manifestHash) {
                return item;
            }
            // A status this version does not know is kept as written, like an unfinished one.
            return BackupItem{folder,
                              entry.kind,
                              entry.status,
                              entry.createdAt,
                              true,
                              entry.status == BackupStatus::success
                                  ? backups::texts::verdictSuccess
                                  : backups::texts::verdictUnfinished,
                              entry.unknownStatus};
        }
        // With no record to give a date, the item keeps the folder's birth time.
        return BackupItem{folder, legacyKind(verified.manifest), BackupStatus::legacy, created,
                          true,   backups::texts::verdictLegacy, std::nullopt};
    } catch (const SwitcherFailure&) {
        return item;
    }
}

QList<BackupItem> BackupManager::inventory() const {
    store_.files.rejectLinks(root());
    store_.files.rejectLinks(records());
    if (!fs::exists(root())) {
        return {};
    }
    struct Entry {
        QString folder;
        QDateTime created;
    };
    QList<Entry> entries;
    for (const QString& folder : listedFolders(root())) {
        entries.append(Entry{folder, fs::birthTime(folder).value_or(earliestDate())});
    }
    // Each folder is judged on its own; verifying them is the cost that grows.
    QList<BackupItem> items(entries.size());
    // The list has its full size beforehand and each call writes only its own slot, so the results
    // need no lock and may finish in any order.
    forEachOnTwoCores(size_t(entries.size()), [&](size_t i) {
        items[qsizetype(i)] = judge(entries[qsizetype(i)].folder, entries[qsizetype(i)].created);
    });
    std::sort(items.begin(), items.end(), [](const BackupItem& a, const BackupItem& b) {
        if (a.date != b.date) {
            return a.date > b.date;
        }
        // Names are unique within root(), so this makes the order total. Folders without a birth
        // time share one date and would otherwise come out in an unspecified order, and with them
        // the choice of what to keep.
        return a.id() > b.id();
    });
    return items;
}

BackupManager::Summary BackupManager::summary() const {
    store_.files.rejectLinks(root());
    store_.files.rejectLinks(records());
    Summary summary;
    if (!fs::exists(root())) {
        return summary;
    }
    for (const QString& folder : listedFolders(root())) {
        // Counted before the record is read: three folders, one of them with a damaged record,
        // still count as three.
        ++summary.count;
        // The status record lives beside the backups, not in the folder.
        const QString recordPath =
            fs::join(records(), fs::lastComponent(folder) + QStringLiteral(".json"));
        try {
            if (!fs::lstatPath(recordPath)) {
                continue;
            }
            const BackupRecord entry = BackupRecord::fromJson(
                json::parseObject(fs::readFile(recordPath, false), recordPath), recordPath);
            // The listing is not sorted by date here, so each record is compared. `newest` stays
            // empty when no record can be read.
            if (!summary.newest || entry.createdAt > *summary.newest) {
                summary.newest = entry.createdAt;
            }
        } catch (const SwitcherFailure&) {
            // a damaged record dates nothing; `vantorctl backups` reports the folder
        }
    }
    return summary;
}

QList<BackupItem> BackupManager::plan(bool includeLegacy,
                                      const std::optional<QString>& protecting) const {
    return candidates(inventory(), includeLegacy, protecting);
}

// Counts in the order given, so a list that is not newest first would lose the wrong backups. With
// `keep` at 10 and 12 successful node backups, the first 10 are passed over and the last 2 chosen;
// skill backups have a count of their own.
QList<BackupItem> BackupManager::candidates(const QList<BackupItem>& items, bool includeLegacy,
                                            const std::optional<QString>& protecting) {
    QList<BackupItem> chosen;
    for (const BackupKind kind : {BackupKind::node, BackupKind::skill}) {
        int kept = 0;
        for (const BackupItem& item : items) {
            // Legacy items share the count with successes when they are included: 6 of each make
            // 12, so 2 are chosen. When they are left out they use up no place.
            const bool eligible = item.valid && item.kind == kind &&
                                  (item.status == BackupStatus::success ||
                                   (includeLegacy && item.status == BackupStatus::legacy));
            if (!eligible) {
                continue;
            }
            if (kept < keep) {
                ++kept;
                continue;
            }
            // Tested after the count, so a protected backup among the newest uses one of the
            // places, while an older one is kept in addition to them.
            if (protecting && item.id() == *protecting) {
                continue;
            }
            chosen.append(item);
        }
    }
    return chosen;
}

// `approvedIDs` can only narrow the plan: an id that is not a candidate is ignored. An empty set
// moves nothing, whereas no set at all moves the whole plan.
BackupCleanupResult BackupManager::cleanup(bool includeLegacy,
                                           const std::optional<QString>& protecting,
                                           const std::optional<QSet<QString>>& approvedIDs) const {
    BackupCleanupResult result;
    for (const BackupItem& candidate : plan(includeLegacy, protecting)) {
        if (approvedIDs && !approvedIDs->contains(candidate.id())) {
            continue;
        }
        try {
            // Called for its exception alone. The folder may have changed since the plan judged
            // it, and this call also checks for links at the folder.
            verifiedManifest(candidate.folder);
            trash_(candidate.folder);
            result.moved.append(candidate.id());
        } catch (const std::exception&) {
            // One failure becomes a warning and the loop goes on with the other candidates.
            result.warnings.append(backups::texts::cleanupWarning.arg(candidate.id()));
        }
    }
    return result;
}

}  // namespace vantor
