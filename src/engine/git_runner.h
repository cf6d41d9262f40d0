#pragma once

#include <QString>
#include <chrono>

namespace vantor {

/// How `SwitcherCore::git` runs git. The defaults are the only values the programs use.
struct GitSettings {
    /// The fixed program; never searched through PATH.
    QString program = QStringLiteral("/usr/bin/git");
    /// How long one run may take before it is asked to end.
    std::chrono::milliseconds limit{std::chrono::seconds(60)};
    /// How long a run that was asked to end may take before it is killed.
    std::chrono::milliseconds grace{std::chrono::seconds(5)};
};

/// The settings in force.
GitSettings gitSettings();

/// Replaces the settings for the rest of the process. For tests only, which point the program
/// at a recorder or a wrapper and shorten the limit.
void setGitSettingsForTesting(const GitSettings& settings);

}  // namespace vantor
