#pragma once

#include "engine/history/history_types.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

// One line of a Codex rollout file: what its start says without parsing it, and what a line of
// a kind the index needs holds.
namespace vantor::history {

/// Milliseconds since the epoch of an ISO 8601 date and time with seconds and a zone
/// ("2026-12-18T05:48:41.123Z", "…+08:00"); nothing for anything else.
std::optional<qint64> parseInstant(std::string_view text);

/// The kinds of line the index reads; every other line is passed over.
enum class LineKind {
    other,
    sessionMeta,  ///< the conversation's start
    turnContext,  ///< a turn's model and folder
    userMessage,  ///< what the user typed (an event)
    userItem,     ///< a message with the role "user" sent to the model
    tokenCount,   ///< the usage so far and the rate limits
};

/// What the first bytes of a line tell: its time, and whether the line is of a kind the index
/// needs. Codex writes the time and the type before the payload, and the payload's own type
/// first inside it, so a short prefix decides nearly every line.
struct LineHead {
    std::optional<qint64> time;
    /// False when the prefix tells the line is of no needed kind.
    bool needed = true;
};

/// Reads the start of a line (any prefix of it).
LineHead scanHead(std::string_view prefix);

/// A needed line, parsed.
struct RolloutLine {
    LineKind kind = LineKind::other;
    qint64 timeMs = 0;

    // sessionMeta
    QString id;
    qint64 startedMs = 0;
    QString originator;
    QString source;
    QString provider;  ///< empty when the line names none

    // sessionMeta and turnContext
    QString folder;
    // turnContext
    QString model;

    // userMessage and userItem
    QString text;

    // tokenCount
    std::optional<TokenFigures> total;  ///< the conversation's usage so far
    std::optional<TokenFigures> last;   ///< the last turn's usage
    /// The reading of the plan's own limit, when the line has one with a window.
    std::optional<LimitReading> limits;
};

/// How long a needed line may be; longer ones are skipped and counted.
inline constexpr std::size_t kLongestLine = 4 * 1024 * 1024;
/// How many readable bytes must follow a line's end for parseLine().
std::size_t linePadding();

/// Parses one whole line without its line feed. `data` must stay readable for
/// `size` + linePadding() bytes. Nothing when the line is not JSON, lacks a needed member or
/// has one of the wrong type or out of range; a line of another kind gives kind `other`.
std::optional<RolloutLine> parseLine(const char* data, std::size_t size);

}  // namespace vantor::history
