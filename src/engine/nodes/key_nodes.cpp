#include "base/file_system.h"
#include "base/json_codec.h"
#include "base/switcher_failure.h"
#include "base/text_lines.h"
#include "base/web_address.h"
#include "engine/guard/change_journal.h"
#include "engine/nodes/node_texts.h"
#include "engine/nodes/nodes.h"
#include "keyfile/tarn_key_path.h"
#include "service_origin.h"

#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <cstdio>

namespace vantor {
namespace {

QString tarnConfigTemplate() {
    return QStringLiteral(
               "model_provider = \"custom\"\n"
               "model = \"gpt-5.6-luna\"\n"
               "model_reasoning_effort = \"high\"\n"
               "cli_auth_credentials_store = \"file\"\n"
               "\n"
               "[model_providers.custom]\n"
               "name = \"Tarn API\"\n"
               "base_url = \"") +
           tarnBaseURL() +
           QStringLiteral(
               "\"\n"
               "requires_openai_auth = true\n"
               "wire_api = \"responses\"\n");
}

// The auth.json that Codex reads for a key-based provider.
QByteArray keyForm(const QString& key, const QString& baseURL) {
    return json::encode(QJsonObject{{QStringLiteral("auth_mode"), QStringLiteral("apikey")},
                                    {QString::fromUtf16(keyfile::kKeyMember), key},
                                    {QStringLiteral("OPENAI_BASE_URL"), baseURL}});
}

// Characters as a reader counts them: one per grapheme cluster.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

bool isControlOrFormat(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The saving rule; the quota client and tarn-api, which only read the key, check it their own way.
bool validTarnKey(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    const QList<uint> scalars = key.toUcs4();
    return std::none_of(scalars.begin(), scalars.end(),
                        [](uint c) { return QChar::isSpace(c) || isControlOrFormat(c); });
}

bool validNodeKey(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    const QList<uint> scalars = key.toUcs4();
    return std::none_of(scalars.begin(), scalars.end(),
                        [](uint c) { return QChar::isSpace(c) || c < 0x20; });
}

QString trimSlashes(const QString& text) {
    return trimmedBy(text, [](QChar c) { return c == u'/'; }).toString();
}

}  // namespace

bool Nodes::validHTTPS(const QString& text) {
    return web::httpsAddress(text, web::HttpsRule{}).has_value();
}

QString Nodes::updateTarnKey(const QString& key, bool codexClosed) const {
    if (!validTarnKey(key)) {
        throw SwitcherFailure(nodes::texts::tarnKeyInvalid);
    }
    NodeId now;
    bool isNew = false;
    // Decided under the lock: another process may have switched or made the node.
    const auto decide = [&]() -> std::optional<QString> {
        now = current();
        isNew = !complete(NodeId::tarn());
        if ((isNew || now == NodeId::tarn()) && !codexClosed) {
            throw SwitcherFailure(nodes::texts::codexRunningForTarnKey,
                                  FailureReason::codexRunning);
        }
        return std::nullopt;
    };
    const QString folder = store_.layout.node(NodeId::tarn());
    const QByteArray auth = keyForm(key, tarnBaseURL());

    return guard_.run(
        settingsInputsOf(store_.layout), decide,
        [&](ChangeJournal& journal) -> QString {
            if (isNew) {
                // Keep a ChatGPT login that was never saved before the tarn node appears.
                if (now == NodeId::personal() && !complete(NodeId::personal()) &&
                    hasPersonalLogin()) {
                    capture(store_.layout.live(), store_.layout.node(NodeId::personal()), &journal);
                }
                journal.write(tarnConfigTemplate().toUtf8(),
                              fs::join(folder, QStringLiteral("config.toml")));
                journal.remove(fs::join(folder, QStringLiteral("config.toml.absent")));
            }
            journal.write(auth, store_.layout.tarnKeyFile());
            journal.remove(store_.layout.tarnKeyFile() + QStringLiteral(".absent"));
            if (now == NodeId::tarn()) {
                journal.write(auth, store_.layout.liveAuth());
            }
            return isNew ? nodes::texts::tarnNodeCreated : nodes::texts::tarnKeyUpdated;
        },
        GuardedOperation::Early::answer);
}

QString Nodes::addNode(const QString& name, const QString& baseURL, const QString& model,
                       const QString& key, const QString& website) const {
    return addNodeWith(name, website, [&] { return NodeService{baseURL, model, key}; });
}

QString Nodes::addNodeWith(const QString& name, const QString& website,
                           const std::function<NodeService()>& service) const {
    const QString trimmedName = name.trimmed();
    const auto checked = [&] {
        NodeService read = service();
        const bool invalid =
            trimmedName.isEmpty() || characterCount(trimmedName) > 80 || read.model.isEmpty() ||
            characterCount(read.model) > 120 || !validHTTPS(read.baseURL) ||
            (!website.isEmpty() && !validHTTPS(website)) || !validNodeKey(read.key) ||
            std::any_of(read.model.begin(), read.model.end(), isLineBreak);
        if (invalid) {
            throw SwitcherFailure(nodes::texts::nodeInputInvalid);
        }
        return read;
    };
    NodeService input;
    // Decided under the lock, where another process cannot add the same name meanwhile nor
    // change what the service is read from.
    const auto decide = [&]() -> std::optional<QString> {
        input = checked();
        for (const Node& node : nodes()) {
            if (node.name.compare(trimmedName, Qt::CaseInsensitive) == 0) {
                throw SwitcherFailure(nodes::texts::nodeNameTaken);
            }
        }
        return std::nullopt;
    };
    const NodeId id = NodeId::created();
    const QString folder = store_.layout.node(id);
    // The folder is built under a hidden name that the catalogue skips and appears in one
    // rename, so a failure halfway never leaves a node folder without its node.json.
    const QString staging =
        fs::join(store_.layout.nodesFolder(), QStringLiteral(".staging-") + id.text());

    return guard_.run(
        settingsInputsOf(store_.layout), decide,
        [&](ChangeJournal& journal) -> QString {
            // From the service as read under the lock.
            const QString base = trimSlashes(input.baseURL);
            const Node added{id, trimmedName, base, input.model, website};
            const QString config =
                QStringLiteral("model_provider = ") + toml(id.text()) +
                QStringLiteral("\nmodel = ") + toml(input.model) +
                QStringLiteral("\n\n[model_providers.") + id.text() + QStringLiteral("]\nname = ") +
                toml(trimmedName) + QStringLiteral("\nbase_url = ") + toml(base) +
                QStringLiteral("\nrequires_openai_auth = true\nwire_api = \"responses\"\n");
            const QMap<QString, QByteArray> files{
                {QStringLiteral("auth.json"), keyForm(input.key, base)},
                {QStringLiteral("config.toml"), config.toUtf8()},
                {QStringLiteral("node.json"), json::encode(added.toJson())}};
            store_.files.rejectLinks(folder);
            journal.expectNewFolder(folder, files);
            try {
                for (auto it = files.begin(); it != files.end(); ++it) {
                    store_.files.write(it.value(), fs::join(staging, it.key()));
                }
                fs::renameNoReplace(staging, folder);
            } catch (...) {
                try {
                    fs::removeTree(staging);
                } catch (const std::exception&) {
                    // the hidden folder is skipped by every listing; the original failure matters
                }
                throw;  // the journal takes the new node back out if it had moved in
            }
            return nodes::texts::nodeAdded.arg(trimmedName);
        },
        GuardedOperation::Early::answer);
}

}  // namespace vantor
