// The end of a level: the last block out stops the clock at once, the
// level-complete popup opens 1.0 s later, stores the progress, pays the
// reward and leads on to the next level.

#include "PlayFixture.h"
#include "engine/core/Label.h"
#include "engine/core/Transition.h"

using namespace wood_test;

namespace {

constexpr int Level = 2;  // three blocks, each straight to its gate

class WoodLevelComplete : public WoodPlay {
protected:
    /// Plays the level to its last exit; returns with the finger up.
    void finish() {
        const int moves = moveCount(Level);
        playMoves(Level, 0, moves - 1);
        waitForTouches();
        const auto s = solution(Level);
        dragAlong(woodblock_test::geometry(Level), s.steps.back().block, s.steps.back().path, 6, 0, false,
                  s.steps.back().gate);
        ASSERT_GE(exitedAt, 0);
        stage->touchUp(world(cellPoint(1)));
    }
    eng::Node* popup() const { return play->getChildByTag(QEV_Play_Area_New::Tag_Level_Complete); }
    static std::string text(eng::Label* l) { return l ? l->getString() : "(none)"; }
};

TEST_F(WoodLevelComplete, TheLastExitStopsTheClockAndOpensThePopupOneSecondLater) {
    ASSERT_TRUE(open(Level));
    finish();
    EXPECT_EQ(play->Removed_Blocks, play->Total_Box);
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    const int clock = play->Total_Time;
    stage->advance(exitedAt - stage->elapsed() + 0.95);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(play->Total_Time, clock);
    stage->advance(0.07);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), 14);
    EXPECT_EQ(played("level_complete.mp3"), 1);
}

TEST_F(WoodLevelComplete, ThePopupStoresTheProgressAndPaysTheRewardWhenItOpens) {
    ASSERT_TRUE(open(Level, 12));
    store().setIntegerForKey("Coin_Count", 300);
    store().flush();
    finish();
    ASSERT_GE(framesUntil([&] { return popup() != nullptr; }, 1.5), 0);
    EXPECT_EQ(store().getIntegerForKey("QEV_Count_Level"), Level + 1);
    EXPECT_EQ(store().getIntegerForKey("QEV_Display_Level"), 13);
    EXPECT_GE(play->Level_Reward, 4);
    EXPECT_LE(play->Level_Reward, 6);
    EXPECT_EQ(coins(), 300 + play->Level_Reward);
    EXPECT_EQ(text(play->Level_Complete_Level_Label), "LVL : 12");
    EXPECT_EQ(text(play->Level_Complete_Reward_Label), "+" + std::to_string(play->Level_Reward));
    EXPECT_EQ(text(play->Level_Complete_Coin_Label), "300");
    EXPECT_TRUE(stage->hasLogContaining("PS_Dovrin_Wood_Block_LC_12"));
    // Touches wait 0.7 s.
    EXPECT_FALSE(touchOn());
    stage->advance(0.72);
    EXPECT_TRUE(touchOn());
}

TEST_F(WoodLevelComplete, RewardBandsFollowTheLevelJustCompleted) {
    struct Case {
        int display, low, high;
    } cases[] = {{49, 4, 6}, {50, 7, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        TearDown();
        SetUp();
        ASSERT_TRUE(open(Level, c.display));
        finish();
        ASSERT_GE(framesUntil([&] { return popup() != nullptr; }, 1.5), 0);
        EXPECT_GE(play->Level_Reward, c.low);
        EXPECT_LE(play->Level_Reward, c.high);
    }
}

TEST_F(WoodLevelComplete, ContinueFliesTheCoinsAndOpensTheNextLevel) {
    ASSERT_TRUE(open(Level));
    finish();
    ASSERT_GE(framesUntil([&] { return popup() != nullptr && touchOn(); }, 2.0), 0);
    stage->advance(0.2);
    stage->tap(worldOf(play->Level_Complete_Continue));
    EXPECT_FALSE(touchOn());
    stage->advance(1.6);
    EXPECT_EQ(dynamic_cast<eng::TransitionFade*>(stage->runningScene()), nullptr);
    stage->advance(0.2);
    EXPECT_EQ(played("CurrencyMoveSnd.mp3"), 1);
    stage->advance(1.0);
    play = findPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(QEV_Which_Level, Level + 1);
}

TEST_F(WoodLevelComplete, TouchesOnTheBoardDoNothingBetweenTheLastExitAndThePopup) {
    ASSERT_TRUE(open(Level));
    finish();
    stage->advance(0.96 - (stage->elapsed() - exitedAt));
    ASSERT_EQ(popup(), nullptr);
    // Touches are back before the popup on a level whose last block carried a
    // key; without one they are not, and either way the board answers nothing.
    stage->tap(world(play->Setting_Button->getPosition()));
    stage->step();
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Setting), nullptr);
}

}  // namespace
