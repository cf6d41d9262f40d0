#include "engine/backups/backup_writer.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_texts.h"

#include <QMap>
#include <QTimeZone>
#include <QUuid>

namespace vantor {
namespace {

// Only absence markers may be empty; an empty live file means something went wrong.
bool isAbsenceMarker(const QString& file) {
    const QString name = fs::lastComponent(file);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && QStringView(name).mid(dot + 1) == u"absent";
}

}  // namespace

BackupWriter::BackupWriter(Store store) : store_(std::move(store)) {}

QString BackupWriter::stamp() {
    QTimeZone zone(QByteArrayLiteral("Asia/Taipei"));
    if (!zone.isValid()) {
        zone = QTimeZone::systemTimeZone();
    }
    return QDateTime::currentDateTime().toTimeZone(zone).toString(
        QStringLiteral("yyyyMMdd-HHmmss"));
}

QString BackupWriter::write(const QList<BackupInput>& inputs) const {
    const QString folder = fs::join(
        store_.layout.backups(), QStringLiteral("v2-") + stamp() + u'-' +
                                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    store_.files.makeDirectory(folder);
    QMap<QString, QString> manifest;
    SafeFiles::WriteBatch batch;
    for (const BackupInput& input : inputs) {
        for (const SafeFiles::WalkedFile& walked : store_.files.walk(input.path)) {
            const QString& file = walked.path;
            const QString& rel = walked.relative;
            const QByteArray bytes = fs::readFile(file);
            // An empty settings file means something went wrong; a skill may well hold empty
            // files (an empty __init__.py), and refusing them would block every update; a set-aside
            // journal holds the copies of empty absence markers.
            if (bytes.isEmpty() && !isAbsenceMarker(file) && input.label != u"skill" &&
                input.label != u"change-journal") {
                throw SwitcherFailure(backups::texts::emptySource.arg(fs::lastComponent(file)));
            }
            const QString key = input.label + u'/' + rel;
            const QString copy = fs::join(folder, key);
            store_.files.write(bytes, copy, &batch);
            const QString digest = sha256Hex(bytes);
            if (sha256Hex(fs::readFile(copy)) != digest) {
                throw SwitcherFailure(backups::texts::snapshotHashMismatch);
            }
            manifest.insert(key, digest);
        }
    }
    // The copies' names are durable before the manifest that lists them.
    batch.sync();
    store_.files.write(json::encode(json::fromStringMap(manifest)),
                       fs::join(folder, QStringLiteral("SHA256.json")));
    return folder;
}

}  // namespace vantor
