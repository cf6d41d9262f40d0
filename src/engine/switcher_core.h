#pragma once

#include "engine/backups/backup_manager.h"
#include "engine/backups/backup_types.h"
#include "engine/guard/guarded_operation.h"
#include "engine/history/session_history.h"
#include "engine/nodes/nodes.h"
#include "engine/restore/backup_restore.h"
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

/// The configuration engine's public face over its parts: the home layout and safe file layer
/// (Store), the guarded operation, the backups, the nodes, the skills and the restore. It holds
/// only its construction arguments and caches nothing: create one per operation. Paths are
/// absolute, "/"-separated strings. Each method is its part's, documented there.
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

    /// The parts, for callers that need what only one of them offers.
    const Store& storeParts() const { return store_; }
    const GuardedOperation& guardParts() const { return guard_; }
    /// The backups of this home; a cleanup moves them with the trash operation given above.
    BackupManager backupParts() const;
    BackupRestore restoreParts() const;
    const Nodes& nodeParts() const { return nodes_; }

    // Paths (HomeLayout)
    const QString& home() const { return store_.layout.home(); }
    QString state() const;
    QString live() const;
    QString profiles() const;
    QString skillsRoot() const;
    QString receipts() const;
    const std::optional<QString>& shippedSkill() const { return skills_.shipped(); }
    const TrashOperation& backupTrash() const { return guard_.backupTrash(); }

    // The home's file primitives (HomeLayout, SafeFiles, base/json_codec.h, base/sha256.h)
    QString path(const NodeId& node) const;
    static bool safeName(const QString& text);

    void rejectLinks(const QString& path) const;
    void makeDirectory(const QString& path) const;
    void write(const QByteArray& data, const QString& path) const;
    static QByteArray encode(const QJsonValue& value);
    static QString hash(const QByteArray& data);
    static QString stamp();

    // Codex config reading (Nodes)
    static std::optional<QString> configString(const QString& text, const QString& key,
                                               const QString& section);

    // Node catalogue (Nodes)
    QList<Node> nodes() const;
    bool complete(const NodeId& node) const;
    NodeId current() const;
    bool hasPersonalLogin() const;
    bool hasAPIKey() const;
    QList<BackupInput> settingsInputs() const;

    // File trees and content hashes (SafeFiles)
    QStringList files(const QString& root) const;
    QString relative(const QString& file, const QString& root) const;
    QMap<QString, QString> hashes(const QString& root) const;

    // Guarded operations (GuardedOperation; capture is Nodes')
    QString mutate(const QList<BackupInput>& inputs, const GuardedOperation::Change& change,
                   const GuardedOperation::Check& check = {}) const;
    QString snapshot(const QList<BackupInput>& inputs) const;
    void capture(const QString& source, const QString& node) const;
    QString cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                           TrashOperation trash = {}) const;

    // Node switching, Personal login and key-based nodes (Nodes)
    QString switchNode(const NodeId& id, bool codexClosed) const;

    static QString personalLoginConfig(const QString& text);
    QString preparePersonalLogin(bool codexClosed) const;
    QString savePersonal(bool codexClosed) const;

    QString updateTarnKey(const QString& key, bool codexClosed) const;
    QString addNode(const QString& name, const QString& baseURL, const QString& model,
                    const QString& key, const QString& website) const;
    QString addNodeFromLive(const QString& name, const QString& website) const;
    static bool validHTTPS(const QString& text);
    static QString toml(const QString& text);

    // Codex's session logs (SessionHistory, history/usage_summary.h)
    /// The index over this home's ~/.codex, kept in the user's cache folder.
    history::SessionHistory history() const;
    /// Every node with the provider id its saved config.toml selects, in catalogue order; a
    /// node without a readable saved config.toml selects none.
    QList<history::ProviderOwner> providerOwners() const;

    // Skills: catalogue, validation, sources and installation (Skills)
    QList<SkillItem> skills() const;

    static QString validateSkill(const QString& folder);

    PreparedSource prepared(const SkillSource& source) const;
    QString git(const QStringList& arguments) const;

    QString installSkill(const SkillSource& source, const std::optional<QString>& updating,
                         bool replacingShipped) const;
    QString updateSkill(const SkillItem& item) const;
    QString installShippedTarn(bool repair) const;

private:
    Store store_;
    GuardedOperation guard_;
    Nodes nodes_;
    Skills skills_;
};

}  // namespace vantor
