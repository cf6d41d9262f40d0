#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Small helpers that build fixtures on real files and read them back.
namespace vantor::test {

/// Writes `bytes` to `path`, creating parent folders.
void writeFile(const QString& path, const QByteArray& bytes);
/// Writes UTF-8 text.
void writeText(const QString& path, const QString& text);
QByteArray readBytes(const QString& path);
void makeFolder(const QString& path);
void makeSymlink(const QString& target, const QString& link);
bool exists(const QString& path);  ///< without following a final link
mode_t modeOf(const QString& path);  ///< permission bits
/// Names in a folder, sorted, hidden ones included.
QStringList entries(const QString& folder);

}  // namespace vantor::test
