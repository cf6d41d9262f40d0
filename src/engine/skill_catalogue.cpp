/*
 * Lists the skills found in two folders, the skills root first and then the one under the live
 * folder, by scanning for subfolders that hold a SKILL.md. Each hit is paired with a receipt of
 * the same name to decide whether it is managed.
 */
#include "engine/engine_texts.h"
#include "engine/file_system.h"
#include "engine/switcher_core.h"
#include "engine/switcher_failure.h"

namespace vantor {

QList<SkillItem> SwitcherCore::skills() const {
    QList<SkillItem> result;
    const QString roots[] = {skillsRoot(), fs::join(live(), QStringLiteral("skills"))};
    for (const QString& root : roots) {
        if (!fs::exists(root)) {
            continue;
        }
        QStringList names = fs::listNames(root);
        fs::sortByCodePoint(names);
        const bool managedRoot = root == skillsRoot();
        for (const QString& name : std::as_const(names)) {
            if (name.startsWith(u'.')) {
                continue;
            }
            const QString folder = fs::join(root, name);
            if (!fs::exists(fs::join(folder, QStringLiteral("SKILL.md")))) {
                continue;
            }
            std::optional<SkillReceipt> receipt;
            try {
                const QString file = fs::join(receipts(), name + QStringLiteral(".json"));
                receipt = SkillReceipt::read(file);
            } catch (const SwitcherFailure&) {
                // no readable receipt: the skill is listed as not managed
            }
            // A receipt alone is not enough: a folder of the same name under the live root looks
            // up the same receipt but stays unmanaged. The receipt is dereferenced below only when
            // this is true.
            const bool managed = managedRoot && receipt.has_value();
            result.append(SkillItem{name, folder, managed,
                                    managed ? receipt->source.location : texts::unmanagedSkill});
        }
    }
    return result;
}

}  // namespace vantor
