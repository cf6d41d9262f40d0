/*
 * Runs a change under an exclusive lock, with a verified backup taken before it and a status
 * record kept around it. mutate leads the way: lock, snapshot, record "pending", run the change,
 * record "success" or "failed", unlock. A failed change is not rolled back here; the error text
 * names the backup instead. cleanupBackups takes the same lock, so it cannot overlap a change. No
 * destructor frees the lock, so any new way out of these methods must call releaseLock itself.
 */
#include "backups/backup_manager.h"
#include "engine/engine_texts.h"
#include "engine/file_system.h"
#include "engine/json_codec.h"
#include "engine/switcher_core.h"
#include "engine/switcher_failure.h"

#include <QUuid>
#include <unistd.h>

namespace vantor {
namespace {

// Only absence markers may be empty; an empty live file means something went wrong.
bool isAbsenceMarker(const QString& file) {
    const QString name = fs::lastComponent(file);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "settings.absent" is a marker; ".absent" is not, because its dot is at index 0, and neither
    // is "absent", where the index is -1.
    return dot > 0 && QStringView(name).mid(dot + 1) == u"absent";
}

}  // namespace

QString SwitcherCore::lockPath() const { return fs::join(state(), QStringLiteral("gui.lock")); }

bool SwitcherCore::takeLock() const {
    // mkdir is atomic and fails when anything of that name exists, a link included.
    return ::mkdir(fs::encodePath(lockPath()).constData(), 0700) == 0;
}

// rmdir removes only an empty folder and its result is ignored, so nothing may ever be stored
// inside the lock folder.
void SwitcherCore::releaseLock() const { ::rmdir(fs::encodePath(lockPath()).constData()); }

QString SwitcherCore::mutate(const QList<BackupInput>& inputs,
                             const std::function<QString()>& change) const {
    // mkdir makes a single level and takeLock turns every error into false, so a missing state
    // folder would be reported as a held lock.
    makeDirectory(state());
    if (!takeLock()) {
        throw SwitcherFailure(texts::lockHeld);
    }
    QString backup;
    QString kind;
    QDateTime started;
    try {
        backup = snapshot(inputs);
        // One skill or receipt input is enough to make the whole backup "skill"; an empty list
        // gives "node".
        kind = std::any_of(inputs.begin(), inputs.end(),
                           [](const BackupInput& input) {
                               return input.label == u"skill" || input.label == u"receipt";
                           })
                   ? QStringLiteral("skill")
                   : QStringLiteral("node");
        started = QDateTime::currentDateTimeUtc();
        BackupManager(*this, backupTrash_).record(backup, kind, QStringLiteral("pending"), started);
    } catch (...) {
        // The change has not run yet, so the original error goes out as it is.
        releaseLock();
        throw;
    }

    const BackupManager manager(*this, backupTrash_);
    QString result;
    try {
        result = change();
    } catch (const std::exception& error) {
        // A record that cannot be written must not replace the change's own error or skip the
        // release of the lock.
        try {
            manager.record(backup, kind, QStringLiteral("failed"), started);
        } catch (const std::exception&) {
            // the record stays "pending"; the message below still names the backup
        }
        releaseLock();
        throw SwitcherFailure(describe(error) + texts::verifiedBackupLine + backup + texts::failedBackupKept);
    } catch (...) {
        releaseLock();
        throw;
    }

    QString note;
    // The change has already taken effect here, so trouble with the record or the cleanup becomes
    // a note in the result, not a failure.
    try {
        manager.record(backup, kind, QStringLiteral("success"), started);
        note = manager.cleanup(false, fs::lastComponent(backup), std::nullopt).message();
    } catch (const std::exception&) {
        note = texts::cleanupIncomplete;
    }
    releaseLock();
    return result + texts::verifiedBackupLine + backup + u'\n' + note;
}

QString SwitcherCore::snapshot(const QList<BackupInput>& inputs) const {
    // The UUID keeps two snapshots with the same stamp in separate folders.
    const QString folder = fs::join(fs::join(state(), QStringLiteral("backups")),
                                    QStringLiteral("v2-") + stamp() + u'-' +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    makeDirectory(folder);
    QMap<QString, QString> manifest;
    for (const BackupInput& input : inputs) {
        const QStringList list = files(input.path);
        const bool isFolder = fs::isDirectory(input.path);
        for (const QString& file : list) {
            const QString rel = isFolder ? relative(file, input.path) : fs::lastComponent(file);
            const QByteArray bytes = fs::readFile(file);
            // An empty settings file means something went wrong; a skill may well hold empty
            // files (an empty __init__.py), and refusing them would block every update.
            if (bytes.isEmpty() && !isAbsenceMarker(file) && input.label != u"skill") {
                throw SwitcherFailure(texts::emptySourceHead + fs::lastComponent(file) +
                                      texts::emptySourceTail);
            }
            // A folder input labelled "skill" with the file docs/a.md gives "skill/docs/a.md"; a
            // single file gives its label and bare name. Inputs need distinct labels or names, as
            // the manifest holds one digest per key.
            const QString key = input.label + u'/' + rel;
            const QString copy = fs::join(folder, key);
            write(bytes, copy);
            const QString digest = hash(bytes);
            // The copy is read back from its file, so the digest covers what was stored and not
            // just the bytes in memory.
            if (hash(fs::readFile(copy)) != digest) {
                throw SwitcherFailure(texts::snapshotHashMismatch);
            }
            manifest.insert(key, digest);
        }
    }
    // The manifest is written last, after every copy has passed its check; a snapshot that failed
    // earlier has no SHA256.json.
    write(encode(json::fromStringMap(manifest)), fs::join(folder, QStringLiteral("SHA256.json")));
    return folder;
}

QString SwitcherCore::cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                                     TrashOperation trash) const {
    makeDirectory(state());
    if (!takeLock()) {
        throw SwitcherFailure(texts::lockHeldForCleanup);
    }
    try {
        // The message is built before the lock is released, so the whole cleanup runs under it.
        const QString message =
            BackupManager(*this, std::move(trash)).cleanup(includeLegacy, std::nullopt, approvedIDs).message();
        releaseLock();
        return message;
    } catch (...) {
        releaseLock();
        throw;
    }
}

}  // namespace vantor
