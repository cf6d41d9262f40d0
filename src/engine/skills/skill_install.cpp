#include "engine/skills/skill_texts.h"
#include "engine/skills/skills.h"
#include "engine/store/file_system.h"
#include "engine/store/json_codec.h"
#include "engine/store/switcher_failure.h"
#include "engine/store/temporary_folder.h"

#include <fts.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vantor {
namespace {

const QString kBundledName = QStringLiteral("tarn-llm-api");

// Removes a folder on every way out of a scope; a failure to remove it is ignored.
struct RemovedOnExit {
    QString path;
    ~RemovedOnExit() { removeQuietly(path); }
};

// Copies a stage folder, which holds only folders and regular files, keeping the owner's
// execute bit.
void copyStaged(const SafeFiles& core, const QString& from, const QString& to) {
    core.makeDirectory(to);
    QByteArray root = fs::encodePath(from);
    char* const arguments[] = {root.data(), nullptr};
    const std::unique_ptr<FTS, int (*)(FTS*)> walk(
        ::fts_open(arguments, FTS_PHYSICAL | FTS_NOCHDIR, nullptr), ::fts_close);
    if (!walk) {
        SwitcherFailure::throwSystem(from, errno);
    }
    errno = 0;
    while (FTSENT* entry = ::fts_read(walk.get())) {
        if (entry->fts_level == 0 || entry->fts_info == FTS_DP) {
            continue;
        }
        const QString path = QFile::decodeName(entry->fts_path);
        const QString destination = fs::join(to, core.relative(path, from));
        switch (entry->fts_info) {
            case FTS_D:
                core.makeDirectory(destination);
                break;
            case FTS_F:
                core.write(fs::readFile(path), destination);
                if ((entry->fts_statp->st_mode & 0100) != 0 &&
                    ::chmod(fs::encodePath(destination).constData(), 0700) != 0) {
                    SwitcherFailure::throwSystem(destination, errno);
                }
                break;
            case FTS_SL:
            case FTS_SLNONE:
                throw SwitcherFailure(texts::skillHoldsLink);
            case FTS_DNR:
            case FTS_ERR:
            case FTS_NS:
                SwitcherFailure::throwSystem(path, entry->fts_errno);
            default:
                throw SwitcherFailure(texts::skillUnsupportedType);
        }
    }
    if (errno != 0) {
        SwitcherFailure::throwSystem(from, errno);
    }
}

}  // namespace

QString Skills::installSkill(const SkillSource& source, const std::optional<QString>& updating,
                             bool replacingShipped) const {
    const PreparedSource candidate = prepared(source);
    const TemporaryFolder clone = TemporaryFolder::adopt(candidate.temporary);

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
        if (source != SkillSource::bundled() || name != kBundledName || updating) {
            throw SwitcherFailure(texts::repairOnlyBundled);
        }
    } else if (!updating) {
        if (fs::exists(dest)) {
            throw SwitcherFailure(texts::skillNameClash);
        }
    } else {
        const SkillReceipt recorded = SkillReceipt::read(receiptFile);
        const QMap<QString, QString> current = store_.files.hashes(dest);
        const bool recordMatches = recorded.name == name && recorded.source == source;
        if (!recordMatches || recorded.hashes != current) {
            throw SwitcherFailure(localChangesMessage(recorded, current, !recordMatches));
        }
        if (store_.files.hashes(stage.path()) == recorded.hashes &&
            recorded.revision == candidate.revision) {
            return texts::sameVersionHead + name + texts::sameVersionTail;
        }
    }

    const SkillReceipt receipt{name, source, candidate.revision, store_.files.hashes(stage.path()),
                               QDateTime::currentDateTimeUtc()};
    const QString verb = replacingShipped ? texts::verbRepaired
                         : updating       ? texts::verbUpdated
                                          : texts::verbInstalled;
    const QList<BackupInput> inputs{{QStringLiteral("skill"), dest},
                                    {QStringLiteral("receipt"), receiptFile}};
    return guard_.mutate(inputs, [&]() -> QString {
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
        if (fs::lstatPath(dest)) {
            fs::removeTree(dest);
        }
        if (::rename(fs::encodePath(incoming).constData(), fs::encodePath(dest).constData()) != 0) {
            SwitcherFailure::throwSystem(dest, errno);
        }
        store_.files.write(json::encode(receipt.toJson()), receiptFile);
        return texts::resultHead + verb + texts::resultSkill + name + texts::resultRevision +
               receipt.revision + texts::resultReopen;
    });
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
