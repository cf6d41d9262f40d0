#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Codex session logs as Codex writes them, for tests and screenshots that need a history.
namespace vantor::test {

/// One window of a rate-limit reading.
struct RateWindow {
    double usedPercent = 0;
    qint64 minutes = 0;
    QDateTime resetsAt;  ///< written as Unix seconds
};

/// A conversation's rollout file, built line by line: the session_meta line first, then turns
/// whose token_count events raise the conversation's running totals.
class Rollout {
public:
    /// `provider` empty writes no model_provider (Codex then means "openai").
    Rollout(QString id, QDateTime started, QString provider = QStringLiteral("openai"));

    /// A turn at `at` that used `tokens` more (input four fifths, half of it cached; output the
    /// rest), with the plan's limits as Codex read them from the response, if given.
    Rollout& turn(const QDateTime& at, qint64 tokens, std::optional<RateWindow> primary = {},
                  std::optional<RateWindow> secondary = {});
    /// Sets a member of the session_meta line, such as "source" or "cwd".
    Rollout& meta(const QString& key, const QJsonValue& value);
    /// What the user typed, at `at`.
    Rollout& said(const QDateTime& at, const QString& text);
    /// Any line as it stands, such as a broken one.
    Rollout& line(const QByteArray& raw);

    /// The last line with its end, as Codex appends it to the file written before.
    QByteArray lastLine() const { return lines_.last() + '\n'; }

    /// Writes the file below `home`/.codex/sessions/YYYY/MM/DD/ of its start (local time, as
    /// Codex names it) and returns its path.
    QString write(const QString& home) const;
    /// Writes the file and moves it into `home`/.codex/archived_sessions/, as Codex archives a
    /// conversation; returns its path there.
    QString writeArchived(const QString& home) const;

private:
    QString id_;
    QDateTime started_;
    QJsonObject meta_;
    QList<QByteArray> lines_;
    qint64 input_ = 0;
    qint64 cached_ = 0;
    qint64 output_ = 0;
    qint64 reasoning_ = 0;
};

}  // namespace vantor::test
