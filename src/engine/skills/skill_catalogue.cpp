#include "engine/skills/skills.h"
#include "engine/store/engine_texts.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

namespace vantor {

Skills::Skills(Store store, GuardedOperation guard, std::optional<QString> shipped, GitRunner git)
    : store_(std::move(store)),
      guard_(std::move(guard)),
      shipped_(std::move(shipped)),
      git_(std::move(git)) {}

QList<SkillItem> Skills::skills() const {
    QList<SkillItem> result;
    const QString roots[] = {store_.layout.skillsRoot(),
                             fs::join(store_.layout.live(), QStringLiteral("skills"))};
    for (const QString& root : roots) {
        if (!fs::exists(root)) {
            continue;
        }
        QStringList names = fs::listNames(root);
        fs::sortByCodePoint(names);
        const bool managedRoot = root == store_.layout.skillsRoot();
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
                const QString file =
                    fs::join(store_.layout.receipts(), name + QStringLiteral(".json"));
                receipt = SkillReceipt::read(file);
            } catch (const SwitcherFailure&) {
                // no readable receipt: the skill is listed as not managed
            }
            const bool managed = managedRoot && receipt.has_value();
            result.append(SkillItem{name, folder, managed,
                                    managed ? receipt->source.location : texts::unmanagedSkill});
        }
    }
    return result;
}

}  // namespace vantor
