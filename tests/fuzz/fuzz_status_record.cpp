// A backup's status record in ~/.vantor/backup-status.
#include "base/json_codec.h"
#include "engine/backups/backup_types.h"
#include "fuzz/fuzz_input.h"

#include <exception>

// Decodes a backup record from arbitrary bytes parsed as a JSON object; refusal by std::exception
// is normal, and a crash is the finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    try {
        BackupRecord::fromJson(json::parseObject(fuzz::bytes(data, size), QStringLiteral("s.json")),
                               QStringLiteral("s.json"));
    } catch (const std::exception&) {
    }
    return 0;
}
