// Level table: targets, which builder each layout takes, and the record that
// getLevelData leaves for levels 1 to 350.

#include <gtest/gtest.h>

#include <algorithm>

#include "hexasort/HexaSortLevelData.h"
#include "hexasort/HexaSortPlainBoard.h"

// Runs getLevelData on a fresh plain board and compares what it leaves behind with the layout
// table's own target, record and shape for the same id. The first case reads the table directly;
// the others go through a board, since the level picks the layout and the layout decides the
// cells, locks and preset stacks. Several cases put marker values into a board before the call, to
// tell a field that is reset from one that is left alone.
TEST(HexaLevelTable, TargetsAreMultiplesOfFiveFrom55To500) {
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        int t = hexaLayoutTarget(id);
        EXPECT_EQ(t % 5, 0) << id;
        EXPECT_GE(t, 55) << id;
        EXPECT_LE(t, 500) << id;
    }
    // The first twelve climb from 55 to 190 on fixed shapes; from 13 on 120 to 500.
    EXPECT_EQ(hexaLayoutTarget(1), 55);
    EXPECT_EQ(hexaLayoutTarget(12), 190);
    for (int id = 1; id <= 12; ++id) {
        EXPECT_TRUE(hexaIsFixedLayout(id)) << id;
        if (id > 1) {
            EXPECT_GT(hexaLayoutTarget(id), hexaLayoutTarget(id - 1)) << id;
        }
    }
    // The table starts at layout 1, so offset 12 is layout 13, the first one after the fixed
    // climb.
    const int* later = kHexaLayoutTargets + 12;
    EXPECT_EQ(*std::min_element(later, kHexaLayoutTargets + kHexaLayoutCount), 120);
    EXPECT_EQ(*std::max_element(later, kHexaLayoutTargets + kHexaLayoutCount), 500);
    // 0 and 351 lie just outside the valid ids; both give a target of 0.
    EXPECT_EQ(hexaLayoutTarget(0), 0);
    EXPECT_EQ(hexaLayoutTarget(351), 0);
}

TEST(HexaLevelTable, EveryLevelFillsItsRecordAndBoard) {
    for (int level = 1; level <= kHexaLayoutCount; ++level) {
        HexaSortPlainBoard board;
        // Seeded with 99 so that the 0 below proves getLevelData resets the count.
        board.clearedCount = 99;
        board.getLevelData(level);
        EXPECT_EQ(board.clearedCount, 0) << level;
        EXPECT_EQ(board.targetCount, hexaLayoutTarget(level)) << level;
        // Each locked cell needs its threshold and each preset cell its stack, so the paired lists
        // must stay equally long.
        EXPECT_EQ(board.progressLockThresholds.size(), board.progressLockedCells.size()) << level;
        EXPECT_EQ(board.presetStacks.size(), board.presetStackCells.size()) << level;
        // A fixed layout always makes 25 cells, hidden ones included. Any other takes the shape of
        // its last digit: level 13 uses shape 3, level 350 shape 0.
        size_t cells = hexaIsFixedLayout(level) ? 25u : static_cast<size_t>(kHexaShapes[level % 10].cellCount);
        EXPECT_EQ(board.cells.size(), cells) << level;
        EXPECT_EQ(board.cellPositions.size(), cells) << level;

        const HexaLayoutRecord* r = hexaLayoutRecord(level);
        // A fatal check, because the lines below read through r.
        ASSERT_NE(r, nullptr) << level;
        EXPECT_EQ(r->layoutId, level);
        EXPECT_EQ(board.videoLockedCells.size(), static_cast<size_t>(r->videoLockCount)) << level;
        EXPECT_EQ(board.progressLockedCells.size(), static_cast<size_t>(r->progressLockCount)) << level;
        EXPECT_EQ(board.presetStackCells.size(), static_cast<size_t>(r->presetStackCount)) << level;
    }
}

TEST(HexaLevelTable, LayoutsThatShareEveryField) {
    auto record = [](int level) {
        HexaSortPlainBoard board;
        board.getLevelData(level);
        return board;
    };
    // All three ids end in 7, the digit that picks the shape when a layout is not fixed.
    HexaSortPlainBoard a = record(47), b = record(127), c = record(177);
    for (const HexaSortPlainBoard* other : {&b, &c}) {
        EXPECT_EQ(other->targetCount, a.targetCount);
        EXPECT_EQ(other->videoLockedCells, a.videoLockedCells);
        EXPECT_EQ(other->progressLockedCells, a.progressLockedCells);
        EXPECT_EQ(other->progressLockThresholds, a.progressLockThresholds);
        EXPECT_EQ(other->presetStackCells, a.presetStackCells);
        EXPECT_EQ(other->presetStacks, a.presetStacks);
        EXPECT_EQ(other->cellPositions, a.cellPositions);
    }
    EXPECT_EQ(record(350).cells.size(), 22u);  // hexa shape 0
    EXPECT_EQ(record(349).cells.size(), 20u);  // hexa shape 9
}

TEST(HexaLevelTable, LevelsWithoutALayoutSetNothing) {
    for (int level : {0, -1, -350}) {
        HexaSortPlainBoard board;
        board.clearedCount = 7;
        board.getLevelData(level);
        // The count is reset even when no layout is found.
        EXPECT_EQ(board.clearedCount, 0);
        EXPECT_EQ(board.targetCount, 0);
        EXPECT_TRUE(board.cells.empty());
        EXPECT_TRUE(board.videoLockedCells.empty());
    }
}

TEST(HexaLevelTable, ListsTheLayoutDoesNotUseKeepTheirContents) {
    // Layout 14 has only progress locks; 2 has nothing at all.
    HexaSortPlainBoard board;
    // Layout 14 has no entries for these lists, so getLevelData must leave them alone rather than
    // empty them. A board that is used again therefore carries old entries over.
    board.videoLockedCells = {3};
    board.presetStackCells = {5};
    board.presetStacks = {{1, 1, 1}};
    board.getLevelData(14);
    EXPECT_EQ(board.videoLockedCells, std::vector<int>{3});
    EXPECT_EQ(board.presetStackCells, std::vector<int>{5});
    EXPECT_EQ(board.progressLockedCells, (std::vector<int>{7, 16}));

    HexaSortPlainBoard fixed;
    fixed.progressLockedCells = {9};
    fixed.progressLockThresholds = {10};
    fixed.getLevelData(2);
    // The target is written even though layout 2 leaves the lock lists untouched.
    EXPECT_EQ(fixed.targetCount, 60);
    EXPECT_EQ(fixed.progressLockedCells, std::vector<int>{9});
    EXPECT_EQ(fixed.progressLockThresholds, std::vector<int>{10});
}
