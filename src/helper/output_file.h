#pragma once

#include <QByteArray>
#include <QString>

namespace TarnAPI {

/// Creates `path` exclusively and writes `bytes`; fails, changing nothing, when anything
/// exists at `path`. A partly written file of our own is removed again.
void writeNew(const QByteArray& bytes, const QString& path);

}  // namespace TarnAPI
