#pragma once

#include "engine/store/safe_files.h"

#include <sys/types.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantor {

/// The files a change has written or removed, each with what it held before the change first
/// touched it, so that a change failing part-way can put back the previous state itself (from
/// the files and bytes it kept, not from a backup).
class ChangeJournal {
public:
    /// With a `keepFolder` (a folder name below ~/.vantor that does not exist yet), each previous
    /// file is also kept there as a second link, so that putting it back is a rename that needs
    /// no free space: a full disk that stops the change does not stop its undo. The folder is
    /// created at the first change and removed with the journal.
    explicit ChangeJournal(const SafeFiles& files, QString keepFolder = {});
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    /// Writes `data` to `path` with the one writer, remembering the file's previous bytes.
    void write(const QByteArray& data, const QString& path);
    /// Removes the file at `path` if it exists, remembering its bytes.
    void remove(const QString& path);
    /// Removes the kept links once every file is written: an undo after that (a check that
    /// found the result wrong) writes the remembered bytes instead. Fails when a link cannot be
    /// removed; the change is then undone, which puts that file back from it.
    void dropKept();
    /// Puts every remembered file back as it was, the latest change first. Failures are
    /// ignored: the change's own failure is what the user sees, and the backup holds the rest.
    void undo() const noexcept;

private:
    void remember(const QString& path);
    QString keep(const QString& path);
    void discardKept() noexcept;

    struct Entry {
        QString path;
        std::optional<QByteArray> bytes;  ///< absent when the file did not exist
        mode_t mode = 0600;               ///< permission bits (a skill's scripts have 0700)
        QString kept;                     ///< the second link in the keep folder, if any
    };
    const SafeFiles& files_;
    QString keepFolder_;
    bool keepFolderMade_ = false;
    QList<Entry> entries_;
};

}  // namespace vantor
