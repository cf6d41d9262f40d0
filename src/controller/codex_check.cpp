#include "controller/switcher_service.h"
#include "engine/codex_refusal.h"
#include "engine/store/switcher_failure.h"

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

void SwitcherService::actionWithCodexClosed(std::function<QString(bool)> call, Done done) {
    const platform::CodexState state = codexState();
    action(
        [call = std::move(call), state]() -> QString {
            try {
                return call(state == platform::CodexState::closed);
            } catch (const SwitcherFailure& failure) {
                const auto note = platform::codexStateNote(state);
                if (note && isCodexRefusal(failure.message())) {
                    throw SwitcherFailure(failure.message() + u'\n' + *note);
                }
                throw;
            }
        },
        std::move(done));
}

}  // namespace vantor
