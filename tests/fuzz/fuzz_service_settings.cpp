// ~/.vantor/service-settings.json.
#include "fuzz/fuzz_input.h"
#include "service/tarn_service_settings.h"

#include <exception>

// Stores arbitrary bytes as a settings file, loads it and traps when the resulting usageWebsite
// fails validURL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    // The file has to sit in .vantor below the settings folder, because that folder is what load
    // receives.
    fuzz::putFile(QStringLiteral("settings/.vantor/service-settings.json"),
                  fuzz::bytes(data, size));
    try {
        const TarnServiceSettings settings =
            TarnServiceSettings::load(fuzz::scratch() + QStringLiteral("/settings"));
        // Whatever the file holds, only addresses that pass the rule come out.
        if (!TarnServiceSettings::validURL(settings.usageWebsite)) {
            __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
