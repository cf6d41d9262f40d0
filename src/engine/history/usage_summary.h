#pragma once

#include "engine/history/history_types.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace vantor::history {

/// The provider id Codex uses when config.toml or a session log names none.
inline const QString kDefaultProvider = QStringLiteral("openai");

/// The node `provider` belongs to: the first owner that selects it, "personal" for "openai";
/// empty when none does.
QString ownerOf(const QString& provider, const QList<ProviderOwner>& owners);

/// Usage over the last `days` local days (today included) as of `now`, per node of `owners`
/// (every one, in their order) and per provider that belongs to no node.
UsageReport usageReport(const HistorySnapshot& history, const QList<ProviderOwner>& owners,
                        int days, const QDateTime& now);

/// The ChatGPT plan's limits from the newest reading of an "openai" conversation, as they
/// stand at `now`; nothing when no such reading exists.
std::optional<PlanLimits> planLimits(const HistorySnapshot& history, const QDateTime& now);

}  // namespace vantor::history
