#pragma once

#include "engine/backups/backup_types.h"
#include "engine/store/store.h"

#include <QList>
#include <QString>

namespace vantor {

/// Writes verified backup folders: every file of the inputs copied below
/// ~/.vantor/backups/v2-{stamp}-{UUID}/{label}/…, each copy read back and compared by SHA-256,
/// then SHA256.json with every copy's digest, written after the copies' names are durable.
class BackupWriter {
public:
    explicit BackupWriter(Store store);

    /// Writes a verified backup folder of `inputs` and returns its path. An empty file is
    /// refused (it means something went wrong) except an absence marker, a skill's file or a
    /// set-aside journal's copy.
    QString write(const QList<BackupInput>& inputs) const;

    /// The current time as "yyyyMMdd-HHmmss" in Taipei, as backup folders are named.
    static QString stamp();

private:
    Store store_;
};

}  // namespace vantor
