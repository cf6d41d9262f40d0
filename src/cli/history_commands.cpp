#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/text_table.h"
#include "engine/history/history_texts.h"
#include "engine/history/usage_summary.h"
#include "engine/switcher_core.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

namespace vantor::cli {

using namespace Qt::Literals::StringLiterals;
namespace {

constexpr int kDefaultDays = 30;
constexpr int kMostDays = 90;

int daysOption(const CommandLine& line) {
    const std::optional<QString> value = line.value(options::days);
    if (!value) {
        return kDefaultDays;
    }
    bool ok = false;
    const int days = value->toInt(&ok);
    // Digits only: toInt() also takes a sign and surrounding spaces.
    const bool digits = !value->isEmpty() && std::all_of(value->begin(), value->end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!ok || !digits || days < 1 || days > kMostDays) {
        throw UsageError{texts::daysOutOfRange};
    }
    return days;
}

QJsonObject figuresJson(const history::TokenFigures& figures) {
    return QJsonObject{{u"input"_s, double(figures.input)},
                       {u"cachedInput"_s, double(figures.cachedInput)},
                       {u"output"_s, double(figures.output)},
                       {u"reasoning"_s, double(figures.reasoning)},
                       {u"total"_s, double(figures.total)}};
}

QJsonObject rowJson(const history::UsageRow& row) {
    QJsonObject object;
    if (row.node.isEmpty()) {
        object.insert(u"provider"_s, row.provider);
    } else {
        object.insert(u"id"_s, row.node);
        object.insert(u"name"_s, row.name);
    }
    QJsonArray days;
    for (qsizetype i = 0; i < row.days.size(); ++i) {
        QJsonObject day = figuresJson(row.days[i]);
        day.insert(u"date"_s, row.dates[i].toString(u"yyyy-MM-dd"_s));
        days.append(day);
    }
    object.insert(u"days"_s, days);
    object.insert(u"today"_s, figuresJson(row.today));
    object.insert(u"week"_s, figuresJson(row.week));
    object.insert(u"period"_s, figuresJson(row.period));
    return object;
}

QJsonValue limitsJson(const std::optional<history::PlanLimits>& limits) {
    if (!limits) {
        return QJsonValue::Null;
    }
    QJsonArray windows;
    for (const history::PlanWindow& window : limits->windows) {
        windows.append(QJsonObject{
            {u"minutes"_s, double(window.minutes)},
            {u"usedPercent"_s, window.usedPercent},
            {u"resetsAt"_s, window.resetsAt ? QJsonValue(isoUtc(*window.resetsAt)) : QJsonValue()},
            {u"reached"_s, window.reached},
            {u"reset"_s, window.reset}});
    }
    return QJsonObject{{u"readAt"_s, isoUtc(limits->readAt)}, {u"windows"_s, windows}};
}

QString usageCommand(const CommandLine& line) {
    const int days = daysOption(line);
    const SwitcherCore core = engine();
    const QList<history::ProviderOwner> owners = core.providerOwners();
    const history::HistorySnapshot snapshot = core.history().read();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const history::UsageReport report = history::usageReport(snapshot, owners, days, now);
    const std::optional<history::PlanLimits> limits = history::planLimits(snapshot, now);

    if (line.has(options::json)) {
        QJsonArray nodes;
        for (const history::UsageRow& row : report.nodes) {
            nodes.append(rowJson(row));
        }
        QJsonArray others;
        for (const history::UsageRow& row : report.others) {
            others.append(rowJson(row));
        }
        return jsonText(
            QJsonDocument(QJsonObject{{u"nodes"_s, nodes},
                                      {u"others"_s, others},
                                      {u"planLimits"_s, limitsJson(limits)},
                                      {u"skippedLines"_s, double(report.skippedLines)},
                                      {u"skippedFiles"_s, double(report.skippedFiles)}}));
    }

    TextTable table(
        {texts::columnNode, texts::columnToday, texts::columnWeek, texts::columnPeriod(days)});
    for (const QList<history::UsageRow>* rows : {&report.nodes, &report.others}) {
        for (const history::UsageRow& row : *rows) {
            table.addRow({row.name, history::texts::tokenCount(row.today.total),
                          history::texts::tokenCount(row.week.total),
                          history::texts::tokenCount(row.period.total)});
        }
    }
    QString out = table.render();
    if (!out.endsWith(u'\n')) {
        out += u'\n';
    }
    out += u'\n' + texts::planHeading + u'\n';
    if (limits) {
        for (const history::PlanWindow& window : limits->windows) {
            out += history::texts::planWindowLine(window, now) + u'\n';
        }
        out += history::texts::planReadLine(*limits, now);
    } else {
        out += history::texts::noPlanReading;
    }
    if (report.skippedLines > 0) {
        out += u'\n' + history::texts::skippedLines(report.skippedLines);
    }
    return out;
}

}  // namespace

QList<Command> historyCommands() {
    return {
        {{u"usage"_s},
         0,
         {options::json, options::days},
         [](const CommandLine& l, const QStringList&) { return usageCommand(l); }},
    };
}

}  // namespace vantor::cli
