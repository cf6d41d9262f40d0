// The config.toml composed for a switch from the live file and a node's file (the input cut at
// its first NUL byte).
#include "engine/nodes/config_composition.h"
#include "engine/nodes/config_document.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor::config;
    const QByteArray input = vantor::fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\0');
    const QByteArray live = cut < 0 ? input : input.first(cut);
    const std::optional<QByteArray> node =
        cut < 0 ? std::nullopt : std::optional<QByteArray>(input.sliced(cut + 1));
    const Composition result = compose(live, node);
    if (result.outcome != Composition::Outcome::composed) {
        // Anything but a composition is the node's file as it is.
        if (result.text != node || !result.kept.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    // A composed text always reads as TOML.
    QByteArrayView text = *result.text;
    if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.sliced(3);
    }
    if (!ConfigDocument::parse(text)) {
        __builtin_trap();
    }
    return 0;
}
