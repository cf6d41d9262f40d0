#include "engine/history/session_history.h"

#include "base/file_system.h"
#include "base/mapped_file.h"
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
#include <utility>
#include <vector>

namespace vantor::history {

namespace {

const QString kCacheName = QStringLiteral("history-index");
// A cache larger than this is not read: it would be rebuilt.
constexpr qint64 kLargestCache = 512ll * 1024 * 1024;

// What the walk found of a rollout file: only what tells whether it changed, since thousands
// of these are held at once.
struct Found {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool archived = false;
};

qint64 nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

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
                    const struct stat& st = entry.status;
                    found.append(Found{entry.path, quint64(st.st_dev), quint64(st.st_ino),
                                       qint64(st.st_size), nanoseconds(st.st_mtim), archived});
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

bool sameAsRead(const RolloutFile& file, const Found& met) {
    return !file.unreadable && file.device == met.device && file.inode == met.inode &&
           file.size == met.size && file.modifiedNs == met.modifiedNs;
}

// Whether every file found is the cached record of the same place, unchanged since.
bool unchangedSince(const CachedIndex& cached, const QList<Found>& found) {
    if (cached.files.size() != found.size()) {
        return false;
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        const RolloutFile& file = cached.files[i];
        if (file.path != found[i].path || file.conversation.archived != found[i].archived ||
            !sameAsRead(file, found[i])) {
            return false;
        }
    }
    return true;
}

quint64 nodeKey(quint64 device, quint64 inode) {
    return device * 1000003ull ^ inode;
}

// Mapped rather than read: a run that changed nothing reads every record, and copying the
// cache into fresh memory cost more than decoding it. The cache is only ever replaced by a
// rename, so the mapped bytes stay as they were.
std::optional<CachedIndex> loadCache(const QString& path, const QString& codexFolder) {
    const fs::MappedFile file(path, kLargestCache);
    if (!file.ok()) {
        return std::nullopt;
    }
    std::optional<CachedIndex> index = decodeCache(QByteArrayView(file.data(), file.size()));
    if (!index || index->codexFolder != codexFolder) {
        return std::nullopt;
    }
    return index;
}

// One record per conversation: a copy of a log under another name counts once, by its
// latest activity. The conversations are moved out of `files`.
HistorySnapshot snapshotOf(QList<RolloutFile>& files, qint64 unreadableFolders) {
    HistorySnapshot snapshot;
    snapshot.skippedFiles = unreadableFolders;
    QHash<QString, qsizetype> byId;
    byId.reserve(files.size());
    snapshot.conversations.reserve(files.size());
    for (RolloutFile& file : files) {
        snapshot.skippedLines += file.skippedLines;
        if (file.unreadable) {
            ++snapshot.skippedFiles;
            continue;
        }
        if (!file.started) {
            continue;
        }
        Conversation& conversation = file.conversation;
        const auto known = byId.constFind(conversation.id);
        if (known == byId.constEnd()) {
            byId.insert(conversation.id, snapshot.conversations.size());
            snapshot.conversations.append(std::move(conversation));
            continue;
        }
        Conversation& kept = snapshot.conversations[*known];
        if (conversation.activityMs > kept.activityMs ||
            (conversation.activityMs == kept.activityMs && conversation.file < kept.file)) {
            kept = std::move(conversation);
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
    // The usual case: the walk meets the cached files in the cached order, none of them
    // touched since. Their records are the reading as they stand.
    if (cached && unchangedSince(*cached, found)) {
        if (stats) {
            *stats = counted;
        }
        return snapshotOf(cached->files, unreadableFolders);
    }
    // Records are looked up by device and inode, which a move to the archive keeps; by path
    // only where that finds none, so the table of paths is made only when it is needed.
    QHash<quint64, qsizetype> byNode;
    QHash<QString, qsizetype> byPath;
    const auto recordAtPath = [&](const QString& path) {
        if (byPath.isEmpty()) {
            byPath.reserve(cached->files.size());
            for (qsizetype i = 0; i < cached->files.size(); ++i) {
                byPath.insert(cached->files[i].path, i);
            }
        }
        return byPath.value(path, -1);
    };
    if (cached) {
        byNode.reserve(cached->files.size());
        for (qsizetype i = 0; i < cached->files.size(); ++i) {
            const RolloutFile& file = cached->files[i];
            byNode.insert(nodeKey(file.device, file.inode), i);
        }
    }

    // Each file found takes its record from the cache, by device and inode (also when Codex
    // moved it to the archive) or by path; the rest is read.
    QList<RolloutFile> files(found.size());
    std::vector<bool> taken(cached ? std::size_t(cached->files.size()) : 0, false);
    std::vector<qsizetype> toRead;
    bool changed = !cached || cached->files.size() != found.size();
    for (qsizetype i = 0; i < found.size(); ++i) {
        const Found& met = found[i];
        RolloutFile& file = files[i];
        qsizetype from = -1;
        if (cached) {
            const quint64 device = met.device;
            const quint64 inode = met.inode;
            from = byNode.value(nodeKey(device, inode), -1);
            if (from >= 0 && (cached->files[from].device != device ||
                              cached->files[from].inode != inode || taken[std::size_t(from)])) {
                from = -1;
            }
            if (from < 0) {
                from = recordAtPath(met.path);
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
        if (from < 0 || !sameAsRead(file, met)) {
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
