#pragma once

#include "engine/backups/backup_types.h"
#include "engine/guard/journal_record.h"
#include "engine/store/store.h"

#include <sys/types.h>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace vantor {

/// The record of one guarded operation's change, kept on disk (owner-only, in
/// ~/.vantor/change-journal) so that a change that fails part-way, or whose process is killed,
/// can be put back as a whole.
///
/// Every step goes the same way: its records are written, the journal folder is synced once,
/// and only then do the files change. A record holds the path's previous state (a file's bytes
/// beside it) and every state the change put there, so that recovery can tell whether anybody
/// wrote after the change (see JournalRecovery). The journal is written with its first record;
/// a change that writes nothing leaves none.
class ChangeJournal {
public:
    /// The journal of a change with these inputs, after its verified backup `backup` (the
    /// folder's name in ~/.vantor/backups).
    ChangeJournal(const Store& store, QList<BackupInput> inputs, QString backup);
    /// A journal neither closed nor undone is undone.
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    /// Writes `data` to `path` with the one writer; folders it makes are journaled too.
    void write(const QByteArray& data, const QString& path);
    /// Removes the file at `path` if it exists.
    void remove(const QString& path);
    /// Gives the file at `path`, which this change wrote, the permission bits `mode`.
    void setMode(const QString& path, mode_t mode);
    /// Makes the folder `path` and its missing parents (mode 0700).
    void makeFolder(const QString& path);
    /// Records that the folder `path`, missing now, is about to appear whole with `files` (names
    /// to bytes), moved in by the caller from a folder built elsewhere.
    void expectNewFolder(const QString& path, const QMap<QString, QByteArray>& files);
    /// Puts a new skill folder at `path` (in ~/.agents/skills), replacing the installed one if
    /// there is one. `fill` builds the new folder in an empty staging folder beside it, whose
    /// content manifest must then be `manifest`; the installed folder waits aside until the
    /// journal is closed, so that an undo or a recovery can move it back.
    void replaceFolder(const QString& path, const QMap<QString, QString>& manifest,
                       const std::function<void(const QString& staging)>& fill);

    /// Ends the change as a whole in one atomic step: after it nothing is ever put back. Fails
    /// with the system's text when that step fails; the caller then undoes the change.
    void close();
    /// Puts back every path as it was, the latest step first, and removes the journal. Returns
    /// false when something could not be put back: what is left stays on disk for the next
    /// guarded operation's recovery.
    bool undo() noexcept;

private:
    struct Record {
        journal::Numbered numbered;
        QByteArray previous;  ///< a file's previous bytes until the step writes their copy
        bool copyPending = false;
    };

    QString journalFolder() const;
    /// The record of `path`, made (with its previous state read) when there is none yet; a tree
    /// names its folder aside and its staging folder. Refuses paths no journal may name.
    Record& recordFor(const QString& path, journal::Entry::Kind kind, const QString& aside = {},
                      const QString& staging = {});
    QList<journal::Numbered> written() const;
    /// Records for the missing folders from `folder` up, outermost first.
    void recordMissingFolders(const QString& folder);
    /// Adds `state` to what the change leaves at the record's path, for the next step.
    void expectAfter(Record& record, const journal::State& state);
    /// Writes the records changed since the last step and syncs the journal folder once.
    void commitStep();

    const Store& store_;
    journal::Head head_;
    QList<Record> records_;
    QList<int> unwritten_;  ///< indexes into records_ whose record changed in this step
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace vantor
