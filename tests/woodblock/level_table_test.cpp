// Structural checks over all 250 rows of the wood-block level table: what a
// wrong transcription or a wrong reading of the row notation would break.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "GeometryTestSupport.h"

using woodblock::GridCell;
using woodblock::LevelGeometry;
using woodblock::Side;
using woodblock::SideRef;
using woodblock_test::facesOpenSide;
using woodblock_test::geometry;

namespace {

// Levels are numbered from 1 to this value without gaps. The loops below walk that range and call
// geometry(level) with no check that the row exists, so a shorter table shows first in the reading
// test.
constexpr int Levels = 250;

// Maps a word to a count so that the maxima and the totals can share one loop. The last return is
// the fall-through: "hurdles" and any word not tested above it get the hurdle count, so a new kind
// needs its own line before it. The uncounted hurdles are left out.
int countOf(const LevelGeometry& g, const std::string& what) {
    if (what == "cells") return g.cellCount();
    if (what == "blocks") return static_cast<int>(g.blocks.size());
    if (what == "gates") return static_cast<int>(g.gates.size());
    if (what == "borders") return static_cast<int>(g.borders.size());
    return static_cast<int>(g.hurdles.size());
}

}  // namespace

TEST(WoodBlockLevelTable, EveryDataLevelReadsAndNoOtherDoes) {
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry* g = woodblock::findLevelGeometry(level);
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(g, nullptr) << "level " << level;
        EXPECT_EQ(g->level, level);
    }
    // The numbers just outside both ends, and a negative one, must give null and not a
    // neighbouring row.
    EXPECT_EQ(woodblock::findLevelGeometry(0), nullptr);
    EXPECT_EQ(woodblock::findLevelGeometry(251), nullptr);
    EXPECT_EQ(woodblock::findLevelGeometry(-1), nullptr);
}

// Pins the full list of levels that reach each maximum, not just the value, so two rows swapped
// between levels show up even though the maximum stays the same.
TEST(WoodBlockLevelTable, MaximaAndWhereTheyOccur) {
    struct Case {
        const char* what;
        int maximum;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"cells", 63, {19, 21, 25, 44, 53, 69, 81, 107, 116, 123}},
        {"blocks", 28, {157}},
        {"gates", 14, {10}},
        {"borders", 12, {73, 83, 135, 151, 157}},
        {"hurdles", 15, {190}},
    };
    for (const Case& c : cases) {
        int maximum = 0;
        std::vector<int> where;
        for (int level = 1; level <= Levels; ++level) {
            const int n = countOf(geometry(level), c.what);
            // A new maximum empties the list, and the equality check below then adds the same
            // level. With counts 5, 7, 7 in levels 1 to 3 the list goes {1}, then {2}, then {2,
            // 3}. Starting from 0, levels with nothing are collected too, until the first larger
            // count clears them.
            if (n > maximum) {
                maximum = n;
                where.clear();
            }
            if (n == maximum) where.push_back(level);
        }
        EXPECT_EQ(maximum, c.maximum) << c.what;
        EXPECT_EQ(where, c.levels) << c.what;
    }
}

TEST(WoodBlockLevelTable, TotalsOverAllLevels) {
    // The sums notice an entry lost or doubled in a level far from the maximum. An entry moved
    // from one level to another leaves them unchanged.
    const std::map<std::string, int> expected = {
        {"cells", 11051}, {"blocks", 4124}, {"gates", 2031}, {"borders", 1709}, {"hurdles", 817}};
    for (const auto& [what, total] : expected) {
        int sum = 0;
        for (int level = 1; level <= Levels; ++level) sum += countOf(geometry(level), what);
        EXPECT_EQ(sum, total) << what;
    }
}

// The bounds are strict because cells and slots are numbered from 1: an array of 500 indexed that
// way ends at number 499.
TEST(WoodBlockLevelTable, EveryCountFitsItsTable) {
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry& g = geometry(level);
        EXPECT_LT(g.cellCount(), 500);
        EXPECT_LT(g.blocks.size(), 500u);
        EXPECT_LT(g.gates.size(), 500u);
        EXPECT_LT(g.borders.size(), 100u);
        // Both kinds of hurdle are added up, since they have to stay under one common limit.
        EXPECT_LT(g.hurdles.size() + g.uncountedHurdles.size(), 100u);
    }
}

TEST(WoodBlockLevelTable, IrregularBoardsFollowTheirRowLayouts) {
    // Level 9: five rows of six, then columns 1..4; level 15: a notch on the
    // left of rows 2 and 3.
    struct Case {
        int level;
        std::vector<std::pair<int, int>> spans;  // first and last column per row
    };
    const Case cases[] = {
        {9, {{0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {1, 4}}},
        {15, {{0, 4}, {0, 4}, {0, 3}, {0, 3}, {0, 4}, {0, 4}, {0, 4}}},
    };
    for (const Case& c : cases) {
        const LevelGeometry& g = geometry(c.level);
        std::vector<GridCell> expected;
        // Builds the expected cells row by row, and within a row by rising column, which is the
        // order that gives a cell its number. Positions outside a span get no number at all: in
        // level 9 the first five rows take 1 to 30, so cell 31 is column 1 of row 5.
        for (size_t r = 0; r < c.spans.size(); ++r)
            for (int col = c.spans[r].first; col <= c.spans[r].second; ++col) expected.push_back({col, int(r)});
        // Fatal, because the loop below indexes g.cells by the expected size.
        ASSERT_EQ(g.cells.size(), expected.size()) << "level " << c.level;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(g.cells[i].column, expected[i].column) << "level " << c.level << " cell " << i + 1;
            EXPECT_EQ(g.cells[i].row, expected[i].row) << "level " << c.level << " cell " << i + 1;
        }
    }
    // Level 9 has 5 x 6 + 4 = 34 cells, level 15 has 5 x 5 + 2 x 4 = 33.
    EXPECT_EQ(geometry(9).cellCount(), 34);
    EXPECT_EQ(geometry(15).cellCount(), 33);
    // In level 9 the last row, 5, lacks its end columns, so the corner row is the full row above
    // it, 4. Level 15 is notched only in the middle and keeps its last row, 6.
    EXPECT_EQ(geometry(9).cornerBottomRow, 4);
    EXPECT_EQ(geometry(15).cornerBottomRow, 6);
    for (int level = 1; level <= Levels; ++level)
        EXPECT_EQ(geometry(level).cornerBottomRow, geometry(level).rows - (level == 9 ? 2 : 1)) << level;
}

TEST(WoodBlockLevelTable, GatesAndBordersSitOnTheEdgeTheyName) {
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry& g = geometry(level);
        for (const auto* list : {&g.gates, &g.borders}) {
            for (const SideRef& ref : *list) {
                EXPECT_TRUE(facesOpenSide(g, ref.first, ref.side)) << "level " << level << " cell " << ref.first;
                // A second cell of 0 marks an entry of one cell. It has to be skipped here, as the
                // lookup below would read index -1.
                if (ref.second == 0) continue;
                EXPECT_TRUE(facesOpenSide(g, ref.second, ref.side)) << "level " << level << " cell " << ref.second;
                const GridCell a = g.cells[ref.first - 1], b = g.cells[ref.second - 1];
                // A pair on the top or bottom runs along a row, one on the left or right runs down
                // a column. The order counts as well: the second cell must be the one with the
                // higher column or row, so a pair written backwards fails.
                const bool across = ref.side == Side::Top || ref.side == Side::Bottom;
                const bool neighbours = across ? (b.row == a.row && b.column == a.column + 1)
                                               : (b.column == a.column && b.row == a.row + 1);
                EXPECT_TRUE(neighbours) << "level " << level;
            }
        }
    }
}

TEST(WoodBlockLevelTable, HurdlesArePairsOrSquaresAndNeverShareACell) {
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry& g = geometry(level);
        // Cells taken by the level's hurdles so far. Inserting a cell a second time returns false,
        // which is how an overlap between two hurdles, or a repeat within one, is found.
        std::set<int> used;
        for (const auto& h : g.hurdles) {
            // Fatal, because the first cell is read next and the size decides which further cells
            // are read.
            ASSERT_TRUE(h.cells.size() == 1 || h.cells.size() == 2 || h.cells.size() == 4) << level;
            const GridCell a = g.cells[h.cells[0] - 1];
            if (h.cells.size() == 2) {
                const GridCell b = g.cells[h.cells[1] - 1];
                const int dc = b.column - a.column, dr = b.row - a.row;
                EXPECT_TRUE((dc == 1 && dr == 0) || (dc == 0 && dr == 1)) << "level " << level;
            }
            if (h.cells.size() == 4) {
                // A square lists its cells in reading order: offsets (0,0), (1,0), (0,1), (1,1).
                // On a full board four columns wide, the square at cell 1 is 1+2+5+6.
                for (int i = 0; i < 4; ++i) {
                    const GridCell c = g.cells[h.cells[i] - 1];
                    EXPECT_EQ(c.column, a.column + i % 2) << "level " << level;
                    EXPECT_EQ(c.row, a.row + i / 2) << "level " << level;
                }
            }
            for (int c : h.cells) EXPECT_TRUE(used.insert(c).second) << "level " << level << " cell " << c;
            EXPECT_GE(h.image, 1);
            EXPECT_GE(h.body, 1);
        }
    }
}

TEST(WoodBlockLevelTable, BoardsCentreOnTheScreenAtPitch100) {
    const std::set<int> offCentre = {1, 29, 42};
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry& g = geometry(level);
        // The base is the corner with the largest x and y, so the centre lies half the span below
        // it. Six columns with base 625 give 625 - 500 / 2 = 375. The results are multiples of 50
        // or 10, which a double holds exactly, so plain equality works.
        const double centreX = g.baseX - (g.columns - 1) * 100 / 2.0;
        const double centreY = g.baseY - (g.rows - 1) * 100 / 2.0;
        EXPECT_EQ(centreX, offCentre.count(level) ? 380.0 : 375.0) << "level " << level;
        // The height is only held to a range, as it differs between boards: seven rows from 1020
        // centre on 720, eight rows from 1100 on 750.
        EXPECT_GE(centreY, 720.0) << "level " << level;
        EXPECT_LE(centreY, 800.0) << "level " << level;
    }
}

TEST(WoodBlockLevelTable, BoardCensusOfLevels64To97) {
    std::map<std::string, std::vector<int>> boards;
    int withoutHurdles = 0;
    for (int level = 64; level <= 97; ++level) {
        const LevelGeometry& g = geometry(level);
        // The base is part of the key, so two boards of equal size but different place count as
        // different boards.
        boards[std::to_string(g.columns) + "x" + std::to_string(g.rows) + "@" + std::to_string(g.baseX) + "," +
               std::to_string(g.baseY)]
            .push_back(level);
        EXPECT_GE(g.borders.size(), 1u) << level;
        if (g.hurdles.empty()) ++withoutHurdles;
    }
    // The expected groups add up to 15 + 6 + 4 + 3 + 2 + 2 + 1 + 1 = 34, the number of levels from
    // 64 to 97. Looking up an absent key adds an empty entry, so the size check after these lines
    // sees eight only if no other board turned up.
    EXPECT_EQ(boards["6x8@625,1100"].size(), 15u);
    EXPECT_EQ(boards["6x6@625,1020"].size(), 6u);
    EXPECT_EQ(boards["7x7@675,1050"].size(), 4u);
    EXPECT_EQ(boards["5x7@575,1020"].size(), 3u);
    EXPECT_EQ(boards["7x9@675,1150"].size(), 2u);
    EXPECT_EQ(boards["6x7@625,1020"].size(), 2u);
    EXPECT_EQ(boards["6x9@625,1150"], std::vector<int>{64});
    EXPECT_EQ(boards["5x8@575,1090"], std::vector<int>{76});
    EXPECT_EQ(boards.size(), 8u);
    EXPECT_EQ(withoutHurdles, 13);
}

TEST(WoodBlockLevelTable, LevelsWithoutHurdles) {
    // Checked in one direction only: these levels have no hurdles, but others may have none
    // either. The census above counts 13 such levels from 64 to 97, and only 64 is listed here.
    const int levels[] = {64, 130, 136, 147, 148, 152, 154, 155, 158, 160, 162, 163, 168, 178, 182, 187, 230, 234, 247};
    for (int level : levels) {
        EXPECT_TRUE(geometry(level).hurdles.empty()) << level;
        EXPECT_TRUE(geometry(level).uncountedHurdles.empty()) << level;
    }
}

TEST(WoodBlockLevelTable, SharedAnchorsAreExactlyTheListedOnes) {
    // level -> the two block slots that share an anchor cell, and the cell
    const std::map<int, std::tuple<int, int, int>> expected = {
        {16, {4, 5, 8}},  {62, {5, 6, 11}},    {76, {13, 14, 32}},  {103, {2, 3, 7}},
        {109, {3, 4, 5}}, {117, {6, 7, 11}},   {127, {13, 14, 35}}, {132, {16, 17, 41}},
        {164, {2, 3, 2}}, {195, {12, 13, 27}}, {211, {13, 14, 35}}, {247, {10, 11, 22}},
    };
    // Holds one entry per level, slots counted from 1. For level 16, blocks[3] and blocks[4] both
    // name cell 8, which is stored as {4, 5, 8}.
    std::map<int, std::tuple<int, int, int>> found;
    for (int level = 1; level <= Levels; ++level) {
        const auto& b = geometry(level).blocks;
        for (size_t i = 0; i < b.size(); ++i)
            for (size_t j = i + 1; j < b.size(); ++j)
                if (b[i] == b[j]) found[level] = {int(i) + 1, int(j) + 1, b[i]};
    }
    EXPECT_EQ(found, expected);
}

TEST(WoodBlockLevelTable, AnchorsOnHurdlesAreExactlyTheListedOnes) {
    // level, block slot, cell
    const std::set<std::tuple<int, int, int>> expected = {{21, 8, 32}, {60, 10, 21}, {176, 6, 11}};
    // A set of whole triples, so several hits in one level would all be kept. Level 21 gives {21,
    // 8, 32}: blocks[7] is cell 32 and a counted hurdle covers that cell.
    std::set<std::tuple<int, int, int>> found;
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry& g = geometry(level);
        for (size_t j = 0; j < g.blocks.size(); ++j)
            for (const auto& h : g.hurdles)
                if (std::count(h.cells.begin(), h.cells.end(), g.blocks[j]))
                    found.insert({level, int(j) + 1, g.blocks[j]});
    }
    EXPECT_EQ(found, expected);
}

// A block or gate is known by its place in the list, so the lists must stay as written and not be
// sorted by cell. The samples are chosen where the cell numbers fall: 16 then 1, 43 then 38, 4
// then 3.
TEST(WoodBlockLevelTable, BlockAnchorsKeepTheirSlotOrder) {
    EXPECT_EQ(geometry(4).blocks, (std::vector<int>{9, 13, 16, 1}));
    EXPECT_EQ(geometry(81).blocks[10], 43);
    EXPECT_EQ(geometry(81).blocks[11], 38);
    EXPECT_EQ(geometry(188).gates[0].first, 4);
    EXPECT_EQ(geometry(188).gates[1].first, 3);
}

// Level 41 alone has uncounted hurdles. They live in a list of their own, so they do not enter the
// hurdle maximum or total above.
TEST(WoodBlockLevelTable, Level41LaysAnUncountedHurdleBeforeItsOwn) {
    const LevelGeometry& g = geometry(41);
    ASSERT_EQ(g.hurdles.size(), 1u);
    EXPECT_EQ(g.hurdles[0].cells, std::vector<int>{3});
    ASSERT_EQ(g.uncountedHurdles.size(), 2u);
    EXPECT_EQ(g.uncountedHurdles[1].cells, std::vector<int>{38});
    EXPECT_EQ(g.uncountedHurdles[1].image, 2);
    for (int level = 1; level <= Levels; ++level)
        EXPECT_TRUE(level == 41 || geometry(level).uncountedHurdles.empty()) << level;
}

TEST(WoodBlockLevelTable, MalformedRowsAreRefused) {
    struct Case {
        const char* what;
        woodblock::LevelGeometryRow row;
    };
    // Each row but the last is a board of 4 columns and 5 rows, so 20 is its last cell and 21 the
    // first one off it. T2/4 skips a column; T4/5 has consecutive numbers, but 4 ends one row and
    // 5 starts the next. The square 1+5+2+6 has the right cells in the wrong order, which must be
    // 1+2+5+6.
    const Case cases[] = {
        {"unknown side", {1, 530, 970, 4, 5, "X2", "", "", "5"}},
        {"cell off the board", {1, 530, 970, 4, 5, "T21", "", "", "5"}},
        {"pair not neighbours", {1, 530, 970, 4, 5, "T2/4", "", "", "5"}},
        {"side pair across rows", {1, 530, 970, 4, 5, "T4/5", "", "", "5"}},
        {"hurdle without numbers", {1, 530, 970, 4, 5, "", "", "3", "5"}},
        {"hurdle of three cells", {1, 530, 970, 4, 5, "", "", "1+2+3 (1/1)", "5"}},
        {"hurdle square out of order", {1, 530, 970, 4, 5, "", "", "1+5+2+6 (1/1)", "5"}},
        {"block off the board", {1, 530, 970, 4, 5, "", "", "", "5, 21"}},
        {"block not a number", {1, 530, 970, 4, 5, "", "", "", "5, x"}},
        {"empty entry", {1, 530, 970, 4, 5, "T2, , B19", "", "", "5"}},
        {"no board size", {2, 575, 970, 0, 0, "", "", "", "5"}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier row cannot pass for this one's.
        LevelGeometry g;
        std::string error;
        EXPECT_FALSE(woodblock::parseLevelGeometry(c.row, g, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(WoodBlockLevelTable, EachHurdleImageAndBodyHasOneFootprintPerLevel) {
    // The hurdle pictures and outlines are made per level and number, so a
    // number must not stand for a single cell in one place and a pair in another.
    for (int level = 1; level <= Levels; ++level) {
        const LevelGeometry& g = geometry(level);
        std::map<int, std::pair<int, int>> byImage, byBody;
        for (const auto* list : {&g.uncountedHurdles, &g.hurdles}) {
            for (const auto& h : *list) {
                const GridCell a = g.cells[h.cells[0] - 1];
                const GridCell z = g.cells[h.cells.back() - 1];
                // Works because cells are in reading order, which makes the last one the corner
                // opposite the first. On a board four wide, 1+5 gives 1 x 2 and 1+2+5+6 gives 2 x
                // 2.
                const std::pair<int, int> size{z.column - a.column + 1, z.row - a.row + 1};
                // insert leaves an existing entry alone and returns it, so the first hurdle with a
                // number compares with itself and each later one with that first footprint.
                EXPECT_EQ(byImage.insert({h.image, size}).first->second, size) << "level " << level;
                EXPECT_EQ(byBody.insert({h.body, size}).first->second, size) << "level " << level;
            }
        }
    }
}
