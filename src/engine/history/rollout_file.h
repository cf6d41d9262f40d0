#pragma once

#include "engine/history/history_types.h"

#include <QString>
#include <QtGlobal>

namespace vantor::history {

/// One rollout file as far as it was read: where reading stopped, how to tell that the bytes
/// read are still the same, and what they said. Kept in the cache between runs.
struct RolloutFile {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;         ///< the size at the last reading
    qint64 modifiedNs = 0;   ///< the modification time at the last reading
    qint64 offset = 0;       ///< the end of the last complete line read
    quint64 tailDigest = 0;  ///< of the bytes just before `offset` (see kTailBytes)
    bool unreadable = false;

    /// A session_meta line was read: the conversation has its id.
    bool started = false;
    Conversation conversation;
    /// The highest usage met so far, field by field: what a later event must exceed to add.
    TokenFigures mark;
    /// The title is what the user typed (and no later line replaces it).
    bool titleFromMessage = false;
    /// The title was taken from a message sent to the model, for want of a typed one.
    bool titleFromItem = false;
    qint64 skippedLines = 0;

    bool operator==(const RolloutFile&) const = default;
};

/// How many bytes before the reading's end are compared to tell an append from a rewrite.
inline constexpr qint64 kTailBytes = 4096;

/// Brings `file` up to date with the file at its path: reads only what was appended when the
/// bytes already read are unchanged, else reads the whole file again. Returns the number of
/// bytes read. A file that cannot be opened or read is marked unreadable.
qint64 updateRollout(RolloutFile& file);

/// The first line of `text`, at most 80 user-perceived characters.
QString titleOf(const QString& text);

}  // namespace vantor::history
