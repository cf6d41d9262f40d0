#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "base/tree_walk.h"
#include "engine/skills/skill_limits.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

#include <sys/stat.h>
#include <QDir>
#include <cerrno>

namespace vantor {

void Skills::stageSkill(const QString& candidate, const QString& stage) const {
    qint64 bytes = 0;
    qint64 count = 0;
    fs::TreeWalk how;
    how.cannotStart = skills::texts::skillWalkCannotStart;
    how.rootName = candidate;
    fs::walkTree(QDir::cleanPath(candidate), how, [&](const fs::TreeEntry& entry) {
        if (entry.level == 0) {
            // The candidate itself: only a failure to read it matters here.
            if (entry.kind == fs::TreeEntry::Kind::unreadable) {
                entry.fail();
            }
            return fs::TreeStep::enter;
        }
        // Repository metadata never reaches an installed skill, whether folder or file.
        if (fs::lastComponent(entry.path) == u".git") {
            return fs::TreeStep::skip;
        }
        if (entry.kind == fs::TreeEntry::Kind::unreadable) {
            entry.fail();
        }
        if (entry.kind == fs::TreeEntry::Kind::link) {
            throw SwitcherFailure(skills::texts::skillHoldsLink);
        }
        const QString destination = fs::join(stage, store_.files.relative(entry.path, candidate));
        if (entry.kind == fs::TreeEntry::Kind::folder) {
            store_.files.makeDirectory(destination);
            return fs::TreeStep::enter;
        }
        if (entry.kind != fs::TreeEntry::Kind::file) {
            throw SwitcherFailure(skills::texts::skillUnsupportedType);
        }
        if (++count > kSkillFileLimit) {
            throw SwitcherFailure(skills::texts::skillTooLarge);
        }
        // Never opened through a link, and never more read than the limit still allows.
        const fs::RegularFile file =
            fs::readRegularFile(entry.path, kSkillByteLimit - bytes, false);
        switch (file.refusal) {
            case fs::RegularFile::Refusal::notRegular:
                throw SwitcherFailure(skills::texts::skillUnsupportedType);
            case fs::RegularFile::Refusal::tooLarge:
                throw SwitcherFailure(skills::texts::skillTooLarge);
            case fs::RegularFile::Refusal::none:
                break;
        }
        bytes += file.data.size();
        store_.files.write(file.data, destination);
        // Executable for anyone becomes executable for the owner only; no other bit carries over.
        if ((file.mode & 0111) != 0 &&
            ::chmod(fs::encodePath(destination).constData(), 0700) != 0) {
            SwitcherFailure::throwSystem(destination, errno);
        }
        return fs::TreeStep::enter;
    });
}

}  // namespace vantor
