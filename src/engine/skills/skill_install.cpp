#include "engine/guard/change_journal.h"
#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"
#include "engine/store/file_system.h"
#include "engine/store/json_codec.h"
#include "engine/store/switcher_failure.h"
#include "engine/store/temporary_folder.h"
#include "engine/store/tree_walk.h"

#include <sys/stat.h>
#include <QDir>
#include <QUuid>
#include <cerrno>

namespace vantor {
namespace {

const QString kShippedName = QStringLiteral("tarn-llm-api");

// Removes a folder on every way out of a scope; a failure to remove it is ignored.
struct RemovedOnExit {
    QString path;
    ~RemovedOnExit() { removeQuietly(path); }
};

// Copies a stage folder, which holds only folders and regular files, keeping the owner's
// execute bit.
void copyStaged(const SafeFiles& core, const QString& from, const QString& to) {
    core.makeDirectory(to);
    fs::TreeWalk how;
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
                if ((entry.mode & 0100) != 0 &&
                    ::chmod(fs::encodePath(destination).constData(), 0700) != 0) {
                    SwitcherFailure::throwSystem(destination, errno);
                }
                break;
            case fs::TreeEntry::Kind::link:
                throw SwitcherFailure(texts::skillHoldsLink);
            case fs::TreeEntry::Kind::unreadable:
                entry.fail();
            case fs::TreeEntry::Kind::other:
                throw SwitcherFailure(texts::skillUnsupportedType);
        }
        return fs::TreeStep::enter;
    });
}

// Where the installed folder of skill `name` waits while its replacement moves in.
QString asideFolder(const QString& skillsRoot, const QString& name) {
    return fs::join(skillsRoot, kSkillAsidePrefix + name);
}

// A skill folder moved aside by a replacement that was killed part-way. The replacement is
// complete when the skill folder matches its receipt (the change journal has by then put back
// the receipt of an incomplete one); otherwise the new folder goes and the old one comes back.
// An empty folder aside stands for "no skill was installed".
void recoverAside(const SafeFiles& files, const QString& skillsRoot, const QString& receiptFile,
                  const QString& name) {
    const QString aside = asideFolder(skillsRoot, name);
    if (!fs::present(aside)) {
        return;
    }
    const QString dest = fs::join(skillsRoot, name);
    bool complete = false;
    if (fs::present(dest)) {
        try {
            const SkillReceipt receipt = SkillReceipt::read(receiptFile);
            complete = receipt.name == name && receipt.hashes == files.hashes(dest);
        } catch (const SwitcherFailure&) {
            complete = false;
        }
    }
    if (complete) {
        fs::removeTree(aside);
        return;
    }
    if (fs::present(dest)) {
        fs::removeTree(dest);
    }
    if (fs::listNames(aside).isEmpty()) {
        fs::removeTree(aside);
    } else {
        fs::renameNoReplace(aside, dest);
    }
}

}  // namespace

QString Skills::installSkill(const SkillSource& source, const std::optional<QString>& updating,
                             bool replacingShipped) const {
    guard_.finishInterrupted();
    const PreparedSource candidate = prepared(source);

    const QString name = validateSkill(candidate.folder);
    if (updating && name != *updating) {
        throw SwitcherFailure(texts::skillNameChanged);
    }
    rejectLinkedSkillFolder(candidate.folder);
    const TemporaryFolder stage(QStringLiteral("SwitcherStage-"));
    stageSkill(candidate.folder, stage.path());

    const QString dest = fs::join(store_.layout.skillsRoot(), name);
    const QString receiptFile = fs::join(store_.layout.receipts(), name + QStringLiteral(".json"));
    store_.files.rejectLinks(dest);
    store_.files.rejectLinks(receiptFile);

    if (replacingShipped) {
        // A repair replaces whatever is installed; only the shipped skill can be repaired.
        if (source != SkillSource::shipped() || name != kShippedName || updating) {
            throw SwitcherFailure(texts::repairOnlyShipped);
        }
    }
    // Taken before the lock for a quick answer, and again under it, where no other process can
    // install or change the skill meanwhile.
    const auto decide = [&](bool underLock) -> std::optional<QString> {
        if (underLock) {
            recoverAside(store_.files, store_.layout.skillsRoot(), receiptFile, name);
        }
        if (replacingShipped) {
            return std::nullopt;
        }
        if (!updating) {
            if (fs::present(dest)) {
                throw SwitcherFailure(texts::skillNameClash);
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
            return texts::sameVersion.arg(name);
        }
        return std::nullopt;
    };
    if (!fs::present(asideFolder(store_.layout.skillsRoot(), name))) {
        if (const std::optional<QString> answer = decide(false)) {
            return *answer;
        }
    }

    const SkillReceipt receipt{name, source, candidate.revision, store_.files.hashes(stage.path()),
                               QDateTime::currentDateTimeUtc()};
    const QString verb = replacingShipped ? texts::verbRepaired
                         : updating       ? texts::verbUpdated
                                          : texts::verbInstalled;
    const QList<BackupInput> inputs{{QStringLiteral("skill"), dest},
                                    {QStringLiteral("receipt"), receiptFile}};
    return guard_.mutate(
        inputs,
        [&]() -> QString {
            store_.files.makeDirectory(store_.layout.skillsRoot());
            const QString incoming =
                fs::join(store_.layout.skillsRoot(),
                         QStringLiteral(".incoming-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            // Removed on every way out; after the move nothing is left at this name.
            const RemovedOnExit cleanup{incoming};
            copyStaged(store_.files, stage.path(), incoming);
            if (store_.files.hashes(incoming) != receipt.hashes) {
                throw SwitcherFailure(texts::skillCopyUnverified);
            }
            // The installed folder moves aside (hidden, beside it; an empty one when nothing was
            // installed) and is removed only once the new one and its receipt are in place; any
            // failure before that puts it back, and so does the next operation after a kill.
            const QString aside = asideFolder(store_.layout.skillsRoot(), name);
            const bool replacing = fs::present(dest);
            {
                ChangeJournal journal(store_);
                journal.expect(receiptFile);
                if (replacing) {
                    try {
                        fs::renameNoReplace(dest, aside);
                    } catch (...) {
                        // The move may have happened and only the folder's sync failed.
                        if (!fs::lstatPath(dest) && fs::lstatPath(aside)) {
                            ::rename(fs::encodePath(aside).constData(),
                                     fs::encodePath(dest).constData());
                        }
                        throw;
                    }
                } else {
                    fs::createDirectoryExclusive(aside);
                }
                try {
                    if (::rename(fs::encodePath(incoming).constData(),
                                 fs::encodePath(dest).constData()) != 0) {
                        SwitcherFailure::throwSystem(dest, errno);
                    }
                    journal.write(json::encode(receipt.toJson()), receiptFile);
                } catch (...) {
                    journal.undo();
                    if (!fs::lstatPath(incoming) && fs::lstatPath(dest)) {
                        ::rename(fs::encodePath(dest).constData(),
                                 fs::encodePath(incoming).constData());
                    }
                    if (replacing) {
                        ::rename(fs::encodePath(aside).constData(),
                                 fs::encodePath(dest).constData());
                    } else {
                        ::rmdir(fs::encodePath(aside).constData());
                    }
                    throw;
                }
                journal.commit();
            }
            removeQuietly(aside);
            return texts::result.arg(verb, name, receipt.revision);
        },
        [&] { return decide(true); });
}

QString Skills::updateSkill(const SkillItem& item) const {
    if (!item.managed) {
        throw SwitcherFailure(texts::skillNotManaged);
    }
    const SkillReceipt receipt =
        SkillReceipt::read(fs::join(store_.layout.receipts(), item.name + QStringLiteral(".json")));
    return installSkill(receipt.source, item.name, false);
}

}  // namespace vantor
