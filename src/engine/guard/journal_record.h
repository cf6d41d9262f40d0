#pragma once

#include "engine/backups/backup_types.h"

#include <sys/types.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The on-disk form of the change journal: a head naming the change's inputs and its own backup,
// and one record per path the change touches, each saying what the path held before and every
// state the change put there. Paths are relative to the home folder.
namespace vantor::journal {

/// The format's version, written into every head; a head of another version is refused.
inline constexpr int kVersion = 2;

/// What a path held at one moment.
struct State {
    enum class Kind { absent, file, folder, tree };
    Kind kind = Kind::absent;
    QString sha256;   ///< a file's bytes, or a tree's content manifest as encoded
    mode_t mode = 0;  ///< a file's permission bits

    bool operator==(const State&) const = default;
};

/// One path the change touches.
struct Entry {
    enum class Kind { file, folder, tree };
    Kind kind = Kind::file;
    QString path;
    State before;
    /// Every state the change has put at `path`, the last one final; written before each step.
    QList<State> after;
    /// A tree (a skill folder): where the folder it replaces waits until the change is closed,
    /// and where the new one is copied before it moves in.
    QString aside;
    QString staging;

    bool operator==(const Entry&) const = default;
};

/// What the journal knows about its change as a whole.
struct Head {
    /// The name of the verified backup that the change took before it began (in backups/).
    QString backup;
    /// The change's inputs, labelled as in its backup, with paths relative to the home folder.
    QList<BackupInput> inputs;

    bool operator==(const Head&) const = default;
};

/// A record and its number in the journal folder, which names its files.
struct Numbered {
    int number = 0;
    Entry entry;
};

/// The one rule for the paths a journal may name, which the writer applies before it writes a
/// record and the reader applies to every record it reads: a file where guarded operations
/// write files, a folder that holds such files, a skill folder with its folder aside and its
/// staging folder beside it.
bool mayName(const Entry& entry);
/// The same for an input named in the head: a place guarded operations write, under a label
/// that is a safe name.
bool mayName(const BackupInput& input);

QByteArray encodeHead(const Head& head);
QByteArray encodeEntry(const Entry& entry);

/// Reads a head; nothing when it is not one of this version or an input fails mayName().
std::optional<Head> parseHead(const QByteArray& data);
/// Reads a record; nothing when it is malformed or fails mayName().
std::optional<Entry> parseEntry(const QByteArray& data);

/// The file names of a journal folder.
inline const QString kHeadName = QStringLiteral("head.json");
inline constexpr int kNumberWidth = 6;
inline const QString kRecordSuffix = QStringLiteral(".json");
inline const QString kBytesSuffix = QStringLiteral(".bytes");
/// A journal whose change is complete is renamed to the journal folder's name with this suffix,
/// so that nothing of it is ever put back.
inline const QString kDoneSuffix = QStringLiteral(".done");
/// The record file of the previous release, which kept no head and no final state.
inline const QString kOldRecordSuffix = QStringLiteral(".path");

/// The number of a record or copy named "NNNNNN" + `suffix` (ASCII digits only).
std::optional<int> numberOf(QStringView name, QStringView suffix);
QString numbered(int number, QStringView suffix);

}  // namespace vantor::journal
