// A video that ends with a failure callback of any type: the trading screen
// that asked grants nothing and takes presses again.

#include "TradeFixture.h"
#include "shell/MainScreen.h"

using namespace trade_test;

namespace {

/// Failure types the host may send; only 2 sets the status.
const int kFailureTypes[] = {0, 1, 3, 2};

// Plays the host's part in a rewarded video: a tap makes the screen request one, the test answers
// with a failure, and the screen must then work as if never asked. Each case starts on a fresh
// stage with its own video host, so request counts begin at zero.
class VideoFailureTest : public TradeTest {
protected:
    // Counts requests since the case began, so a repeated request reads 2, not 1.
    int videoRequests() const { return eng::PlatformRecorders::countHostCalls("showRewardAd"); }
};

TEST_F(VideoFailureTest, AVideoToyIsOfferedAgainAfterAFailureOfAnyType) {
    for (int type : kFailureTypes) {
        SCOPED_TRACE(type);
        freshStage();
        videoHost();
        Trade* t = open();
        tapNode(t->buyHit[0][5]);
        // The request goes out a short time after the tap, so the stage must advance before the
        // host can answer.
        stage->advance(0.45);
        ASSERT_EQ(videoRequests(), 1);
        TavloActivity::rewardAdShowFailed(type);
        stage->step(2);
        EXPECT_EQ(stock(0, 5), 0) << "nothing granted";
        EXPECT_EQ(t->buyButton[0][5]->getOpacity(), Trade::kLocked);
        // The status must read 0 for type 2 as well, or the leftover could be taken for the answer
        // to the next video.
        EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
        // The same toy asks again, and this video is watched.
        waitForBox(t, 0, 5);
        tapNode(t->buyHit[0][5]);
        stage->advance(0.45);
        EXPECT_EQ(videoRequests(), 2);
        TavloActivity::rewardAdShowDone();
        stage->step(2);
        EXPECT_EQ(stock(0, 5), 4);
        EXPECT_EQ(coins(), 500);
    }
}

TEST_F(VideoFailureTest, TheClaimOverlayTakesItsButtonsAndBackKeyAgain) {
    enum class Then { BackKey, NoThanks, ClaimAgain };
    for (int type : kFailureTypes) {
        // Each failure type is paired with each way onward, since a leftover pending state could
        // block one exit and not another.
        for (Then then : {Then::BackKey, Then::NoThanks, Then::ClaimAgain}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", then " << static_cast<int>(then));
            freshStage();
            videoHost();
            store().setIntegerForKey("gCoin", 1000);
            LCTrade* lc = openAccepted(150);
            tapNode(lc->atClaimBtn);
            stage->advance(0.5);
            ASSERT_TRUE(lc->isVideoPending());
            TavloActivity::rewardAdShowFailed(type);
            stage->step(1);
            EXPECT_FALSE(lc->isVideoPending());
            EXPECT_EQ(coins(), 1000) << "no bonus, nothing paid yet";
            // The pending flag clears within a frame, but the buttons need time to become ready
            // again.
            stage->advance(1.3);
            EXPECT_EQ(lc->atClaimBtn->getOpacity(), ResultOverlay::Ready);
            EXPECT_EQ(lc->atNoThanksBtn->getOpacity(), ResultOverlay::Ready);
            switch (then) {
                case Then::BackKey:
                    // Leaving by the back key still pays the agreed 150: 1000 + 150 = 1150, the
                    // same as No Thanks.
                    stage->pressBack();
                    stage->step(2);
                    EXPECT_NE(layer<MainScreen>(), nullptr);
                    EXPECT_EQ(coins(), 1150);
                    break;
                case Then::NoThanks:
                    tapNode(lc->atNoThanksBtn);
                    stage->advance(0.5);
                    EXPECT_EQ(coins(), 1150);
                    break;
                case Then::ClaimAgain:
                    tapNode(lc->atClaimBtn);
                    stage->advance(0.5);
                    EXPECT_EQ(videoRequests(), 2);
                    TavloActivity::rewardAdShowDone();
                    stage->step(1);
                    // The failed first video adds nothing, so the trade's 150 and the bonus are
                    // each paid once.
                    EXPECT_EQ(coins(), 1000 + 150 + lc->claimBonus);
                    break;
            }
        }
    }
}

}  // namespace
