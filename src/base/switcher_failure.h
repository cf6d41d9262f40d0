#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantor {

/// Why an operation was refused, where a front end adds what it knows beside the message.
enum class FailureReason {
    none,
    codexRunning,  ///< the change needs Codex closed and the caller found it running
};

/// The one error type of the application. `message` is the complete text shown to the
/// user, either worded by Vantor or the platform's own error description.
class SwitcherFailure : public std::exception {
public:
    explicit SwitcherFailure(QString message, FailureReason reason = FailureReason::none);

    const QString& message() const noexcept { return message_; }
    FailureReason reason() const noexcept { return reason_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    /// A failure of a system call on `path`, carrying the system's own description.
    [[noreturn]] static void throwSystem(const QString& path, int errorNumber);

private:
    QString message_;
    QByteArray utf8_;
    FailureReason reason_;
};

/// The user-facing text of any exception, as the caller shows it.
QString describe(const std::exception& error);
/// The reason of a SwitcherFailure; none for any other exception.
FailureReason reasonOf(const std::exception& error);

}  // namespace vantor
