#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// RolloutLog files as Codex writes them, line by line, for the history index's tests.
namespace vantor::test {

/// A usage object: input, cached input, output, reasoning; total is input + output.
struct Usage {
    qint64 input = 0;
    qint64 cached = 0;
    qint64 output = 0;
    qint64 reasoning = 0;
};

/// One conversation's log. Times are UTC instants; the text of each line is Codex's own shape.
class RolloutLog {
public:
    /// The session_meta line; `provider` empty writes none (an old file).
    RolloutLog(const QString& id, const QDateTime& start, const QString& provider,
               const QString& folder = QStringLiteral("/home/member/project"),
               const QString& source = QStringLiteral("\"cli\""));

    RolloutLog& context(const QDateTime& at, const QString& model);
    RolloutLog& userMessage(const QDateTime& at, const QString& text);
    /// A message with the role "user" sent to the model (Codex's context block is one).
    RolloutLog& userItem(const QDateTime& at, const QString& text);
    /// A token_count event with the conversation's usage so far and, when given, rate limits
    /// (a JSON object's text, or "null").
    RolloutLog& tokens(const QDateTime& at, const Usage& total,
                       const QString& rateLimits = QStringLiteral("null"));
    /// A token_count event whose info is null.
    RolloutLog& nullInfo(const QDateTime& at);
    /// The record that repeats a turn's usage.
    RolloutLog& usageRecord(const QDateTime& at, const Usage& usage);
    /// A large tool output, which the index passes over.
    RolloutLog& toolOutput(const QDateTime& at, int bytes);
    RolloutLog& raw(const QByteArray& line);

    /// The file's bytes, one line each, every line ended.
    QByteArray bytes() const;
    /// Writes the file below `home`/.codex/sessions/<start's UTC date>/, or to `path` when given.
    QString write(const QString& home, const QString& path = {}) const;

    const QString& id() const { return id_; }

private:
    QString id_;
    QDateTime start_;
    QList<QByteArray> lines_;
    int ordinal_ = 0;
};

/// The instant an ISO 8601 text with a zone names.
inline QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

/// `usedPercent`, `minutes` and `resetsAt` (Unix seconds) as a rate-limit window's JSON.
QString window(double usedPercent, qint64 minutes, qint64 resetsAt);
/// A rate_limits object of `limitId` ("null" writes null) with the two windows' JSON.
QString rateLimits(const QString& limitId, const QString& primary, const QString& secondary);
/// A version 7 UUID text whose first part is `n`.
QString conversationId(int n);

}  // namespace vantor::test
