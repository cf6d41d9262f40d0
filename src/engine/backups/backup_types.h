#pragma once

#include "base/text_codes.h"
#include "engine/store/home_layout.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vantor {

/// What a backup holds: a node change's files, one skill's, or (in a listing) neither for sure.
enum class BackupKind { node, skill, other };

/// The kind as status records and listings write it.
template <>
struct TextCodes<BackupKind> {
    static constexpr QStringView texts[] = {u"node", u"skill", u"other"};
};

/// A status record's pending, success or failed; legacy (no record) and unknown (no record that
/// can be trusted) are the inventory's own.
enum class BackupStatus { pending, success, failed, legacy, unknown };

/// The status as status records and listings write it.
template <>
struct TextCodes<BackupStatus> {
    static constexpr QStringView texts[] = {u"pending", u"success", u"failed", u"legacy",
                                            u"unknown"};
};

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

/// The kind of a backup of `inputs`: skill when a label is "skill" or "receipt", else node.
BackupKind backupKindOf(const QList<BackupInput>& inputs);

/// The status record of one backup folder, kept in ~/.vantor/backup-status.
struct BackupRecord {
    BackupKind kind = BackupKind::other;          ///< node or skill; other when read as neither
    BackupStatus status = BackupStatus::unknown;  ///< pending, success or failed as written
    QDateTime createdAt;                          ///< when the guarded operation began
    QString manifestHash;                         ///< SHA-256 of the folder's SHA256.json bytes
    /// A status text that names no status, as read (`status` is then unknown).
    std::optional<QString> unknownStatus;

    QJsonObject toJson() const;
    /// All four members are required and typed; a kind or status text that names none is read
    /// as other or unknown, not refused.
    static BackupRecord fromJson(const QJsonObject& object, const QString& source);
};

/// One listed backup folder with its verdict.
struct BackupItem {
    QString folder;  ///< the backup folder
    BackupKind kind = BackupKind::other;
    BackupStatus status = BackupStatus::unknown;  ///< a record's status, legacy or unknown
    QDateTime date;
    bool valid = false;
    QString reason;
    /// A record's status text that names no status, listed as written.
    std::optional<QString> unknownStatus;

    /// The folder's name: its identity in lists and approval sets.
    QString id() const;
    /// The kind as the user reads it.
    QString label() const;
    /// The status as listings write it: the record's own text when it names no status.
    QString statusText() const;

    bool operator==(const BackupItem&) const = default;
};

/// What a cleanup moved and what it kept against the plan.
struct BackupCleanupResult {
    QStringList moved;
    QStringList warnings;

    QString message() const;
};

}  // namespace vantor
