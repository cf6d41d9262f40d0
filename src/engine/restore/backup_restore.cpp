#include "engine/restore/backup_restore.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "base/text_codes.h"
#include "engine/backups/backup_manager.h"
#include "engine/guard/change_journal.h"
#include "engine/restore/restore_texts.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <iterator>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// The backup keeps no modes: an installation gives scripts and programs of a skill 0700.
bool looksExecutable(const QByteArray& bytes) {
    return bytes.startsWith("#!") || bytes.startsWith(
                                         "\x7f"
                                         "ELF");
}

const RestoreInput& inputHolding(const QList<RestoreInput>& inputs, const QString& key) {
    const auto it = std::find_if(inputs.begin(), inputs.end(),
                                 [&](const RestoreInput& input) { return input.holds(key); });
    if (it == inputs.end()) {
        throw SwitcherFailure(restore::texts::restoreScopeUnknown);
    }
    return *it;
}

QString targetOf(const RestoreInput& input, const QString& key) {
    return input.folder ? fs::join(input.path, key.mid(input.label.size() + 1)) : input.path;
}

// Removes folders left empty by a removal, from `folder` up to the input's own folder;
// rmdir neither follows links nor removes anything that still holds an entry.
void pruneEmptyFolders(const SafeFiles& files, QString folder, const QString& top) {
    while (folder == top || folder.startsWith(top + u'/')) {
        files.rejectLinks(folder);
        if (::rmdir(fs::encodePath(folder).constData()) != 0) {
            return;
        }
        folder.truncate(folder.lastIndexOf(u'/'));
    }
}

}  // namespace

QString RestoreChange::word() const {
    static const QString* const words[] = {&restore::texts::changeChangedWord,
                                           &restore::texts::changeCreatedWord,
                                           &restore::texts::changeRemovedWord};
    return wordOf(change, words);
}

BackupRestore::BackupRestore(Store store, GuardedOperation guard)
    : store_(std::move(store)), guard_(std::move(guard)) {}

BackupItem BackupRestore::find(const QString& id) const {
    // Only folders that the inventory lists can be named, so an id never leads elsewhere.
    for (const BackupItem& item : BackupManager(store_).inventory()) {
        if (item.id() == id) {
            return item;
        }
    }
    throw SwitcherFailure(restore::texts::backupNotFound);
}

QMap<QString, QString> BackupRestore::currentFiles(const QList<RestoreInput>& inputs) const {
    // Keys are made exactly as a backup makes them, so that they compare with the manifest.
    QMap<QString, QString> present;
    for (const RestoreInput& input : inputs) {
        if (input.folder && fs::exists(input.path) && !fs::isDirectory(input.path)) {
            SwitcherFailure::throwSystem(input.path, ENOTDIR);
        }
        if (!input.folder && fs::isDirectory(input.path)) {
            SwitcherFailure::throwSystem(input.path, EISDIR);
        }
        for (const QString& file : store_.files.files(input.path)) {
            const QString rel =
                input.folder ? store_.files.relative(file, input.path) : fs::lastComponent(file);
            present.insert(input.label + u'/' + rel, file);
        }
    }
    return present;
}

BackupRestore::Plan BackupRestore::plan(const BackupItem& item) const {
    if (!item.valid) {
        throw SwitcherFailure(restore::texts::restoreUnverifiable);
    }
    Plan plan;
    plan.item = item;
    try {
        plan.manifest = BackupManager(store_).verifiedManifest(item.folder);
    } catch (const SwitcherFailure&) {
        throw SwitcherFailure(restore::texts::restoreUnverifiable);
    }
    plan.inputs = restoreScope(store_.layout, item.folder, plan.manifest);

    const QMap<QString, QString> present = currentFiles(plan.inputs);
    QStringList keys = plan.manifest.keys();
    for (auto it = present.keyBegin(); it != present.keyEnd(); ++it) {
        if (!plan.manifest.contains(*it)) {
            keys.append(*it);
        }
    }
    const QString homePrefix = store_.layout.home() + u'/';
    for (const QString& key : std::as_const(keys)) {
        const RestoreInput& input = inputHolding(plan.inputs, key);
        const qsizetype inputIndex = &input - plan.inputs.constData();
        const QString path = present.value(key, targetOf(input, key));
        RestoreChangeKind change;
        if (!plan.manifest.contains(key)) {
            change = RestoreChangeKind::removed;
        } else if (!present.contains(key)) {
            change = RestoreChangeKind::created;
        } else if (sha256HexOfFile(path) != plan.manifest.value(key)) {
            change = RestoreChangeKind::changed;
        } else {
            continue;
        }
        // Every target is checked before anything is written: a link refuses the whole restore.
        store_.files.rejectLinks(path);
        plan.files.append({plan.manifest.contains(key) ? key : QString(), path,
                           RestoreChange{path.mid(homePrefix.size()), change}, inputIndex,
                           input.label == u"skill"});
    }
    std::stable_sort(plan.files.begin(), plan.files.end(),
                     [](const PlannedFile& a, const PlannedFile& b) {
                         return a.change.path.toUtf8() < b.change.path.toUtf8();
                     });
    plan.touchesLive = std::any_of(
        plan.files.begin(), plan.files.end(),
        [&](const PlannedFile& file) { return file.path.startsWith(store_.layout.live() + u'/'); });
    return plan;
}

BackupInspection BackupRestore::inspect(const QString& id) const {
    BackupInspection inspection;
    inspection.item = find(id);
    try {
        const QString manifest = fs::join(inspection.item.folder, u"SHA256.json"_s);
        store_.files.rejectLinks(manifest);
        inspection.files =
            json::stringMap(json::parseObject(fs::readFile(manifest), manifest), manifest);
    } catch (const std::exception&) {
        // an unreadable manifest lists no files; the verdict already says why
    }
    try {
        for (const PlannedFile& file : plan(inspection.item).files) {
            inspection.changes.append(file.change);
        }
    } catch (const SwitcherFailure& failure) {
        inspection.refusal = failure.message();
    }
    return inspection;
}

QList<RestoreChange> BackupRestore::preview(const QString& id) const {
    QList<RestoreChange> changes;
    for (const PlannedFile& file : plan(find(id)).files) {
        changes.append(file.change);
    }
    return changes;
}

QString BackupRestore::restore(const QString& id, bool codexClosed) const {
    // Taken first without the lock (a refusal or "nothing to do" makes no backup), then again
    // under it before the backup, since another process may have changed the files meanwhile.
    const auto check = [&]() -> std::optional<QString> {
        const Plan now = plan(find(id));
        if (now.files.isEmpty()) {
            return restore::texts::restoreAlreadyEqual;
        }
        if (now.touchesLive && !codexClosed) {
            throw SwitcherFailure(restore::texts::codexRunningForRestore,
                                  FailureReason::codexRunning);
        }
        return std::nullopt;
    };
    // What a backup covers follows from its verified manifest alone, which nothing changes.
    QList<BackupInput> inputs;
    for (const RestoreInput& input : plan(find(id)).inputs) {
        inputs.append({input.label, input.path});
    }
    return guard_.run(
        inputs, check, [&](ChangeJournal& journal) { return apply(id, codexClosed, journal); },
        GuardedOperation::Early::answer);
}

QString BackupRestore::apply(const QString& id, bool codexClosed, ChangeJournal& journal) const {
    // Planned again under the lock: the files may have changed since the preview.
    const Plan plan = this->plan(find(id));
    if (plan.touchesLive && !codexClosed) {
        throw SwitcherFailure(restore::texts::codexRunningForRestore, FailureReason::codexRunning);
    }
    // Every recorded byte is read and checked before the first change.
    QMap<QString, QByteArray> recorded;
    for (const PlannedFile& file : plan.files) {
        if (file.key.isEmpty()) {
            continue;
        }
        const QByteArray bytes = fs::readFile(fs::join(plan.item.folder, file.key));
        if (sha256Hex(bytes) != plan.manifest.value(file.key)) {
            throw SwitcherFailure(restore::texts::restoreUnverifiable);
        }
        recorded.insert(file.key, bytes);
    }

    // A restore that fails part-way is put back through the journal.
    restoreFiles(plan, recorded, journal);
    return restore::texts::restored.arg(plan.item.id()) +
           (plan.touchesLive ? restore::texts::restoredReopen : QString());
}

void BackupRestore::restoreFiles(const Plan& plan, const QMap<QString, QByteArray>& recorded,
                                 ChangeJournal& journal) const {
    // Removals first, so that a recorded file can take the place of a folder that goes. The
    // folders they empty go only once everything is written, so that an undo can put their
    // files back without creating folders on a full disk.
    QList<std::pair<QString, QString>> emptied;  // folder, the input's folder above it
    for (const PlannedFile& file : plan.files) {
        if (!file.key.isEmpty()) {
            continue;
        }
        store_.files.rejectLinks(file.path);
        const auto st = fs::lstatPath(file.path);
        if (st && !S_ISREG(st->st_mode)) {
            SwitcherFailure::throwSystem(file.path, EPERM);
        }
        journal.remove(file.path);
        const RestoreInput& input = plan.inputs[file.input];
        if (input.folder) {
            emptied.append({file.path.left(file.path.lastIndexOf(u'/')), input.path});
        }
    }
    for (const PlannedFile& file : plan.files) {
        if (file.key.isEmpty()) {
            continue;
        }
        if (plan.inputs[file.input].folder && fs::isDirectory(file.path)) {
            pruneEmptyFolders(store_.files, file.path, file.path);
        }
        const QByteArray bytes = recorded.value(file.key);
        journal.write(bytes, file.path);
        if (file.skillFile && looksExecutable(bytes)) {
            journal.setMode(file.path, 0700);
        }
    }

    for (const auto& [folder, top] : std::as_const(emptied)) {
        pruneEmptyFolders(store_.files, folder, top);
    }

    // Every file of the covered paths is compared with the manifest once more.
    const QMap<QString, QString> present = currentFiles(plan.inputs);
    if (QSet<QString>(present.keyBegin(), present.keyEnd()) !=
        QSet<QString>(plan.manifest.keyBegin(), plan.manifest.keyEnd())) {
        throw SwitcherFailure(restore::texts::restoreNotExact);
    }
    for (auto it = present.begin(); it != present.end(); ++it) {
        if (sha256HexOfFile(it.value()) != plan.manifest.value(it.key())) {
            throw SwitcherFailure(restore::texts::restoreNotExact);
        }
    }
}

}  // namespace vantor
