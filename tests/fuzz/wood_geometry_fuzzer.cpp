// libFuzzer target for the wood-block geometry: whatever counts, pitch, shape
// list and window a level record and the device bring, laying a level either
// refuses it and leaves every table as it was, or writes a pitch that is the
// record's and points that are numbers.
//
// Input: the data level (one byte, 0 and 251..255 out of range), a byte of
// flags (which counts come from the level's own row, so the lay gets past its
// checks), the pitch and the four counts (4 bytes each, used where their flag
// is clear), the window's two sides (4 bytes each, floats), then one byte per
// block shape (or as many as the bytes left, when the length flag is clear).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "shell/Globals.h"
#include "woodblock/FPLevelsQEV.h"
#include "woodblock/LevelGeometry.h"
#include "woodblock/LevelGeometryTable.h"
#include "woodblock/WoodBlockTables.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    template <typename T>
    T take() {
        T v{};
        const size_t n = size < sizeof v ? size : sizeof v;
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

bool finite(const eng::Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    Reader in{data, size};
    const int level = in.take<uint8_t>();
    const uint8_t flags = in.take<uint8_t>();
    LevelRecordCounts counts;
    counts.boxDiff = in.take<int32_t>();
    counts.totalSquare = in.take<int32_t>();
    counts.totalBox = in.take<int32_t>();
    counts.totalMachine = in.take<int32_t>();
    counts.totalBorder = in.take<int32_t>();
    float width = in.take<float>(), height = in.take<float>();
    if (flags & 0x40) {
        // A real device frame most of the time: the points then have a size to fit.
        width = 768;
        height = 1024;
    }
    const woodblock::LevelGeometry* row =
        level >= 1 && level <= woodblock::Level_Geometry_Row_Count ? woodblock::findLevelGeometry(level) : nullptr;
    if (row) {
        if (flags & 0x01) counts.totalSquare = row->cellCount();
        if (flags & 0x02) counts.totalBox = static_cast<int>(row->blocks.size());
        if (flags & 0x04) counts.totalMachine = static_cast<int>(row->gates.size());
        if (flags & 0x08) counts.totalBorder = static_cast<int>(row->borders.size());
        if (flags & 0x10) counts.boxDiff = 40 + counts.boxDiff % 80;  // a pitch of the sizes levels use
    }
    std::vector<int> shapes;
    const size_t wanted = row && (flags & 0x20) ? row->blocks.size() : in.size;
    for (size_t i = 0; i < wanted; ++i) shapes.push_back(in.size ? static_cast<int>(in.take<uint8_t>()) - 1 : 0);

    const int pitchBefore = Box_Diff;
    const int hurdlesBefore = Count_Hardle;
    const size_t hurdleImagesBefore = Hardle_Image.size();
    const std::vector<eng::Vec2> pointDiffBefore = Point_Diff;
    const LevelGeometryError error = FPLevelsQEV::Lay_Level(level, counts, shapes, eng::Size(width, height));
    if (error != LevelGeometryError::None) {
        // All or nothing: a refused level touches no table.
        if (Box_Diff != pitchBefore || Count_Hardle != hurdlesBefore || Hardle_Image.size() != hurdleImagesBefore ||
            Point_Diff.size() != pointDiffBefore.size())
            std::abort();
    } else {
        if (!row || Box_Diff != counts.boxDiff || Box_Diff <= 0) std::abort();
        if (std::isfinite(width) && std::isfinite(height) && std::fabs(width) < 1e6f && std::fabs(height) < 1e6f) {
            for (int n = 1; n <= row->cellCount(); ++n)
                if (!finite(Square_Point[n])) std::abort();
            for (size_t j = 1; j <= row->blocks.size(); ++j)
                if (!finite(Box_Point[j])) std::abort();
        }
    }
    eng::clearLogLines();
    return 0;
}
