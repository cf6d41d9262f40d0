#include "engine/skills/skill_limits.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <fts.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vantor {

void Skills::stageSkill(const QString& candidate, const QString& stage) const {
    QByteArray root = fs::encodePath(QDir::cleanPath(candidate));
    char* const arguments[] = {root.data(), nullptr};
    const std::unique_ptr<FTS, int (*)(FTS*)> walk(
        ::fts_open(arguments, FTS_PHYSICAL | FTS_NOCHDIR, nullptr), ::fts_close);
    if (!walk) {
        throw SwitcherFailure(texts::skillWalkCannotStart);
    }
    qint64 bytes = 0;
    qint64 count = 0;
    std::optional<QString> walkError;
    errno = 0;
    while (FTSENT* entry = ::fts_read(walk.get())) {
        if (entry->fts_info == FTS_DP) {
            continue;  // the second, post-order visit of a folder
        }
        if (entry->fts_level == 0) {
            // The candidate itself: only a failure to read it matters here.
            if (entry->fts_info == FTS_DNR || entry->fts_info == FTS_ERR ||
                entry->fts_info == FTS_NS) {
                walkError = QFile::decodeName(entry->fts_path) + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(entry->fts_errno));
                break;
            }
            continue;
        }
        const QString path = QFile::decodeName(entry->fts_path);
        // Repository metadata never reaches an installed skill, whether folder or file.
        if (fs::lastComponent(path) == u".git") {
            if (entry->fts_info == FTS_D) {
                ::fts_set(walk.get(), entry, FTS_SKIP);
            }
            continue;
        }
        if (entry->fts_info == FTS_DNR || entry->fts_info == FTS_ERR || entry->fts_info == FTS_NS) {
            walkError = path + QStringLiteral(": ") +
                        QString::fromLocal8Bit(std::strerror(entry->fts_errno));
            break;
        }
        if (entry->fts_info == FTS_SL || entry->fts_info == FTS_SLNONE) {
            throw SwitcherFailure(texts::skillHoldsLink);
        }
        const QString destination = fs::join(stage, store_.files.relative(path, candidate));
        if (entry->fts_info == FTS_D) {
            store_.files.makeDirectory(destination);
            continue;
        }
        if (entry->fts_info != FTS_F) {
            throw SwitcherFailure(texts::skillUnsupportedType);
        }
        if (++count > kSkillFileLimit) {
            throw SwitcherFailure(texts::skillTooLarge);
        }
        // Never opened through a link, and never more read than the limit still allows.
        const fs::RegularFile file = fs::readRegularFile(path, kSkillByteLimit - bytes, false);
        switch (file.refusal) {
            case fs::RegularFile::Refusal::notRegular:
                throw SwitcherFailure(texts::skillUnsupportedType);
            case fs::RegularFile::Refusal::tooLarge:
                throw SwitcherFailure(texts::skillTooLarge);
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
    }
    if (!walkError && errno != 0) {
        walkError = candidate + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (walkError) {
        throw SwitcherFailure(*walkError);
    }
}

}  // namespace vantor
