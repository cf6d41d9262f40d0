#pragma once

#include <sys/types.h>
#include <unistd.h>
#include <QString>

namespace vantor::platform {

/// What the platform knows about the applications that the user runs.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;

    /// Whether the Codex application (any of its programs) runs for the current user. Throws
    /// std::system_error when the process list itself cannot be read.
    virtual bool isCodexRunning() const = 0;
};

/// The Linux answer, read from a /proc tree. Codex runs when a process of the user is the
/// native program named "codex", Node.js running Codex's launcher script, or a process in a
/// systemd unit made for the desktop entry com.openai.codex.
class ProcRunningApplications final : public RunningApplications {
public:
    /// `procRoot` and `uid` exist for tests; the defaults are the system's /proc and the real
    /// user id of this process.
    explicit ProcRunningApplications(QString procRoot = QStringLiteral("/proc"),
                                     uid_t uid = ::getuid());

    bool isCodexRunning() const override;

private:
    bool isCodexProcess(const QString& folder) const;

    QString procRoot_;
    uid_t uid_;
};

}  // namespace vantor::platform
