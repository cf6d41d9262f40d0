#pragma once

#include "engine/guard/guarded_operation.h"
#include "engine/skills/git_runner.h"
#include "engine/skills/skill_types.h"
#include "engine/store/store.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace vantor {

/// The skill catalogue, validation, staging, sources, installation and the shipped skill.
class Skills {
public:
    /// `shipped` is the folder of the skill that ships with the application, when there is one.
    Skills(Store store, GuardedOperation guard, std::optional<QString> shipped, GitRunner git);

    /// The skills of ~/.agents/skills, then those of ~/.codex/skills, each root sorted by name.
    QList<SkillItem> skills() const;

    /// The name that `folder`/SKILL.md declares in its front matter; fails when the front matter,
    /// its name or its description is missing or bad.
    static QString validateSkill(const QString& folder);
    /// Refuses a candidate skill folder that is itself a symbolic link.
    static void rejectLinkedSkillFolder(const QString& folder);
    /// Copies the accepted content of `candidate` into the empty folder `stage`: no ".git",
    /// no links or special files, at most 5000 files and 50,000,000 bytes, files 0600 or 0700.
    void stageSkill(const QString& candidate, const QString& stage) const;

    /// Turns a source into a candidate folder, an optional temporary folder that the caller
    /// removes, and the revision. GitHub sources are cloned shallowly into a temporary folder.
    PreparedSource prepared(const SkillSource& source) const;
    /// The address, ref and subpath rules of a GitHub source; fails with the user's message.
    static void checkGitHubSource(const SkillSource& source);

    /// The one operation that changes an installed skill: a new install (`updating` absent),
    /// an update of the skill named `updating`, or the repair of the shipped skill.
    QString installSkill(const SkillSource& source, const std::optional<QString>& updating,
                         bool replacingShipped) const;
    /// Updates a managed skill from the source its receipt records.
    QString updateSkill(const SkillItem& item) const;
    /// Installs, updates (`repair` false) or repairs the skill that ships with the application.
    QString installShippedTarn(bool repair) const;
    /// The report for an installed skill that no longer matches its receipt.
    static QString localChangesMessage(const SkillReceipt& receipt,
                                       const QMap<QString, QString>& current, bool recordDiffers);

    const std::optional<QString>& shipped() const { return shipped_; }
    const GitRunner& git() const { return git_; }

private:
    /// What a write of a skill may find and do; `installOrUpdate` decides by the receipt found
    /// under the lock.
    enum class Write { install, update, installOrUpdate, repair };
    QString writeSkill(const SkillSource& source, Write mode, const QString& expected) const;

    Store store_;
    GuardedOperation guard_;
    std::optional<QString> shipped_;
    GitRunner git_;
};

}  // namespace vantor
