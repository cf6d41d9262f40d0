#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantor::test {

/// Codex's two live files as they are; a missing file reads as "<absent>".
struct LivePair {
    QByteArray auth;
    QByteArray config;
    bool operator==(const LivePair&) const = default;
};

LivePair livePair(const QString& home);

/// The pairs that the node folders in ~/.vantor/profiles hold (file or absence marker).
QList<LivePair> nodePairs(const QString& home);

/// One broken promise found in a home folder after a run.
struct Violation {
    QString kind;    ///< a short fixed name such as "stray-temporary"
    QString detail;  ///< where; never a key
};

/// Every JSON file below the home folder parses as a JSON document and no config.toml is
/// empty: a file that Vantor writes is never left half written.
void checkFilesWhole(const QString& home, QList<Violation>& found);

/// The writer's temporary files, incoming skill folders, stage and clone folders in the run's
/// temporary folder, and Trash information without its item.
void checkNoStrays(const QString& home, const QString& temp, QList<Violation>& found);

/// The files that guarded operations write (Codex's two live files, the node folders, the
/// current node, the service settings, the receipts and the skills), relative path to bytes.
QMap<QString, QByteArray> guardedFiles(const QString& home);

/// No change journal, closed or open, and no skill folder moved aside: what a finished guarded
/// operation leaves.
void checkNoJournal(const QString& home, QList<Violation>& found);

/// Programs of the shipped skill that lost their execute bit.
void checkProgramsExecutable(const QString& home, QList<Violation>& found);

/// Whether a file below the home folder, backups included, holds exactly `bytes`.
bool heldAnywhere(const QString& home, const QByteArray& bytes);

/// Whether `secret` is held whole (in a JSON file that parses) by a file below the home
/// folder outside the backups and the Trash.
bool secretKept(const QString& home, const QByteArray& secret);

}  // namespace vantor::test
