#pragma once

#include "platform/process_table.h"

namespace vantor::platform {

/// What one process of the user is to the running-Codex check.
enum class CodexProcessKind {
    other,       ///< no Codex program
    session,     ///< Codex working for the user: the interactive CLI, a one-shot command, the app
    daemon,      ///< the background app-server that Codex's CLI leaves running
    supervisor,  ///< the daemon's pid-update loop, which reads no login or setting
};

/// Classifies one process by its program and its argument vector.
CodexProcessKind codexProcessKind(const UserProcess& process);

}  // namespace vantor::platform
