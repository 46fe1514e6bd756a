/*
 * Turns a level number into the points of its board, written to shared tables that are filled from
 * index 1. init reads the level's record, then Lay_Level compares it with the geometry row and
 * lays the points. Lay_Level makes its checks before its first write, so a level it refuses leaves
 * the tables as they were. Cell centres come first, because gates, borders, hurdles and blocks are
 * placed relative to them.
 */
#include "woodblock/FPLevelsQEV.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/Globals.h"
#include "woodblock/LevelGeometry.h"
#include "woodblock/LevelRecordReader.h"
#include "woodblock/WoodBlockTables.h"

using woodblock::HurdleRef;
using woodblock::LevelGeometry;
using woodblock::Side;
using woodblock::SideRef;

namespace {

// Also the limit for the shape entries that Lay_Level accepts, so it has to agree with the rows of
// the table below.
constexpr int Block_Shape_Count = 22;

/// Point_Diff in half pitches: entry s is the vector from a block of shape
/// s + 1 to the centre of its anchor cell (the top-right cell of its box).
constexpr int Point_Diff_Halves[Block_Shape_Count][2] = {
    {0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2},
    {1, 2}, {2, 2}, {0, 3}, {2, 1}, {2, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 1}, {2, 1},
};

// Offsets from a cell centre, in pitches.
constexpr double Side_Offset = 0.77;
// The lower corners sit closer to their row than the upper ones do, 0.65 of a pitch against 0.77.
constexpr double Bottom_Corner_Offset = -0.65;
constexpr double Half = 0.5;

constexpr const char* Level_File = "Grid_Level_Data.plist";

#define LOG_ERROR(...) eng::logPriority(eng::kLogError, "ombrel", __VA_ARGS__)

/// Lays points with one level's base, pitch and axis factors, by the rounding
/// rules the game's layout has always had: a cell x is one fused
/// multiply-subtract; a cell y subtracts in double from the single-precision
/// sy * Y0; an offset is one fused multiply-add in double from the stored
/// coordinate.
class PointLayout {
public:
    // Keeps a reference to the geometry, which must outlive the layout. side and hurdle also read
    // Square_Point, so the cell centres have to be stored before either is called.
    PointLayout(const LevelGeometry& g, int pitch, float sx, float sy) : g_(g), d_(pitch), sx_(sx), sy_(sy) {}

    // Columns count from the right, so x falls as the column rises: base 600, pitch 50 and scale 1
    // put column 2 at 500.
    float columnX(int column) const {
        return std::fmaf(sx_, static_cast<float>(g_.baseX), -static_cast<float>(column * d_));
    }
    float rowY(int row) const {
        // The product is rounded to float on its own line before the subtraction; merging the two
        // steps could change the last bit of the result.
        const float top = sy_ * static_cast<float>(g_.baseY);
        return static_cast<float>(static_cast<double>(top) - static_cast<double>(row * d_));
    }
    float offset(float coordinate, double pitches) const {
        return static_cast<float>(std::fma(pitches, static_cast<double>(d_), static_cast<double>(coordinate)));
    }

    // A piece spans one cell, or two when second is not 0. The middle of a pair lies half a pitch
    // left of or below the first cell, so the first must be the right or upper one. With the first
    // cell at (500, 300) and pitch 100, a top piece sits at (500, 377) alone and at (450, 377) as
    // a pair.
    eng::Vec2 side(const SideRef& ref) const {
        const eng::Vec2 c = Square_Point[ref.first];
        const bool pair = ref.second != 0;
        switch (ref.side) {
            case Side::Top: return {pair ? offset(c.x, -Half) : c.x, offset(c.y, Side_Offset)};
            case Side::Bottom: return {pair ? offset(c.x, -Half) : c.x, offset(c.y, -Side_Offset)};
            case Side::Right: return {offset(c.x, Side_Offset), pair ? offset(c.y, -Half) : c.y};
            case Side::Left: return {offset(c.x, -Side_Offset), pair ? offset(c.y, -Half) : c.y};
        }
        return c;
    }

    // The first cell must be the top-right one of the hurdle. Four cells centre half a pitch left
    // and down of it; two cells shift left if they share a row, otherwise down. Any other number
    // stays on the first cell, so the list may not be empty.
    eng::Vec2 hurdle(const HurdleRef& h) const {
        const eng::Vec2 c = Square_Point[h.cells[0]];
        if (h.cells.size() == 4) return {offset(c.x, -Half), offset(c.y, -Half)};
        if (h.cells.size() == 2) {
            // Cell numbers start at 1 while the vector starts at 0, hence the - 1.
            const bool sideBySide = g_.cells[h.cells[1] - 1].row == g_.cells[h.cells[0] - 1].row;
            return sideBySide ? eng::Vec2(offset(c.x, -Half), c.y) : eng::Vec2(c.x, offset(c.y, -Half));
        }
        return c;
    }

private:
    const LevelGeometry& g_;
    int d_;
    float sx_;
    float sy_;
};

// Turns the half-pitch table into distances for the current pitch: 45 gives 0, 22.5, 45 or 67.5. A
// block's centre is its anchor cell minus this vector, so shape 2 at pitch 50 with its anchor at x
// 500 is centred at 475. Clearing first keeps one entry per shape when levels change.
void rebuildPointDiff(int pitch) {
    const float d = static_cast<float>(pitch);
    auto component = [&](int halves) {
        switch (halves) {
            case 1: return d / 2.0f;
            case 2: return d;
            case 3: return static_cast<float>(1.5 * static_cast<double>(pitch));
            default: return 0.0f;
        }
    };
    Point_Diff.clear();
    for (const auto& h : Point_Diff_Halves) Point_Diff.emplace_back(component(h[0]), component(h[1]));
}

bool fitsTables(const LevelGeometry& g) {
    // Slot 0 stays unused, so n points need n + 1 places: a table of 500 takes at most 499.
    auto fits = [](size_t n, size_t capacity) { return n + 1 <= capacity; };
    return fits(g.cells.size(), 500) && fits(g.blocks.size(), 500) && fits(g.gates.size(), 500) &&
           fits(g.borders.size(), 100) && fits(g.hurdles.size(), 100) && fits(g.uncountedHurdles.size(), 100);
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new error has no text. A value
// outside the enumeration falls through to "unknown".
const char* levelGeometryErrorName(LevelGeometryError error) {
    switch (error) {
        case LevelGeometryError::None: return "none";
        case LevelGeometryError::LevelOutOfRange: return "data level out of range";
        case LevelGeometryError::LevelFileMissing: return "level file missing";
        case LevelGeometryError::RecordMissing: return "level record missing";
        case LevelGeometryError::KeyMissing: return "key missing in level record";
        case LevelGeometryError::BadPitch: return "cell pitch not positive";
        case LevelGeometryError::CountMismatch: return "record counts differ from the level's geometry";
        case LevelGeometryError::ShapeListMismatch: return "shape list does not match the level's blocks";
        case LevelGeometryError::ShapeOutOfRange: return "shape entry out of range";
        case LevelGeometryError::TableRowUnreadable: return "level geometry row unreadable";
    }
    return "unknown";
}

FPLevelsQEV::~FPLevelsQEV() = default;

// On failure the reason stays in error_ and is logged, and the caller gets false. The level number
// and the block shapes come from globals, which must be set before the call.
bool FPLevelsQEV::init() {
    const int level = QEV_Which_Level;
    const bool known = level >= 1 && level <= woodblock::Level_Geometry_Row_Count;
    LevelRecordCounts record;
    // The record is read even for a level without geometry, because the branch below still needs
    // its pitch. A missing file or record is therefore reported ahead of the range error.
    error_ = Read_Level_Record(level, record);
    if (error_ == LevelGeometryError::None && !known) {
        // A data level without geometry still takes its record's pitch and
        // starts with no hurdles, as every level does; its point slots are
        // left alone. It is refused all the same, so no scene is built on
        // the geometry of an earlier level.
        if (record.boxDiff > 0) {
            Box_Diff = record.boxDiff;
            rebuildPointDiff(Box_Diff);
            Hardle_Image.clear();
            Hardle_Image_Body.clear();
            Count_Hardle = 0;
        }
        error_ = LevelGeometryError::LevelOutOfRange;
    }
    if (error_ == LevelGeometryError::None)
        error_ = Lay_Level(level, record, Point_Diff_Grid_Data, eng::Director::getInstance()->getWinSize());
    if (error_ != LevelGeometryError::None) {
        LOG_ERROR("wood-block level %d not laid: %s", level, levelGeometryErrorName(error_));
        return false;
    }
    return true;
}

// Fills out at the very end, so on any error the caller's counts are untouched.
LevelGeometryError FPLevelsQEV::Read_Level_Record(int level, LevelRecordCounts& out) {
    std::string why;
    const eng::ValueMap* file = woodblock::levelFileRoot(Level_File, why);
    if (!file) return LevelGeometryError::LevelFileMissing;
    const eng::ValueMap& root = *file;

    // Level 12 is looked up as "Main_Level_12"; an entry of another kind than a map is treated as
    // missing.
    const auto found = root.find("Main_Level_" + std::to_string(level));
    if (found == root.end() || found->second.getKind() != eng::Value::Kind::Map)
        return LevelGeometryError::RecordMissing;
    const eng::ValueMap& record = found->second.asValueMap();

    bool complete = true;
    // A missing key returns 0 and clears complete but does not stop the reading, so one run logs
    // the whole list of missing keys before KeyMissing is returned.
    auto integer = [&](const char* key) {
        const auto it = record.find(key);
        if (it == record.end()) {
            LOG_ERROR("wood-block level %d record lacks \"%s\"", level, key);
            complete = false;
            return 0;
        }
        return it->second.asInt();
    };
    LevelRecordCounts r;
    r.boxDiff = integer("Box_Diff");
    r.totalSquare = integer("Total_Square");
    r.totalBox = integer("Total_Box");
    r.totalMachine = integer("Total_Machine");
    const auto borders = record.find("Border_Direction");
    if (borders == record.end() || borders->second.getKind() != eng::Value::Kind::Map) {
        LOG_ERROR("wood-block level %d record lacks the dictionary \"Border_Direction\"", level);
        complete = false;
    } else {
        // The record stores no border total; the number of entries in the dictionary stands for
        // it.
        r.totalBorder = static_cast<int>(borders->second.asValueMap().size());
    }
    if (!complete) return LevelGeometryError::KeyMissing;
    out = r;
    return LevelGeometryError::None;
}

// Checks range, table sizes, pitch, counts and shapes in that order, then writes. A new check
// belongs before the first write, or a refused level would leave half of its board in the tables.
LevelGeometryError FPLevelsQEV::Lay_Level(int level, const LevelRecordCounts& record, const std::vector<int>& shapes,
                                          eng::Size window) {
    if (level < 1 || level > woodblock::Level_Geometry_Row_Count) return LevelGeometryError::LevelOutOfRange;
    const LevelGeometry* g = woodblock::findLevelGeometry(level);
    if (!g || !fitsTables(*g)) return LevelGeometryError::TableRowUnreadable;
    // A pitch of 0 would put the cells on one spot and a negative one would mirror the board.
    if (record.boxDiff <= 0 || record.boxDiff > woodblock::Max_Cell_Pitch) return LevelGeometryError::BadPitch;
    const struct {
        const char* key;
        int inRecord;
        int inRow;
    } counts[] = {
        {"Total_Square", record.totalSquare, g->cellCount()},
        {"Total_Box", record.totalBox, static_cast<int>(g->blocks.size())},
        {"Total_Machine", record.totalMachine, static_cast<int>(g->gates.size())},
        {"Border_Direction", record.totalBorder, static_cast<int>(g->borders.size())},
    };
    for (const auto& c : counts) {
        if (c.inRecord != c.inRow) {
            LOG_ERROR("wood-block level %d: \"%s\" is %d, the board has %d", level, c.key, c.inRecord, c.inRow);
            return LevelGeometryError::CountMismatch;
        }
    }
    // Shapes and blocks are paired by index further down, so the lists must be equally long.
    if (shapes.size() != g->blocks.size()) {
        LOG_ERROR("wood-block level %d: %zu block shapes for %zu blocks", level, shapes.size(), g->blocks.size());
        return LevelGeometryError::ShapeListMismatch;
    }
    for (size_t j = 0; j < shapes.size(); ++j) {
        // Entries count from 0 and index Point_Diff directly: 0 to 21 are valid, and entry 6 means
        // shape 7.
        if (shapes[j] < 0 || shapes[j] >= Block_Shape_Count) {
            LOG_ERROR("wood-block level %d: block %zu has shape entry %d", level, j + 1, shapes[j]);
            return LevelGeometryError::ShapeOutOfRange;
        }
    }

    // Everything is known to fit: from here on nothing fails.
    Box_Diff = record.boxDiff;
    // Has to follow the new pitch and come before the blocks are placed, which subtract these
    // vectors.
    rebuildPointDiff(Box_Diff);
    Hardle_Image.clear();
    Hardle_Image_Body.clear();
    Count_Hardle = 0;

    // a. The hurdle lists: the uncounted entries first, then the counted ones.
    for (const auto* list : {&g->uncountedHurdles, &g->hurdles}) {
        // Skipping an empty list keeps it from resetting Count_Hardle: with 2 uncounted entries
        // and no counted ones the count stays 2.
        if (list->empty()) continue;
        Count_Hardle = static_cast<int>(list->size());
        for (const HurdleRef& h : *list) {
            Hardle_Image.push_back(h.image);
            Hardle_Image_Body.push_back(h.body);
        }
    }

    // Scales against a 768 by 1024 design, turned for landscape: a 1536 by 2048 window gives 2 on
    // both axes. The comparisons differ so that a square window divides both sides by 1024.
    const float sx = window.width / (window.width < window.height ? 768.0f : 1024.0f);
    const float sy = window.height / (window.width <= window.height ? 1024.0f : 768.0f);
    const PointLayout layout(*g, Box_Diff, sx, sy);

    // b. Cell centres, row by row from the top, each row from the right.
    for (int n = 1; n <= g->cellCount(); ++n) {
        const woodblock::GridCell& c = g->cells[n - 1];
        Square_Point[n] = eng::Vec2(layout.columnX(c.column), layout.rowY(c.row));
    }

    // c. Gates, border pieces, corners and hurdles, all from the stored centres.
    for (size_t i = 0; i < g->gates.size(); ++i) Machine_Point[i + 1] = layout.side(g->gates[i]);
    for (size_t i = 0; i < g->borders.size(); ++i) Border_Point[i + 1] = layout.side(g->borders[i]);
    // Corners come from the grid's extent and not from stored cells, so they need no cell there.
    // Columns count from the right, which makes the last one the left edge.
    const float leftX = layout.columnX(g->columns - 1);
    const float rightX = layout.columnX(0);
    const float topY = layout.rowY(0);
    const float bottomY = layout.rowY(g->cornerBottomRow);
    // The corners run clockwise from the top left: top right, bottom right, bottom left.
    Corner_Point[1] = {layout.offset(leftX, -Side_Offset), layout.offset(topY, Side_Offset)};
    Corner_Point[2] = {layout.offset(rightX, Side_Offset), layout.offset(topY, Side_Offset)};
    Corner_Point[3] = {layout.offset(rightX, Side_Offset), layout.offset(bottomY, Bottom_Corner_Offset)};
    Corner_Point[4] = {layout.offset(leftX, -Side_Offset), layout.offset(bottomY, Bottom_Corner_Offset)};
    for (const auto* list : {&g->uncountedHurdles, &g->hurdles})
        for (size_t i = 0; i < list->size(); ++i) Hardle_Point[i + 1] = layout.hurdle((*list)[i]);

    // d. Blocks last, in slot order.
    for (size_t j = 0; j < g->blocks.size(); ++j)
        Box_Point[j + 1] = Square_Point[g->blocks[j]] - Point_Diff[static_cast<size_t>(shapes[j])];
    return LevelGeometryError::None;
}
