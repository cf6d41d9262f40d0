#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace vantor {

/// How git is run. The defaults are the only values the programs use; tests point the program
/// at a recorder or a wrapper and shorten the limit.
struct GitSettings {
    /// The fixed program; never searched through PATH.
    QString program = QStringLiteral("/usr/bin/git");
    /// How long one run may take before it is asked to end.
    std::chrono::milliseconds limit{std::chrono::seconds(60)};
    /// How long a run that was asked to end may take before it is killed.
    std::chrono::milliseconds grace{std::chrono::seconds(5)};
};

/// Runs git in a fixed environment with a time limit.
class GitRunner {
public:
    explicit GitRunner(GitSettings settings = {}) : settings_(std::move(settings)) {}

    /// Runs git with `arguments`; returns its trimmed output, or fails with the download
    /// message when git does not end with status 0.
    QString run(const QStringList& arguments) const;

    const GitSettings& settings() const { return settings_; }

private:
    GitSettings settings_;
};

}  // namespace vantor
