#include "engine/guard/stale_files.h"

#include "base/file_system.h"
#include "base/temporary_folder.h"
#include "base/tree_walk.h"
#include "engine/backups/freedesktop_trash.h"
#include "engine/store/safe_files.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>

namespace vantor {
namespace {

// Best effort: whatever cannot be read or removed stays for the next guarded operation.
void removeTemporaries(const QString& folder, bool recursive) {
    if (!fs::isDirectory(folder) || fs::isSymlink(folder)) {
        return;
    }
    try {
        fs::walkTree(folder, {}, [&](const fs::TreeEntry& entry) {
            if (entry.kind == fs::TreeEntry::Kind::folder) {
                return entry.level == 0 || recursive ? fs::TreeStep::enter : fs::TreeStep::skip;
            }
            if (entry.kind == fs::TreeEntry::Kind::file &&
                SafeFiles::isTemporaryName(fs::lastComponent(entry.path))) {
                QFile::remove(entry.path);
            }
            return fs::TreeStep::enter;
        });
    } catch (const std::exception&) {
    }
}

// The entries of `folder` whose names start with `prefix` and that are folders, not links.
QStringList hiddenFolders(const QString& folder, const QString& prefix) {
    QStringList found;
    if (!fs::isDirectory(folder) || fs::isSymlink(folder)) {
        return found;
    }
    try {
        for (const QString& name : fs::listNames(folder)) {
            const auto st = fs::lstatPath(fs::join(folder, name));
            if (name.startsWith(prefix) && st && S_ISDIR(st->st_mode)) {
                found.append(name);
            }
        }
    } catch (const std::exception&) {
    }
    return found;
}

void removeHiddenFolders(const QString& folder, const QString& prefix) {
    for (const QString& name : hiddenFolders(folder, prefix)) {
        removeQuietly(fs::join(folder, name));
    }
}

// A skill folder that a replacement of an earlier release moved aside and that no journal
// speaks for: it comes back where no folder took its place.
void returnOrphanAsides(const HomeLayout& layout) {
    if (fs::lstatPath(layout.changeJournal())) {
        return;
    }
    for (const QString& name : hiddenFolders(layout.skillsRoot(), kSkillAsidePrefix)) {
        const QString skill = name.mid(kSkillAsidePrefix.size());
        const QString dest = fs::join(layout.skillsRoot(), skill);
        if (HomeLayout::safeName(skill) && !fs::lstatPath(dest)) {
            try {
                fs::renameNoReplace(fs::join(layout.skillsRoot(), name), dest);
            } catch (const std::exception&) {
                // listed as it is; tried again by the next guarded operation
            }
        }
    }
}

}  // namespace

QStringList leftoverAsides(const HomeLayout& layout) {
    QStringList found;
    if (fs::lstatPath(layout.changeJournal())) {
        return found;  // an interrupted change may still need what it moved aside
    }
    for (const QString& name : hiddenFolders(layout.skillsRoot(), kSkillAsidePrefix)) {
        const QString skill = name.mid(kSkillAsidePrefix.size());
        if (HomeLayout::safeName(skill) && fs::lstatPath(fs::join(layout.skillsRoot(), skill))) {
            found.append(fs::join(layout.skillsRoot(), name));
        }
    }
    return found;
}

void removeStaleFiles(const QList<BackupInput>& inputs, const HomeLayout& layout) {
    for (const BackupInput& input : inputs) {
        if (input.label == u"skill") {
            continue;  // a skill's own files are the user's; the journal knows what it wrote there
        }
        if (fs::isDirectory(input.path)) {
            removeTemporaries(input.path, true);
        } else {
            removeTemporaries(QDir::cleanPath(input.path).section(u'/', 0, -2), false);
        }
    }
    // Every folder a guarded operation writes, whatever this one covers: a run killed in one
    // operation is often followed by a different one.
    removeTemporaries(layout.live(), false);
    removeTemporaries(layout.state(), false);
    removeTemporaries(layout.nodesFolder(), true);
    removeTemporaries(layout.receipts(), false);
    removeTemporaries(layout.backups(), true);
    removeTemporaries(layout.backupRecords(), false);
    removeHiddenFolders(layout.skillsRoot(), kSkillIncomingPrefix);
    returnOrphanAsides(layout);
    removeHiddenFolders(layout.nodesFolder(), QStringLiteral(".staging-"));
    FreedesktopTrash(layout.home()).removeInterruptedMoves(layout.backups());
    // Stage and clone folders are made outside the lock; only those of a gone process go.
    TemporaryFolder::removeAbandoned(QStringLiteral("SwitcherStage-"));
    TemporaryFolder::removeAbandoned(QStringLiteral("SwitcherSkill-"));
}

}  // namespace vantor
