// tarn-api's command line: its option parser and the request fields made from the options.
#include "fuzz/fuzz_input.h"
#include "helper/options.h"
#include "helper/payload.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TarnAPI::Options options = TarnAPI::options(vantor::fuzz::pieces(data, size));
        TarnAPI::payload(options);
    } catch (const std::exception&) {
    }
    return 0;
}
