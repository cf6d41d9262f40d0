/*
 * Builds the application's one error type and reads the text and the reason back out of any
 * exception.
 */
#include "base/switcher_failure.h"

#include <cstring>

namespace vantor {

// `utf8_` is encoded from `message_`, not from the moved-from parameter, so `message_` must stay
// declared first; what() points into `utf8_` and is valid only while the exception lives.
SwitcherFailure::SwitcherFailure(QString message, FailureReason reason)
    : message_(std::move(message)), utf8_(message_.toUtf8()), reason_(reason) {}

void SwitcherFailure::throwSystem(const QString& path, int errorNumber) {
    throw SwitcherFailure(path + QStringLiteral(": ") +
                          QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString describe(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const SwitcherFailure*>(&error)) {
        return failure->message();
    }
    return QString::fromUtf8(error.what());
}

FailureReason reasonOf(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const SwitcherFailure*>(&error)) {
        return failure->reason();
    }
    return FailureReason::none;
}

}  // namespace vantor
