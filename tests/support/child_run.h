#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace vantor::test {

/// What an action run in a child process came to.
struct ChildOutcome {
    bool failed = false;  ///< it threw
    QString text;         ///< its result, or the failure's message
};

/// Runs `action` in a forked child process and waits at most `limit` for it;
/// nothing when it did not end in time (the child is then killed). For
/// operations that might block for ever.
std::optional<ChildOutcome> runInChild(const std::function<QString()>& action,
                                       std::chrono::milliseconds limit);

}  // namespace vantor::test
