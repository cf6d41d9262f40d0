#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace TarnAPI {

/// The program's one error type; `message` is the whole description printed after "Error: ".
class TarnError : public std::exception {
public:
    explicit TarnError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    /// A failed system call on `path`, with the system's own description.
    [[noreturn]] static void throwSystem(const QString& path, int errorNumber);

private:
    QString message_;
    QByteArray utf8_;
};

}  // namespace TarnAPI
