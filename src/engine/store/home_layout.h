#pragma once

#include "engine/store/node_id.h"

#include <QString>

namespace vantor {

/// The hidden folders beside an installed skill while a change replaces it: the installed folder
/// waits under the aside prefix and the skill's name, the new one is copied under the incoming
/// prefix and a new UUID.
inline const QString kSkillAsidePrefix = QStringLiteral(".vantor-aside-");
inline const QString kSkillIncomingPrefix = QStringLiteral(".incoming-");

/// Where everything lives below one home folder. Paths are absolute, "/"-separated strings.
class HomeLayout {
public:
    /// `home` is stored with "." and ".." removed and every link resolved.
    explicit HomeLayout(const QString& home);

    const QString& home() const { return home_; }
    QString state() const;          ///< ~/.vantor
    QString live() const;           ///< ~/.codex
    QString liveAuth() const;       ///< ~/.codex/auth.json
    QString liveConfig() const;     ///< ~/.codex/config.toml
    QString nodesFolder() const;    ///< ~/.vantor/profiles
    QString skillsRoot() const;     ///< ~/.agents/skills
    QString receipts() const;       ///< ~/.vantor/skill-receipts
    QString backups() const;        ///< ~/.vantor/backups
    QString backupRecords() const;  ///< ~/.vantor/backup-status
    QString lock() const;           ///< ~/.vantor/gui.lock
    QString changeJournal() const;  ///< ~/.vantor/change-journal
    QString tarnKeyFile() const;    ///< ~/.vantor/profiles/tarn/auth.json
    QString activeNode() const;     ///< ~/.vantor/active-profile, the current node's id
    QString serviceSettings() const;  ///< ~/.vantor/service-settings.json

    /// Whether `relative` (a "/"-separated path below the home folder) names a file that guarded
    /// operations write: Codex's two live files, anything below the node folders, the skill
    /// receipts or the skills folder, the current node's id or the service settings.
    static bool guardedFile(QStringView relative);
    /// Whether `relative` names a folder that guarded operations may create: a folder that
    /// guardedFile() accepts, or one of the folders that hold such files.
    static bool guardedFolder(QStringView relative);
    /// Whether `relative` names an installed skill's folder in ~/.agents/skills.
    static bool skillFolder(QStringView relative);
    /// `path` relative to the home folder; empty when it is not below it.
    QString relative(const QString& path) const;
    /// The path below the home folder that `relative` names.
    QString absolute(const QString& relative) const;

    /// The node folder profiles/<node>; fails when `node` breaks the node id rule.
    QString node(const NodeId& node) const;
    /// The node id rule, which skill folders and journal labels follow too: 1 to 64 ASCII
    /// letters, digits, "_" or "-", starting with a letter or digit.
    static bool safeName(const QString& text);

private:
    QString home_;
};

}  // namespace vantor
