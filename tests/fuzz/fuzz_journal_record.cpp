// A change journal's head or record in ~/.vantor/change-journal, which anybody with the user's
// rights can plant.
#include "engine/guard/journal_record.h"
#include "engine/store/home_layout.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor;
    const QByteArray bytes = fuzz::bytes(data, size);
    // What was accepted names only paths that guarded operations write, and survives its own
    // encoding.
    if (const auto entry = journal::parseEntry(bytes)) {
        const bool allowed = entry->kind == journal::Entry::Kind::tree
                                 ? HomeLayout::skillFolder(entry->path)
                                 : HomeLayout::guardedFolder(entry->path);
        if (!allowed || entry->path.split(u'/').contains(QStringLiteral("..")) ||
            journal::parseEntry(journal::encodeEntry(*entry)) != entry) {
            __builtin_trap();
        }
    }
    if (const auto head = journal::parseHead(bytes)) {
        if (journal::parseHead(journal::encodeHead(*head)) != head) {
            __builtin_trap();
        }
    }
    return 0;
}
