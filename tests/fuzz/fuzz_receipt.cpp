// A skill receipt in ~/.vantor/skill-receipts.
#include "base/json_codec.h"
#include "engine/skills/skill_types.h"
#include "fuzz/fuzz_input.h"

#include <exception>

// Decodes a skill receipt from arbitrary bytes, encodes it again and traps when the second
// decoding differs in name, hashes or source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    try {
        const SkillReceipt receipt = SkillReceipt::fromJson(
            json::parseObject(fuzz::bytes(data, size), QStringLiteral("r.json")),
            QStringLiteral("r.json"));
        // What was accepted survives its own encoding.
        const SkillReceipt again =
            SkillReceipt::fromJson(receipt.toJson(), QStringLiteral("r.json"));
        if (again.name != receipt.name || again.hashes != receipt.hashes ||
            !(again.source == receipt.source)) {
            // A trap is not an exception, so the catch below cannot swallow it and the fuzzer sees
            // a crash.
            __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
