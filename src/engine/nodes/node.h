#pragma once

#include <QJsonObject>
#include <QString>

namespace vantor {

/// The ids of the two built-in nodes: the user's own ChatGPT login and the institution's service.
inline const QString kPersonalNodeId = QStringLiteral("personal");
inline const QString kTarnNodeId = QStringLiteral("tarn");

/// One node: a complete saved setup of Codex. Ids are "personal", "tarn" or "node-" followed
/// by a lower-case UUID.
struct Node {
    QString id;
    QString name;
    QString baseURL;
    QString model;
    QString website;

    bool builtin() const { return id == kPersonalNodeId || id == kTarnNodeId; }
    bool operator==(const Node&) const = default;

    QJsonObject toJson() const;
    /// Reads a node.json object: all five members are required strings; others are ignored.
    static Node fromJson(const QJsonObject& object, const QString& source);

    static Node personal();
    static Node tarn();
};

}  // namespace vantor
