/*
 * Builds the list of installed skills from the managed root and the live skills folder, in that
 * order, and holds the constructor of the class. It also recognises a skill whose folder was moved
 * aside by an interrupted replacement, and lists it under its usual name.
 */
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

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
        // Sorting uses the names on disk, so a folder moved aside is placed by its prefixed name.
        fs::sortByCodePoint(names);
        const bool managedRoot = root == store_.layout.skillsRoot();
        for (const QString& entry : std::as_const(names)) {
            QString name = entry;
            QString content = fs::join(root, entry);
            // A replacement killed after moving the installed folder aside: the skill is still
            // there, and the next operation on it puts the folder back.
            if (managedRoot && entry.startsWith(kSkillAsidePrefix)) {
                name = entry.mid(kSkillAsidePrefix.size());
                // When the plain name is present too, that entry represents the skill; skipping
                // this one avoids listing it twice.
                if (name.isEmpty() || names.contains(name)) {
                    continue;
                }
            } else if (entry.startsWith(u'.')) {
                continue;
            }
            // The item reports the usual location, while SKILL.md is looked for in content, where
            // the files are now. For a skill moved aside the two differ, and the reported folder
            // does not exist at the time of the listing.
            const QString folder = fs::join(root, name);
            if (!fs::exists(fs::join(content, QStringLiteral("SKILL.md")))) {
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
            // Only the managed root can yield managed skills, even though a live skill of the same
            // name finds the same receipt.
            const bool managed = managedRoot && receipt.has_value();
            result.append(
                SkillItem{name, folder, managed,
                          managed ? receipt->source.location : skills::texts::unmanagedSkill});
        }
    }
    return result;
}

}  // namespace vantor
