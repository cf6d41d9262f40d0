// One line of a Codex session log, as the history index reads it: the look at its start, then
// the parse of a line of a kind it needs.
#include "engine/history/rollout_line.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantor::history;
    // The index hands the parser its lines in buffers with readable bytes behind their end.
    std::vector<char> line(data, data + size);
    line.resize(size + linePadding(), ' ');
    const LineHead head = scanHead(std::string_view(line.data(), std::min<size_t>(size, 512)));
    if (head.needed && size <= kLongestLine) {
        parseLine(line.data(), size);
    }
    return 0;
}
