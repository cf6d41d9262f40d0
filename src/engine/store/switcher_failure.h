#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantor {

/// The one error type of the application. `message` is the complete text shown to the
/// user, either worded by Vantor or the platform's own error description.
class SwitcherFailure : public std::exception {
public:
    explicit SwitcherFailure(QString message);

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    /// A failure of a system call on `path`, carrying the system's own description.
    [[noreturn]] static void throwSystem(const QString& path, int errorNumber);

private:
    QString message_;
    QByteArray utf8_;
};

/// The user-facing text of any exception, as the caller shows it.
QString describe(const std::exception& error);

}  // namespace vantor
