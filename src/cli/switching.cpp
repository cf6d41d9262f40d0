#include "cli/switching.h"

#include "cli/cli_texts.h"
#include "cli/codex_closed.h"
#include "cli/engine.h"
#include "cli/options.h"
#include "cli/terminal_io.h"

namespace vantor::cli {

QString confirmedSwitch(const CommandLine& line, const NodeId& id) {
    // What of the user's own Codex settings stays is told before the question, and also with
    // --yes: it is the answer to "what will this switch overwrite?".
    const SwitcherCore core = engine();
    const QString kept = Nodes::keptSettingsLine(core.nodeParts().keptSettings(id));
    if (!kept.isEmpty()) {
        printErr(kept + u'\n');
    }
    confirmOrRefuse(texts::switchQuestion, line.has(options::yes));
    return withCodexClosed([&](bool closed) { return engine().switchNode(id, closed); });
}

}  // namespace vantor::cli
