#pragma once

#include <QString>
#include <cstddef>

namespace vantor {

/// A node's id, or unknown: Codex's live setup is none of the saved nodes, or nothing has been
/// read yet. The built-in nodes are "personal" and "tarn"; a node the user adds is "node-" and a
/// lower-case UUID. Any other text is kept as given: whether it may name a node folder is
/// valid()'s to say, where a folder is needed.
class NodeId {
public:
    /// unknown().
    NodeId() = default;

    static NodeId unknown() { return {}; }
    static NodeId personal();
    static NodeId tarn();
    /// A new node's id: "node-" and a new lower-case UUID.
    static NodeId created();
    /// The id that `text` names, as a file holds it or a user typed it; "unknown" is unknown().
    /// Nothing is refused here.
    static NodeId fromText(const QString& text);

    bool isUnknown() const { return !known_; }
    /// Whether this is "personal" or "tarn".
    bool builtin() const;
    /// The node id rule on text() (HomeLayout::safeName): whether the id may name a folder
    /// below ~/.vantor/profiles. unknown() is judged by its text, as the text "unknown" was.
    bool valid() const;
    /// The id as files, vantorctl and the window show it; "unknown" for unknown().
    QString text() const;

    bool operator==(const NodeId&) const = default;

private:
    explicit NodeId(const QString& text) : known_(true), text_(text) {}

    bool known_ = false;
    QString text_;  ///< empty while unknown
};

size_t qHash(const NodeId& id, size_t seed = 0) noexcept;

}  // namespace vantor
