// The image API's answer.
#include "fuzz/fuzz_input.h"
#include "helper/image_result.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TarnAPI::ImageResult result = TarnAPI::imageResult(vantor::fuzz::bytes(data, size));
        // An answer may be refused by throwing, but one accepted as a URL must use https; any
        // other scheme stops the fuzzer.
        if (result.kind == TarnAPI::ImageResult::Kind::url &&
            result.url.scheme() != QStringLiteral("https")) {
            __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
