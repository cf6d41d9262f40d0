#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// Helpers shared by the fuzz entry points. Each entry point is
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// run by libFuzzer in the clang build and by replay_main.cpp over the seed corpus otherwise.
namespace vantor::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// The input cut at NUL bytes, each piece decoded as UTF-8: several texts from one input.
inline QStringList pieces(const uint8_t* data, size_t size) {
    QStringList list;
    for (const QByteArray& piece : bytes(data, size).split('\0')) {
        list.append(QString::fromUtf8(piece));
    }
    return list;
}

/// A private scratch folder for entry points that read files, made once per process.
QString scratch();

/// Writes `content` to `relative` below the scratch folder (parents made) and returns its path.
QString putFile(const QString& relative, const QByteArray& content);

}  // namespace vantor::fuzz
