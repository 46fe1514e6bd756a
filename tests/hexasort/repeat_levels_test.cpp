// Levels from 351 on: a layout from 200 to 350 chosen on the first visit and
// kept in the settings store under "HexaSort_Level_%i_Rand".

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "hexasort/HexaSortLevelData.h"
#include "hexasort/HexaSortPlainBoard.h"
#include "support/TempDir.h"

namespace {

/// A fresh settings store in a folder of its own.
class HexaRepeatLevels : public ::testing::Test {
protected:
    void SetUp() override {
        store().setDataDirectory(directory_);
        store().reset();
        eng::seedRandom(351);
    }
    void TearDown() override {
        store().reset();
        eng::setRandomIntSource(nullptr);
    }
    /// Makes the engine's generator answer `value` and remember the bounds asked for.
    void scriptDraws(int value) {
        eng::setRandomIntSource([this, value](int low, int high) {
            drawBounds.emplace_back(low, high);
            return value;
        });
    }
    std::vector<std::pair<int, int>> drawBounds;
    static eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    TempDir folder_{"ombrel-hexa-repeat"};
    const std::string directory_ = folder_.path();
};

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

TEST_F(HexaRepeatLevels, FirstVisitChoosesAndLaterVisitsKeepTheChoice) {
    const int level = 351;
    ASSERT_EQ(store().getIntegerForKey(choiceKey(level)), 0);
    HexaSortPlainBoard first = play(level);
    int chosen = store().getIntegerForKey(choiceKey(level));
    EXPECT_GE(chosen, 200);
    EXPECT_LE(chosen, 350);
    EXPECT_TRUE(playsLayout(first, chosen));
    EXPECT_EQ(first.clearedCount, 0);

    for (int visit = 0; visit < 3; ++visit) {
        EXPECT_TRUE(playsLayout(play(level), chosen));
        EXPECT_EQ(store().getIntegerForKey(choiceKey(level)), chosen);
    }
    // The choice is in the store but not yet on disk: it is written without a flush.
    EXPECT_EQ(eng::SettingsStore(directory_).getIntegerForKey(choiceKey(level)), 0);
    store().flush();
    EXPECT_EQ(eng::SettingsStore(directory_).getIntegerForKey(choiceKey(level)), chosen);

    // The next level makes its own choice.
    play(level + 1);
    EXPECT_NE(store().getIntegerForKey(choiceKey(level + 1)), 0);
}

TEST_F(HexaRepeatLevels, StoredChoiceIsPlayedExactly) {
    store().setIntegerForKey(choiceKey(400), 275);
    HexaSortPlainBoard board = play(400);
    EXPECT_TRUE(playsLayout(board, 275));
    EXPECT_EQ(board.targetCount, 350);
    EXPECT_EQ(board.cells.size(), 25u);  // a fixed shape
    EXPECT_EQ(store().getIntegerForKey(choiceKey(400)), 275);
}

TEST_F(HexaRepeatLevels, ChoicesComeFromTwoHundredTo350) {
    std::set<int> chosen;
    for (int level = 1000; level < 3000; ++level) {
        HexaSortPlainBoard board = play(level);
        int id = store().getIntegerForKey(choiceKey(level));
        ASSERT_GE(id, 200);
        ASSERT_LE(id, 350);
        ASSERT_EQ(board.targetCount, hexaLayoutTarget(id));
        chosen.insert(id);
    }
    EXPECT_EQ(*chosen.begin(), 200);
    EXPECT_EQ(*chosen.rbegin(), 350);
}

// A stored value that names no layout (damaged or foreign store) counts as no
// choice: the level chooses again and stores it, and always has a target.
TEST_F(HexaRepeatLevels, StoredValueOutsideTheLayoutsIsChosenAgain) {
    struct Case {
        int level;
        int stored;
        bool logged;  // a value we never write is reported
    };
    const Case cases[] = {{500, 0, false}, {501, -3, true}, {504, 351, true}, {505, 100000, true}};
    scriptDraws(233);
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        store().setIntegerForKey(choiceKey(c.level), c.stored);
        drawBounds.clear();
        eng::clearLogLines();
        HexaSortPlainBoard board = play(c.level);
        EXPECT_EQ(drawBounds, (std::vector<std::pair<int, int>>{{200, 350}}));
        EXPECT_EQ(store().getIntegerForKey(choiceKey(c.level)), 233);
        EXPECT_TRUE(playsLayout(board, 233));
        EXPECT_EQ(board.targetCount, 350);  // layout 233
        EXPECT_FALSE(board.cells.empty());
        bool logged = false;
        for (const eng::LogLine& line : eng::logLines())
            logged = logged || line.text.find(choiceKey(c.level) + " holds") == 0;
        EXPECT_EQ(logged, c.logged);

        // and keeps it from then on, without drawing again
        drawBounds.clear();
        EXPECT_TRUE(playsLayout(play(c.level), 233));
        EXPECT_TRUE(drawBounds.empty());
    }
}

// Any stored layout id is the level's layout, also one below the drawn range.
TEST_F(HexaRepeatLevels, EveryStoredLayoutIsPlayedAsIs) {
    scriptDraws(300);
    for (int id : {1, 150, 199, 200, 201, 275, 349, 350}) {
        store().setIntegerForKey(choiceKey(2000 + id), id);
        EXPECT_TRUE(playsLayout(play(2000 + id), id)) << id;
    }
    EXPECT_TRUE(drawBounds.empty());
}

TEST_F(HexaRepeatLevels, LevelsUpTo350PlayTheirOwnLayout) {
    HexaSortPlainBoard board = play(350);
    EXPECT_EQ(store().getIntegerForKey(choiceKey(350)), 0);
    EXPECT_EQ(board.targetCount, hexaLayoutTarget(350));
}
