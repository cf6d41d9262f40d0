#pragma once

#include "engine/history/history_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The texts of the usage figures, shared by the window and vantorctl.
namespace vantor::history::texts {

/// `count` with a comma every three digits, whatever the locale: "1,234,567".
QString tokenCount(qint64 count);
/// A window's label: "5 小時", "每週", "{n} 天", "{n} 小時" or "{n} 分鐘".
QString windowLabel(qint64 minutes);
/// A local time: "今天 {HH}:{mm}", "明天 {HH}:{mm}", "{M}月{d}日 {HH}:{mm}", or
/// "{yyyy}年{M}月{d}日 {HH}:{mm}" outside the current year.
QString moment(const QDateTime& at, const QDateTime& now);
/// When a conversation was last active: "今天 {HH}:{mm}", "昨天 {HH}:{mm}", "{M}月{d}日", or
/// "{yyyy}年{M}月{d}日" outside the current year.
QString activity(const QDateTime& at, const QDateTime& now);
/// "其他服務（{provider}）".
QString otherProvider(const QString& provider);

/// One line of the plan card: "{window}：已用 {p}%，{time} 重置", "{window}：已達上限，{time}
/// 重置" or "{window}：已於 {time} 重置".
QString planWindowLine(const PlanWindow& window, const QDateTime& now);
/// "紀錄時間：{time}".
QString planReadLine(const PlanLimits& limits, const QDateTime& now);
/// The tray tooltip's second line; nothing without a reading or when every window has reset.
std::optional<QString> trayPlanLine(const std::optional<PlanLimits>& limits, const QDateTime& now);
/// "有 {n} 行使用紀錄無法讀取，已略過。"
QString skippedLines(qint64 count);

inline const QString noPlanReading =
    QStringLiteral("還沒有 ChatGPT 方案的額度紀錄。在 Codex 使用 Personal 後就會出現。");
/// A conversation in which the user wrote nothing yet.
inline const QString untitled = QStringLiteral("（沒有文字的對話）");
inline const QString archived = QStringLiteral("已封存");
/// Why a conversation cannot be resumed: "這個對話使用的服務「{provider}」不在任何節點中。"
QString providerOfNoNode(const QString& provider);
inline const QString archivedCannotResume = QStringLiteral("已封存的對話需先在 Codex 取消封存。");
/// Without any usage in the period (the window's period is 30 days).
inline const QString noUsage30 = QStringLiteral("近 30 天沒有 Codex 的使用紀錄。");

}  // namespace vantor::history::texts
