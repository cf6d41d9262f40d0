/*
 * Builds the text shown when an installed skill and its receipt disagree: it compares recorded
 * with current hashes path by path and lists each difference. installSkill throws the result to
 * stop an update.
 */
#include "base/file_system.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

#include <QSet>

namespace vantor {

QString Skills::localChangesMessage(const SkillReceipt& receipt,
                                    const QMap<QString, QString>& current, bool recordDiffers) {
    QStringList paths = receipt.hashes.keys();
    for (auto it = current.keyBegin(); it != current.keyEnd(); ++it) {
        if (!receipt.hashes.contains(*it)) {
            paths.append(*it);
        }
    }
    // The added paths were appended after the receipt's keys, so the joined list is sorted again
    // to mix both groups.
    fs::sortByCodePoint(paths);

    QStringList lines;
    for (const QString& path : std::as_const(paths)) {
        const auto recorded = receipt.hashes.constFind(path);
        const auto installed = current.constFind(path);
        const bool wasThere = recorded != receipt.hashes.constEnd();
        const bool isThere = installed != current.constEnd();
        if (wasThere && isThere && *recorded == *installed) {
            continue;
        }
        const QString& label = wasThere && isThere ? skills::texts::changeModified
                               : wasThere          ? skills::texts::changeMissing
                                                   : skills::texts::changeAdded;
        lines.append(label + skills::texts::changeSeparator + path);
    }
    // Caps the list: with 15 differences, 12 lines appear and changesMore reports the other 3.
    // With equal hashes and recordDiffers set, the list is empty and only the fixed texts remain.
    constexpr qsizetype shown = 12;
    QString report = lines.mid(0, shown).join(u'\n');
    if (lines.size() > shown) {
        report += skills::texts::changesMore.arg(QString::number(lines.size() - shown));
    }
    return skills::texts::localChangesHead +
           (recordDiffers ? skills::texts::localChangesRecord : QString()) + report +
           skills::texts::localChangesRepairHint;
}

}  // namespace vantor
