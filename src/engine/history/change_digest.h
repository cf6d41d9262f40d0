#pragma once

#include <QtGlobal>
#include <cstring>

namespace vantor::history {

/// A fast 64-bit digest (FNV-1a over 8-byte words) that tells changed bytes from the same
/// bytes read again: of the bytes before a log's reading point, and of the cache. Not a
/// guard against anyone: both are the user's own files.
inline quint64 changeDigest(const char* data, qsizetype size) {
    constexpr quint64 prime = 1099511628211ull;
    quint64 hash = 14695981039346656037ull ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, data + i, sizeof word);
        hash = (hash ^ word) * prime;
    }
    for (; i < size; ++i) {
        hash = (hash ^ static_cast<unsigned char>(data[i])) * prime;
    }
    return hash;
}

}  // namespace vantor::history
