/*
 * Builds the `backups` commands clean, show and restore and returns them as a table of handlers.
 * Clean and restore keep one order: work out what would happen, return early when that is nothing,
 * print a preview, ask for confirmation, and only then act. Show formats an inspection as text or
 * JSON and asks nothing. Each handler returns its closing text as a string, while the previews go
 * out through printErr.
 */
#include "cli/cli_texts.h"
#include "cli/codex_closed.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/terminal_io.h"
#include "cli/text_table.h"
#include "engine/backups/backup_manager.h"
#include "engine/restore/backup_restore.h"
#include "engine/restore/restore_texts.h"
#include "engine/switcher_core.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace vantor::cli {
namespace {

QString cleanCommand(const CommandLine& line) {
    const SwitcherCore core = engine();
    const bool includeLegacy = line.has(options::includeLegacy);
    const QList<BackupItem> candidates = core.backupParts().plan(includeLegacy, std::nullopt);
    if (candidates.isEmpty()) {
        // Nothing would move: no confirmation, no lock, nothing created.
        return BackupCleanupResult{}.message();
    }
    // Filled in the same loop as the table, so the ids approved are exactly the rows displayed.
    QSet<QString> approved;
    TextTable table({texts::columnDate, texts::columnKind, texts::columnId});
    for (const BackupItem& item : candidates) {
        table.addRow({item.date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                      item.label(), item.id()});
        approved.insert(item.id());
    }
    printErr(texts::cleanPreviewHead + u'\n' + table.render() + u'\n');
    // No result is tested here, so reaching the next line counts as consent; any step that changes
    // backups belongs below it.
    confirmOrRefuse(texts::cleanQuestion, line.has(options::yes));
    // Only the folders shown are approved; anything that became a candidate meanwhile stays.
    return core.cleanupBackups(includeLegacy, approved);
}

QString changeLines(const QList<RestoreChange>& changes) {
    TextTable table({texts::columnChange, texts::columnPath});
    for (const RestoreChange& change : changes) {
        table.addRow({change.word(), change.path});
    }
    // The header row is left out: the words say what each line is.
    return table.render().section(u'\n', 1);
}

// Unlike the text form, which stops at a refusal, the object carries every member each time:
// `refusal` stands beside `changes`, and a list with nothing in it is an empty array.
QString showJson(const BackupInspection& inspection) {
    QJsonArray files;
    for (auto it = inspection.files.begin(); it != inspection.files.end(); ++it) {
        files.append(QJsonObject{{QStringLiteral("path"), it.key()},
                                 {QStringLiteral("sha256"), it.value()}});
    }
    QJsonArray changes;
    for (const RestoreChange& change : inspection.changes) {
        // The change is written as its code from toText, while changeLines prints word() for
        // people.
        changes.append(QJsonObject{{QStringLiteral("path"), change.path},
                                   {QStringLiteral("change"), toText(change.change)}});
    }
    const QJsonObject object{{QStringLiteral("id"), inspection.item.id()},
                             {QStringLiteral("kind"), toText(inspection.item.kind)},
                             {QStringLiteral("status"), inspection.item.statusText()},
                             {QStringLiteral("valid"), inspection.item.valid},
                             {QStringLiteral("files"), files},
                             {QStringLiteral("changes"), changes},
                             {QStringLiteral("refusal"), inspection.refusal}};
    return jsonText(QJsonDocument(object));
}

QString showCommand(const CommandLine& line, const QString& id) {
    const SwitcherCore core = engine();
    const BackupInspection inspection = core.restoreParts().inspect(id);
    if (line.has(options::json)) {
        return showJson(inspection);
    }
    QString out = texts::showBackup + inspection.item.id() + u'\n' + texts::showKind +
                  inspection.item.label() + u'\n' + texts::showVerdict + inspection.item.reason +
                  u'\n' + texts::showFiles + u'\n';
    if (inspection.files.isEmpty()) {
        out += QStringLiteral("  ") + texts::showNoFiles + u'\n';
    } else {
        TextTable table({texts::columnPath, texts::columnDigest});
        for (auto it = inspection.files.begin(); it != inspection.files.end(); ++it) {
            table.addRow({it.key(), it.value()});
        }
        for (const QString& row : table.render().split(u'\n')) {
            out += QStringLiteral("  ") + row + u'\n';
        }
    }
    // Tested before the changes, so a refused backup shows its reason whether or not any changes
    // were found.
    if (!inspection.refusal.isEmpty()) {
        return out + texts::showRestoreRefused + inspection.refusal;
    }
    // No refusal and no changes means there is nothing to restore; restoreCommand answers with the
    // same text in that case.
    if (inspection.changes.isEmpty()) {
        return out + texts::showRestoreRefused + vantor::restore::texts::restoreAlreadyEqual;
    }
    out += texts::showChanges;
    // The line break comes before each row here, so the result ends without adding one; the file
    // table above puts it after each row, since more text follows.
    for (const QString& row : changeLines(inspection.changes).split(u'\n')) {
        out += QStringLiteral("\n  ") + row;
    }
    return out;
}

QString restoreCommand(const CommandLine& line, const QString& id) {
    const SwitcherCore core = engine();
    const BackupRestore restorer = core.restoreParts();
    const QList<RestoreChange> changes = restorer.preview(id);
    if (changes.isEmpty()) {
        // Nothing would change: no confirmation, no lock, no backup.
        return vantor::restore::texts::restoreAlreadyEqual;
    }
    QString preview = texts::restorePreviewHead;
    for (const QString& row : changeLines(changes).split(u'\n')) {
        preview += QStringLiteral("\n  ") + row;
    }
    printErr(preview + u'\n');
    confirmOrRefuse(texts::restoreQuestion, line.has(options::yes));
    // The change list served only the preview: restore is given the id and the `closed` flag that
    // withCodexClosed supplies.
    return withCodexClosed([&](bool closed) { return restorer.restore(id, closed); });
}

}  // namespace

// The handlers of show and restore take a.first(), which is valid only on a non-empty list, so the
// id must be present before they run. The options named in an entry are the ones its handler asks
// line.has about; keep the two in step.
QList<Command> backupCommands() {
    return {
        {{QStringLiteral("backups"), QStringLiteral("clean")},
         0,
         {options::includeLegacy, options::yes},
         [](const CommandLine& l, const QStringList&) { return cleanCommand(l); }},
        {{QStringLiteral("backups"), QStringLiteral("show")},
         1,
         {options::json},
         [](const CommandLine& l, const QStringList& a) { return showCommand(l, a.first()); }},
        {{QStringLiteral("backups"), QStringLiteral("restore")},
         1,
         {options::yes},
         [](const CommandLine& l, const QStringList& a) { return restoreCommand(l, a.first()); }},
    };
}

}  // namespace vantor::cli
