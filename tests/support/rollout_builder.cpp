/*
 * Builds a session log in memory, one JSON record a line, and writes it below a home folder. The
 * constructor lays down the session_meta and turn_context lines; chained calls then append records
 * in call order, unsorted by time, or rewrite the first line. Turns add to running totals that
 * their records carry, so their order decides the figures. Nothing reaches the disk until write or
 * writeArchived, which leave the builder unchanged.
 */
#include "support/rollout_builder.h"

#include "support/file_builders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace vantor::test {

namespace {

QString stamp(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray jsonLine(const QDateTime& at, const QString& type, const QJsonObject& payload) {
    const QJsonObject line{{QStringLiteral("timestamp"), stamp(at)},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("payload"), payload}};
    // Compact output holds no line breaks, which keeps a record on a single line.
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

// Cached counts as part of input and reasoning as part of output, so the total adds only input and
// output.
QJsonObject usage(qint64 input, qint64 cached, qint64 output, qint64 reasoning) {
    return {{QStringLiteral("input_tokens"), input},
            {QStringLiteral("cached_input_tokens"), cached},
            {QStringLiteral("output_tokens"), output},
            {QStringLiteral("reasoning_output_tokens"), reasoning},
            {QStringLiteral("total_tokens"), input + output}};
}

QJsonObject window(const RateWindow& w) {
    return {{QStringLiteral("used_percent"), w.usedPercent},
            {QStringLiteral("window_minutes"), w.minutes},
            {QStringLiteral("resets_at"), w.resetsAt.toSecsSinceEpoch()}};
}

}  // namespace

Rollout::Rollout(QString id, QDateTime started, QString provider)
    : id_(std::move(id)), started_(std::move(started)) {
    // Uses id_ and started_, since the parameters have been moved from.
    QJsonObject meta{{QStringLiteral("id"), id_},
                     {QStringLiteral("timestamp"), stamp(started_)},
                     {QStringLiteral("cwd"), QStringLiteral("/home/user/src/project")},
                     {QStringLiteral("originator"), QStringLiteral("codex_cli_rs")},
                     {QStringLiteral("cli_version"), QStringLiteral("0.63.0")},
                     {QStringLiteral("source"), QStringLiteral("cli")}};
    if (!provider.isEmpty()) {
        meta.insert(QStringLiteral("model_provider"), provider);
    }
    meta_ = meta;
    lines_.append(jsonLine(started_, QStringLiteral("session_meta"), meta));
    lines_.append(jsonLine(started_, QStringLiteral("turn_context"),
                           {{QStringLiteral("cwd"), QStringLiteral("/home/user/src/project")},
                            {QStringLiteral("model"), QStringLiteral("gpt-5.1-codex")}}));
}

Rollout& Rollout::turn(const QDateTime& at, qint64 tokens, std::optional<RateWindow> primary,
                       std::optional<RateWindow> secondary) {
    // Splits tokens in whole numbers: 1000 gives input 800, cached 400, output 200 and reasoning
    // 100. Output is the remainder, so input and output add up to tokens despite rounding: 7 gives
    // 5 and 2.
    const qint64 input = tokens * 4 / 5;
    const qint64 cached = input / 2;
    const qint64 output = tokens - input;
    const qint64 reasoning = output / 2;
    // A turn of 1000 followed by one of 500 reports 1500 in total_token_usage and 500 in
    // last_token_usage.
    input_ += input;
    cached_ += cached;
    output_ += output;
    reasoning_ += reasoning;
    QJsonObject payload{
        {QStringLiteral("type"), QStringLiteral("token_count")},
        {QStringLiteral("info"),
         QJsonObject{
             {QStringLiteral("total_token_usage"), usage(input_, cached_, output_, reasoning_)},
             {QStringLiteral("last_token_usage"), usage(input, cached, output, reasoning)},
             {QStringLiteral("model_context_window"), 272000}}}};
    // With neither window the rate_limits key is left out altogether, not sent empty.
    if (primary || secondary) {
        QJsonObject limits{{QStringLiteral("limit_id"), QStringLiteral("codex")},
                           {QStringLiteral("plan_type"), QStringLiteral("plus")}};
        if (primary) {
            limits.insert(QStringLiteral("primary"), window(*primary));
        }
        if (secondary) {
            limits.insert(QStringLiteral("secondary"), window(*secondary));
        }
        payload.insert(QStringLiteral("rate_limits"), limits);
    }
    lines_.append(jsonLine(at, QStringLiteral("event_msg"), payload));
    return *this;
}

Rollout& Rollout::meta(const QString& key, const QJsonValue& value) {
    meta_.insert(key, value);
    // Relies on session_meta being the first line. The turn_context line is separate, so a new cwd
    // set here does not reach it.
    lines_[0] = jsonLine(started_, QStringLiteral("session_meta"), meta_);
    return *this;
}

Rollout& Rollout::said(const QDateTime& at, const QString& text) {
    const QJsonObject item{{QStringLiteral("type"), QStringLiteral("UserMessage")},
                           {QStringLiteral("content"),
                            QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                   {QStringLiteral("text"), text}}}}};
    lines_.append(jsonLine(at, QStringLiteral("event_msg"),
                           {{QStringLiteral("type"), QStringLiteral("item_completed")},
                            {QStringLiteral("item"), item}}));
    return *this;
}

Rollout& Rollout::line(const QByteArray& raw) {
    lines_.append(raw);
    return *this;
}

QString Rollout::write(const QString& home) const {
    // Folder and file name use local time while the records hold UTC: a start at 23:30 UTC on 1
    // December lands in the folder 12/02 on a machine eight hours ahead.
    const QDateTime local = started_.toLocalTime();
    const QString path =
        home + QStringLiteral("/.codex/sessions/") + local.toString(QStringLiteral("yyyy/MM/dd")) +
        QStringLiteral("/rollout-") + local.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + u'-' +
        id_ + QStringLiteral(".jsonl");
    writeFile(path, lines_.join('\n') + '\n');
    return path;
}

QString Rollout::writeArchived(const QString& home) const {
    const QString written = write(home);
    const QString folder = home + QStringLiteral("/.codex/archived_sessions");
    QDir().mkpath(folder);
    const QString archived = folder + u'/' + written.section(u'/', -1);
    // QFile::rename does not overwrite, so archiving the same rollout twice under one home aborts
    // the test process.
    if (!QFile::rename(written, archived)) {
        std::abort();
    }
    return archived;
}

}  // namespace vantor::test
