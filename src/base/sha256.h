#pragma once

#include <QByteArray>
#include <QString>

namespace vantor {

/// Lower-case hexadecimal SHA-256 of `data`: always 64 characters.
QString sha256Hex(const QByteArray& data);

/// Lower-case hexadecimal SHA-256 of a file's bytes, read in pieces so that memory stays
/// small whatever the file's size. Fails with the system's error text.
QString sha256HexOfFile(const QString& path);

}  // namespace vantor
