#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/text_table.h"
#include "engine/backups/backup_manager.h"
#include "engine/guard/journal_recovery.h"
#include "engine/switcher_core.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace vantor::cli {

using namespace Qt::Literals::StringLiterals;
namespace {

QString nodeState(const NodeId& id, bool ready, bool current) {
    if (ready && current) {
        return texts::stateCurrent;
    }
    if (ready) {
        return texts::stateSaved;
    }
    return id == NodeId::personal() ? texts::statePersonalMissing : texts::stateKeyMissing;
}

QString nodesCommand(const CommandLine& line) {
    const SwitcherCore core = engine();
    const QList<Node> nodes = core.nodes();
    const NodeId current = core.current();
    if (line.has(options::json)) {
        QJsonArray array;
        for (const Node& node : nodes) {
            QJsonObject object = node.toJson();
            object.insert(QStringLiteral("builtin"), node.builtin());
            object.insert(QStringLiteral("ready"), core.complete(node.id));
            object.insert(QStringLiteral("current"), node.id == current);
            array.append(object);
        }
        return jsonText(QJsonDocument(array));
    }
    TextTable table({texts::columnName, texts::columnId, texts::columnState});
    for (const Node& node : nodes) {
        table.addRow({node.name, node.id.text(),
                      nodeState(node.id, core.complete(node.id), node.id == current)});
    }
    return table.render();
}

QString skillsCommand(const CommandLine& line) {
    const QList<SkillItem> skills = engine().skills();
    // Handled before the check for an empty list, so a program gets a valid empty array instead of
    // the sentence meant for people.
    if (line.has(options::json)) {
        QJsonArray array;
        for (const SkillItem& skill : skills) {
            array.append(QJsonObject{{QStringLiteral("name"), skill.name},
                                     {QStringLiteral("path"), skill.path},
                                     {QStringLiteral("managed"), skill.managed},
                                     {QStringLiteral("source"), skill.source}});
        }
        return jsonText(QJsonDocument(array));
    }
    if (skills.isEmpty()) {
        return texts::noSkills;
    }
    TextTable table({texts::columnName, texts::columnManaged, texts::columnSource, u"路徑"_s});
    for (const SkillItem& skill : skills) {
        table.addRow({skill.name, skill.managed ? texts::managedYes : texts::managedNo, skill.source,
                      skill.path});
    }
    return table.render();
}

QString backupsCommand(const CommandLine& line) {
    const SwitcherCore core = engine();
    const QList<BackupItem> items = core.backupParts().inventory();
    if (line.has(options::json)) {
        QJsonArray array;
        for (const BackupItem& item : items) {
            array.append(QJsonObject{{QStringLiteral("id"), item.id()},
                                     {QStringLiteral("kind"), toText(item.kind)},
                                     {QStringLiteral("label"), item.label()},
                                     {QStringLiteral("status"), item.statusText()},
                                     {QStringLiteral("date"), isoUtc(item.date)},
                                     {QStringLiteral("valid"), item.valid},
                                     {QStringLiteral("reason"), item.reason}});
        }
        return jsonText(QJsonDocument(array));
    }
    if (items.isEmpty()) {
        return texts::noBackups;
    }
    TextTable table({texts::columnDate, texts::columnKind, texts::columnVerdict, texts::columnId});
    for (const BackupItem& item : items) {
        table.addRow({item.date.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s), item.label(), item.reason,
                      item.id()});
    }
    return table.render();
}

QString statusCommand() {
    const SwitcherCore core = engine();
    const QList<Node> nodes = core.nodes();
    const NodeId current = core.current();

    QString currentName = texts::statusUnknownNode;
    for (const Node& node : nodes) {
        if (node.id == current) {
            currentName = node.name;
        }
    }
    QString out = texts::statusCurrent + currentName + u"（" + current.text() + u"）\n" +
                  texts::statusNodes + u'\n';
    TextTable table({texts::columnName, texts::columnId, texts::columnState});
    for (const Node& node : nodes) {
        table.addRow({node.name, node.id.text(),
                      nodeState(node.id, core.complete(node.id), node.id == current)});
    }
    for (const QString& row : table.render().split(u'\n')) {
        out += u"  " + row + u'\n';
    }

    const QList<SkillItem> skills = core.skills();
    const auto managed = std::count_if(skills.begin(), skills.end(),
                                       [](const SkillItem& skill) { return skill.managed; });
    out +=
        texts::statusSkills.arg(QString::number(skills.size()), QString::number(managed)) + u'\n';

    const BackupManager::Summary backups = core.backupParts().summary();
    if (backups.count == 0) {
        out += texts::statusBackupsNone;
    } else {
        const QString newest = backups.newest
                                   ? backups.newest->toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s)
                                   : texts::statusUnknownNode;
        out += texts::statusBackups.arg(QString::number(backups.count), newest);
    }
    if (const std::optional<QString> line = JournalRecovery::pendingLine(core.storeParts())) {
        out += u'\n' + *line;
    }
    return out;
}

}  // namespace

QList<Command> readingCommands() {
    return {
        {{u"status"_s},
         0,
         {},
         [](const CommandLine&, const QStringList&) { return statusCommand(); }},
        {{u"nodes"_s},
         0,
         {options::json},
         [](const CommandLine& l, const QStringList&) { return nodesCommand(l); }},
        {{u"current"_s},
         0,
         {},
         [](const CommandLine&, const QStringList&) { return engine().current().text(); }},
        {{u"skills"_s},
         0,
         {options::json},
         [](const CommandLine& l, const QStringList&) { return skillsCommand(l); }},
        {{u"backups"_s},
         0,
         {options::json},
         [](const CommandLine& l, const QStringList&) { return backupsCommand(l); }},
    };
}

}  // namespace vantor::cli
