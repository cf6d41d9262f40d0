// A backup folder's SHA256.json as the backup manager decodes it (checking the files against it
// is hashing, not parsing, and would slow the fuzzer a hundredfold).
#include "base/json_codec.h"
#include "fuzz/fuzz_input.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    try {
        const QString source = QStringLiteral("SHA256.json");
        json::stringMap(json::parseObject(fuzz::bytes(data, size), source), source);
    } catch (const std::exception&) {
    }
    return 0;
}
