#pragma once

#include "engine/backups/backup_types.h"
#include "engine/guard/guarded_operation.h"
#include "engine/nodes/nodes.h"
#include "engine/skills/git_runner.h"
#include "engine/skills/skills.h"
#include "engine/store/store.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vantor {

/// The configuration engine's public face: a thin facade over the home layout and safe file
/// layer (Store), the guarded operation, the nodes and the skills. It holds only its
/// construction arguments and caches nothing: create one per operation. Paths are absolute,
/// "/"-separated strings.
class SwitcherCore {
public:
    /// `home` is stored with "." and ".." removed and every link resolved. The shipped skill
    /// is the caller's choice; without one, the shipped skill cannot be installed. `notice`
    /// receives what a guarded operation reports before its result (the recovery of an
    /// interrupted change).
    explicit SwitcherCore(const QString& home = defaultHome(),
                          std::optional<QString> shippedSkill = std::nullopt,
                          TrashOperation backupTrash = {}, GitSettings git = {},
                          Notice notice = {});

    static QString defaultHome();

    /// The parts, for callers that need only one of them.
    const Store& store() const { return store_; }
    operator const Store&() const { return store_; }
    const GuardedOperation& guard() const { return guard_; }
    const Nodes& nodeParts() const { return nodes_; }
    const Skills& skillParts() const { return skills_; }

    // Paths
    const QString& home() const { return store_.layout.home(); }
    QString state() const;       ///< ~/.vantor
    QString live() const;        ///< ~/.codex
    QString nodesFolder() const;  ///< ~/.vantor/profiles
    QString skillsRoot() const;  ///< ~/.agents/skills
    QString receipts() const;    ///< ~/.vantor/skill-receipts
    const std::optional<QString>& shippedSkill() const { return skills_.shipped(); }
    const TrashOperation& backupTrash() const { return guard_.backupTrash(); }

    /// The node folder profiles/<node>; fails when `node` breaks the node id rule.
    QString path(const QString& node) const;
    /// The node id rule: 1 to 64 ASCII letters, digits, "_" or "-", starting with a letter or
    /// digit.
    static bool safeName(const QString& text);

    /// Refuses a path below the home folder that is, or runs through, a symbolic link.
    void rejectLinks(const QString& path) const;
    /// Creates a folder and its missing parents, each with mode 0700.
    void makeDirectory(const QString& path) const;
    /// The one file writer: link check, parents created, atomic and durable replacement, mode 0600.
    void write(const QByteArray& data, const QString& path) const;
    /// The one JSON encoding: pretty-printed, keys sorted.
    static QByteArray encode(const QJsonValue& value);
    /// Lower-case hexadecimal SHA-256.
    static QString hash(const QByteArray& data);
    /// The current time as "yyyyMMdd-HHmmss" in Taipei.
    static QString stamp();

    // Codex config reading
    /// The quoted value of `key` in `section` ("" for the top level, else "[table]").
    static std::optional<QString> configString(const QString& text, const QString& key,
                                               const QString& section);

    // Node catalogue
    QList<Node> nodes() const;
    bool complete(const QString& node) const;
    QString current() const;
    bool hasPersonalLogin() const;
    bool hasAPIKey() const;
    QList<BackupInput> settingsInputs() const;

    // File trees and content hashes
    /// Regular files at or below `root`, sorted by path; refuses links inside.
    QStringList files(const QString& root) const;
    /// `file`'s path relative to `root`, with links resolved.
    QString relative(const QString& file, const QString& root) const;
    /// The content manifest of `root`: relative path to SHA-256.
    QMap<QString, QString> hashes(const QString& root) const;

    // Guarded operations
    /// Runs `change` under the lock after a verified backup of `inputs`; returns the combined text.
    QString mutate(const QList<BackupInput>& inputs, const std::function<QString()>& change,
                   const GuardedOperation::Check& check = {}) const;
    /// Writes a verified backup folder of `inputs` and returns it.
    QString snapshot(const QList<BackupInput>& inputs) const;
    /// Copies Codex's two files from `source` into `node`, with absence markers for missing ones.
    void capture(const QString& source, const QString& node) const;
    /// The user's cleanup of old backups, under the lock.
    QString cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                           TrashOperation trash = {}) const;

    // Node switching
    /// Replaces the live files with those of node `id`, after saving the login of the node
    /// being left. `codexClosed` is the caller's finding that Codex is not running.
    QString switchNode(const QString& id, bool codexClosed) const;

    // Personal login
    /// The live config.toml text rewritten for Codex's own ChatGPT login stored in auth.json.
    static QString personalLoginConfig(const QString& text);
    /// Rewrites the live config for a ChatGPT login and removes a live login of another kind.
    QString preparePersonalLogin(bool codexClosed) const;
    /// Saves the live ChatGPT login as the node "personal" once.
    QString savePersonal(bool codexClosed) const;

    // Key-based nodes
    /// Stores the Tarn Key in the node "tarn", creating the node on first use.
    QString updateTarnKey(const QString& key, bool codexClosed) const;
    /// Adds a node for an HTTPS service with the OpenAI Responses API; the texts come as typed.
    QString addNode(const QString& name, const QString& baseURL, const QString& model,
                    const QString& key, const QString& website) const;
    /// An https URL with a host and no user, password, query or fragment.
    static bool validHTTPS(const QString& text);
    /// `text` as a TOML basic string, quotes included.
    static QString toml(const QString& text);

    // Skill catalogue
    /// The skills of ~/.agents/skills, then those of ~/.codex/skills, each root sorted by name.
    QList<SkillItem> skills() const;

    // Skill validation and staging
    /// The name that `folder`/SKILL.md declares in its front matter; fails when the front matter,
    /// its name or its description is missing or bad.
    static QString validateSkill(const QString& folder);
    /// Refuses a candidate skill folder that is itself a symbolic link.
    static void rejectLinkedSkillFolder(const QString& folder);
    /// Copies the accepted content of `candidate` into the empty folder `stage`: no ".git",
    /// no links or special files, at most 5000 files and 50,000,000 bytes, files 0600 or 0700.
    void stageSkill(const QString& candidate, const QString& stage) const;

    // Skill sources
    /// Turns a source into a candidate folder, an optional temporary folder that the caller
    /// removes, and the revision. GitHub sources are cloned shallowly into a temporary folder.
    PreparedSource prepared(const SkillSource& source) const;
    /// The address, ref and subpath rules of a GitHub source; fails with the user's message.
    static void checkGitHubSource(const SkillSource& source);
    /// Runs git with `arguments` in a fixed environment and a time limit; returns its trimmed
    /// output, or fails with the download message when git does not end with status 0.
    QString git(const QStringList& arguments) const;

    // Skill installation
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

private:
    Store store_;
    GuardedOperation guard_;
    Nodes nodes_;
    Skills skills_;
};

}  // namespace vantor
