#pragma once

#include "cli/terminal_io.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"

namespace vantor::cli {

/// What a guarded operation reports before its result (the recovery of an interrupted change)
/// goes to standard output at once, ahead of the command's own result.
inline void printNotice(const QString& line) {
    printOut(line + u'\n');
}

/// The engine over the user's home, with the skill that ships beside this program.
inline SwitcherCore engine() {
    return SwitcherCore(SwitcherCore::defaultHome(), platform::shippedSkillFolder(), {}, {},
                        printNotice);
}

}  // namespace vantor::cli
