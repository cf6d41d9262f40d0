#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/terminal_io.h"
#include "cli/text_table.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"

#include <QSet>

namespace vantor::cli {
namespace {

const QString kIncludeLegacy = QStringLiteral("--include-legacy");
const QString kYes = QStringLiteral("--yes");

QString cleanCommand(const CommandLine& line) {
    const SwitcherCore core;
    const bool includeLegacy = line.has(kIncludeLegacy);
    const QList<BackupItem> candidates = BackupManager(core).plan(includeLegacy, std::nullopt);
    if (candidates.isEmpty()) {
        // Nothing would move: no confirmation, no lock, nothing created.
        return BackupCleanupResult{}.message();
    }
    QSet<QString> approved;
    TextTable table({texts::columnDate, texts::columnKind, texts::columnId});
    for (const BackupItem& item : candidates) {
        table.addRow({item.date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), item.label(),
                      item.id()});
        approved.insert(item.id());
    }
    printErr(texts::cleanPreviewHead + u'\n' + table.render() + u'\n');
    confirmOrRefuse(texts::cleanQuestion, line.has(kYes));
    // Only the folders shown are approved; anything that became a candidate meanwhile stays.
    return core.cleanupBackups(includeLegacy, approved);
}

}  // namespace

QList<Command> backupCommands() {
    return {
        {{QStringLiteral("backups"), QStringLiteral("clean")}, 0, {kIncludeLegacy, kYes},
         [](const CommandLine& l, const QStringList&) { return cleanCommand(l); }},
    };
}

}  // namespace vantor::cli
