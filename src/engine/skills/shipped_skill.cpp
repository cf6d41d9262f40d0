#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

namespace vantor {

QString Skills::installShippedTarn(bool repair) const {
    const QString& name = kShippedSkillName;
    const SkillSource source = SkillSource::shipped();
    // Whether a receipt exists decides between install and update, before the lock: an
    // interrupted change is settled first, so that the receipt read is the real one. Another
    // process that installs or removes the skill meanwhile makes the run refuse under the lock.
    guard_.finishInterrupted();
    if (repair) {
        return installSkill(source, std::nullopt, true);
    }
    const QString receiptFile = fs::join(store_.layout.receipts(), name + QStringLiteral(".json"));
    // Only the existence of the file counts: a damaged receipt is reported, never reinstalled over.
    if (fs::exists(receiptFile)) {
        if (SkillReceipt::read(receiptFile).source != source) {
            throw SwitcherFailure(skills::texts::shippedSourceDiffers);
        }
        return installSkill(source, name, false);
    }
    return installSkill(source, std::nullopt, false);
}

}  // namespace vantor
