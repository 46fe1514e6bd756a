// The design's fully written layouts, as written there: stacks as runs of one
// colour from the bottom up ("0x4 1x4"), progress locks as "cell (threshold)".

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hexasort/HexaSortLevelData.h"
#include "hexasort/HexaSortPlainBoard.h"

namespace {

// Compares the layout records, as a board loads them, with a table written out by hand in a
// compact text form. Small parsers turn each text column into the same vectors the board holds, so
// that whole lists can be compared at once, order included. A last test pins the visible cells and
// first stacks of level 1. The constant is negative so that it cannot be mistaken for a shape
// number.
constexpr int kFixed = -1;

struct WrittenLayout {
    int layoutId;
    int board;  // kFixed or the hexa shape number
    int target;
    // In this and the next two columns "-" stands for an empty list.
    const char* video;
    const char* progress;
    const char* stacks;
};

const WrittenLayout kWritten[] = {
    {1, kFixed, 55, "-", "-", "7: 0x4 1x4; 11: 1x4 0x4; 17: 0x4 1x4; 18: 1x4 0x4"},
    {2, kFixed, 60, "-", "-", "-"},
    {3, kFixed, 70, "-", "-", "7: 0x4 1x4; 13: 2x4 0x4; 17: 1x4 2x4"},
    {4, kFixed, 80, "4, 24", "-", "1: 0x5; 3: 1x5; 10: 0x3 1x3; 14: 1x3 0x3; 21: 0x5; 23: 1x5"},
    {5, kFixed, 90, "6, 16", "-", "0: 1x5; 9: 2x5; 10: 2x5; 19: 2x5; 20: 0x5"},
    {6, kFixed, 100, "11", "-", "0: 0x4 2x4; 20: 2x4 0x4"},
    {7, kFixed, 120, "4, 24", "1 (50), 5 (60), 10 (70), 11 (70), 15 (60), 21 (50)", "-"},
    {8, kFixed, 130, "6", "13 (50), 14 (70), 18 (80), 22 (100)", "3: 2x5; 7: 1x5; 15: 0x5"},
    {9, kFixed, 135, "0, 23", "-", "12: 2x6"},
    {10, kFixed, 140, "20", "-", "0: 0x3 1x3 2x3; 1: 0x3; 5: 1x3; 19: 1x3; 23: 2x3; 24: 2x3 1x3 0x3"},
    {11, kFixed, 160, "6", "-", "0: 0x3 1x3 2x3; 4: 1x3 2x3 0x3; 20: 0x3 1x3 2x3; 24: 0x3 2x3 1x3"},
    {12, kFixed, 190, "20", "5 (50), 9 (50), 10 (75), 11 (75), 13 (100), 14 (100), 15 (125), 19 (125)", "-"},
    {13, 3, 210, "8", "11 (100)", "-"},
    {14, 4, 230, "-", "7 (100), 16 (150)", "-"},
    {15, 5, 250, "-", "5 (100), 16 (150)", "6: 0x3 1x3 2x3; 15: 3x3 4x3 0x3"},
    {16, 6, 260, "0, 10, 21", "-", "2: 2x3 1x3 2x3; 9: 0x3 1x3 0x3; 19: 2x3 1x3 2x3"},
    {17, kFixed, 270, "10", "-", "11: 0x4 1x4; 12: 1x4 2x4 0x4; 13: 2x4 1x4"},
    {18, 8, 310, "-", "4 (50), 18 (100)", "-"},
    {19, 9, 315, "9", "-", "5: 1x3 0x3 1x3; 14: 3x3 1x3 3x3"},
    {20, kFixed, 350, "-", "7 (150), 8 (175), 11 (125), 13 (50), 17 (100), 18 (75)", "19: 0x8; 23: 1x3"},
    {47, 7, 175, "9, 12", "4 (25), 8 (50), 16 (75), 21 (100)", "0: 0x6 1x3; 5: 2x6 3x3; 13: 1x6 2x3; 17: 3x6 0x3"},
    {96, 6, 405, "-", "-", "-"},
};

// Pieces keep their leading blank: "4, 24" gives "4" and " 24", and the parsers below skip it.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    if (text == "-") return parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
    return parts;
}

std::vector<int> videoCells(const char* text) {
    std::vector<int> cells;
    for (const std::string& p : split(text, ',')) cells.push_back(std::stoi(p));
    return cells;
}

// Returns nothing and fills its arguments, because gtest's ASSERT macros can only be used in a
// void function.
void progressLocks(const char* text, std::vector<int>& cells, std::vector<int>& thresholds) {
    for (const std::string& p : split(text, ',')) {
        int cell = 0, threshold = 0;
        // The blank at the start of the format accepts any or no white space, and a result of 2
        // means both numbers were read: " 5 (60)" gives cell 5 and threshold 60.
        ASSERT_EQ(std::sscanf(p.c_str(), " %d (%d)", &cell, &threshold), 2) << p;
        cells.push_back(cell);
        thresholds.push_back(threshold);
    }
}

void stacks(const char* text, std::vector<int>& cells, std::vector<std::vector<int>>& tiles) {
    for (const std::string& p : split(text, ';')) {
        // For "7: 0x4 1x4" the stream yields the cell 7, then the colon, then one blank-separated
        // run after another until it is empty.
        std::stringstream in(p);
        int cell;
        char colon;
        in >> cell >> colon;
        cells.push_back(cell);
        std::vector<int> stack;
        for (std::string run; in >> run;) {
            int colour = 0, count = 0;
            ASSERT_EQ(std::sscanf(run.c_str(), "%dx%d", &colour, &count), 2) << run;
            // Adds count copies of colour on top of what is there, so "1x4 0x4" becomes 1 1 1 1 0
            // 0 0 0. The arguments are the count first and the value second, the reverse of the
            // order in the text.
            stack.insert(stack.end(), count, colour);
        }
        tiles.push_back(stack);
    }
}

}  // namespace

TEST(HexaGivenLayouts, RecordsAreAsWritten) {
    for (const WrittenLayout& w : kWritten) {
        SCOPED_TRACE("layout " + std::to_string(w.layoutId));
        HexaSortPlainBoard board;
        board.getLevelData(w.layoutId);

        EXPECT_EQ(hexaIsFixedLayout(w.layoutId), w.board == kFixed);
        if (w.board != kFixed) {
            // A board that is not fixed takes its shape from the last digit of the layout number:
            // 47 uses shape 7 and 96 shape 6.
            EXPECT_EQ(w.layoutId % 10, w.board);
        }
        EXPECT_EQ(board.targetCount, w.target);
        EXPECT_EQ(board.videoLockedCells, videoCells(w.video));

        std::vector<int> cells, thresholds;
        progressLocks(w.progress, cells, thresholds);
        // Cells and thresholds are parallel lists, so entry k of one belongs to entry k of the
        // other.
        EXPECT_EQ(board.progressLockedCells, cells);
        EXPECT_EQ(board.progressLockThresholds, thresholds);

        std::vector<int> stackCells;
        std::vector<std::vector<int>> tiles;
        stacks(w.stacks, stackCells, tiles);
        EXPECT_EQ(board.presetStackCells, stackCells);
        EXPECT_EQ(board.presetStacks, tiles);
    }
}

TEST(HexaGivenLayouts, FirstLevelPlaysTheFlower) {
    HexaSortPlainBoard board;
    board.getLevelData(1);
    // The four stacks of this layout stand on 7, 11, 17 and 18, which leaves 8, 12 and 13 free at
    // the start.
    EXPECT_EQ(board.visibleCellIds(), (std::vector<int>{7, 8, 11, 12, 13, 17, 18}));
    // Stack 0 belongs to cell 7 and stack 1 to cell 11, in the order of presetStackCells.
    EXPECT_EQ(board.presetStacks[0], (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(board.presetStacks[1], (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0}));
}
