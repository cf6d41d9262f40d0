#include "engine/history/usage_summary.h"

#include "engine/history/history_texts.h"

#include <QMap>
#include <QTime>
#include <algorithm>
#include <vector>

namespace vantor::history {

namespace {

constexpr qint64 kQuarterMs = 15 * 60 * 1000;
const QString kPersonalNode = QStringLiteral("personal");

// Milliseconds since the epoch of the local midnight that starts `date`.
qint64 localMidnight(const QDate& date) {
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

struct Tally {
    UsageRow row;
    std::vector<TokenFigures> span;  ///< one per day of the span, oldest first
};

PlanWindow windowAt(const LimitWindow& window, const QDateTime& now) {
    PlanWindow plan;
    plan.minutes = window.windowMinutes;
    plan.usedPercent = window.usedPercent;
    plan.reached = window.usedPercent >= 100;
    if (window.resetsAt > 0) {
        plan.resetsAt = QDateTime::fromSecsSinceEpoch(window.resetsAt, Qt::UTC);
        plan.reset = *plan.resetsAt <= now;
    }
    return plan;
}

}  // namespace

QString ownerOf(const QString& provider, const QList<ProviderOwner>& owners) {
    if (provider == kDefaultProvider) {
        return kPersonalNode;
    }
    for (const ProviderOwner& owner : owners) {
        if (owner.provider == provider) {
            return owner.node;
        }
    }
    return {};
}

UsageReport usageReport(const HistorySnapshot& history, const QList<ProviderOwner>& owners,
                        int days, const QDateTime& now) {
    UsageReport report;
    report.days = days;
    report.skippedLines = history.skippedLines;
    report.skippedFiles = history.skippedFiles;

    // The span covers the period and always a whole week, which the report gives too.
    const int span = std::max(days, 7);
    const QDate today = now.toLocalTime().date();
    QList<QDate> dates;
    std::vector<qint64> starts;  // each day's first millisecond, and the end of the span
    for (int i = span - 1; i >= 0; --i) {
        dates.append(today.addDays(-i));
        starts.push_back(localMidnight(today.addDays(-i)));
    }
    starts.push_back(localMidnight(today.addDays(1)));
    report.dates = dates.mid(span - days);

    QList<Tally> nodes;
    QHash<QString, qsizetype> nodeIndex;
    for (const ProviderOwner& owner : owners) {
        if (nodeIndex.contains(owner.node)) {
            continue;
        }
        nodeIndex.insert(owner.node, nodes.size());
        Tally tally;
        tally.row.node = owner.node;
        tally.row.name = owner.name;
        tally.span.resize(std::size_t(span));
        nodes.append(tally);
    }
    QMap<QString, Tally> others;

    for (const Conversation& conversation : history.conversations) {
        Tally* tally = nullptr;
        const QString node = ownerOf(conversation.provider, owners);
        if (!node.isEmpty() && nodeIndex.contains(node)) {
            tally = &nodes[nodeIndex.value(node)];
        } else {
            auto other = others.find(conversation.provider);
            if (other == others.end()) {
                Tally fresh;
                fresh.row.provider = conversation.provider;
                fresh.row.name = texts::otherProvider(conversation.provider);
                fresh.span.resize(std::size_t(span));
                other = others.insert(conversation.provider, fresh);
            }
            tally = &other.value();
        }
        for (const UsageSlot& slot : conversation.usage) {
            const qint64 at = slot.quarter * kQuarterMs;
            if (at < starts.front() || at >= starts.back()) {
                continue;
            }
            const auto day =
                std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
            tally->span[std::size_t(day)] += slot.figures;
        }
    }

    const auto finish = [&](Tally& tally) {
        UsageRow& row = tally.row;
        row.dates = report.dates;
        for (int i = 0; i < span; ++i) {
            const TokenFigures& figures = tally.span[std::size_t(i)];
            if (i >= span - days) {
                row.days.append(figures);
                row.period += figures;
            }
            if (i >= span - 7) {
                row.week += figures;
            }
        }
        row.today = tally.span.back();
    };
    for (Tally& tally : nodes) {
        finish(tally);
        report.nodes.append(tally.row);
    }
    for (Tally& tally : others) {
        finish(tally);
        if (!tally.row.period.isZero() || !tally.row.week.isZero()) {
            report.others.append(tally.row);
        }
    }
    return report;
}

std::optional<PlanLimits> planLimits(const HistorySnapshot& history, const QDateTime& now) {
    const LimitReading* newest = nullptr;
    for (const Conversation& conversation : history.conversations) {
        if (conversation.provider != kDefaultProvider || !conversation.limits) {
            continue;
        }
        if (!newest || conversation.limits->readAtMs > newest->readAtMs) {
            newest = &*conversation.limits;
        }
    }
    if (!newest) {
        return std::nullopt;
    }
    PlanLimits limits;
    limits.readAt = QDateTime::fromMSecsSinceEpoch(newest->readAtMs, Qt::UTC);
    for (const std::optional<LimitWindow>& window : {newest->primary, newest->secondary}) {
        if (window) {
            limits.windows.append(windowAt(*window, now));
        }
    }
    return limits;
}

}  // namespace vantor::history
