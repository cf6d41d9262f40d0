#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/terminal_io.h"
#include "cli/text_table.h"
#include "engine/guard/guard_texts.h"
#include "engine/guard/journal_recovery.h"
#include "engine/switcher_core.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantor::cli {
namespace {

using namespace Qt::Literals::StringLiterals;

QString json(const JournalReport& report) {
    QJsonArray entries;
    for (const JournalReport::Item& item : report.items) {
        entries.append(QJsonObject{{u"path"_s, item.path},
                                   {u"action"_s, actionText(item.action)},
                                   {u"actionId"_s, toText(item.action)}});
    }
    return jsonText(QJsonDocument(QJsonObject{{u"case"_s, toText(report.which)},
                                              {u"journal"_s, report.folder},
                                              {u"backup"_s, report.backup},
                                              {u"entries"_s, entries},
                                              {u"refusal"_s, report.refusal}}));
}

// What the next guarded operation will do, in words, and the journal's entries as a table.
QString described(const JournalReport& report) {
    QString out;
    switch (report.which) {
        case RecoveryOutcome::none:
            return vantor::guard::texts::journalNone;
        case RecoveryOutcome::putBack:
            out = texts::recoverPutBack.arg(report.backup);
            break;
        case RecoveryOutcome::keep:
            out = texts::recoverKeep.arg(report.backup);
            break;
        case RecoveryOutcome::oldFormat:
            out = texts::recoverOldFormat;
            break;
        case RecoveryOutcome::refused:
            out = report.refusal;
            break;
    }
    out += u'\n' + texts::recoverJournal + report.folder;
    if (!report.items.isEmpty()) {
        TextTable table({texts::columnPath, texts::columnAction});
        for (const JournalReport::Item& item : report.items) {
            table.addRow({item.path, actionText(item.action)});
        }
        out += u'\n' + table.render();
    }
    return out;
}

QString recoverCommand(const CommandLine& line) {
    const SwitcherCore core = engine();
    const JournalReport report = JournalRecovery(core.storeParts()).inspect();
    if (!line.has(options::setAside)) {
        return line.has(options::json) ? json(report) : described(report);
    }
    if (report.which == RecoveryOutcome::none) {
        return vantor::guard::texts::journalNone;
    }
    printErr(described(report) + u'\n');
    confirmOrRefuse(texts::setAsideQuestion, line.has(options::yes));
    return core.guardParts().setAsideInterrupted();
}

}  // namespace

QList<Command> recoverCommands() {
    return {
        {{u"recover"_s},
         0,
         {options::json, options::setAside, options::yes},
         [](const CommandLine& l, const QStringList&) { return recoverCommand(l); }},
    };
}

}  // namespace vantor::cli
