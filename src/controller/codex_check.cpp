#include "base/switcher_failure.h"
#include "controller/switcher_service.h"

namespace vantor {

platform::CodexState SwitcherService::codexState() const {
    if (!platform_.running) {
        return platform::CodexState::closed;
    }
    try {
        return platform_.running->codexState();
    } catch (const std::exception&) {
        // When the process list cannot be read, assume Codex may be running: a switch is
        // then refused rather than done under a running Codex.
        return platform::CodexState::running;
    }
}

bool SwitcherService::codexClosed() const {
    return codexState() == platform::CodexState::closed;
}

void SwitcherService::actionWithCodexClosed(CodexWork call, Done done) {
    const platform::CodexState state = codexState();
    action(
        [call = std::move(call), state](const Notice& notice) -> QString {
            try {
                return call(state == platform::CodexState::closed, notice);
            } catch (const SwitcherFailure& failure) {
                throw SwitcherFailure(
                    platform::explainCodexRefusal(
                        failure.message(), failure.reason() == FailureReason::codexRunning, state),
                    failure.reason());
            }
        },
        std::move(done));
}

}  // namespace vantor
