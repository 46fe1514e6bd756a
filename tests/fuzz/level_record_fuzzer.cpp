// libFuzzer target for the wood-block level-record reader: whatever the level
// file holds, a record is either refused with its problem named or read into
// lists that fit the play scene's tables and agree with the record's counts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/io/PropertyList.h"
#include "woodblock/LevelRecordReader.h"

namespace {

bool fits(const std::vector<int>& v, size_t limit) { return v.size() <= limit; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    eng::PlistStatus st;
    const eng::Value root = eng::readPropertyList(reinterpret_cast<const char*>(data), size, "fuzz", &st, true);
    if (!st.ok || root.getKind() != eng::Value::Kind::Map) return 0;
    const woodblock::RecordLimits limits;
    for (const auto& kv : root.asValueMap()) {
        int level = 0;
        if (std::sscanf(kv.first.c_str(), "Main_Level_%d", &level) != 1) continue;
        woodblock::LevelFileRecord r;
        const std::string error = woodblock::readLevelRecord(root.asValueMap(), level, r, limits);
        if (!error.empty()) continue;
        if (r.totalBox < 0 || r.totalBox > limits.blocks || r.boxShape.size() != static_cast<size_t>(r.totalBox) ||
            r.boxColor.size() != static_cast<size_t>(r.totalBox))
            std::abort();
        if (r.totalSquare < 0 || r.totalSquare > limits.cells || r.totalMachine < 0 || r.totalMachine > limits.gates)
            std::abort();
        for (const auto& cells : r.machineCells)
            if (!fits(cells, static_cast<size_t>(limits.gateCells))) std::abort();
        for (const auto& values : r.boxConnected)
            if (!fits(values, static_cast<size_t>(limits.blockData))) std::abort();
        for (const auto* list : {&r.keyBlocks, &r.chainBlocks, &r.upDownBlocks, &r.iceBlocks, &r.bombBlocks})
            for (int b : *list)
                if (b < 1 || b > r.totalBox) std::abort();
    }
    eng::clearLogLines();
    return 0;
}
