#include "engine/history/session_history.h"

#include "base/file_system.h"
#include "base/parallel.h"
#include "base/switcher_failure.h"
#include "base/tree_walk.h"
#include "engine/history/history_cache.h"
#include "engine/history/rollout_file.h"

#include <sys/stat.h>
#include <QDir>
#include <QHash>
#include <QtGlobal>
#include <cerrno>
#include <vector>

namespace vantor::history {

namespace {

const QString kCacheName = QStringLiteral("history-index");
// A cache larger than this is not read: it would be rebuilt.
constexpr qint64 kLargestCache = 512ll * 1024 * 1024;

struct Found {
    QString path;
    struct stat status {};
    bool archived = false;
};

// Looked at for every file of the history: a view of the name, nothing allocated.
bool rolloutName(const QString& path) {
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    return name.startsWith(QLatin1String("rollout-")) && name.endsWith(QLatin1String(".jsonl"));
}

// The rollout files below `root`, never through a link; special files are passed over
// without being opened. Returns the number of folders that could not be read.
qint64 findRollouts(const QString& root, bool archived, QList<Found>& found) {
    qint64 unreadable = 0;
    fs::TreeWalk how;
    how.followRoot = true;
    how.fileModes = true;
    fs::walkTree(root, how, [&](const fs::TreeEntry& entry) {
        switch (entry.kind) {
            case fs::TreeEntry::Kind::file:
                if (rolloutName(entry.path)) {
                    found.append(Found{entry.path, entry.status, archived});
                }
                break;
            case fs::TreeEntry::Kind::unreadable:
                // A missing root is no history, not a fault.
                if (!(entry.level == 0 && entry.error == ENOENT)) {
                    ++unreadable;
                }
                break;
            default:
                break;
        }
        return fs::TreeStep::enter;
    });
    return unreadable;
}

qint64 nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool sameAsRead(const RolloutFile& file, const struct stat& status) {
    return !file.unreadable && file.device == quint64(status.st_dev) &&
           file.inode == quint64(status.st_ino) && file.size == qint64(status.st_size) &&
           file.modifiedNs == nanoseconds(status.st_mtim);
}

quint64 nodeKey(quint64 device, quint64 inode) {
    return device * 1000003ull ^ inode;
}

std::optional<CachedIndex> loadCache(const QString& path, const QString& codexFolder) {
    try {
        const fs::RegularFile file = fs::readRegularFile(path, kLargestCache, false);
        if (file.refusal != fs::RegularFile::Refusal::none) {
            return std::nullopt;
        }
        std::optional<CachedIndex> index = decodeCache(file.data);
        if (!index || index->codexFolder != codexFolder) {
            return std::nullopt;
        }
        return index;
    } catch (const SwitcherFailure&) {
        return std::nullopt;
    }
}

// One record per conversation: a copy of a log under another name counts once, by its
// latest activity.
HistorySnapshot snapshotOf(const QList<RolloutFile>& files, qint64 unreadableFolders) {
    HistorySnapshot snapshot;
    snapshot.skippedFiles = unreadableFolders;
    QHash<QString, qsizetype> byId;
    for (const RolloutFile& file : files) {
        snapshot.skippedLines += file.skippedLines;
        if (file.unreadable) {
            ++snapshot.skippedFiles;
            continue;
        }
        if (!file.started) {
            continue;
        }
        const Conversation& conversation = file.conversation;
        const auto known = byId.constFind(conversation.id);
        if (known == byId.constEnd()) {
            byId.insert(conversation.id, snapshot.conversations.size());
            snapshot.conversations.append(conversation);
            continue;
        }
        Conversation& kept = snapshot.conversations[*known];
        if (conversation.activityMs > kept.activityMs ||
            (conversation.activityMs == kept.activityMs && conversation.file < kept.file)) {
            kept = conversation;
        }
    }
    return snapshot;
}

}  // namespace

SessionHistory::SessionHistory(Store store, QString cacheFolder)
    : store_(std::move(store)), cacheFolder_(std::move(cacheFolder)) {}

QString SessionHistory::defaultCacheFolder(const QString& home) {
    const QString configured = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) {
        return QDir::cleanPath(configured) + QStringLiteral("/vantor");
    }
    return home + QStringLiteral("/.cache/vantor");
}

HistorySnapshot SessionHistory::read(ReadStats* stats) const {
    ReadStats counted;
    const QString codexFolder = store_.layout.live();
    const QString cachePath = fs::join(cacheFolder_, kCacheName);

    QList<Found> found;
    qint64 unreadableFolders = 0;
    unreadableFolders +=
        findRollouts(fs::join(codexFolder, QStringLiteral("sessions")), false, found);
    unreadableFolders +=
        findRollouts(fs::join(codexFolder, QStringLiteral("archived_sessions")), true, found);
    counted.filesSeen = found.size();

    std::optional<CachedIndex> cached = loadCache(cachePath, codexFolder);
    counted.cacheUsed = cached.has_value();
    QHash<QString, qsizetype> byPath;
    QHash<quint64, qsizetype> byNode;
    if (cached) {
        for (qsizetype i = 0; i < cached->files.size(); ++i) {
            const RolloutFile& file = cached->files[i];
            byPath.insert(file.path, i);
            byNode.insert(nodeKey(file.device, file.inode), i);
        }
    }

    // Each file found takes its record from the cache, by path or, when Codex moved it (to
    // the archive), by device and inode; the rest is read.
    QList<RolloutFile> files(found.size());
    std::vector<bool> taken(cached ? std::size_t(cached->files.size()) : 0, false);
    std::vector<qsizetype> toRead;
    bool changed = !cached || cached->files.size() != found.size();
    for (qsizetype i = 0; i < found.size(); ++i) {
        const Found& met = found[i];
        RolloutFile& file = files[i];
        qsizetype from = cached ? byPath.value(met.path, -1) : -1;
        if (from < 0 && cached) {
            from =
                byNode.value(nodeKey(quint64(met.status.st_dev), quint64(met.status.st_ino)), -1);
            if (from >= 0 && (cached->files[from].device != quint64(met.status.st_dev) ||
                              cached->files[from].inode != quint64(met.status.st_ino))) {
                from = -1;
            }
        }
        // A record is taken once: a second name for the same file (a hard link) is read anew.
        if (from >= 0 && taken[std::size_t(from)]) {
            from = -1;
        }
        if (from >= 0) {
            taken[std::size_t(from)] = true;
            file = std::move(cached->files[from]);
            if (file.path != met.path || file.conversation.archived != met.archived) {
                changed = true;
            }
        }
        file.path = met.path;
        file.conversation.file = met.path;
        file.conversation.archived = met.archived;
        if (from < 0 || !sameAsRead(file, met.status)) {
            toRead.push_back(i);
        }
    }

    std::vector<qint64> bytes(toRead.size(), 0);
    forEachOnTwoCores(toRead.size(),
                      [&](std::size_t n) { bytes[n] = updateRollout(files[toRead[n]]); });
    for (const qint64 n : bytes) {
        counted.bytesRead += n;
    }
    counted.filesRead = qint64(toRead.size());
    changed = changed || !toRead.empty();

    if (changed) {
        try {
            store_.files.makeDirectory(cacheFolder_);
            ::chmod(fs::encodePath(cacheFolder_).constData(), 0700);
            store_.files.write(encodeCache(CachedIndex{codexFolder, files}), cachePath);
            counted.cacheWritten = true;
        } catch (const SwitcherFailure&) {
            // Without a cache the next run reads everything again; nothing is lost.
        }
    }
    if (stats) {
        *stats = counted;
    }
    return snapshotOf(files, unreadableFolders);
}

}  // namespace vantor::history
