// A node folder's node.json.
#include "base/json_codec.h"
#include "engine/nodes/node.h"
#include "fuzz/fuzz_input.h"

#include <exception>

// Decodes a Node from arbitrary bytes parsed as a JSON object; a std::exception counts as a normal
// refusal, so only crashes are findings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    try {
        Node::fromJson(json::parseObject(fuzz::bytes(data, size), QStringLiteral("node.json")),
                       QStringLiteral("node.json"));
    } catch (const std::exception&) {
    }
    return 0;
}
