#pragma once

#include <QByteArray>
#include <optional>

namespace vantor::config {

/// The user's own settings that a composed config.toml keeps, counted for the confirmation.
struct KeptSettings {
    qsizetype mcpServers = 0;
    qsizetype projects = 0;
    /// Own top-level keys and own tables outside `mcp_servers` and `projects`.
    qsizetype others = 0;

    bool empty() const { return mcpServers == 0 && projects == 0 && others == 0; }
    bool operator==(const KeptSettings&) const = default;
};

/// The config.toml that a switch writes.
struct Composition {
    enum class Outcome {
        /// The node's file as it is: neither file has settings of the user's own.
        nodeFile,
        /// The node's service part around the live file's own part.
        composed,
        /// The node's file as it is, because the live or the node's file could not be read as
        /// TOML or the composed text did not read back as expected.
        fallback,
    };
    Outcome outcome = Outcome::nodeFile;
    /// Nothing when the node has no config.toml and nothing of the live one is kept.
    std::optional<QByteArray> text;
    KeptSettings kept;
};

/// Composes the config.toml for a switch from the live file and the target node's file (each
/// nothing when absent). The node's top-level service keys come first, then the live file's
/// own top-level keys and own tables in their order, then the node's service tables; the
/// live file's head and tail comments stay at its ends, and the node's text takes the live
/// file's line breaks. The result is parsed and compared with both inputs before it is used.
Composition compose(const std::optional<QByteArray>& live, const std::optional<QByteArray>& node);

}  // namespace vantor::config
