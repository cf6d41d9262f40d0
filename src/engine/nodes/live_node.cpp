/*
 * Finds a service that the user has set up directly in the live config.toml and turns it into a
 * saved node. liveService() reports the setup as long as no added node matches it, and
 * addNodeFromLive() reads the live files anew and hands provider address, model and key to
 * addNodeWith(). Both go through liveConfig() and ownProvider(), and both apply only while
 * current() is unknown.
 */
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "base/text_lines.h"
#include "engine/nodes/config_document.h"
#include "engine/nodes/node_texts.h"
#include "engine/nodes/nodes.h"

namespace vantor {
namespace {

// Provider settings that a node's own provider table cannot carry over.
const QStringList kUnsupportedFields{
    QStringLiteral("wire_api"), QStringLiteral("env_key"), QStringLiteral("http_headers"),
    QStringLiteral("env_http_headers"), QStringLiteral("query_params")};

// Links are refused before the file is looked at, so a linked config.toml is an error and not an
// absent one. Nothing means there is no file, which both callers treat like a config without a
// provider.
std::optional<config::ConfigDocument> liveConfig(const Store& store) {
    const QString path = store.layout.liveConfig();
    store.files.rejectLinks(path);
    if (!fs::present(path)) {
        return std::nullopt;
    }
    return config::ConfigDocument::parse(fs::readFile(path));
}

// The provider the document chooses for itself, if any.
std::optional<QString> ownProvider(const config::ConfigDocument& document) {
    if (document.contains({QStringLiteral("profile")})) {
        return std::nullopt;  // a profile may choose another provider
    }
    const auto provider = document.string({QStringLiteral("model_provider")});
    // A missing model_provider and "openai" mean the same, as in current(): the built-in provider,
    // which has no table to save.
    if (!provider || *provider == u"openai") {
        return std::nullopt;
    }
    return provider;
}

}  // namespace

std::optional<LiveService> Nodes::liveService() const {
    if (!current().isUnknown()) {
        return std::nullopt;
    }
    const auto document = liveConfig(store_);
    const auto provider = document ? ownProvider(*document) : std::nullopt;
    if (!provider) {
        return std::nullopt;
    }
    // A missing base_url or model becomes an empty string here, so an incomplete setup is still
    // reported; addNodeFromLive() refuses it later.
    LiveService live{
        *provider,
        document->string({QStringLiteral("model_providers"), *provider, QStringLiteral("base_url")})
            .value_or(QString()),
        document->string({QStringLiteral("model")}).value_or(QString())};
    // Once saved as a node, the setup is offered no more, though it stays "unknown" until the
    // user switches to that node.
    const QString base = trimmedBy(live.baseURL, [](QChar c) { return c == u'/'; }).toString();
    for (const Node& node : nodes()) {
        if (!node.builtin() && node.baseURL == base && node.model == live.model) {
            return std::nullopt;
        }
    }
    return live;
}

QString Nodes::addNodeFromLive(const QString& name, const QString& website) const {
    const auto read = [&] {
        if (!current().isUnknown()) {
            throw SwitcherFailure(nodes::texts::nodeAlreadyCurrent);
        }
        const auto document = liveConfig(store_);
        const auto provider = document ? ownProvider(*document) : std::nullopt;
        // Without a provider this path ends in an empty name, but it is never used then: `base`
        // stays empty and the check below throws. Past that check both `document` and `provider`
        // are known to hold a value.
        const QStringList table{QStringLiteral("model_providers"), provider.value_or(QString())};
        const auto base = provider
                              ? document->string(table + QStringList{QStringLiteral("base_url")})
                              : std::nullopt;
        if (!base || !validHTTPS(*base)) {
            throw SwitcherFailure(nodes::texts::liveNoServiceAddress);
        }
        for (const QString& field : kUnsupportedFields) {
            const QStringList path = table + QStringList{field};
            // The node's table is written by addNodeWith() with wire_api = "responses", so that
            // one value loses nothing. Another value, or the mere presence of one of the other
            // fields, stops the operation, because the new node would silently lack it.
            if (document->contains(path) &&
                (field != u"wire_api" || document->string(path) != u"responses")) {
                throw SwitcherFailure(nodes::texts::liveUnsupportedField.arg(field));
            }
        }
        const auto key = liveAPIKey();
        if (!key) {
            throw SwitcherFailure(nodes::texts::liveNoKey);
        }
        // A missing model is passed on as empty, and addNodeWith() refuses it with its other input
        // checks.
        return NodeService{*base, document->string({QStringLiteral("model")}).value_or(QString()),
                           *key};
    };
    return addNodeWith(name, website, read);
}

}  // namespace vantor
