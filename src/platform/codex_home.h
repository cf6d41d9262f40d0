#pragma once

#include <QString>
#include <optional>

namespace vantor::platform {

/// The warning for users whose Codex reads another folder than the one Vantor manages: Codex
/// takes its folder from the environment variable CODEX_HOME when it is set. Absent when
/// CODEX_HOME is unset or empty, or names `home`/.codex itself (also through a link).
/// `codexHome` is CODEX_HOME's value; a relative one is taken from the working folder, as
/// Codex would.
std::optional<QString> codexHomeWarning(const QString& home, const QString& codexHome);

/// The same for this process's own CODEX_HOME.
std::optional<QString> codexHomeWarning(const QString& home);

}  // namespace vantor::platform
