// Levels from 351 on: a layout from 200 to 350 chosen on the first visit and
// kept in the settings store under "HexaSort_Level_%i_Rand".

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hexasort/HexaSortLevelData.h"
#include "hexasort/HexaSortPlainBoard.h"
#include "hexasort/HexaSortServices.h"

namespace {

std::string choiceKey(int level) { return "HexaSort_Level_" + std::to_string(level) + "_Rand"; }

HexaSortPlainBoard play(int level) {
    HexaSortPlainBoard board;
    board.getLevelData(level);
    return board;
}

/// The layout a board was built from, found by its record and board.
bool playsLayout(const HexaSortPlainBoard& board, int layoutId) {
    HexaSortPlainBoard layout = play(layoutId);
    return board.targetCount == layout.targetCount && board.videoLockedCells == layout.videoLockedCells &&
           board.progressLockedCells == layout.progressLockedCells &&
           board.progressLockThresholds == layout.progressLockThresholds &&
           board.presetStackCells == layout.presetStackCells && board.presetStacks == layout.presetStacks &&
           board.cellPositions == layout.cellPositions && board.visibleCellIds() == layout.visibleCellIds();
}

}  // namespace

TEST(HexaRepeatLevels, FirstVisitChoosesAndLaterVisitsKeepTheChoice) {
    const int level = 351;
    ASSERT_EQ(hexaStoredInt(choiceKey(level), 0), 0);
    HexaSortPlainBoard first = play(level);
    int chosen = hexaStoredInt(choiceKey(level), 0);
    EXPECT_GE(chosen, 200);
    EXPECT_LE(chosen, 350);
    EXPECT_TRUE(playsLayout(first, chosen));
    EXPECT_EQ(first.clearedCount, 0);

    for (int visit = 0; visit < 3; ++visit) {
        EXPECT_TRUE(playsLayout(play(level), chosen));
        EXPECT_EQ(hexaStoredInt(choiceKey(level), 0), chosen);
    }
    // The next level makes its own choice.
    play(level + 1);
    EXPECT_NE(hexaStoredInt(choiceKey(level + 1), 0), 0);
}

TEST(HexaRepeatLevels, StoredChoiceIsPlayedExactly) {
    hexaStoreIntUnflushed(choiceKey(400), 275);
    HexaSortPlainBoard board = play(400);
    EXPECT_TRUE(playsLayout(board, 275));
    EXPECT_EQ(board.targetCount, 350);
    EXPECT_EQ(board.cells.size(), 25u);  // a fixed shape
    EXPECT_EQ(hexaStoredInt(choiceKey(400), 0), 275);
}

TEST(HexaRepeatLevels, ChoicesComeFromTwoHundredTo350) {
    std::set<int> chosen;
    for (int level = 1000; level < 3000; ++level) {
        HexaSortPlainBoard board = play(level);
        int id = hexaStoredInt(choiceKey(level), 0);
        ASSERT_GE(id, 200);
        ASSERT_LE(id, 350);
        ASSERT_EQ(board.targetCount, hexaLayoutTarget(id));
        chosen.insert(id);
    }
    EXPECT_EQ(*chosen.begin(), 200);
    EXPECT_EQ(*chosen.rbegin(), 350);
}

// A stored value we never write (damaged or foreign store) counts as no
// choice: the level chooses again and stores it, and always has a target.
TEST(HexaRepeatLevels, StoredValueOutsideTheRangeIsChosenAgain) {
    struct Case {
        int level;
        int stored;
    };
    const Case cases[] = {{500, 0}, {501, -3}, {502, 1}, {503, 199}, {504, 351}, {505, 100000}};
    for (const Case& c : cases) {
        hexaStoreIntUnflushed(choiceKey(c.level), c.stored);
        HexaSortPlainBoard board = play(c.level);
        int id = hexaStoredInt(choiceKey(c.level), 0);
        EXPECT_GE(id, 200) << c.stored;
        EXPECT_LE(id, 350) << c.stored;
        EXPECT_TRUE(playsLayout(board, id)) << c.stored;
        EXPECT_GE(board.targetCount, 55) << c.stored;
        EXPECT_FALSE(board.cells.empty()) << c.stored;
        // and keeps it from then on
        EXPECT_TRUE(playsLayout(play(c.level), id)) << c.stored;
    }
}

TEST(HexaRepeatLevels, LevelsUpTo350PlayTheirOwnLayout) {
    HexaSortPlainBoard board = play(350);
    EXPECT_EQ(hexaStoredInt(choiceKey(350), 0), 0);
    EXPECT_EQ(board.targetCount, hexaLayoutTarget(350));
}
