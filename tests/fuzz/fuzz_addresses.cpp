// The address rules: HTTPS node addresses, the service addresses and GitHub sources.
#include "engine/skills/skill_types.h"
#include "engine/switcher_core.h"
#include "fuzz/fuzz_input.h"
#include "service/tarn_service_settings.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    const QStringList texts = fuzz::pieces(data, size);
    // value() gives an empty string for a missing piece, so an input with fewer than three NUL
    // bytes still runs every check.
    const QString address = texts.value(0);
    SwitcherCore::validHTTPS(address);
    TarnServiceSettings::validURL(address);
    SwitcherCore::toml(address);
    // Only the source check may refuse by throwing; an exception from the calls above would end
    // the run.
    try {
        Skills::checkGitHubSource(
            SkillSource{QStringLiteral("github"), address, texts.value(1), texts.value(2)});
    } catch (const std::exception&) {
    }
    return 0;
}
