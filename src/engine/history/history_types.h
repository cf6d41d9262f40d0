#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// What the history index reads from Codex's session logs, and what it answers with.
namespace vantor::history {

/// Codex's token counters. `input` includes `cachedInput` and `output` includes `reasoning`;
/// `total` is input + output. Never add the columns together.
struct TokenFigures {
    qint64 input = 0;
    qint64 cachedInput = 0;
    qint64 output = 0;
    qint64 reasoning = 0;
    qint64 total = 0;

    bool operator==(const TokenFigures&) const = default;
    TokenFigures& operator+=(const TokenFigures& other);
    bool isZero() const { return *this == TokenFigures{}; }
    /// Field by field, how far `now` lies above `before`; a field that did not grow adds 0.
    static TokenFigures increase(const TokenFigures& before, const TokenFigures& now);
};

/// One window of a plan's rate limit as Codex recorded it.
struct LimitWindow {
    double usedPercent = 0;
    qint64 windowMinutes = 0;
    /// Unix seconds; 0 when the service sent none.
    qint64 resetsAt = 0;

    bool operator==(const LimitWindow&) const = default;
};

/// The newest rate-limit reading of a conversation that names the plan's own limit
/// (`limit_id` "codex" or none) and at least one window.
struct LimitReading {
    qint64 readAtMs = 0;  ///< the token_count line's time, milliseconds since the epoch, UTC
    std::optional<LimitWindow> primary;
    std::optional<LimitWindow> secondary;

    bool operator==(const LimitReading&) const = default;
};

/// Usage added within one quarter hour (UTC). Every time zone in use is a whole number of
/// quarter hours from UTC, so these group into local days exactly, whatever the zone.
struct UsageSlot {
    qint64 quarter = 0;  ///< milliseconds since the epoch / 900000
    TokenFigures figures;

    bool operator==(const UsageSlot&) const = default;
};

/// One conversation as its log file tells it.
struct Conversation {
    QString id;
    QString file;  ///< absolute path of the rollout file
    bool archived = false;
    qint64 startedMs = 0;   ///< session_meta's start, UTC
    qint64 activityMs = 0;  ///< the last complete line's time, UTC
    QString folder;         ///< the working folder (cwd)
    QString source;         ///< "cli", "exec", "vscode", … or "subagent"
    QString originator;
    QString provider;        ///< model_provider; "openai" when the file names none
    QStringList models;      ///< in the order first used
    QString title;           ///< empty when the user wrote nothing yet
    qint64 tokens = 0;       ///< the last total_tokens of the conversation
    QList<UsageSlot> usage;  ///< sorted by quarter
    std::optional<LimitReading> limits;

    /// Codex started it by itself for a sub-agent.
    bool subagent() const { return source == QLatin1String("subagent"); }
    bool operator==(const Conversation&) const = default;
};

/// Everything the index holds after a reading.
struct HistorySnapshot {
    /// One per conversation id, in no particular order.
    QList<Conversation> conversations;
    /// Lines that could not be read (not JSON, wrong fields, too long, …).
    qint64 skippedLines = 0;
    /// Files or folders that could not be read at all.
    qint64 skippedFiles = 0;
};

/// Who a provider id belongs to: a node of the catalogue, in catalogue order.
struct ProviderOwner {
    QString node;      ///< node id
    QString name;      ///< node name
    QString provider;  ///< the provider id the node's saved config.toml selects
};

/// One row of usage: a node, or a provider that belongs to no node.
struct UsageRow {
    QString node;        ///< node id; empty for another provider
    QString name;        ///< the node's name; for another provider "其他服務（{provider}）"
    QString provider;    ///< for another provider its id; empty for a node
    QList<QDate> dates;  ///< every local date of the period, oldest first
    QList<TokenFigures> days;  ///< one per date
    TokenFigures today;
    TokenFigures week;    ///< the last 7 local days, today included
    TokenFigures period;  ///< the whole period
};

/// Usage per node and per other provider over the last `days` local days.
struct UsageReport {
    int days = 30;
    QList<QDate> dates;      ///< every local date of the period, oldest first
    QList<UsageRow> nodes;   ///< every node of the catalogue, in catalogue order
    QList<UsageRow> others;  ///< providers of no node that have usage in the period, by id
    qint64 skippedLines = 0;
    qint64 skippedFiles = 0;

    /// Whether any row has usage in the period.
    bool anyUsage() const;
};

/// One window of the plan's limits as it stands at the time asked for.
struct PlanWindow {
    qint64 minutes = 0;
    double usedPercent = 0;
    std::optional<QDateTime> resetsAt;  ///< UTC
    bool reached = false;               ///< used ≥ 100 %
    bool reset = false;                 ///< its reset time has passed
};

/// The ChatGPT plan's limits from the newest reading of an "openai" conversation.
struct PlanLimits {
    QDateTime readAt;           ///< UTC
    QList<PlanWindow> windows;  ///< the primary window first, then the secondary one
    /// Whether every window has passed its reset time.
    bool allReset() const;
};

}  // namespace vantor::history
