#pragma once

#include "engine/store/node_id.h"

#include <QJsonObject>
#include <QString>

namespace vantor {

/// One node: a complete saved setup of Codex. The two built-in ones are the user's own ChatGPT
/// login (NodeId::personal()) and the institution's service (NodeId::tarn()).
struct Node {
    NodeId id;
    QString name;
    QString baseURL;
    QString model;
    QString website;

    bool builtin() const { return id.builtin(); }
    bool operator==(const Node&) const = default;

    QJsonObject toJson() const;
    /// Reads a node.json object: all five members are required strings; others are ignored.
    static Node fromJson(const QJsonObject& object, const QString& source);

    static Node personal();
    static Node tarn();
};

}  // namespace vantor
