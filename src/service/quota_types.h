#pragma once

#include <QDateTime>
#include <optional>

namespace vantor {

/// The counters of one usage bucket; each is absent when the service gives no value.
struct UsageBucket {
    std::optional<double> total_tokens;
    std::optional<double> remaining_tokens;
    std::optional<double> quota_tokens;
    std::optional<double> cost_usd;
    std::optional<double> quota_usd;
    std::optional<double> remaining_usd;

    bool operator==(const UsageBucket&) const = default;
};

/// One decoded quota answer.
struct TarnUsage {
    UsageBucket local;
    UsageBucket openai;

    bool operator==(const TarnUsage&) const = default;
};

/// One accepted quota reading and when it was accepted.
class QuotaSnapshot {
public:
    QuotaSnapshot(TarnUsage usage, QDateTime fetchedAt)
        : usage_(usage), fetchedAt_(std::move(fetchedAt)) {}

    const TarnUsage& usage() const { return usage_; }
    const QDateTime& fetchedAt() const { return fetchedAt_; }

private:
    TarnUsage usage_;
    QDateTime fetchedAt_;
};

}  // namespace vantor
