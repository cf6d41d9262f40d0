/*
 * Converts a node to and from the object stored in its node.json and supplies the two built-in
 * nodes, which nodes() lists ahead of those read from disk.
 */
#include "engine/nodes/node.h"

#include "base/json_codec.h"
#include "service_origin.h"

namespace vantor {

QJsonObject Node::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id.text()},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("baseURL"), baseURL},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("website"), website}};
}

// The member names must stay those that toJson() writes, or nodes saved earlier no longer load.
Node Node::fromJson(const QJsonObject& object, const QString& source) {
    return Node{NodeId::fromText(json::requireString(object, QStringLiteral("id"), source)),
                json::requireString(object, QStringLiteral("name"), source),
                json::requireString(object, QStringLiteral("baseURL"), source),
                json::requireString(object, QStringLiteral("model"), source),
                json::requireString(object, QStringLiteral("website"), source)};
}

Node Node::personal() {
    // The login has no service of its own, so address, model and website stay empty.
    return Node{NodeId::personal(), QStringLiteral("Personal ChatGPT / Codex"), {}, {}, {}};
}

// The model repeats the one in tarnConfigTemplate(); change both together, or the catalogue shows
// another model than a new tarn node uses.
Node Node::tarn() {
    return Node{NodeId::tarn(), QStringLiteral("Tarn API"), tarnBaseURL(),
                QStringLiteral("gpt-5.6-luna"), serviceGuidePage()};
}

}  // namespace vantor
