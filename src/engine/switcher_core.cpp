/*
 * Gives callers one object through which to reach the store, the guarded operation, the nodes and
 * the skills of a single home. Nearly every method hands its arguments unchanged to one of these
 * parts and returns that part's answer, so rules and failures come from the part. The constructor
 * ties the parts together: the guard is built on the store, and the nodes and skills on both.
 * Backup, restore and history objects are instead built on each call. Only the provider list at
 * the end combines several answers itself.
 */
#include "engine/switcher_core.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/sha256.h"
#include "engine/backups/backup_writer.h"
#include "engine/store/home_folder.h"

namespace vantor {

// Members are initialised in the order the header declares them, whatever the order written here.
// Each part takes earlier ones as arguments, so moving `store_` or `guard_` below `nodes_` or
// `skills_` in the class would pass on objects that are not yet constructed.
SwitcherCore::SwitcherCore(const QString& home, std::optional<QString> shippedSkill,
                           TrashOperation backupTrash, GitSettings git, Notice notice)
    : store_(home),
      guard_(store_, std::move(backupTrash), std::move(notice)),
      nodes_(store_, guard_),
      skills_(store_, guard_, std::move(shippedSkill), GitRunner(std::move(git))) {}

QString SwitcherCore::defaultHome() {
    return homeFolder();
}

// Takes the trash operation from the guard, which received it at construction, so no second copy
// has to be kept in step here.
BackupManager SwitcherCore::backupParts() const {
    return BackupManager(store_, guard_.backupTrash());
}
BackupRestore SwitcherCore::restoreParts() const {
    return BackupRestore(store_, guard_);
}

QString SwitcherCore::state() const {
    return store_.layout.state();
}
QString SwitcherCore::live() const {
    return store_.layout.live();
}
QString SwitcherCore::skillsRoot() const {
    return store_.layout.skillsRoot();
}
QString SwitcherCore::profiles() const {
    return store_.layout.nodesFolder();
}
QString SwitcherCore::receipts() const {
    return store_.layout.receipts();
}
QString SwitcherCore::path(const NodeId& node) const {
    return store_.layout.node(node);
}
bool SwitcherCore::safeName(const QString& text) {
    return HomeLayout::safeName(text);
}

void SwitcherCore::rejectLinks(const QString& path) const {
    store_.files.rejectLinks(path);
}
// `const` on this and the other changing methods covers only this object's members; the files on
// disk do change.
void SwitcherCore::makeDirectory(const QString& path) const {
    store_.files.makeDirectory(path);
}
void SwitcherCore::write(const QByteArray& data, const QString& path) const {
    store_.files.write(data, path);
}
QByteArray SwitcherCore::encode(const QJsonValue& value) {
    return json::encode(value);
}
QString SwitcherCore::hash(const QByteArray& data) {
    return sha256Hex(data);
}
QString SwitcherCore::stamp() {
    return BackupWriter::stamp();
}

// Works on the text of a config, not on a path, and being static it needs no home.
std::optional<QString> SwitcherCore::configString(const QString& text, const QString& key,
                                                  const QString& section) {
    return Nodes::configString(text, key, section);
}

QList<Node> SwitcherCore::nodes() const {
    return nodes_.nodes();
}
bool SwitcherCore::complete(const NodeId& node) const {
    return nodes_.complete(node);
}
NodeId SwitcherCore::current() const {
    return nodes_.current();
}
bool SwitcherCore::hasPersonalLogin() const {
    return nodes_.hasPersonalLogin();
}
bool SwitcherCore::hasAPIKey() const {
    return nodes_.hasAPIKey();
}
// Derived from the layout alone, without going through `nodes_`.
QList<BackupInput> SwitcherCore::settingsInputs() const {
    return settingsInputsOf(store_.layout);
}

QStringList SwitcherCore::files(const QString& root) const {
    return store_.files.files(root);
}
QString SwitcherCore::relative(const QString& file, const QString& root) const {
    return store_.files.relative(file, root);
}
QMap<QString, QString> SwitcherCore::hashes(const QString& root) const {
    return store_.files.hashes(root);
}

QString SwitcherCore::mutate(const QList<BackupInput>& inputs,
                             const GuardedOperation::Change& change,
                             const GuardedOperation::Check& check) const {
    return guard_.mutate(inputs, change, check);
}
QString SwitcherCore::snapshot(const QList<BackupInput>& inputs) const {
    return guard_.snapshot(inputs);
}
// `node` is a plain string here, whereas `path`, `complete` and `switchNode` take a `NodeId`.
void SwitcherCore::capture(const QString& source, const QString& node) const {
    nodes_.capture(source, node);
}
QString SwitcherCore::cleanupBackups(bool includeLegacy, const QSet<QString>& approvedIDs,
                                     TrashOperation trash) const {
    return guard_.cleanupBackups(includeLegacy, approvedIDs, std::move(trash));
}

// `codexClosed` is the caller's own statement; it is passed on without being checked here.
QString SwitcherCore::switchNode(const NodeId& id, bool codexClosed) const {
    return nodes_.switchNode(id, codexClosed);
}
QString SwitcherCore::personalLoginConfig(const QString& text) {
    return Nodes::personalLoginConfig(text);
}
QString SwitcherCore::preparePersonalLogin(bool codexClosed) const {
    return nodes_.preparePersonalLogin(codexClosed);
}
QString SwitcherCore::savePersonal(bool codexClosed) const {
    return nodes_.savePersonal(codexClosed);
}
QString SwitcherCore::updateTarnKey(const QString& key, bool codexClosed) const {
    return nodes_.updateTarnKey(key, codexClosed);
}
QString SwitcherCore::addNode(const QString& name, const QString& baseURL, const QString& model,
                              const QString& key, const QString& website) const {
    return nodes_.addNode(name, baseURL, model, key, website);
}

QString SwitcherCore::addNodeFromLive(const QString& name, const QString& website) const {
    return nodes_.addNodeFromLive(name, website);
}
bool SwitcherCore::validHTTPS(const QString& text) {
    return Nodes::validHTTPS(text);
}
QString SwitcherCore::toml(const QString& text) {
    return Nodes::toml(text);
}

QList<SkillItem> SwitcherCore::skills() const {
    return skills_.skills();
}
QString SwitcherCore::validateSkill(const QString& folder) {
    return Skills::validateSkill(folder);
}
PreparedSource SwitcherCore::prepared(const SkillSource& source) const {
    return skills_.prepared(source);
}
// Uses the runner that `skills_` was given at construction, so these commands run under the same
// `GitSettings`.
QString SwitcherCore::git(const QStringList& arguments) const {
    return skills_.git().run(arguments);
}
QString SwitcherCore::installSkill(const SkillSource& source,
                                   const std::optional<QString>& updating,
                                   bool replacingShipped) const {
    return skills_.installSkill(source, updating, replacingShipped);
}
QString SwitcherCore::updateSkill(const SkillItem& item) const {
    return skills_.updateSkill(item);
}
QString SwitcherCore::installShippedTarn(bool repair) const {
    return skills_.installShippedTarn(repair);
}

// The cache folder is derived from the stored home, not from the string the caller passed. Two
// spellings of one folder, such as "/home/b" and "/home/a/../b", therefore lead to the same cache.
history::SessionHistory SwitcherCore::history() const {
    return history::SessionHistory(store_, history::SessionHistory::defaultCacheFolder(home()));
}

QList<history::ProviderOwner> SwitcherCore::providerOwners() const {
    QList<history::ProviderOwner> owners;
    for (const Node& node : nodes_.nodes()) {
        // A node without a saved provider stays in the list with an empty provider id. With three
        // nodes of which the second has none, the result still has three owners, in the order of
        // `nodes()`.
        owners.append(history::ProviderOwner{node.id.text(), node.name,
                                             nodes_.savedProvider(node.id).value_or(QString())});
    }
    return owners;
}

}  // namespace vantor
