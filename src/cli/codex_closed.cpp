/*
 * Passes an engine call the run state of Codex as a yes or no, and rewords a refusal using that
 * same reading while keeping its reason.
 */
#include "cli/codex_closed.h"

#include "base/switcher_failure.h"
#include "platform/running_applications.h"

namespace vantor::cli {

QString withCodexClosed(const std::function<QString(bool codexClosed)>& call) {
    const platform::CodexState state = platform::ProcRunningApplications().codexState();
    try {
        // Any state other than `closed` is passed on as false.
        return call(state == platform::CodexState::closed);
    } catch (const SwitcherFailure& failure) {
        throw SwitcherFailure(
            platform::explainCodexRefusal(failure.message(),
                                          failure.reason() == FailureReason::codexRunning, state),
            failure.reason());
    }
}

}  // namespace vantor::cli
