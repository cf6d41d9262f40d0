// A backup folder's SHA256.json, checked against the folder's files.
#include "backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "fuzz/fuzz_input.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    static const bool prepared = [] {
        fuzz::putFile(QStringLiteral("home/.vantor/backups/b/live/auth.json"),
                      QByteArrayLiteral("{}"));
        fuzz::putFile(QStringLiteral("home/.vantor/backups/b/profiles/tarn/config.toml"),
                      QByteArrayLiteral("x"));
        return true;
    }();
    (void)prepared;
    const QString manifest = fuzz::putFile(QStringLiteral("home/.vantor/backups/b/SHA256.json"),
                                           fuzz::bytes(data, size));
    try {
        const SwitcherCore core(fuzz::scratch() + QStringLiteral("/home"));
        BackupManager(core).verifiedManifest(manifest.chopped(12));
    } catch (const std::exception&) {
    }
    return 0;
}
