/*
 * Implements usage, which reports tokens per node, and sessions, which lists conversations. Each
 * handler builds an engine, takes the provider owners and one history snapshot from it, and hands
 * them to the history functions that do the counting or listing. The result becomes either JSON
 * with raw figures or a text table with formatted ones, returned as a string. Bad options are
 * thrown as UsageError; usage checks --days before it builds the engine, while sessions needs the
 * owners to check --node.
 */
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/text_table.h"
#include "engine/history/conversation_list.h"
#include "engine/history/history_texts.h"
#include "engine/history/usage_summary.h"
#include "engine/nodes/node_texts.h"
#include "engine/switcher_core.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

namespace vantor::cli {

using namespace Qt::Literals::StringLiterals;
namespace {

// The defaults and upper bounds are repeated by hand in the help, and the bounds also in
// daysOutOfRange and limitOutOfRange.
constexpr int kDefaultDays = 30;
constexpr int kMostDays = 90;
constexpr int kDefaultSessions = 20;
constexpr int kMostSessions = 10000;

// A whole number from `lowest` to `highest`, or `fallback` when the option is absent.
int wholeNumberOption(const CommandLine& line, const QString& option, int lowest, int highest,
                      int fallback, const QString& outOfRange) {
    // Absent and empty differ: without --days the fallback applies, while --days= yields an empty
    // string and is refused below.
    const std::optional<QString> value = line.value(option);
    if (!value) {
        return fallback;
    }
    bool ok = false;
    const int number = value->toInt(&ok);
    // Digits only: toInt() also takes a sign and surrounding spaces.
    const bool digits = !value->isEmpty() && std::all_of(value->begin(), value->end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    // ok catches overflow, digits catches forms such as +7, and the bounds catch the rest: with 1
    // to 90, 007 passes as 7 while 0 and 91 are refused.
    if (!ok || !digits || number < lowest || number > highest) {
        throw UsageError{outOfRange};
    }
    return number;
}

int daysOption(const CommandLine& line) {
    return wholeNumberOption(line, options::days, 1, kMostDays, kDefaultDays,
                             texts::daysOutOfRange);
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
    // A row without a node carries provider in place of id and name, so a reader tells the two
    // kinds apart by the key present.
    if (row.node.isEmpty()) {
        object.insert(u"provider"_s, row.provider);
    } else {
        object.insert(u"id"_s, row.node);
        object.insert(u"name"_s, row.name);
    }
    QJsonArray days;
    // dates runs parallel to days: entry i of one belongs to entry i of the other, so dates must
    // be at least as long.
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

// No reading at all gives null, whereas a reading without windows gives an object with an empty
// array. A window without a reset time has resetsAt null.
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
    // One instant serves the report, the plan limits and the printed lines, so they cannot
    // disagree when midnight or a reset passes during the run.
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
    // Ensures a line break after the last row whichever way render() ends, so that the next one
    // leaves a blank line above the heading.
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

// Keeps a lacking text apart from a real one: JSON gets null, never an empty string.
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject conversationJson(const history::ListedConversation& listed) {
    const history::Conversation& c = listed.conversation;
    return QJsonObject{
        {u"id"_s, c.id},
        {u"title"_s, textOrNull(c.title)},
        {u"node"_s, textOrNull(listed.node)},
        {u"provider"_s, c.provider},
        {u"folder"_s, c.folder},
        {u"started"_s, isoUtc(QDateTime::fromMSecsSinceEpoch(c.startedMs, Qt::UTC))},
        {u"activity"_s, isoUtc(QDateTime::fromMSecsSinceEpoch(c.activityMs, Qt::UTC))},
        {u"tokens"_s, double(c.tokens)},
        {u"archived"_s, c.archived}};
}

QString sessionsCommand(const CommandLine& line) {
    // The presence of --limit has to be tested directly, because wholeNumberOption returns the
    // default of 20 when it is absent and would hide the difference.
    if (line.has(options::all) && line.value(options::limit)) {
        throw UsageError{texts::limitWithAll};
    }
    const int limit = wholeNumberOption(line, options::limit, 1, kMostSessions, kDefaultSessions,
                                        texts::limitOutOfRange);
    const SwitcherCore core = engine();
    const QList<history::ProviderOwner> owners = core.providerOwners();
    const std::optional<QString> node = line.value(options::node);
    // Compared with the owners and not with the conversations, so a known node without
    // conversations gives an empty list and an unknown id gives an error.
    if (node && std::none_of(owners.begin(), owners.end(),
                             [&](const history::ProviderOwner& o) { return o.node == *node; })) {
        throw UsageError{nodes::texts::nodeNotFound};
    }

    QList<history::ListedConversation> listed =
        history::listedConversations(core.history().read(), owners);
    // The node filter must come before the cut: --node X --limit 5 means five conversations of X,
    // not those of X among the first five.
    if (node) {
        listed.removeIf([&](const history::ListedConversation& c) { return c.node != *node; });
    }
    // The size test matters, since resize() on a shorter list would append empty entries. The cut
    // keeps the head of the list.
    if (!line.has(options::all) && listed.size() > limit) {
        listed.resize(limit);
    }

    if (line.has(options::json)) {
        QJsonArray array;
        for (const history::ListedConversation& c : listed) {
            array.append(conversationJson(c));
        }
        return jsonText(QJsonDocument(array));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TextTable table({texts::columnId, texts::columnActivity, texts::columnNode, texts::columnTokens,
                     texts::columnTitle});
    for (const history::ListedConversation& c : listed) {
        // The untitled text and the archived mark are only for the table; the JSON has null and a
        // boolean instead.
        QString title =
            c.conversation.title.isEmpty() ? history::texts::untitled : c.conversation.title;
        if (c.conversation.archived) {
            title = history::texts::archived + u"　"_s + title;
        }
        table.addRow({c.conversation.id,
                      history::texts::activity(
                          QDateTime::fromMSecsSinceEpoch(c.conversation.activityMs, Qt::UTC), now),
                      c.nodeName, history::texts::tokenCount(c.conversation.tokens), title});
    }
    return table.render();
}

}  // namespace

// Both commands take 0 further words, so the lambdas ignore the second parameter. Each set lists
// exactly the options its handler reads, and the two must change together.
QList<Command> historyCommands() {
    return {
        {{u"usage"_s},
         0,
         {options::json, options::days},
         [](const CommandLine& l, const QStringList&) { return usageCommand(l); }},
        {{u"sessions"_s},
         0,
         {options::json, options::node, options::limit, options::all},
         [](const CommandLine& l, const QStringList&) { return sessionsCommand(l); }},
    };
}

}  // namespace vantor::cli
