#pragma once

#include <QString>
#include <functional>

namespace vantor::test {

/// The message of the SwitcherFailure that `operation` throws, or an empty text when it succeeds.
QString failureOf(const std::function<void()>& operation);

}  // namespace vantor::test
