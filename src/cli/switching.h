#pragma once

#include "cli/command_line.h"
#include "engine/store/node_id.h"

#include <QString>

namespace vantor::cli {

/// A switch to node `id` as `vantorctl switch` makes it: the line on what of the user's own
/// settings stays, the question (answered by --yes), Codex looked for right before the switch.
/// Returns the switch's result.
QString confirmedSwitch(const CommandLine& line, const NodeId& id);

}  // namespace vantor::cli
