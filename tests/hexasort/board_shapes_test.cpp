// Board shapes: the base grid, the fixed layouts' hidden cells, the ten hexa
// shapes, their drawing order and neighbours, and where the sprites end up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "hexasort/HexaSortLevelData.h"
#include "hexasort/HexaSortPlainBoard.h"
#include "shell/Globals.h"

namespace {

/// Remembers how many cells existed when each closed-cell marker was added.
class BoardProbe : public HexaSortPlainBoard {
public:
    std::vector<size_t> cellsBeforeMarker;

protected:
    void addClosedCellMarker(eng::Vec2 position, int zOrder) override {
        // The count is taken before the base call, so it holds the cells that existed at the
        // moment the marker was asked for. The base call still has to run, because the tests also
        // read closedCellMarkers, and entry 0 here is read together with marker 0 there.
        cellsBeforeMarker.push_back(cells.size());
        HexaSortPlainBoard::addClosedCellMarker(position, zOrder);
    }
};

// Switches the global isiPhoneX for one scope and puts the old value back on exit, so a test
// cannot leak its device into the next one. Create it before buildBoard: the flag shifts the cells
// while the board is being built, and changing it afterwards would not move them.
struct DeviceClass {
    explicit DeviceClass(bool tall) : saved_(isiPhoneX) { isiPhoneX = tall; }
    ~DeviceClass() { isiPhoneX = saved_; }

private:
    bool saved_;
};

// Goes through getLevelData, which picks the builder from the id: layout 7 ends up in getFixShape,
// layout 13 in getHexaShape. Tests that need one builder regardless of the id call it directly.
BoardProbe buildBoard(int layoutId) {
    BoardProbe board;
    board.getLevelData(layoutId);
    return board;
}

/// Half-row rule: distinct y values from the top down, values within 5 of
/// each other in one group, groups numbered from 1.
std::vector<int> halfRows(const std::vector<int>& ys) {
    // Sorting a copy leaves ys in cell order, so result[k] belongs to ys[k].
    std::vector<int> sorted(ys);
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    std::vector<int> result;
    for (int y : ys) {
        int row = 1;
        // Walks down the sorted values as far as y and starts a new row at each gap above 5. For
        // {931, 882, 832} and y = 832 the gaps are 49 and 50, which gives row 3. Equal values have
        // a gap of 0 and share a row, as do 832 and 828. Only neighbouring values are compared,
        // never a value with the top of its group.
        for (size_t k = 1; k < sorted.size() && sorted[k] >= y; ++k) {
            if (sorted[k - 1] - sorted[k] > 5) ++row;
        }
        result.push_back(row);
    }
    return result;
}

// The cells as written in the tables, before any offset. A fixed layout yields the whole base
// grid, hidden cells included, because boards keep those in their list. A hexa layout picks its
// shape by the last digit: 13 uses shape 3, 350 uses shape 0.
std::vector<HexaCellSpec> authoredCells(int layoutId) {
    if (hexaIsFixedLayout(layoutId)) return {std::begin(kHexaBaseGrid), std::end(kHexaBaseGrid)};
    const HexaShapeSpec& s = kHexaShapes[layoutId % 10];
    return {s.cells, s.cells + s.cellCount};
}

}  // namespace

TEST(HexaBoardShapes, FixedAndHexaLayoutCounts) {
    std::set<int> fixed(std::begin(kHexaFixedLayoutIds), std::end(kHexaFixedLayoutIds));
    EXPECT_EQ(fixed.size(), 163u);
    int hexa = 0;
    // A bool adds 0 or 1, so this counts the ids that are not fixed. With the 163 fixed ids the
    // two kinds account for 350 layouts.
    for (int id = 1; id <= kHexaLayoutCount; ++id) hexa += !hexaIsFixedLayout(id);
    EXPECT_EQ(hexa, 187);

    // Every fixed layout has exactly one hidden-cell group and no other id has one.
    std::multiset<int> grouped;
    // A multiset keeps repeats. An id listed in two groups would raise the size to 164, while the
    // set comparison below would still pass.
    for (const HexaHiddenCellGroup& g : kHexaHiddenCellGroups) grouped.insert(g.layoutIds, g.layoutIds + g.layoutCount);
    EXPECT_EQ(grouped.size(), 163u);
    EXPECT_EQ(std::set<int>(grouped.begin(), grouped.end()), fixed);
    for (int id = 1; id <= kHexaLayoutCount; ++id)
        EXPECT_EQ(hexaHiddenCellsOf(id) != nullptr, hexaIsFixedLayout(id)) << id;
}

TEST(HexaBoardShapes, HexaShapeCellCountsAndOffsets) {
    const int counts[kHexaShapeCount] = {22, 20, 21, 20, 22, 22, 22, 22, 23, 20};
    const int offsets[kHexaShapeCount] = {0, 0, 0, 0, 60, -15, 0, 0, -15, 0};
    for (int s = 0; s < kHexaShapeCount; ++s) {
        EXPECT_EQ(kHexaShapes[s].cellCount, counts[s]) << "shape " << s;
        EXPECT_EQ(kHexaShapes[s].spriteOffset, offsets[s]) << "shape " << s;
    }
    // Shapes 3 and 8 have a hole at (320, 682), between two cells of the middle
    // column; every other column of every shape runs without a gap.
    for (int s = 0; s < kHexaShapeCount; ++s) {
        bool hole = false;
        for (int k = 1; k < kHexaShapes[s].cellCount; ++k) {
            const HexaCellSpec& above = kHexaShapes[s].cells[k - 1];
            const HexaCellSpec& below = kHexaShapes[s].cells[k];
            // Equal x means the two entries follow each other in one column. A normal step down is
            // at most 99, so anything larger is a missing cell. At the hole the cells stand at 781
            // and 583, each 99 away from 682.
            if (above.x == below.x && above.y - below.y > 99) {
                EXPECT_EQ(below.x, 320) << "shape " << s;
                EXPECT_EQ(above.y - 99, 682) << "shape " << s;
                EXPECT_EQ(below.y + 99, 682) << "shape " << s;
                hole = true;
            }
        }
        EXPECT_EQ(hole, s == 3 || s == 8) << "shape " << s;
    }
    // These values lie 4 below the 832 found in the base grid, close enough for the half-row rule
    // to count both as the same row.
    EXPECT_EQ(kHexaShapes[1].cells[4].y, 828);
    EXPECT_EQ(kHexaShapes[1].cells[13].y, 828);
}

// The position in this list is the cell's id, which the hidden-cell tables and the visible ids
// refer to. Sorting a column from the top down would make those tables hide the wrong cells: 6 and
// 16 are the top cells of columns 1 and 3.
TEST(HexaBoardShapes, BaseGridKeepsItsCellOrder) {
    // Columns 1 and 3 list their second cell before their top cell.
    EXPECT_EQ(kHexaBaseGrid[5].y, 832);
    EXPECT_EQ(kHexaBaseGrid[6].y, 931);
    EXPECT_EQ(kHexaBaseGrid[15].y, 832);
    EXPECT_EQ(kHexaBaseGrid[16].y, 931);
    const int columnX[5] = {138, 229, 320, 411, 502};
    // Each column takes five consecutive entries, so k / 5 is the column: cells 5 to 9 stand at x
    // = 229.
    for (int k = 0; k < kHexaBaseGridCellCount; ++k) EXPECT_EQ(kHexaBaseGrid[k].x, columnX[k / 5]) << k;
    EXPECT_EQ(kHexaBaseGrid[12].x, 320);  // the centre cell
    EXPECT_EQ(kHexaBaseGrid[12].y, 682);
}

TEST(HexaBoardShapes, VisibleCellsOfFixedLayouts) {
    for (int id : kHexaFixedLayoutIds) {
        BoardProbe board = buildBoard(id);
        // Hiding a cell does not remove it from the list, so ids stay equal to indices on every
        // fixed layout.
        ASSERT_EQ(board.cells.size(), 25u) << id;
        std::vector<int> visible = board.visibleCellIds();
        std::set<int> shown(visible.begin(), visible.end());
        // Layout 1 shows only the centre cell 12 and its six neighbours.
        if (id == 1) {
            EXPECT_EQ(shown, (std::set<int>{7, 8, 11, 12, 13, 17, 18}));
        } else {
            EXPECT_GE(visible.size(), 19u) << id;
            EXPECT_LE(visible.size(), 24u) << id;
        }
        bool tallColumnsShown = id == 5 || id == 32;
        EXPECT_EQ(shown.count(16) == 1, tallColumnsShown) << id;
        const HexaHiddenCellGroup* g = hexaHiddenCellsOf(id);
        // Whole sets are compared below, so the order in the table does not matter, but one extra
        // hidden cell makes it a different board.
        std::set<int> hidden(g->hiddenCells, g->hiddenCells + g->hiddenCount);
        // Cell 6 shows on those two, on the boards that hide 16 alone or 12 and
        // 16, and on those that hide 4, 16 and 20.
        bool sixShown = tallColumnsShown || hidden == std::set<int>{16} || hidden == std::set<int>{12, 16} ||
                        hidden == std::set<int>{4, 16, 20};
        EXPECT_EQ(shown.count(6) == 1, sixShown) << id;
    }
}

// The z values are written by hand in the tables. This derives them again from the y values alone,
// so moving a cell to another half-row without renumbering z fails here.
TEST(HexaBoardShapes, HalfRowRuleGivesEveryDrawingOrder) {
    std::vector<int> ys;
    for (const HexaCellSpec& c : kHexaBaseGrid) ys.push_back(c.y);
    std::vector<int> rows = halfRows(ys);
    for (int k = 0; k < kHexaBaseGridCellCount; ++k) EXPECT_EQ(kHexaBaseGrid[k].z, rows[k]) << "base cell " << k;

    for (int s = 0; s < kHexaShapeCount; ++s) {
        const HexaShapeSpec& shape = kHexaShapes[s];
        ys.clear();
        for (int k = 0; k < shape.cellCount; ++k) ys.push_back(shape.cells[k].y);
        rows = halfRows(ys);
        for (int k = 0; k < shape.cellCount; ++k)
            EXPECT_EQ(shape.cells[k].z, rows[k]) << "shape " << s << " cell " << k;
    }

    // The boards carry those orders onto their cells.
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        BoardProbe board = buildBoard(id);
        std::vector<HexaCellSpec> authored = authoredCells(id);
        // The sizes have to agree before the loop uses one index for both lists.
        ASSERT_EQ(board.cells.size(), authored.size()) << id;
        for (size_t k = 0; k < authored.size(); ++k)
            ASSERT_EQ(board.cells[k].zOrder, authored[k].z) << id << " cell " << k;
    }
}

TEST(HexaBoardShapes, CellsCloserThan110AreExactlyGridNeighbours) {
    const int columnX[5] = {138, 229, 320, 411, 502};
    // Device and sprite offsets move cells only in y, so x still equals a table entry exactly and
    // the search finds its column index.
    auto column = [&](float x) {
        return static_cast<int>(std::find(columnX, columnX + 5, static_cast<int>(x)) - columnX);
    };
    for (bool tall : {false, true}) {
        DeviceClass device(tall);
        for (int id = 1; id <= kHexaLayoutCount; ++id) {
            BoardProbe board = buildBoard(id);
            const auto& cells = board.cells;
            for (size_t a = 0; a < cells.size(); ++a) {
                // Starting at a + 1 visits each pair once and never compares a cell with itself.
                for (size_t b = a + 1; b < cells.size(); ++b) {
                    // Grid adjacency from columns and half-rows alone: the next cell of
                    // the column, or a cell half a row up or down in the next column.
                    int dc = std::abs(column(cells[a].position.x) - column(cells[b].position.x));
                    int dz = std::abs(cells[a].zOrder - cells[b].zOrder);
                    // Rows are counted in halves, so the next cell of the same column is two rows
                    // away, while a touching cell in the next column is one row away.
                    bool adjacent = (dc == 0 && dz == 2) || (dc == 1 && dz == 1);
                    float d = cells[a].position.distance(cells[b].position);
                    ASSERT_EQ(d < 110.0f, adjacent) << "layout " << id << " cells " << a << ", " << b << " at " << d;
                    if (adjacent) {
                        // The longest link joins neighbouring columns: 91 across and 53 up or down
                        // give about 105.3.
                        ASSERT_LE(d, 105.4f);
                        if (dc == 0) {
                            ASSERT_TRUE(std::fabs(cells[a].position.y - cells[b].position.y) >= 96 &&
                                        std::fabs(cells[a].position.y - cells[b].position.y) <= 99);
                        }
                        if (dc == 1) {
                            ASSERT_TRUE(std::fabs(cells[a].position.y - cells[b].position.y) >= 44 &&
                                        std::fabs(cells[a].position.y - cells[b].position.y) <= 53);
                        }
                    } else {
                        // The nearest cells that do not touch are 169 or more apart. A limit of
                        // 110 therefore separates the two kinds with room on both sides.
                        ASSERT_GE(d, 169.0f);
                    }
                }
            }
        }
    }
}

// Two offsets are kept apart: cellPositions gets only the device offset, while the cell's own
// position gets the sprite offset on top. For layout 1 on the shorter device, cell 12 is authored
// at y 682, its entry in cellPositions is 722 and its sprite stands at 627.
TEST(HexaBoardShapes, SpritesSitAtTheCentrePlusDeviceAndSpriteOffsets) {
    struct Case {
        int layoutId;
        bool tall;
        float deviceOffset;
        float spriteOffset;
    };
    const Case cases[] = {
        {1, false, 40, -95},  {1, true, 80, -95},    // the flower sits a further 75 down
        {2, false, 40, -20},  {275, true, 80, -20},  // every other fixed shape
        {13, false, 40, 0},   {350, true, 80, 0},    // hexa shapes 3 and 0
        {14, false, 40, 60},  {15, true, 80, -15},   // hexa shapes 4 and 5
        {18, false, 40, -15},                        // hexa shape 8
    };
    for (const Case& c : cases) {
        DeviceClass device(c.tall);
        BoardProbe board = buildBoard(c.layoutId);
        std::vector<HexaCellSpec> authored = authoredCells(c.layoutId);
        ASSERT_EQ(board.cells.size(), authored.size());
        ASSERT_EQ(board.cellPositions.size(), authored.size());
        for (size_t k = 0; k < authored.size(); ++k) {
            eng::Vec2 centre(authored[k].x, authored[k].y + c.deviceOffset);
            EXPECT_EQ(board.cellPositions[k], centre) << c.layoutId << " cell " << k;
            EXPECT_EQ(board.cells[k].position, centre + eng::Vec2(0, c.spriteOffset)) << c.layoutId << " cell " << k;
            EXPECT_EQ(board.cells[k].tag, 0);
        }
    }
}

TEST(HexaBoardShapes, CentreHoleMarkerOfShapesThreeAndEight) {
    for (bool tall : {false, true}) {
        DeviceClass device(tall);
        for (int id = 1; id <= kHexaLayoutCount; ++id) {
            BoardProbe board = buildBoard(id);
            // The last digit counts only for hexa layouts. A fixed id ending in 3 or 8 uses the
            // base grid and gets no marker.
            bool holed = !hexaIsFixedLayout(id) && (id % 10 == 3 || id % 10 == 8);
            ASSERT_EQ(board.closedCellMarkers.size(), holed ? 1u : 0u) << id;
            if (!holed) continue;
            // The marker has offsets of its own: 30 or 75 above the authored hole at 682, not the
            // 40 or 80 that cells get.
            EXPECT_EQ(board.closedCellMarkers[0].position, tall ? eng::Vec2(320, 757) : eng::Vec2(320, 712));
            EXPECT_EQ(board.closedCellMarkers[0].zOrder, 6);
            EXPECT_EQ(board.cellsBeforeMarker[0], 0u);  // added before any cell
        }
    }
    for (int id : {13, 73, 113}) EXPECT_EQ(buildBoard(id).closedCellMarkers.size(), 1u) << id;
}

TEST(HexaBoardShapes, ShapeFunctionsOnIdsWithoutAnEntry) {
    // A hexa layout id on the fixed builder: the whole grid, no record.
    BoardProbe fixedOnHexaId;
    // Called directly, since getLevelData would send id 13 to the hexa builder. With no
    // hidden-cell group for this id, nothing is hidden.
    fixedOnHexaId.getFixShape(13);
    EXPECT_EQ(fixedOnHexaId.visibleCellIds().size(), 25u);
    EXPECT_EQ(fixedOnHexaId.targetCount, 0);
    EXPECT_TRUE(fixedOnHexaId.videoLockedCells.empty());

    // A negative id has no hexa shape.
    BoardProbe negative;
    // In C++ -7 % 10 is -7, which is no index into the shape table, so the builder has to leave
    // the board empty.
    negative.getHexaShape(-7);
    EXPECT_TRUE(negative.cells.empty());
    EXPECT_TRUE(negative.cellPositions.empty());

    // The hexa builder never touches the record.
    BoardProbe hexa;
    // A value other than 0 makes a reset visible as well as a new count. Layout 47 uses shape 7,
    // which has 22 cells.
    hexa.targetCount = 42;
    hexa.getHexaShape(47);
    EXPECT_EQ(hexa.cells.size(), 22u);
    EXPECT_EQ(hexa.targetCount, 42);
    EXPECT_TRUE(hexa.videoLockedCells.empty());
}

TEST(HexaBoardShapes, BuildersLogTheirBoard) {
    struct Case {
        int layoutId;
        const char* line;
    };
    // The fixed builder logs the layout id, the hexa builder the shape number counted from 1: 13
    // gives shape 3 and logs 4, 349 gives shape 9 and logs 10.
    const Case cases[] = {
        {7, "getFixShape 7"}, {13, "getHexaShape 4"}, {350, "getHexaShape 1"}, {349, "getHexaShape 10"}};
    for (const Case& c : cases) {
        eng::clearLogLines();
        buildBoard(c.layoutId);
        std::vector<std::string> lines;
        for (const eng::LogLine& l : eng::logLines()) lines.push_back(l.text);
        // Comparing the whole list also fails on a second line, for instance when both builders
        // run for one layout.
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.layoutId;
    }
}
