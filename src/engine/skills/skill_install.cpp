#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/switcher_failure.h"
#include "base/temporary_folder.h"
#include "base/tree_walk.h"
#include "engine/guard/change_journal.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"

#include <sys/stat.h>
#include <QDir>
#include <QUuid>
#include <cerrno>

namespace vantor {
namespace {

// Copies a stage folder, which holds only folders and regular files, keeping the owner's
// execute bit.
void copyStaged(const SafeFiles& core, const QString& from, const QString& to) {
    core.makeDirectory(to);
    fs::TreeWalk how;
    // Asks the walk for file modes, which the execute check below reads.
    how.fileModes = true;
    fs::walkTree(from, how, [&](const fs::TreeEntry& entry) {
        if (entry.level == 0) {
            return fs::TreeStep::enter;
        }
        const QString destination = fs::join(to, core.relative(entry.path, from));
        switch (entry.kind) {
            case fs::TreeEntry::Kind::folder:
                core.makeDirectory(destination);
                break;
            case fs::TreeEntry::Kind::file:
                core.write(fs::readFile(entry.path), destination);
                // Testing the owner's bit is enough, because stageSkill has already turned execute
                // permission for anyone into 0700: a source file of 0655 is staged as 0700.
                if ((entry.mode & 0100) != 0 &&
                    ::chmod(fs::encodePath(destination).constData(), 0700) != 0) {
                    SwitcherFailure::throwSystem(destination, errno);
                }
                break;
            case fs::TreeEntry::Kind::link:
                throw SwitcherFailure(skills::texts::skillHoldsLink);
            case fs::TreeEntry::Kind::unreadable:
                entry.fail();
            case fs::TreeEntry::Kind::other:
                throw SwitcherFailure(skills::texts::skillUnsupportedType);
        }
        return fs::TreeStep::enter;
    });
}

}  // namespace

QString Skills::installSkill(const SkillSource& source, const std::optional<QString>& updating,
                             bool replacingShipped) const {
    if (replacingShipped) {
        // A repair replaces whatever is installed; it is never an update.
        if (updating) {
            throw SwitcherFailure(skills::texts::repairOnlyShipped);
        }
        return writeSkill(source, Write::repair, {});
    }
    return updating ? writeSkill(source, Write::update, *updating)
                    : writeSkill(source, Write::install, {});
}

QString Skills::writeSkill(const SkillSource& source, Write mode, const QString& expected) const {
    const PreparedSource candidate = prepared(source);

    const QString name = validateSkill(candidate.folder);
    if (mode == Write::update && name != expected) {
        throw SwitcherFailure(skills::texts::skillNameChanged);
    }
    rejectLinkedSkillFolder(candidate.folder);
    const TemporaryFolder stage(QStringLiteral("SwitcherStage-"));
    stageSkill(candidate.folder, stage.path());

    const QString dest = fs::join(store_.layout.skillsRoot(), name);
    const QString receiptFile = fs::join(store_.layout.receipts(), name + QStringLiteral(".json"));
    store_.files.rejectLinks(dest);
    store_.files.rejectLinks(receiptFile);

    // A repair replaces whatever is installed; only the shipped skill can be repaired.
    if (mode == Write::repair && (source != SkillSource::shipped() || name != kShippedSkillName)) {
        throw SwitcherFailure(skills::texts::repairOnlyShipped);
    }
    // Taken under the lock, where no other process can install or change the skill meanwhile;
    // and before it for a quick answer ("already this version", a name in use) where no
    // interrupted change leaves the skill other than it seems. What it finds sets the verb.
    QString verb;
    const auto decide = [&]() -> std::optional<QString> {
        Write found = mode;
        if (found == Write::installOrUpdate) {
            // Only the existence of the receipt counts: a damaged one is reported, never
            // installed over.
            const QString expectedReceipt =
                fs::join(store_.layout.receipts(), expected + QStringLiteral(".json"));
            found = fs::exists(expectedReceipt) ? Write::update : Write::install;
            if (found == Write::update && SkillReceipt::read(expectedReceipt).source != source) {
                throw SwitcherFailure(skills::texts::shippedSourceDiffers);
            }
            if (found == Write::update && name != expected) {
                throw SwitcherFailure(skills::texts::skillNameChanged);
            }
        }
        verb = found == Write::repair   ? skills::texts::verbRepaired
               : found == Write::update ? skills::texts::verbUpdated
                                        : skills::texts::verbInstalled;
        if (found == Write::repair) {
            return std::nullopt;
        }
        if (found == Write::install) {
            if (fs::present(dest)) {
                throw SwitcherFailure(skills::texts::skillNameClash);
            }
            return std::nullopt;
        }
        const SkillReceipt recorded = SkillReceipt::read(receiptFile);
        const QMap<QString, QString> current = store_.files.hashes(dest);
        const bool recordMatches = recorded.name == name && recorded.source == source;
        if (!recordMatches || recorded.hashes != current) {
            throw SwitcherFailure(localChangesMessage(recorded, current, !recordMatches));
        }
        if (store_.files.hashes(stage.path()) == recorded.hashes &&
            recorded.revision == candidate.revision) {
            return skills::texts::sameVersion.arg(name);
        }
        return std::nullopt;
    };

    const SkillReceipt receipt{name, source, candidate.revision, store_.files.hashes(stage.path()),
                               QDateTime::currentDateTimeUtc()};
    const QList<BackupInput> inputs{{QStringLiteral("skill"), dest},
                                    {QStringLiteral("receipt"), receiptFile}};
    return guard_.run(
        inputs, decide,
        [&](ChangeJournal& journal) -> QString {
            // The installed folder waits aside until the journal is closed; a failure, or a
            // recovery after a kill, moves it back.
            journal.replaceFolder(dest, receipt.hashes, [&](const QString& incoming) {
                copyStaged(store_.files, stage.path(), incoming);
                if (store_.files.hashes(incoming) != receipt.hashes) {
                    throw SwitcherFailure(skills::texts::skillCopyUnverified);
                }
            });
            journal.write(json::encode(receipt.toJson()), receiptFile);
            return skills::texts::result.arg(verb, name, receipt.revision);
        },
        GuardedOperation::Early::answer);
}

// Passes the name as `updating`, so installSkill compares with the receipt and refuses a source
// that now declares another name.
QString Skills::updateSkill(const SkillItem& item) const {
    if (!item.managed) {
        throw SwitcherFailure(skills::texts::skillNotManaged);
    }
    const SkillReceipt receipt =
        SkillReceipt::read(fs::join(store_.layout.receipts(), item.name + QStringLiteral(".json")));
    return installSkill(receipt.source, item.name, false);
}

}  // namespace vantor
