/*
 * Sums up the user's processes as one Codex state and words the matching note for the user.
 * codexState() walks the process table and classifies each process until a session is found. The
 * other functions build on that state or turn it into text.
 */
#include "platform/codex_processes.h"
#include "platform/platform_texts.h"
#include "platform/running_applications.h"

namespace vantor::platform {

std::optional<QString> codexStateNote(CodexState state) {
    if (state == CodexState::daemonOnly) {
        return platform_texts::codexDaemonRunning;
    }
    return std::nullopt;
}

// The note is added on a line of its own, and only when Codex caused the refusal and just its
// daemon is left; otherwise the message comes back unchanged.
QString explainCodexRefusal(const QString& message, bool refusedForCodex, CodexState state) {
    const std::optional<QString> note = codexStateNote(state);
    return refusedForCodex && note ? message + u'\n' + *note : message;
}

ProcRunningApplications::ProcRunningApplications(QString procRoot, uid_t uid)
    : table_(std::move(procRoot), uid) {}

// A daemon on its own counts as running too.
bool ProcRunningApplications::isCodexRunning() const {
    return codexState() != CodexState::closed;
}

CodexState ProcRunningApplications::codexState() const {
    bool daemon = false;
    const bool session = table_.findAny([&daemon](const UserProcess& process) {
        switch (codexProcessKind(process)) {
            case CodexProcessKind::session:
                return true;
            // A daemon is only noted and the walk goes on, since a session found later outranks
            // it.
            case CodexProcessKind::daemon:
                daemon = true;
                return false;
            case CodexProcessKind::supervisor:
            case CodexProcessKind::other:
                return false;
        }
        return false;
    });
    if (session) {
        return CodexState::running;
    }
    return daemon ? CodexState::daemonOnly : CodexState::closed;
}

}  // namespace vantor::platform
