/*
 * Sets up the trash operation, writes status records and checks a folder against its manifest.
 * record() stores the hash of the manifest's bytes, and verify() returns the hash of the bytes it
 * checked, so that judge() can tell whether both mean the same manifest. The manifest must
 * therefore be final before record() is called.
 */
#include "engine/backups/backup_manager.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_texts.h"
#include "engine/backups/freedesktop_trash.h"

#include <QSet>

namespace vantor {
namespace {

const QString kManifestName = QStringLiteral("SHA256.json");

// Refuses keys that could lead out of the folder or name a file in two ways. The split keeps empty
// parts, so "live//a", "live/" and an empty key are refused just like "live/../a".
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

BackupManager::BackupManager(Store store, TrashOperation trash)
    : store_(std::move(store)), trash_(std::move(trash)) {
    if (!trash_) {
        // Captures the home path by value and not `this`, so the function stays usable in a copied
        // or moved manager.
        trash_ = [home = store_.layout.home()](const QString& path) {
            FreedesktopTrash(home).moveToTrash(path);
        };
    }
}

QString BackupManager::root() const {
    return store_.layout.backups();
}

QString BackupManager::records() const {
    return store_.layout.backupRecords();
}

void BackupManager::record(const QString& folder, BackupKind kind, BackupStatus status,
                           const QDateTime& createdAt) const {
    const QString name = store_.files.relative(folder, root());
    // Other, legacy and unknown are the inventory's verdicts, never a record's.
    const bool recordable = (kind == BackupKind::node || kind == BackupKind::skill) &&
                            (status == BackupStatus::pending || status == BackupStatus::success ||
                             status == BackupStatus::failed);
    // The name becomes a file name in records(), so a nested folder such as "a/b" is refused.
    if (name.contains(u'/') || !recordable) {
        throw SwitcherFailure(backups::texts::recordInvalid);
    }
    const QByteArray manifest = fs::readFile(fs::join(folder, kManifestName));
    // The hash covers the bytes as stored. A manifest with the same entries but other spacing no
    // longer matches its record.
    const BackupRecord entry{kind, status, createdAt, sha256Hex(manifest), std::nullopt};
    store_.files.write(json::encode(entry.toJson()),
                       fs::join(records(), name + QStringLiteral(".json")));
}

QMap<QString, QString> BackupManager::verifiedManifest(const QString& folder) const {
    return verify(folder, false).manifest;
}

// Reads the manifest once and uses those bytes for both the entries and the hash, so the two
// results belong together.
BackupManager::VerifiedFolder BackupManager::verify(const QString& folder,
                                                    bool folderChecked) const {
    const QString manifestPath = fs::join(folder, kManifestName);
    if (!folderChecked) {
        store_.files.rejectLinks(folder);
        store_.files.rejectLinks(manifestPath);
    }
    // Without the check a link as manifest is refused by the system, which the open tells.
    const QByteArray manifestBytes = fs::readFile(manifestPath, !folderChecked);
    const QMap<QString, QString> manifest =
        json::stringMap(json::parseObject(manifestBytes, manifestPath), manifestPath);

    const QMap<QString, QString> computed = store_.files.hashes(folder);
    QSet<QString> expected(manifest.keyBegin(), manifest.keyEnd());
    // The manifest does not list itself, but the walk finds it.
    expected.insert(kManifestName);
    const QSet<QString> found(computed.keyBegin(), computed.keyEnd());
    // Comparing whole sets refuses an added file as well as a missing one.
    if (found != expected) {
        throw SwitcherFailure(backups::texts::manifestListMismatch);
    }
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        // A SHA-256 digest is 64 hex digits, and the comparison is of exact text, so a digest in
        // the other letter case fails.
        if (forbiddenKey(it.key()) || it.value().size() != 64 ||
            computed.value(it.key()) != it.value()) {
            throw SwitcherFailure(backups::texts::manifestHashMismatch);
        }
    }
    // The walk hashed the manifest too: a different hash means it changed while being read.
    const QString manifestHash = sha256Hex(manifestBytes);
    if (computed.value(kManifestName) != manifestHash) {
        throw SwitcherFailure(backups::texts::manifestHashMismatch);
    }
    return {manifest, manifestHash};
}

}  // namespace vantor
