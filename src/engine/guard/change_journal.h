#pragma once

#include "engine/store/store.h"

#include <sys/types.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantor {

/// The files a change has written or removed, each with what it held before the change first
/// touched it, so that a change failing part-way can put back the previous state itself (from
/// the bytes it read, not from a backup).
///
/// Each remembered file is also kept on disk (owner-only, below ~/.vantor/change-journal) before
/// the change touches it, so that a change whose process is killed part-way is put back by the
/// next guarded operation (`recover`). A journal destroyed normally forgets its entries; one
/// destroyed while an exception unwinds puts its files back first.
class ChangeJournal {
public:
    explicit ChangeJournal(const Store& store);
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    /// Writes `data` to `path` with the one writer, remembering the file's previous bytes.
    void write(const QByteArray& data, const QString& path);
    /// Removes the file at `path` if it exists, remembering its bytes.
    void remove(const QString& path);
    /// Remembers the file at `path` now, before a change that the caller makes by other means.
    void expect(const QString& path) { remember(path); }
    /// The change is complete: forgets every entry.
    void commit() noexcept { forget(); }
    /// Puts every remembered file back as it was, the latest change first. Failures are
    /// ignored: the change's own failure is what the user sees, and the entries that could not
    /// be put back stay on disk for the next guarded operation.
    void undo() noexcept;

    /// Puts back what a change interrupted before it ended (its process killed) had changed,
    /// latest first, and forgets it. Runs under the lock, before anything else reads the files.
    static void recover(const Store& store);
    /// Whether a change was interrupted and waits for `recover`.
    static bool pending(const Store& store);

private:
    void remember(const QString& path);
    void forget() noexcept;

    struct Entry {
        QString path;
        bool existed = false;
        mode_t mode = 0600;
        QString base;  ///< the entry's files in the journal folder, without their suffix
    };
    const Store& store_;
    QList<Entry> entries_;
    int unwinding_;
};

}  // namespace vantor
