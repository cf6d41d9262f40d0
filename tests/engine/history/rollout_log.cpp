/*
 * Builds Codex rollout logs as text, one JSON object per line, so that tests can put known usage,
 * messages and limits on disk. The constructor adds the session_meta line; each chained call then
 * formats one line with the current ordinal and hands it to raw(), which stores it and advances
 * the counter, so the order of calls is the order of lines. bytes() joins the lines and write()
 * puts them in a file. The JSON is put together with QString::arg, so free text goes through
 * quoted(), while limits and the source are inserted as ready JSON.
 */
#include "engine/history/rollout_log.h"

#include "support/file_builders.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

namespace {

// Converting to UTC first makes the text end in Z whatever zone the QDateTime carries, as in
// 2026-12-18T01:00:00.000Z.
QString instant(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs);
}

// QJsonDocument does the escaping of quotes, newlines and control characters. The text abc becomes
// {"t":"abc"}; dropping the first five characters and the last one leaves "abc" with its quotes.
// The compact format matters, as any added space would shift the cut.
QString quoted(const QString& text) {
    return QString::fromUtf8(
               QJsonDocument(QJsonObject{{u"t"_s, text}}).toJson(QJsonDocument::Compact))
        .mid(5)
        .chopped(1);
}

// Cached input is part of the input and reasoning part of the output, so neither is added to the
// total: {100, 10, 20, 5} gives 120.
QString usageJson(const Usage& u) {
    return u"{\"input_tokens\":%1,\"cached_input_tokens\":%2,\"cache_write_input_tokens\":0,"
           "\"output_tokens\":%3,\"reasoning_output_tokens\":%4,\"total_tokens\":%5}"_s.arg(u.input)
               .arg(u.cached)
               .arg(u.output)
               .arg(u.reasoning)
               .arg(u.input + u.output);
}

}  // namespace

RolloutLog::RolloutLog(const QString& id, const QDateTime& start, const QString& provider,
                       const QString& folder, const QString& source)
    : id_(id), start_(start) {
    // The member brings its own leading comma, so an empty provider leaves valid JSON with no
    // trace of it.
    const QString providerMember =
        provider.isEmpty() ? QString() : u",\"model_provider\":"_s + quoted(provider);
    // Codex's instructions make the first line long; the index reads only a few members of it.
    const QString instructions = QString(20000, u'x');
    // All values go into one arg() call, which replaces the markers in a single pass. A percent
    // sign followed by a digit inside a folder or provider is then left alone instead of being
    // taken for a marker.
    lines_.append(
        u"{\"timestamp\":%1,\"ordinal\":0,\"type\":\"session_meta\",\"payload\":{\"account_"
        u"scoped\":true,"
        "\"session_id\":%2,\"id\":%2,\"timestamp\":%1,\"cwd\":%3,\"originator\":\"codex_cli_rs\","
        "\"cli_version\":\"0.177.3\",\"source\":%4%5,\"base_instructions\":{\"text\":\"%6\"}}}"_s
            .arg(quoted(instant(start)), quoted(id), quoted(folder), source, providerMember,
                 instructions)
            .toUtf8());
    // The session_meta line has used ordinal 0.
    ordinal_ = 1;
}

// Chained arg() calls each fill the lowest marker still left, so their order must follow the
// numbers in the text. The free text comes last, where no later call can replace something inside
// it.
RolloutLog& RolloutLog::context(const QDateTime& at, const QString& model) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"turn_context\",\"payload\":{\"turn_id\":"
        u"\"t\","
        "\"cwd\":\"/home/member/project\",\"approval_policy\":\"on-request\",\"model\":%3,"
        "\"summary\":\"none\"}}"_s.arg(quoted(instant(at)))
            .arg(ordinal_)
            .arg(quoted(model))
            .toUtf8());
}

// The id and the text share one arg() call, so a marker-like sequence in either isn't replaced by
// the other.
RolloutLog& RolloutLog::userMessage(const QDateTime& at, const QString& text) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"event_msg\",\"payload\":{\"type\":"
        "\"item_completed\",\"thread_id\":%3,\"turn_id\":\"t\",\"item\":{\"type\":\"UserMessage\","
        "\"id\":\"u\",\"content\":[{\"type\":\"text\",\"text\":%4,\"text_elements\":[]}]}}}"_s
            .arg(quoted(instant(at)))
            .arg(ordinal_)
            .arg(quoted(id_), quoted(text))
            .toUtf8());
}

RolloutLog& RolloutLog::userItem(const QDateTime& at, const QString& text) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"response_item\",\"payload\":{\"type\":"
        "\"message\",\"id\":\"msg\",\"role\":\"user\",\"content\":[{\"type\":\"input_text\","
        "\"text\":%3}]}}"_s.arg(quoted(instant(at)))
            .arg(ordinal_)
            .arg(quoted(text))
            .toUtf8());
}

// The same figures are written as the total and as the last usage, so the latter isn't the real
// growth. After counts of 100 and 300, adding up last_token_usage would give 400 where the
// conversation has used 300.
RolloutLog& RolloutLog::tokens(const QDateTime& at, const Usage& total, const QString& limits) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"event_msg\",\"payload\":{\"type\":"
        "\"token_count\",\"info\":{\"total_token_usage\":%3,\"last_token_usage\":%3,"
        "\"model_context_window\":258400},\"rate_limits\":%4}}"_s.arg(quoted(instant(at)))
            .arg(ordinal_)
            .arg(usageJson(total), limits)
            .toUtf8());
}

RolloutLog& RolloutLog::nullInfo(const QDateTime& at) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"event_msg\",\"payload\":{\"type\":"
        "\"token_count\",\"info\":null,\"rate_limits\":null}}"_s.arg(quoted(instant(at)))
            .arg(ordinal_)
            .toUtf8());
}

RolloutLog& RolloutLog::usageRecord(const QDateTime& at, const Usage& usage) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"token_usage_record\",\"payload\":{"
        "\"thread_id\":%3,\"turn_id\":\"t\",\"model\":\"m\",\"usage\":%4,\"turn_token_usage\":%4}}"_s
            .arg(quoted(instant(at)))
            .arg(ordinal_)
            .arg(quoted(id_), usageJson(usage))
            .toUtf8());
}

// `bytes` is the length of the output text alone; the line around it is longer.
RolloutLog& RolloutLog::toolOutput(const QDateTime& at, int bytes) {
    return raw(
        u"{\"timestamp\":%1,\"ordinal\":%2,\"type\":\"response_item\",\"payload\":{\"type\":"
        "\"function_call_output\",\"call_id\":\"c\",\"output\":\"%3\"}}"_s.arg(quoted(instant(at)))
            .arg(ordinal_)
            .arg(QString(bytes, u'o'))
            .toUtf8());
}

// The line comes without a newline, as bytes() adds one. The counter moves on only after the
// caller has formatted its line, so a line passed in directly takes up an ordinal too.
RolloutLog& RolloutLog::raw(const QByteArray& line) {
    lines_.append(line);
    ++ordinal_;
    return *this;
}

QByteArray RolloutLog::bytes() const {
    QByteArray out;
    for (const QByteArray& line : lines_) {
        out += line + '\n';
    }
    return out;
}

QString RolloutLog::write(const QString& home, const QString& path) const {
    QString target = path;
    if (target.isEmpty()) {
        const QDateTime started = start_.toUTC();
        // A start of 2026-12-18T01:00:00Z gives
        // sessions/2026/12/18/rollout-2026-12-18T01-00-00-<id>.jsonl. Two logs with the same start
        // and id share this path, so logs for one home need different ids or a path of their own.
        target = home + u"/.codex/sessions/"_s + started.toString(u"yyyy/MM/dd"_s) +
                 u"/rollout-"_s + started.toString(u"yyyy-MM-ddTHH-mm-ss"_s) + u'-' + id_ +
                 u".jsonl"_s;
    }
    writeFile(target, bytes());
    return target;
}

QString window(double usedPercent, qint64 minutes, qint64 resetsAt) {
    return u"{\"used_percent\":%1,\"window_minutes\":%2,\"resets_at\":%3}"_s.arg(usedPercent)
        .arg(minutes)
        .arg(resetsAt);
}

// `limitId` is inserted as it stands, so a name has to bring its JSON quotes along, while null
// goes without.
QString rateLimits(const QString& limitId, const QString& primary, const QString& secondary) {
    return u"{\"limit_id\":%1,\"limit_name\":null,\"primary\":%2,\"secondary\":%3,\"credits\":null,"
           "\"plan_type\":\"plus\",\"rate_limit_reached_type\":null}"_s.arg(limitId, primary,
                                                                            secondary);
}

// `n` is written as eight hexadecimal digits with leading zeros: 10 gives 0000000a. Different
// numbers thus give different ids.
QString conversationId(int n) {
    return u"%1-4a88-7ff2-97bc-db201c720bb9"_s.arg(n, 8, 16, QLatin1Char('0'));
}

}  // namespace vantor::test
