#pragma once

#include <QByteArray>
#include <QString>

namespace vantor {

/// Decodes `data` as strict UTF-8; fails naming `path` when it is not valid.
QString decodeUtf8(const QByteArray& data, const QString& path);

/// Reads a file as strict UTF-8 text.
QString readUtf8File(const QString& path);

}  // namespace vantor
