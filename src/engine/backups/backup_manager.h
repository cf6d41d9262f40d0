#pragma once

#include "engine/backups/backup_types.h"
#include "engine/store/store.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <optional>

namespace vantor {

/// Writes status records, verifies backup folders, lists them and moves old ones to the Trash.
class BackupManager {
public:
    /// Without `trash`, folders go to the user's Trash (freedesktop.org layout).
    explicit BackupManager(Store store, TrashOperation trash = {});

    static constexpr int keep = 10;

    QString root() const;     ///< ~/.vantor/backups
    QString records() const;  ///< ~/.vantor/backup-status

    /// Writes the status record of a folder directly inside root(): node or skill, pending,
    /// success or failed.
    void record(const QString& folder, BackupKind kind, BackupStatus status,
                const QDateTime& createdAt = QDateTime::currentDateTimeUtc()) const;
    /// Checks a folder against its SHA256.json and returns the manifest.
    QMap<QString, QString> verifiedManifest(const QString& folder) const;

    /// Every backup folder with its verdict, newest first.
    QList<BackupItem> inventory() const;
    /// How many backup folders there are and when the newest status record was made, read
    /// without opening any backup folder: what a summary line needs, and nothing verified.
    struct Summary {
        qsizetype count = 0;
        std::optional<QDateTime> newest;  ///< the newest record's createdAt (UTC)
    };
    Summary summary() const;
    /// The cleanup candidates: verified successes beyond the newest `keep` of each kind.
    QList<BackupItem> plan(bool includeLegacy, const std::optional<QString>& protecting) const;
    /// The cleanup rule over a listing in inventory order (newest first): per kind, node then
    /// skill, the verified successes (and legacy ones when asked) beyond the newest `keep`.
    static QList<BackupItem> candidates(const QList<BackupItem>& items, bool includeLegacy,
                                        const std::optional<QString>& protecting);
    /// Moves candidates (only approved ones when `approvedIDs` is given) to the Trash.
    BackupCleanupResult cleanup(bool includeLegacy, const std::optional<QString>& protecting,
                                const std::optional<QSet<QString>>& approvedIDs) const;

private:
    struct VerifiedFolder {
        QMap<QString, QString> manifest;
        QString manifestHash;  ///< of the SHA256.json bytes that were checked
    };
    /// `folderChecked`: the caller has refused links at the folder and every folder above it.
    VerifiedFolder verify(const QString& folder, bool folderChecked) const;
    BackupItem judge(const QString& folder, const QDateTime& created) const;

    Store store_;
    TrashOperation trash_;
};

}  // namespace vantor
