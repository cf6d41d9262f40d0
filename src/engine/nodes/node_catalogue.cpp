/*
 * Lists the saved nodes and works out which of them the live setup is, and what kind of login it
 * holds. current() reads the live config.toml with configString() and matches its provider against
 * nodes(), while the login checks look only at the live auth.json. Nothing is cached: each call
 * reads the disk again, so callers that decide on the result do so under the guarded operation's
 * lock.
 */
#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/switcher_failure.h"
#include "base/text_lines.h"
#include "base/text_reading.h"
#include "engine/nodes/node_texts.h"
#include "engine/nodes/nodes.h"
#include "service_origin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>

namespace vantor {
namespace {

const QStringList kLiveNames = {QStringLiteral("auth.json"), QStringLiteral("config.toml")};

// A missing file, or one that holds no JSON object, is no login; a file that cannot be read is
// an error, never taken for an absent login.
std::optional<QJsonObject> readJsonObject(const QString& path) {
    const auto st = fs::statPath(path);
    if (!st) {
        // Only a missing path counts as absent. With another error, such as denied access, a login
        // may well exist, and switchNode() would overwrite it unsaved if this returned nothing.
        if (errno != ENOENT && errno != ENOTDIR) {
            SwitcherFailure::throwSystem(path, errno);
        }
        return std::nullopt;
    }
    if (!S_ISREG(st->st_mode)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(fs::readFile(path));
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

bool nonEmptyString(const QJsonValue& value) {
    return value.isString() && !value.toString().isEmpty();
}

}  // namespace

Nodes::Nodes(Store store, GuardedOperation guard)
    : store_(std::move(store)), guard_(std::move(guard)) {}

QList<Node> Nodes::nodes() const {
    QList<Node> result{Node::personal(), Node::tarn()};
    const QString folder = store_.layout.nodesFolder();
    if (!fs::exists(folder)) {
        return result;
    }
    QStringList names = fs::listNames(folder);
    fs::sortByCodePoint(names);
    for (const QString& name : std::as_const(names)) {
        // This also passes over the ".staging-" folders in which addNodeWith() builds a node.
        if (!name.startsWith(u"node-")) {
            continue;
        }
        const QString entry = fs::join(folder, name);
        store_.files.rejectLinks(entry);
        const QString file = fs::join(entry, QStringLiteral("node.json"));
        const Node node = Node::fromJson(json::parseObject(fs::readFile(file), file), file);
        // The folder name and the id inside must agree. A folder copied by hand from "node-a" to
        // "node-b" would otherwise list the same id twice, and store_.layout.node() would lead to
        // only one of them.
        if (node.id != NodeId::fromText(name) || node.builtin()) {
            throw SwitcherFailure(nodes::texts::nodeDataInconsistent);
        }
        result.append(node);
    }
    return result;
}

// Each of the two files must be there itself or through its marker: auth.json with
// config.toml.absent is complete, auth.json alone is not. The marker tells a file known to be
// missing from one never saved.
bool Nodes::complete(const NodeId& node) const {
    if (!node.valid()) {
        return false;
    }
    const QString folder = store_.layout.node(node);
    for (const QString& name : kLiveNames) {
        if (!fs::exists(fs::join(folder, name)) &&
            !fs::exists(fs::join(folder, name + QStringLiteral(".absent")))) {
            return false;
        }
    }
    return true;
}

NodeId Nodes::current() const {
    if (!fs::exists(store_.layout.live())) {
        return NodeId::unknown();
    }
    const QString configPath = store_.layout.liveConfig();
    // A missing config.toml reads as empty text, so the provider falls back to "openai" and the
    // setup counts as personal.
    const QString text = fs::exists(configPath) ? readUtf8File(configPath) : QString();
    if (configString(text, QStringLiteral("profile"), QString())) {
        return NodeId::unknown();  // a Codex profile may choose another provider
    }
    const QString provider = configString(text, QStringLiteral("model_provider"), QString())
                                 .value_or(QStringLiteral("openai"));
    if (provider == u"openai") {
        return NodeId::personal();
    }
    // Added nodes are found by id, since addNodeWith() writes the node's id as model_provider.
    const NodeId named = NodeId::fromText(provider);
    for (const Node& node : nodes()) {
        if (!node.builtin() && node.id == named) {
            return node.id;
        }
    }
    // The tarn node's config names its provider "custom", which is no node id, so it is recognised
    // by address instead: for "custom" the base_url under "[model_providers.custom]" must equal
    // tarnBaseURL(), outer slashes aside.
    const auto base = configString(text, QStringLiteral("base_url"),
                                   QStringLiteral("[model_providers.") + provider + u']');
    if (!base) {
        return NodeId::unknown();
    }
    const QStringView trimmed = trimmedBy(*base, [](QChar c) { return c == u'/'; });
    return trimmed == tarnBaseURL() ? NodeId::tarn() : NodeId::unknown();
}

std::optional<QString> Nodes::savedProvider(const NodeId& node) const {
    if (!node.valid()) {
        return std::nullopt;
    }
    const QString path = fs::join(store_.layout.node(node), QStringLiteral("config.toml"));
    try {
        if (!fs::exists(path)) {
            return std::nullopt;
        }
        return configString(readUtf8File(path), QStringLiteral("model_provider"), QString())
            .value_or(QStringLiteral("openai"));
    } catch (const SwitcherFailure&) {
        // An unreadable file gives no answer here instead of an error, unlike in current().
        return std::nullopt;
    }
}

std::optional<QString> Nodes::liveProvider() const {
    const QString path = store_.layout.liveConfig();
    try {
        const QString text = fs::exists(path) ? readUtf8File(path) : QString();
        if (configString(text, QStringLiteral("profile"), QString())) {
            return std::nullopt;
        }
        // This is the id as written, not checked against the catalogue, so it can name a provider
        // for which current() is unknown.
        return configString(text, QStringLiteral("model_provider"), QString())
            .value_or(QStringLiteral("openai"));
    } catch (const SwitcherFailure&) {
        return std::nullopt;
    }
}

bool Nodes::hasPersonalLogin() const {
    const auto auth = readJsonObject(store_.layout.liveAuth());
    if (!auth) {
        return false;
    }
    // A file without auth_mode is accepted and judged by its tokens alone; a mode other than
    // "chatgpt" rules the login out even if tokens are present.
    if (auth->contains(u"auth_mode") &&
        auth->value(u"auth_mode") != QJsonValue(QStringLiteral("chatgpt"))) {
        return false;
    }
    const QJsonValue tokens = auth->value(u"tokens");
    if (!tokens.isObject()) {
        return false;
    }
    // Both tokens are needed: switchNode() saves the live files over the personal node only when
    // this holds, so a half-empty login does not replace a good one.
    return nonEmptyString(tokens.toObject().value(u"access_token")) &&
           nonEmptyString(tokens.toObject().value(u"refresh_token"));
}

bool Nodes::hasAPIKey() const {
    return liveAPIKey().has_value();
}

std::optional<QString> Nodes::liveAPIKey() const {
    const auto auth = readJsonObject(store_.layout.liveAuth());
    if (!auth) {
        return std::nullopt;
    }
    // A missing auth_mode passes, so a file holding just the key counts as a key login.
    if (auth->value(u"auth_mode") == QJsonValue(QStringLiteral("chatgpt"))) {
        return std::nullopt;
    }
    const QJsonValue key = auth->value(u"OPENAI_API_KEY");
    // Trimming serves only this test. The key is returned as stored, so " abc" is found here but
    // then refused by validNodeKey() for its space.
    if (!key.isString() || key.toString().trimmed().isEmpty()) {
        return std::nullopt;
    }
    return key.toString();
}

}  // namespace vantor
