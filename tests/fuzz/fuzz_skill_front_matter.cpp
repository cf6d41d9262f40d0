// The front matter of a candidate skill's SKILL.md.
#include "engine/switcher_core.h"
#include "fuzz/fuzz_input.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    const QString file = fuzz::putFile(QStringLiteral("skill/SKILL.md"), fuzz::bytes(data, size));
    try {
        const QString name = SwitcherCore::validateSkill(file.chopped(9));
        // An accepted name always obeys the name rule.
        if (!SwitcherCore::safeName(name)) {
            __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
