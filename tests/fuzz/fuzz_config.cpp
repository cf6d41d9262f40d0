// Codex's config.toml as Vantor reads it, and the rewrite for the Personal login.
#include "base/switcher_failure.h"
#include "engine/switcher_core.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    for (const char* key : {"model_provider", "model", "preferred_auth_method", "base_url"}) {
        SwitcherCore::configString(text, QString::fromLatin1(key), QString());
        SwitcherCore::configString(text, QString::fromLatin1(key),
                                   QStringLiteral("[model_providers.tarn]"));
    }
    QString rewritten;
    try {
        rewritten = SwitcherCore::personalLoginConfig(text);
    } catch (const SwitcherFailure&) {
        return 0;  // refused with a message (a multi-line string, another forced login method)
    }
    // The rewrite is stable: rewriting its own result changes nothing more.
    if (SwitcherCore::personalLoginConfig(rewritten) != rewritten) {
        __builtin_trap();
    }
    return 0;
}
