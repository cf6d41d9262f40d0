/*
 * Builds one backup through the core's own snapshot call and can file a status record for it, with
 * dates counted back from a fixed moment.
 */
#include "support/backup_fixtures.h"

#include "engine/backups/backup_manager.h"
#include "support/file_builders.h"

#include <QFile>
#include <QUuid>

namespace vantor::test {

QString makeBackup(const SwitcherCore& core, const QString& label, const QString& status,
                   const QDateTime& createdAt, const QString& kind) {
    // A fresh UUID keeps the sources of repeated calls apart, so several backups can share one
    // home.
    const QString source = core.home() + QStringLiteral("/fixture-source-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces);
    writeFile(source, QByteArrayLiteral("fixture ") + source.toUtf8());
    const QString folder = core.snapshot({{label, source}});
    QFile::remove(source);
    if (!status.isEmpty()) {
        const BackupKind recordKind =
            kind.isEmpty() ? backupKindOf({{label, source}}) : fromText<BackupKind>(kind).value();
        core.backupParts().record(folder, recordKind, fromText<BackupStatus>(status).value(),
                                  createdAt);
    }
    return folder;
}

QDateTime minutesAgo(int minutes) {
    // 90 minutes give 10:30 UTC that day; 60LL keeps the product in 64 bits.
    return QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC).addSecs(-60LL * minutes);
}

}  // namespace vantor::test
