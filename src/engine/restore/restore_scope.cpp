/*
 * Works out which paths a restore may touch, using the first component of each manifest key as a
 * label. The set of labels selects one of three kinds of backup, which gives the list of inputs;
 * every key is then matched against that list. Anything ambiguous throws, so a caller gets either
 * a scope that accounts for the whole manifest or no scope.
 */
#include "engine/restore/restore_scope.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_types.h"
#include "engine/restore/restore_texts.h"
#include "engine/skills/skills.h"

#include <QSet>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

QString labelOf(const QString& key) {
    return key.section(u'/', 0, 0);
}

// QSet::contains with a set tests for a subset, so a backup that recorded only "live" still counts
// as a settings backup. The empty set is a subset of everything and is therefore ruled out first.
bool onlyFrom(const QSet<QString>& labels, const QSet<QString>& allowed) {
    return !labels.isEmpty() && allowed.contains(labels);
}

// The receipt's file name names the skill; without a receipt, the recorded SKILL.md does.
QString skillName(const QString& backupFolder, const QMap<QString, QString>& manifest) {
    QStringList receipts;
    for (auto it = manifest.keyBegin(); it != manifest.keyEnd(); ++it) {
        if (labelOf(*it) == u"receipt") {
            receipts.append(it->mid(u"receipt/"_s.size()));
        }
    }
    // Exactly one receipt may name the skill: "receipt/demo.json" gives "demo". The name becomes
    // part of target paths, hence the safeName check. A receipt that fails here does not fall back
    // to SKILL.md.
    if (receipts.size() == 1 && receipts.first().endsWith(u".json"_s)) {
        const QString name = receipts.first().chopped(u".json"_s.size());
        if (HomeLayout::safeName(name)) {
            return name;
        }
    }
    if (receipts.isEmpty() && manifest.contains(u"skill/SKILL.md"_s)) {
        try {
            return Skills::validateSkill(fs::join(backupFolder, u"skill"_s));
        } catch (const SwitcherFailure&) {
            // refused below with the restore's own message
        }
    }
    throw SwitcherFailure(restore::texts::restoreSkillNameUnknown);
}

}  // namespace

bool RestoreInput::holds(const QString& key) const {
    if (folder) {
        // The slash keeps label "skill" from claiming a key such as "skills/a".
        return key.startsWith(label + u'/');
    }
    return key == label + u'/' + fs::lastComponent(path);
}

QList<RestoreInput> restoreScope(const HomeLayout& layout, const QString& backupFolder,
                                 const QMap<QString, QString>& manifest) {
    if (manifest.isEmpty()) {
        throw SwitcherFailure(restore::texts::restoreEmpty);
    }
    QSet<QString> labels;
    for (auto it = manifest.keyBegin(); it != manifest.keyEnd(); ++it) {
        labels.insert(labelOf(*it));
    }

    QList<RestoreInput> inputs;
    if (onlyFrom(labels, {u"live"_s, u"profiles"_s, u"active"_s})) {
        // A node change backs up all four settings inputs; what it did not record did not exist.
        for (const BackupInput& input : settingsInputsOf(layout)) {
            inputs.append({input.label, input.path, input.label == u"profiles"});
        }
    } else if (onlyFrom(labels, {u"service-settings"_s})) {
        inputs.append({u"service-settings"_s, layout.serviceSettings(), false});
    } else if (onlyFrom(labels, {u"skill"_s, u"receipt"_s})) {
        const QString name = skillName(backupFolder, manifest);
        inputs.append({u"skill"_s, fs::join(layout.skillsRoot(), name), true});
        inputs.append({u"receipt"_s, fs::join(layout.receipts(), name + u".json"_s), false});
    } else {
        throw SwitcherFailure(restore::texts::restoreScopeUnknown);
    }

    // Every recorded file must belong to one of these paths; nothing is written anywhere else.
    for (auto it = manifest.keyBegin(); it != manifest.keyEnd(); ++it) {
        // Matching labels are not enough: a single-file input holds just the key ending in its own
        // file name, so another file under "live/" is refused here.
        if (std::none_of(inputs.begin(), inputs.end(),
                         [&](const RestoreInput& input) { return input.holds(*it); })) {
            throw SwitcherFailure(restore::texts::restoreScopeUnknown);
        }
    }
    return inputs;
}

}  // namespace vantor
