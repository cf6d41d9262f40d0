#pragma once

#include <QString>
#include <optional>

namespace vantor {

/// What the shipped helper's key check found.
enum class KeyState {
    ready,      ///< exit status 0 and the helper's ready line
    notPassed,  ///< anything else
};

/// The outcome of the shipped helper's key check.
struct HelperCheck {
    bool passed = false;  ///< exit status 0
    QString output;       ///< standard output and error as one text
    KeyState key = KeyState::notPassed;
};

/// The helper inside a shipped skill folder.
QString helperProgram(const QString& skillFolder);

/// Runs `<skillFolder>/scripts/tarn-api check` with this process's environment, standard input
/// from the null device and both output streams in one pipe, read to its end before waiting.
/// Fails with the helper-missing message without a skill folder, or with the system's text when
/// the program cannot be started.
HelperCheck runKeyCheck(const std::optional<QString>& skillFolder);

}  // namespace vantor
