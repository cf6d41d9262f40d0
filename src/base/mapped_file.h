#pragma once

#include <QString>
#include <QtGlobal>

namespace vantor::fs {

/// A regular file mapped read-only, for a large file of the program's own that is read whole
/// and often: its pages come from the page cache instead of being copied into fresh memory.
/// Only for files that are replaced by a rename, never rewritten in place, since a file cut
/// short while mapped cannot be read.
class MappedFile {
public:
    /// Maps the file at `path` when it is a regular file (a final link is not followed) of at
    /// most `limit` bytes; otherwise the mapping is empty and ok() false.
    MappedFile(const QString& path, qint64 limit);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return ok_; }
    const char* data() const { return data_; }
    qint64 size() const { return size_; }

private:
    const char* data_ = nullptr;
    qint64 size_ = 0;
    bool ok_ = false;
    bool mapped_ = false;
};

}  // namespace vantor::fs
