#pragma once

#include <QString>
#include <functional>

namespace vantor::cli {

/// Runs one engine call that needs Codex closed. Codex is looked for right before the call, like
/// the window does, so the answer is fresh; a refusal because Codex runs gets the line that
/// names the background daemon when that is all that runs.
QString withCodexClosed(const std::function<QString(bool codexClosed)>& call);

}  // namespace vantor::cli
