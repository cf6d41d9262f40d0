#pragma once

#include "engine/history/history_types.h"
#include "engine/store/store.h"

#include <QString>

namespace vantor::history {

/// What one reading did, for tests and benchmarks.
struct ReadStats {
    qint64 filesSeen = 0;    ///< rollout files found
    qint64 filesRead = 0;    ///< files of which some bytes were read
    qint64 bytesRead = 0;    ///< bytes read from rollout files
    bool cacheUsed = false;  ///< a valid cache was found and used
    bool cacheWritten = false;
};

/// The index of Codex's session logs: every rollout file below ~/.codex/sessions and
/// ~/.codex/archived_sessions, read into conversations and kept between runs in a private
/// cache, so that a later reading reads only what Codex appended since. Codex's files are only
/// ever read: nothing below ~/.codex is opened for writing, renamed, locked or created.
class SessionHistory {
public:
    /// `cacheFolder` holds the index between runs (see defaultCacheFolder).
    SessionHistory(Store store, QString cacheFolder);

    /// $XDG_CACHE_HOME/vantor when that variable names an absolute folder, else
    /// `home`/.cache/vantor.
    static QString defaultCacheFolder(const QString& home);

    /// Reads what changed since the cached reading and returns the whole index. Never fails
    /// for Codex's files: what cannot be read is skipped and counted. A cache that cannot be
    /// written is left for the next run to rebuild.
    HistorySnapshot read(ReadStats* stats = nullptr) const;

private:
    Store store_;
    QString cacheFolder_;
};

}  // namespace vantor::history
