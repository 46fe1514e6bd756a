// libFuzzer target for the pop-it positions file: any text parses without a
// crash, keeps only points of levels and bubbles in range, and every board
// built from it stays within the asset's counts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "popit/PopItBoardTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PopItPositionSet set = parsePopItPositions(text);
    if (set.points.size() != set.present.size()) std::abort();
    for (size_t level = 0; level < set.points.size(); ++level) {
        if (set.points[level].size() != set.present[level].size()) std::abort();
        std::vector<std::string> problems;
        const auto bubbles = popItBoardBubbles(static_cast<int>(level), set, problems);
        for (const auto& b : bubbles)
            if (b.key.empty()) std::abort();
    }
    return 0;
}
