#pragma once

#include "engine/backups/backup_types.h"
#include "engine/guard/guarded_operation.h"
#include "engine/restore/restore_scope.h"
#include "engine/store/store.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace vantor {

class ChangeJournal;

/// What a restore does to one file: puts back other contents, makes it again, or removes it.
enum class RestoreChangeKind { changed, created, removed };

/// The change as `vantorctl backups show --json` writes it.
template <>
struct TextCodes<RestoreChangeKind> {
    static constexpr QStringView texts[] = {u"changed", u"created", u"removed"};
};

/// One file that a restore would change.
struct RestoreChange {
    QString path;  ///< relative to the home folder, "/"-separated
    RestoreChangeKind change = RestoreChangeKind::changed;

    /// The change as the user reads it: 內容變更, 重新建立 or 移除.
    QString word() const;

    bool operator==(const RestoreChange&) const = default;
};

/// What one backup holds and what restoring it would change.
struct BackupInspection {
    BackupItem item;
    /// The manifest: path inside the backup folder to SHA-256 (as recorded, even when the
    /// backup does not verify; empty when it cannot be read).
    QMap<QString, QString> files;
    /// What a restore would change, sorted by path; empty when nothing differs or when refused.
    QList<RestoreChange> changes;
    /// Why the backup cannot be restored; empty when it can.
    QString refusal;
};

/// Puts the files of one verified backup back, as one more guarded operation: the current state
/// is backed up first, so every restore can itself be restored. Never follows links and never
/// writes or removes anything outside the paths that the backup covers.
class BackupRestore {
public:
    BackupRestore(Store store, GuardedOperation guard);

    /// The backup named `id` (a folder name in ~/.vantor/backups), its files and its preview.
    /// Fails only when there is no such backup or the backups cannot be listed.
    BackupInspection inspect(const QString& id) const;

    /// What restoring `id` would change; fails when the backup cannot be restored.
    QList<RestoreChange> preview(const QString& id) const;

    /// Restores `id`. Answers at once when nothing differs; refuses while Codex runs
    /// (`codexClosed` false) when the live files would change. Returns the guarded operation's
    /// text, which names the restored backup and the backup taken first.
    QString restore(const QString& id, bool codexClosed) const;

private:
    struct PlannedFile {
        QString key;   ///< path inside the backup folder; empty for a file that goes
        QString path;  ///< absolute target
        RestoreChange change;
        qsizetype input = 0;  ///< index into Plan::inputs
        bool skillFile = false;
    };
    struct Plan {
        BackupItem item;
        QMap<QString, QString> manifest;
        QList<RestoreInput> inputs;
        QList<PlannedFile> files;
        bool touchesLive = false;
    };

    BackupItem find(const QString& id) const;
    Plan plan(const BackupItem& item) const;
    QMap<QString, QString> currentFiles(const QList<RestoreInput>& inputs) const;
    QString apply(const QString& id, bool codexClosed, ChangeJournal& journal) const;
    /// Removes and writes the planned files through `journal`, then checks the result.
    void restoreFiles(const Plan& plan, const QMap<QString, QByteArray>& recorded,
                      ChangeJournal& journal) const;

    Store store_;
    GuardedOperation guard_;
};

}  // namespace vantor
