// Keys that open the chain, ice that counts the blocks that leave, and the
// corner pieces of the board's frame.

#include "PlayFixture.h"
#include "engine/core/Label.h"

using namespace wood_test;

namespace {

/// The first data level up to 136 whose record has what pred asks.
template <class P>
int firstLevel(P pred) {
    // Starts at 2, so level 1 is not a candidate; the lowest match wins.
    for (int level = 2; level <= 136; ++level)
        if (pred(woodblock_test::record(level))) return level;
    // No data level is 0, so callers assert a result above 0 before opening it.
    return 0;
}

TEST_F(WoodPlay, EachKeyCountsTheChainDownAndTheLastOneBreaksIt) {
    const int level = firstLevel([](const woodblock::LevelRecord& r) { return !r.keys.empty() && !r.chains.empty(); });
    ASSERT_GT(level, 0);
    ASSERT_TRUE(open(level));
    const int chained = play->Box_Chain_Grid.front();
    eng::Node* block = play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + chained);
    ASSERT_EQ(block->getOpacity(), QEV_Play_Area_New::Block_Chained);
    // Set by hand so that the level's own number of keys does not matter: the first arrival takes
    // 2 to 1 and leaves the block chained, the second takes 1 to 0 and frees it.
    play->Keys_Left = 2;
    play->Key_Move_Effets(0, 0, 0.1f, 2, Vec2(300, 300));
    EXPECT_FALSE(touchOn());
    stage->advance(0.75);  // the key arrives 0.1 + 0.6 s after the call
    EXPECT_EQ(play->Keys_Left, 1);
    EXPECT_EQ(play->Chain_Label[chained]->getString(), "1");
    EXPECT_EQ(block->getOpacity(), QEV_Play_Area_New::Block_Chained);
    play->Key_Move_Effets(0, 0, 0.1f, 2, Vec2(300, 300));
    stage->advance(0.75);
    EXPECT_EQ(play->Keys_Left, 0);
    EXPECT_EQ(block->getOpacity(), QEV_Play_Area_New::Block_Plain);
    EXPECT_GE(played("Chain_Brocken.mp3"), 1);
    EXPECT_EQ(played("Key_Collect.mp3"), 2);
    // A key after the chain has gone changes nothing.
    play->Key_Arrived();
    EXPECT_EQ(play->Keys_Left, 0);
    // Touches must be back by 0.75 + 0.4 = 1.15 s after the second key set off.
    stage->advance(0.4);
    EXPECT_TRUE(touchOn());
}

TEST_F(WoodPlay, EveryRemovedBlockCountsTheIceDownAndZeroBreaksIt) {
    const int level = firstLevel([](const woodblock::LevelRecord& r) { return !r.ice.empty(); });
    ASSERT_GT(level, 0);
    ASSERT_TRUE(open(level));
    const int iced = play->Box_Ice_Grid.front();
    // Create_Frozen_Counter_Data is called three times below, so a count of 9 cannot run out, and
    // the single crack sound must come from the first ice.
    for (int& other : play->Ice_Count_Data) other = 9;  // only the first breaks here
    // A reference into the play scene's list, so the checks below read the live value; it holds
    // only while the list is not resized.
    int& count = play->Ice_Count_Data.front();
    count = 2;
    play->Ice_Label[iced]->setString("2");
    eng::Node* block = play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + iced);
    ASSERT_EQ(block->getOpacity(), QEV_Play_Area_New::Block_Frozen);
    play->Create_Frozen_Counter_Data();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(play->Ice_Label[iced]->getString(), "1");
    EXPECT_EQ(block->getOpacity(), QEV_Play_Area_New::Block_Frozen);
    play->Create_Frozen_Counter_Data();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(block->getOpacity(), QEV_Play_Area_New::Block_Plain);
    EXPECT_EQ(played("Ice_craking.mp3"), 1);
    play->Create_Frozen_Counter_Data();
    EXPECT_EQ(count, 0) << "a broken ice stays at 0";
    stage->advance(0.5);
    EXPECT_GT(play->Ice_Sprite[iced]->getPositionX(), 8999);
}

TEST_F(WoodPlay, CornerPiecesAndTheFramePiecesOfLevelsNineAndFifteen) {
    struct Case {
        int level;
        int small[4], large[4];  // 1 placed on the board, 0 parked
    } cases[] = {{6, {0, 0, 0, 0}, {0, 0, 0, 0}}, {9, {0, 0, 1, 1}, {0, 0, 1, 1}}, {15, {0, 0, 0, 0}, {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The framework has already run SetUp once and will run TearDown after the body, so this
        // order keeps the pairs balanced while giving each case a fresh scene.
        TearDown();
        SetUp();
        ASSERT_TRUE(open(c.level));
        for (int i = 0; i < 4; ++i) {
            // Corner_Point is read from index 1: sprite 0 stands at Corner_Point[1], sprite 3 at
            // Corner_Point[4], each moved by (1, 1).
            EXPECT_EQ(play->Corner_Sprite[i]->getPosition(), Corner_Point[i + 1] + Vec2(1, 1));
            // Both sides are booleans, so this checks placed and parked pieces alike: a parked
            // piece must have an x of 9000 or more.
            EXPECT_EQ(play->Frame_Small[i]->getPositionX() < 9000, c.small[i] == 1) << i;
            EXPECT_EQ(play->Frame_Large[i]->getPositionX() < 9000, c.large[i] == 1) << i;
        }
        if (c.level == 9) {
            EXPECT_EQ(play->Frame_Small[2]->getPosition(), Vec2(591, 454));
            EXPECT_EQ(play->Frame_Small[2]->getLocalZOrder(), 2);
            EXPECT_EQ(play->Frame_Large[2]->getLocalZOrder(), 0);
        }
        if (c.level == 15) {
            EXPECT_EQ(play->Frame_Large[0]->getPosition(), Vec2(175, 727));
            EXPECT_EQ(play->Frame_Large[0]->getLocalZOrder(), 2);
            EXPECT_EQ(play->Frame_Large[3]->getPosition(), Vec2(175, 820));
        }
    }
}

}  // namespace
