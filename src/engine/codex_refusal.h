#pragma once

#include "engine/store/engine_texts.h"

#include <QString>

namespace vantor {

/// Whether `message` is one of the engine's refusals because Codex runs (given
/// `codexClosed` false): front ends add what they know about the running Codex after it.
inline bool isCodexRefusal(const QString& message) {
    return message == texts::codexRunningForSwitch || message == texts::codexRunningForPrepare ||
           message == texts::codexRunningForSave || message == texts::codexRunningForTarnKey;
}

}  // namespace vantor
