#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "base/text_lines.h"
#include "base/text_reading.h"
#include "engine/skills/skill_limits.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

#include <sys/stat.h>
#include <cerrno>

namespace vantor {
namespace {

bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString& line) {
    return trimmedBy(line, isHorizontalSpace).toString();
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// SKILL.md can come from a downloaded repository as a link to a pipe or a device; it is read
// only when it is a regular file no larger than a whole skill may be.
QString readSkillText(const QString& path) {
    const fs::RegularFile file = fs::readRegularFile(path, kSkillByteLimit, true);
    switch (file.refusal) {
        case fs::RegularFile::Refusal::notRegular:
            // A folder cannot hold the reader up: it fails like any unreadable file.
            if (fs::isDirectory(path)) {
                SwitcherFailure::throwSystem(path, EISDIR);
            }
            throw SwitcherFailure(skills::texts::skillUnsupportedType);
        case fs::RegularFile::Refusal::tooLarge:
            throw SwitcherFailure(skills::texts::skillTooLarge);
        case fs::RegularFile::Refusal::none:
            break;
    }
    return decodeUtf8(file.data, path);
}

}  // namespace

QString Skills::validateSkill(const QString& folder) {
    const QStringList lines =
        splitLines(readSkillText(fs::join(folder, QStringLiteral("SKILL.md"))));
    const QString marker = QStringLiteral("---");
    if (lines.isEmpty() || trimHorizontal(lines.first()) != marker) {
        throw SwitcherFailure(skills::texts::skillFrontMatterMissing);
    }
    qsizetype closing = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (trimHorizontal(lines[i]) == marker) {
            closing = i;
            break;
        }
    }
    if (closing < 0) {
        throw SwitcherFailure(skills::texts::skillFrontMatterMissing);
    }
    const QStringList frontMatter = lines.mid(1, closing - 1);

    // The first line "key:" at the first column wins; the value loses surrounding white space,
    // then any quote characters at both ends. Nothing else of the YAML is interpreted.
    const auto field = [&frontMatter](const QString& key) -> std::optional<QString> {
        const QString prefix = key + u':';
        for (const QString& line : frontMatter) {
            if (line.startsWith(prefix)) {
                const QString value = line.mid(prefix.size()).trimmed();
                return trimmedBy(value, isQuote).toString();
            }
        }
        return std::nullopt;
    };

    const std::optional<QString> name = field(QStringLiteral("name"));
    if (!name || !HomeLayout::safeName(*name)) {
        throw SwitcherFailure(skills::texts::skillFrontMatterInvalid);
    }
    const std::optional<QString> description = field(QStringLiteral("description"));
    if (!description || description->isEmpty()) {
        throw SwitcherFailure(skills::texts::skillFrontMatterInvalid);
    }
    return *name;
}

void Skills::rejectLinkedSkillFolder(const QString& folder) {
    if (const auto st = fs::lstatPath(folder); st && S_ISLNK(st->st_mode)) {
        throw SwitcherFailure(skills::texts::skillFolderIsLink);
    }
}

}  // namespace vantor
