#pragma once

#include "engine/history/rollout_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace vantor::history {

/// What the index keeps between runs: every rollout file as far as it was read, for one
/// Codex folder.
struct CachedIndex {
    QString codexFolder;
    QList<RolloutFile> files;
};

/// The cache file's bytes: a header with the format's version, the records, and a digest of
/// them, so that a damaged or foreign file is told apart from a good one.
QByteArray encodeCache(const CachedIndex& index);
/// Nothing for a damaged file, another format version or another program's file.
std::optional<CachedIndex> decodeCache(QByteArrayView bytes);

}  // namespace vantor::history
