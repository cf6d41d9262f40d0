/*
 * Gives NodeProfile the same five-member JSON form as Node, plus its own "personal" and "tarn"
 * presets.
 */
#include "engine/nodes/node_profile.h"

#include "engine/store/json_codec.h"
#include "service_origin.h"

namespace vantor {

QJsonObject NodeProfile::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("baseURL"), baseURL},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("website"), website}};
}

NodeProfile NodeProfile::fromJson(const QJsonObject& object, const QString& source) {
    // Values are assigned by position, so this order must follow the field order of NodeProfile;
    // all are strings, and the compiler would not notice a swap.
    return NodeProfile{json::requireString(object, QStringLiteral("id"), source),
                       json::requireString(object, QStringLiteral("name"), source),
                       json::requireString(object, QStringLiteral("baseURL"), source),
                       json::requireString(object, QStringLiteral("model"), source),
                       json::requireString(object, QStringLiteral("website"), source)};
}

NodeProfile NodeProfile::personal() {
    // The id is spelled out here and has to stay equal to kPersonalNodeId if the two types are to
    // name the same node.
    return NodeProfile{
        QStringLiteral("personal"), QStringLiteral("Personal ChatGPT / Codex"), {}, {}, {}};
}

NodeProfile NodeProfile::tarn() {
    return NodeProfile{QStringLiteral("tarn"), QStringLiteral("Tarn API"), tarnBaseURL(),
                       QStringLiteral("gpt-5.6-luna"), serviceGuidePage()};
}

}  // namespace vantor
