#pragma once

#include "engine/store/home_layout.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantor {

/// Moves one folder to the Trash; throws SwitcherFailure when it cannot.
using TrashOperation = std::function<void(const QString& path)>;

/// One labelled path that a guarded operation backs up before its change.
struct BackupInput {
    QString label;
    QString path;

    bool operator==(const BackupInput&) const = default;
};

/// What every node change backs up: Codex's two live files (label "live"), the node folders
/// ("profiles") and the current node's id ("active").
QList<BackupInput> settingsInputsOf(const HomeLayout& layout);

/// The kind of a backup of `inputs`: "skill" when a label is "skill" or "receipt", else "node".
QString backupKindOf(const QList<BackupInput>& inputs);

/// The status record of one backup folder, kept in ~/.vantor/backup-status.
struct BackupRecord {
    QString kind;          ///< "node" or "skill"
    QString status;        ///< "pending", "success" or "failed"
    QDateTime createdAt;   ///< when the guarded operation began
    QString manifestHash;  ///< SHA-256 of the folder's SHA256.json bytes

    QJsonObject toJson() const;
    /// All four members are required and typed.
    static BackupRecord fromJson(const QJsonObject& object, const QString& source);
};

/// One listed backup folder with its verdict.
struct BackupItem {
    QString folder;  ///< the backup folder
    QString kind;    ///< "node", "skill" or "other"
    QString status;  ///< a record's status, "legacy" or "unknown"
    QDateTime date;
    bool valid = false;
    QString reason;

    /// The folder's name: its identity in lists and approval sets.
    QString id() const;
    /// The kind as the user reads it.
    QString label() const;

    bool operator==(const BackupItem&) const = default;
};

/// What a cleanup moved and what it kept against the plan.
struct BackupCleanupResult {
    QStringList moved;
    QStringList warnings;

    QString message() const;
};

}  // namespace vantor
