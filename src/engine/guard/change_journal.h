#pragma once

#include "engine/store/safe_files.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantor {

/// The files a change has written or removed, each with what it held before the change first
/// touched it, so that a change failing part-way can put back the previous state itself (from
/// the bytes it read, not from a backup).
class ChangeJournal {
public:
    explicit ChangeJournal(const SafeFiles& files) : files_(files) {}

    /// Writes `data` to `path` with the one writer, remembering the file's previous bytes.
    void write(const QByteArray& data, const QString& path);
    /// Removes the file at `path` if it exists, remembering its bytes.
    void remove(const QString& path);
    /// Puts every remembered file back as it was, the latest change first. Failures are
    /// ignored: the change's own failure is what the user sees, and the backup holds the rest.
    void undo() const noexcept;

private:
    void remember(const QString& path);

    struct Entry {
        QString path;
        std::optional<QByteArray> bytes;  ///< absent when the file did not exist
    };
    const SafeFiles& files_;
    QList<Entry> entries_;
};

}  // namespace vantor
