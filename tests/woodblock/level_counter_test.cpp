// The wood-block level counters at both ends of their cycles: the step onto
// a cycle's last data level and the step past it. A counter that wraps one
// step early or late shows at one of the two.

#include <gtest/gtest.h>

#include <string>

#include "WoodSceneFixture.h"
#include "shell/Globals.h"

class LevelCounterEnds : public WoodSceneFixture {};

TEST_F(LevelCounterEnds, EachCounterPlaysItsLastLevelThenStartsOver) {
    struct Case {
        int displayed;
        const char* counterKey;
        int stored;      // the counter before the build
        int dataLevel;
        int storedAfter;
    } cases[] = {
        {599, "QEV_COunt_Level_Data_One", 139, 140, 140},
        {599, "QEV_COunt_Level_Data_One", 140, 91, 91},
        {598, "QEV_COunt_Level_Data_Two", 219, 220, 220},
        {601, "QEV_COunt_Level_Data_Two", 220, 141, 141},
        {170, "QEV_COunt_Level_Data_Three", 249, 250, 250},
        {141, "QEV_COunt_Level_Data_Three", 250, 221, 221},
        {600, "QEV_COunt_Level_Data_Four", 23, 250, 24},   // the last hard level
        {175, "QEV_COunt_Level_Data_Four", 24, 145, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.counterKey) + " at " + std::to_string(c.stored));
        newStage();
        store().setIntegerForKey(c.counterKey, c.stored);
        ASSERT_NE(openLevel(c.displayed, 3), nullptr) << failureLog();
        EXPECT_EQ(play->Data_Level, c.dataLevel);
        EXPECT_EQ(QEV_Which_Level, c.dataLevel);
        EXPECT_EQ(storeOnDisk().getIntegerForKey(c.counterKey), c.storedAfter);
    }
}

// The counter of the first 140 displayed levels: 136 builds 136, 137 (the
// wrap value) builds 25.
TEST_F(LevelCounterEnds, TheFirstCounterPlays136ThenReplays25) {
    for (const auto& [stored, dataLevel] : {std::pair{136, 136}, std::pair{137, 25}}) {
        SCOPED_TRACE(stored);
        newStage();
        ASSERT_NE(openLevel(140, stored), nullptr) << failureLog();
        EXPECT_EQ(play->Data_Level, dataLevel);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("QEV_Count_Level"), dataLevel);
    }
}
