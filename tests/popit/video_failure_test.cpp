// A video that ends with a failure callback of any type: the board shop that
// asked unlocks nothing and takes presses again.

#include "PopItFixture.h"
#include "engine/platform/Jni.h"

using namespace popit_test;

TEST_F(PopItTest, TheShopAsksAgainAfterAVideoFailureOfAnyType) {
    for (int type : {0, 1, 3, 2}) {
        SCOPED_TRACE(type);
        eng::PlatformRecorders::clearHostCalls();
        store().setBoolForKey("gPnlPopIt_0_4", false);
        store().setBoolForKey("gPnlPopIt_0_5", false);
        store().flush();
        eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [](auto&) { return eng::Value(true); });
        Rewards_Ads_Valable = true;
        PAPopIt* s = openReady(0);
        tapNode(s->buyAreas[0][4]);
        stage->advance(0.45);
        ASSERT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
        TavloActivity::rewardAdShowFailed(type);
        stage->step(2);
        EXPECT_FALSE(store().getBoolForKey("gPnlPopIt_0_4"));
        EXPECT_EQ(s->priceBtns[0][4]->getOpacity(), PAPopIt::PriceLocked);
        EXPECT_FALSE(s->releaseDrag);
        // A second board's video is asked for and unlocks that board.
        tapNode(s->buyAreas[0][5]);
        stage->advance(0.45);
        EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 2);
        TavloActivity::rewardAdShowDone();
        stage->step(2);
        EXPECT_TRUE(store().getBoolForKey("gPnlPopIt_0_5"));
        EXPECT_FALSE(store().getBoolForKey("gPnlPopIt_0_4"));
        eng::jni::clearHostMethods();
    }
}
