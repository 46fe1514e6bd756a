// Rewarded videos of the play scene answered by the test: an answer goes to
// the popup that asked for it and to no other; closing that popup gives the
// request up; failures of a type other than 2 keep it waiting meanwhile.

#include "PlayFixture.h"
#include "engine/platform/Jni.h"
#include "shell/Globals.h"

using namespace wood_test;

namespace {

constexpr int Level = 6;

// Plays the part of the ad host: the test decides when and how a video is answered, and can close
// or change the popup in between.
class WoodVideoRequest : public WoodPlay {
protected:
    /// A host whose first network starts every video; the test answers.
    void videoHost() {
        // Returning true only says that the video has started. No result comes until a test calls
        // one of the rewardAd functions.
        eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [](auto&) { return eng::Value(true); });
        eng::jni::registerHostMethod(AppActivityPath, "internetConnected", "()Z",
                                     [](auto&) { return eng::Value(true); });
        Rewards_Ads_Valable = true;
    }
    eng::Node* popup(int tag) const { return play->getChildByTag(tag); }
    /// The free-coins popup over level Level, its video asked for.
    void askFreeCoins() {
        videoHost();
        // 40 coins are too few for the hint tapped below, so the tap opens the free-coins popup
        // instead.
        store().setIntegerForKey("Coin_Count", 40);
        store().flush();
        ASSERT_TRUE(open(Level, 12));
        stage->tap(worldOf(play->Hint_Button[0]));
        stage->advance(0.8);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
        stage->tap(worldOf(play->Free_Coin_Video));
        stage->advance(0.3);
        ASSERT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    }
};

TEST_F(WoodVideoRequest, AFailureOfAnotherTypeKeepsTheFreeCoinsPopupWaitingForItsAnswer) {
    for (int type : {0, 1, 3}) {
        SCOPED_TRACE(type);
        // The loop runs inside one test, so the fixture is taken down and set up by hand to give
        // each type a new scene.
        TearDown();
        SetUp();
        askFreeCoins();
        TavloActivity::rewardAdShowFailed(type);
        stage->advance(1.0);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
        EXPECT_TRUE(play->Video_Request.pending());
        TavloActivity::rewardAdShowDone();
        stage->step();
        // The late success still pays its 100 coins on top of the 40.
        EXPECT_EQ(coins(), 140);
    }
}

TEST_F(WoodVideoRequest, ClosingTheFreeCoinsPopupGivesItsVideoUp) {
    struct Case {
        const char* name;
        bool backKey;
    } cases[] = {{"close button", false}, {"back key", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        askFreeCoins();
        // The failure leaves the request waiting, so closing the popup is what has to give it up.
        TavloActivity::rewardAdShowFailed(1);
        stage->advance(0.6);
        if (c.backKey) stage->pressBack();
        else stage->tap(worldOf(play->Free_Coin_Close));
        stage->advance(0.5);
        ASSERT_EQ(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
        EXPECT_FALSE(play->Video_Request.pending());

        // The clock runs out: the out-of-time popup never asked for a video.
        play->Total_Time = 1;
        // Long enough for the next tick to take the last second and open the offer, which is now
        // the only popup that could wrongly take the answer.
        stage->advance(1.5);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
        TavloActivity::rewardAdShowDone();
        stage->advance(1.0);
        EXPECT_NE(popup(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr) << "it gave a minute it never asked for";
        // Neither reward may arrive: no minute for the clock and no 100 coins.
        EXPECT_LE(play->Total_Time, 0);
        EXPECT_EQ(coins(), 40);
    }
}

TEST_F(WoodVideoRequest, AnAnswerAfterTheLevelCompletePopupMovedOnPaysNothing) {
    videoHost();
    ASSERT_TRUE(open(2));
    playMoves(2, 0, moveCount(2));
    stage->advance(2.0);
    ASSERT_NE(popup(QEV_Play_Area_New::Tag_Level_Complete), nullptr);
    // Taken before the video is asked for, so that the level's own reward is not mistaken for a
    // video bonus.
    const int paid = coins();
    stage->tap(worldOf(play->Level_Complete_Video));
    stage->advance(0.6);
    ASSERT_TRUE(play->Video_Request.pending());
    // Continue is tapped while the request is still waiting; the answer then arrives with nobody
    // left to receive it.
    stage->tap(worldOf(play->Level_Complete_Continue));
    stage->step();
    TavloActivity::rewardAdShowDone();
    stage->advance(0.2);
    EXPECT_FALSE(play->Video_Bonus_Taken);
    EXPECT_EQ(coins(), paid);
}

TEST_F(WoodVideoRequest, BuyingTimeWhileTheOutOfTimeVideoIsPendingGivesOneMinute) {
    videoHost();
    ASSERT_TRUE(open(Level));
    play->Total_Time = 1;
    stage->advance(2.2);
    ASSERT_NE(popup(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    stage->tap(worldOf(play->Out_Of_Time_Video));
    stage->advance(0.3);
    ASSERT_TRUE(play->Video_Request.pending());
    stage->tap(worldOf(play->Out_Of_Time_Buy));
    stage->step();
    // The purchase sets the clock to 60 and gives up the video request with it, so the answer
    // below finds nothing to pay.
    ASSERT_EQ(play->Total_Time, 60);
    EXPECT_FALSE(play->Video_Request.pending());
    TavloActivity::rewardAdShowDone();
    stage->advance(0.2);
    // One close sound means that the popup closed once, by the purchase; a second would show that
    // the video's answer had acted too.
    EXPECT_EQ(played("Popup_Close.mp3"), 1) << "the video closed it a second time";
}

}  // namespace
