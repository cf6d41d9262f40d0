/*
 * Records the state of backup folders and checks such a folder against its own list of hashes.
 * Both rest on SHA256.json inside the folder: record() stores the hash of that file's bytes with
 * the kind and status, and verifiedManifest() returns the list only when the names and hashes
 * found on disk agree with it. The records lie beside the backups folder, not in it, so writing
 * one adds no file to a verified folder.
 */
#include "backups/backup_manager.h"

#include "backups/freedesktop_trash.h"
#include "engine/engine_texts.h"
#include "engine/file_system.h"
#include "engine/json_codec.h"
#include "engine/switcher_failure.h"

#include <QSet>

namespace vantor {
namespace {

const QString kManifestName = QStringLiteral("SHA256.json");

// An empty part covers the empty key, "a//b" and "a/"; "a/../b" fails on its middle part, while
// "..a" passes.
bool forbiddenKey(const QString& key) {
    if (key.startsWith(u'/') || key.contains(u'\\')) {
        return true;
    }
    const QStringList parts = key.split(u'/');
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == u"." || part == u"..";
    });
}

}  // namespace

BackupManager::BackupManager(const SwitcherCore& core, TrashOperation trash)
    : core_(core), trash_(std::move(trash)) {
    if (!trash_) {
        // The lambda keeps its own copy of the home path and so does not depend on the lifetime of
        // `core`.
        trash_ = [home = core.home()](const QString& path) { FreedesktopTrash(home).moveToTrash(path); };
    }
}

QString BackupManager::root() const { return fs::join(core_.state(), QStringLiteral("backups")); }

QString BackupManager::records() const {
    return fs::join(core_.state(), QStringLiteral("backup-status"));
}

void BackupManager::record(const QString& folder, const QString& kind, const QString& status,
                           const QDateTime& createdAt) const {
    const QString name = core_.relative(folder, root());
    static const QSet<QString> kinds{QStringLiteral("node"), QStringLiteral("skill")};
    static const QSet<QString> statuses{QStringLiteral("pending"), QStringLiteral("success"),
                                        QStringLiteral("failed")};
    // The name becomes a single file name under records(), so one with a slash is refused.
    if (name.contains(u'/') || !kinds.contains(kind) || !statuses.contains(status)) {
        throw SwitcherFailure(texts::recordInvalid);
    }
    const QByteArray manifest = fs::readFile(fs::join(folder, kManifestName));
    const BackupRecord entry{kind, status, createdAt, SwitcherCore::hash(manifest)};
    core_.write(SwitcherCore::encode(entry.toJson()), fs::join(records(), name + QStringLiteral(".json")));
}

QMap<QString, QString> BackupManager::verifiedManifest(const QString& folder) const {
    const QString manifestPath = fs::join(folder, kManifestName);
    core_.rejectLinks(folder);
    core_.rejectLinks(manifestPath);
    const QMap<QString, QString> manifest =
        json::stringMap(json::parseObject(fs::readFile(manifestPath), manifestPath), manifestPath);

    const QMap<QString, QString> computed = core_.hashes(folder);
    QSet<QString> expected(manifest.keyBegin(), manifest.keyEnd());
    // The list cannot hold its own hash, so its name is added here: two listed files mean three
    // names on disk. An extra file fails as a missing one does.
    expected.insert(kManifestName);
    const QSet<QString> found(computed.keyBegin(), computed.keyEnd());
    if (found != expected) {
        throw SwitcherFailure(texts::manifestListMismatch);
    }
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        if (forbiddenKey(it.key()) || it.value().size() != 64 || computed.value(it.key()) != it.value()) {
            throw SwitcherFailure(texts::manifestHashMismatch);
        }
    }
    return manifest;
}

}  // namespace vantor
