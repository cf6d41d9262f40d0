/*
 * Turns token counts, limit windows and times into the Chinese strings shown to the user. Nothing
 * here reads a clock: callers pass `now`, and both it and the time shown are converted to local
 * time before their dates are compared, so "today" follows the machine's time zone. The plan lines
 * are composed from windowLabel and moment, so that a window's name and reset time read alike in
 * the card and in the tray.
 */
#include "engine/history/history_texts.h"

#include <cmath>

namespace vantor::history::texts {

using namespace Qt::Literals::StringLiterals;

QString tokenCount(qint64 count) {
    const QString digits = QString::number(count < 0 ? -count : count);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 gets one at i = 1 (6 left) and at i = 4 (3 left). Without i > 0, "123"
        // would begin with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += u',';
        }
        out += digits[i];
    }
    return count < 0 ? u'-' + out : out;
}

QString windowLabel(qint64 minutes) {
    if (minutes == 300) {
        return u"5 小時"_s;
    }
    // Must stand before the day branch, which would turn 10080 into "7 天".
    if (minutes == 10080) {
        return u"每週"_s;
    }
    // Days are tried before hours because a multiple of 1440 is also a multiple of 60: 2880 gives
    // 2 days, 120 gives 2 hours, and 90 falls through to minutes, as do zero and negative lengths.
    if (minutes > 0 && minutes % 1440 == 0) {
        return QString::number(minutes / 1440) + u" 天"_s;
    }
    if (minutes > 0 && minutes % 60 == 0) {
        return QString::number(minutes / 60) + u" 小時"_s;
    }
    return QString::number(minutes) + u" 分鐘"_s;
}

QString moment(const QDateTime& at, const QDateTime& now) {
    const QDateTime local = at.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time = local.toString(u"HH:mm"_s);
    if (local.date() == today) {
        return u"今天 "_s + time;
    }
    if (local.date() == today.addDays(1)) {
        return u"明天 "_s + time;
    }
    const QDate date = local.date();
    const QString day =
        QString::number(date.month()) + u"月"_s + QString::number(date.day()) + u"日 "_s + time;
    if (date.year() == today.year()) {
        return day;
    }
    return QString::number(date.year()) + u"年"_s + day;
}

QString activity(const QDateTime& at, const QDateTime& now) {
    const QDateTime local = at.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QDate date = local.date();
    if (date == today) {
        return u"今天 "_s + local.toString(u"HH:mm"_s);
    }
    if (date == today.addDays(-1)) {
        return u"昨天 "_s + local.toString(u"HH:mm"_s);
    }
    const QString day =
        QString::number(date.month()) + u"月"_s + QString::number(date.day()) + u"日"_s;
    if (date.year() == today.year()) {
        return day;
    }
    return QString::number(date.year()) + u"年"_s + day;
}

QString providerOfNoNode(const QString& provider) {
    return u"這個對話使用的服務「"_s + provider + u"」不在任何節點中。"_s;
}

QString otherProvider(const QString& provider) {
    return u"其他服務（"_s + provider + u"）"_s;
}

QString planWindowLine(const PlanWindow& window, const QDateTime& now) {
    const QString label = windowLabel(window.minutes);
    const QString when = window.resetsAt ? moment(*window.resetsAt, now) : QString();
    // Tested before `reached`, so a window that ran full and has since reset is shown as reset.
    if (window.reset) {
        return label + u"：已於 "_s + when + u" 重置"_s;
    }
    const QString resets = window.resetsAt ? u"，"_s + when + u" 重置"_s : QString();
    if (window.reached) {
        return label + u"：已達上限"_s + resets;
    }
    // Rounded down, so that 99.9 shows as 99% and a window short of full does not read as 100%.
    const auto percent = qint64(std::floor(window.usedPercent));
    return label + u"：已用 "_s + QString::number(percent) + u"%"_s + resets;
}

QString planReadLine(const PlanLimits& limits, const QDateTime& now) {
    return u"紀錄時間："_s + moment(limits.readAt, now);
}

std::optional<QString> trayPlanLine(const std::optional<PlanLimits>& limits, const QDateTime& now) {
    if (!limits || limits->windows.isEmpty() || limits->allReset()) {
        return std::nullopt;
    }
    std::optional<QDateTime> reachedUntil;
    QStringList parts;
    for (const PlanWindow& window : limits->windows) {
        if (window.reset) {
            continue;
        }
        // Of several full windows the one that resets last sets the time. A full window without a
        // reset time does not count here and appears as a percentage instead.
        if (window.reached && window.resetsAt &&
            (!reachedUntil || *window.resetsAt > *reachedUntil)) {
            reachedUntil = window.resetsAt;
        }
        parts.append(windowLabel(window.minutes) + u' ' +
                     QString::number(qint64(std::floor(window.usedPercent))) + u'%');
    }
    if (reachedUntil) {
        return u"ChatGPT 方案：已達上限，"_s + moment(*reachedUntil, now) + u" 重置"_s;
    }
    return u"ChatGPT 方案："_s + parts.join(u" · "_s);
}

QString skippedLines(qint64 count) {
    return u"有 "_s + QString::number(count) + u" 行使用紀錄無法讀取，已略過。"_s;
}

}  // namespace vantor::history::texts
