#pragma once

#include "platform/process_table.h"

#include <QString>
#include <optional>

namespace vantor::platform {

/// Which of Codex's programs run for the user.
enum class CodexState {
    closed,      ///< none that reads or rewrites Codex's login or settings
    running,     ///< Codex itself (the CLI, a one-shot command or the app)
    daemonOnly,  ///< only the background app-server daemon that Codex's CLI left running
};

/// What the platform knows about the applications that the user runs.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;

    /// Whether the Codex application (any of its programs) runs for the current user. Throws
    /// std::system_error when the process list itself cannot be read.
    virtual bool isCodexRunning() const = 0;

    /// Which kind of Codex program runs; by default only "running" or "closed". Throws like
    /// isCodexRunning().
    virtual CodexState codexState() const {
        return isCodexRunning() ? CodexState::running : CodexState::closed;
    }
};

/// The line that tells the user what keeps Codex "running" and how to end it, for a refusal
/// because Codex runs; absent when the state needs no explanation beyond the refusal itself.
std::optional<QString> codexStateNote(CodexState state);

/// The one way a refusal is explained: `message` followed by the line of codexStateNote() when
/// the operation was refused because Codex runs (`refusedForCodex`, the failure's own reason)
/// and `state`, found right before it, needs that line; otherwise `message` as it is.
QString explainCodexRefusal(const QString& message, bool refusedForCodex, CodexState state);

/// The Linux answer, read from the user's processes in a /proc tree (see codexProcessKind()):
/// a Codex session of any kind counts as running; the app-server daemon alone gives
/// daemonOnly; the daemon's supervisor loop alone counts for nothing.
class ProcRunningApplications final : public RunningApplications {
public:
    /// `procRoot` and `uid` exist for tests; the defaults are the system's /proc and the real
    /// user id of this process.
    explicit ProcRunningApplications(QString procRoot = QStringLiteral("/proc"),
                                     uid_t uid = ::getuid());

    bool isCodexRunning() const override;
    CodexState codexState() const override;

private:
    ProcessTable table_;
};

}  // namespace vantor::platform
