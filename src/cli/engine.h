#pragma once

#include "engine/switcher_core.h"

namespace vantor::cli {

/// The engine over the user's home, with the skill that ships beside this program.
inline SwitcherCore engine() {
    return SwitcherCore(SwitcherCore::defaultHome(), shippedSkillBesideProgram());
}

}  // namespace vantor::cli
