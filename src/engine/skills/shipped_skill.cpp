#include "engine/skills/skills.h"

namespace vantor {

QString Skills::installShippedTarn(bool repair) const {
    // Whether a receipt exists decides between install and update, under the lock, where no
    // interrupted change or other process leaves the receipt other than it is read.
    return writeSkill(SkillSource::shipped(), repair ? Write::repair : Write::installOrUpdate,
                      kShippedSkillName);
}

}  // namespace vantor
