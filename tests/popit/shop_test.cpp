// The board shop: its build, buying with coins, unlocking by video, choosing
// a board, switching tabs, scrolling the strip, and the taps that race the
// shop's 0.4 s press pulses.

#include <cctype>

#include "PopItFixture.h"
#include "engine/platform/Jni.h"
#include "shell/SplaceScreen.h"

using namespace popit_test;
using eng::Vec2;

namespace {

/// Board (tab, item) is shown unlocked.
bool looksUnlocked(PAPopIt* s, int tab, int item) {
    // Both signs must be present, so a board whose lock is gone but whose price still shows counts
    // as locked. This is the look alone; the stored key can differ, as it does for a loaded board
    // that was never bought.
    return s->locks[tab][item]->getScaleX() == 0 && s->priceBtns[tab][item]->getOpacity() == PAPopIt::PriceCleared;
}

// Both tabs are counted, the hidden one included, so a frame left behind on the tab that was
// switched away is found too. A result of 1 means the old frame was cleared when the new one was
// set.
int framesShown(PAPopIt* s) {
    int n = 0;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 25; ++i) n += s->selectFrames[t][i]->getOpacity() == PAPopIt::FrameLoaded;
    return n;
}

}  // namespace

class PopItShopTest : public PopItTest {
protected:
    /// A point of the shown strip (in world space) that hits no board's areas.
    Vec2 stripGap(PAPopIt* s) {
        eng::LayerColor* strip = s->strips[s->shownTab];
        const int t = s->shownTab;
        for (float y = 0; y < strip->getContentSize().height; y += 2) {
            for (float x = 0; x < 700; x += 2) {
                // x is counted from where the strip would start unscrolled, so the strip's own
                // offset is taken off again. With the strip at -600, x = 100 becomes 700 inside
                // the strip, and the scan covers the visible part however far it is scrolled.
                const Vec2 world = strip->convertToWorldSpace(Vec2(x - strip->getPositionX(), y));
                // The same point is needed in two spaces: the board areas are children of the
                // strip, while the panel is placed in the layer, which is scaled.
                const Vec2 inStrip = strip->convertToNodeSpace(world);
                const Vec2 inLayer = s->convertToNodeSpace(world);
                // Only points strictly within 88 of the panel's centre are used. With the panel at
                // y = 140 that is the band from 52 to 228, outside which a drag may not scroll.
                if (inLayer.y <= s->panelSprite->getPositionY() - 88 ||
                    inLayer.y >= s->panelSprite->getPositionY() + 88)
                    continue;
                bool hit = false;
                for (int i = 0; i < 25 && !hit; ++i)
                    hit = s->buyAreas[t][i]->getBoundingBox().containsPoint(inStrip) ||
                          s->selectAreas[t][i]->getBoundingBox().containsPoint(inStrip);
                // The margins of 40 keep the finger away from both ends of the scanned width.
                if (!hit && x > 40 && x < 660) return world;
            }
        }
        // This marks the test as failed without stopping it, so a value still has to be returned.
        ADD_FAILURE() << "no free point on the strip";
        return {};
    }
    /// Drags the shown strip by dx in steps of at most 20 units a frame.
    void dragStrip(PAPopIt* s, float dx) {
        // The start point is looked up for each drag, because the previous drag has moved the
        // boards under it.
        Vec2 at = stripGap(s);
        stage->touchDown(at);
        stage->step(1);
        // A drag of -600 becomes 30 moves of -20. At least one step is made, so a drag shorter
        // than 20 does not divide by zero.
        const int steps = std::max(1, int(std::abs(dx) / 20));
        for (int i = 0; i < steps; ++i) {
            at.x += dx / steps;
            stage->touchMove(at);
            stage->step(1);
        }
        stage->touchUp(at);
        stage->step(2);
    }
    // Marks a board as bought straight in the store, without a tap and without taking coins. Call
    // it before the scene is opened, so that the shop is built with the board unlocked.
    void buyOpen(int tab, int item) {
        store().setBoolForKey(eng::format("gPnlPopIt_%d_%d", tab, item), true);
        store().flush();
    }
};

TEST_F(PopItShopTest, BuildShowsBothTabsAndTheirLocks) {
    PAPopIt* s = open(0);
    EXPECT_EQ(s->panelSprite->getTextureFile(), "panel.png");
    EXPECT_NEAR(s->panelSprite->getPositionY(), 140, 0.01f);
    EXPECT_FLOAT_EQ(s->stripY, -5);
    EXPECT_EQ(s->noCoinsLabel->getString(), "Not Enough Coins!!!");
    EXPECT_EQ(s->noCoinsLabel->getLocalZOrder(), 10);
    EXPECT_GE(s->noCoinsLabel->getPositionX(), 9000);
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(s->itemCount[t], 25);
        // This is the furthest the strip may go to the left: its width of 3675 less 735. The
        // scroll test finds it again as the position -2940.
        EXPECT_FLOAT_EQ(s->stripLimit[t], 2940);
        EXPECT_FLOAT_EQ(s->strips[t]->getContentSize().width, 3675);
        EXPECT_NEAR(s->tabOnBtns[t]->getPositionX(), 96 + 192 * t, 0.01f);
        EXPECT_NEAR(s->tabOnBtns[t]->getPositionY(), 179, 0.01f);
        EXPECT_NEAR(s->tabIcons[t]->getPositionY(), 205, 0.01f);
        for (int i = 0; i < 25; ++i) {
            // The table holds the second tab's boards after the first tab's 25, so tab 1 item 12
            // is entry 25 + 12 = 37. Picture names count from 1, which makes the same board
            // pnlPopit_2_13.png.
            const PopItBoardRecord& b = kPopItBoards[25 * t + i];
            SCOPED_TRACE(b.level);
            EXPECT_EQ(s->prices[t][i], b.price);
            EXPECT_EQ(s->boardIcons[t][i]->getTextureFile(), eng::format("pnlPopit_%d_%d.png", t + 1, i + 1));
            // A price of 0 marks a board that is unlocked by video instead of coins.
            EXPECT_EQ(s->priceBtns[t][i]->getTextureFile(),
                      b.price ? "trade_obj_coin_btn.png" : "trade_obj_ad_btn.png");
            EXPECT_NEAR(s->boxes[t][i]->getPositionX(), 76 + 148 * i, 0.01f);
            EXPECT_NEAR(s->buyAreas[t][i]->getPositionY(), 25, 0.01f);
            EXPECT_FLOAT_EQ(s->selectAreas[t][i]->getScaleX(), 1.5f);
            EXPECT_EQ(s->selectAreas[t][i]->getOpacity(), 0);
            EXPECT_FALSE(s->buyAreas[t][i]->isVisible());
            // Video boards get the text 0 as well. Their label is hidden by zero scale, which is
            // checked further down for the locked ones.
            EXPECT_EQ(s->priceLabels[t][i]->getString(), eng::format("%d", b.price));
            EXPECT_EQ(s->getLabels[t][i]->getString(), "GET");
            EXPECT_EQ(looksUnlocked(s, t, i), b.unlockedByDefault);
            if (!b.unlockedByDefault) {
                EXPECT_EQ(s->priceBtns[t][i]->getOpacity(), PAPopIt::PriceLocked);
                if (b.price) EXPECT_EQ(s->priceLabels[t][i]->getOpacity(), 255);
                else EXPECT_FLOAT_EQ(s->priceLabels[t][i]->getScaleX(), 0);
            }
        }
    }
    // Tab 0 shown: its selected look shows, tab 1 its plain look.
    EXPECT_EQ(s->tabOffBtns[0]->getOpacity(), PAPopIt::TabHidden);
    EXPECT_EQ(s->tabOnBtns[1]->getOpacity(), PAPopIt::TabHidden);
    EXPECT_FLOAT_EQ(s->strips[1]->getScaleX(), 0);
    EXPECT_EQ(s->selectFrames[0][0]->getOpacity(), PAPopIt::FrameLoaded);
    EXPECT_EQ(framesShown(s), 1);
    // The strip slides in between 0.5 s and 1.0 s.
    EXPECT_NEAR(s->strips[0]->getPositionX(), 768, 0.01f);
    stage->advance(0.45);
    EXPECT_NEAR(s->strips[0]->getPositionX(), 768, 0.01f);
    stage->advance(0.6);
    EXPECT_NEAR(s->strips[0]->getPositionX(), 0, 0.01f);
}

TEST_F(PopItShopTest, TheLoadedBoardIsShownOpenWhateverItsKey) {
    // 37 / 25 gives tab 1 and the remainder is item 12.
    PAPopIt* s = open(37);  // tab 1 item 12, locked by default
    EXPECT_EQ(s->shownTab, 1);
    EXPECT_EQ(s->pickTab, 1);
    EXPECT_EQ(s->pickItem, 12);
    EXPECT_TRUE(looksUnlocked(s, 1, 12));
    EXPECT_EQ(s->selectFrames[1][12]->getOpacity(), PAPopIt::FrameLoaded);
    // Opening a locked board changes only how it is shown. Writing the key here would give the
    // board away for good.
    EXPECT_FALSE(store().getBoolForKey("gPnlPopIt_1_12"));
    EXPECT_EQ(s->tabOffBtns[1]->getOpacity(), PAPopIt::TabHidden);
    EXPECT_EQ(s->tabOnBtns[0]->getOpacity(), PAPopIt::TabHidden);
}

TEST_F(PopItShopTest, BuyingWithCoins) {
    struct Case {
        int coins;
        bool bought;
    };
    // The board costs 300, so 299 is one coin short, 300 is just enough and leaves 0, and 1000
    // leaves 700.
    for (const Case& c : {Case{299, false}, Case{300, true}, Case{1000, true}}) {
        SCOPED_TRACE(c.coins);
        store().setIntegerForKey("gCoin", c.coins);
        // The store lasts through the loop, so the board bought in one case has to be locked again
        // for the next.
        store().setBoolForKey("gPnlPopIt_0_8", false);
        PAPopIt* s = openReady(0);
        // Item 8 stands at 76 + 148 * 8 = 1260 on the strip, too far right to tap. Scrolled by 600
        // it comes to about 660.
        dragStrip(s, -600);  // brings item 8 into view
        audio().clear();
        tapNode(s->buyAreas[0][8]);
        EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
        stage->advance(0.35);
        // The sound comes with the tap, but the coins are taken only when the 0.4 s press ends, so
        // nothing may have changed at 0.35 s.
        EXPECT_EQ(store().getIntegerForKey("gCoin"), c.coins);
        stage->advance(0.1);
        EXPECT_EQ(store().getIntegerForKey("gCoin"), c.bought ? c.coins - 300 : c.coins);
        EXPECT_EQ(store().getBoolForKey("gPnlPopIt_0_8"), c.bought);
        EXPECT_EQ(looksUnlocked(s, 0, 8), c.bought);
        EXPECT_EQ(s->coinLabel->getString(), eng::format("%d", store().getIntegerForKey("gCoin")));
        // A bought board is not loaded: board 0 stays.
        EXPECT_EQ(s->boardNumber, 1);
        EXPECT_EQ(s->selectFrames[0][0]->getOpacity(), PAPopIt::FrameLoaded);
        if (!c.bought) {
            // The floating message: shown at once, up 80 in 1.0 s, faded out 0.5 s later.
            EXPECT_NEAR(s->noCoinsLabel->getPositionX(), 384, 0.01f);
            // The message has been rising for about 0.05 s by now. At 80 units a second that is
            // some 4 units, within the 10 allowed.
            EXPECT_LT(s->noCoinsLabel->getPositionY(), s->stripY + 50 + 10);
            EXPECT_EQ(s->noCoinsLabel->getOpacity(), 255);
            stage->advance(1.0);
            // It starts at stripY + 50 and rises by 80. With stripY at -5 it goes from 45 to 125.
            EXPECT_NEAR(s->noCoinsLabel->getPositionY(), s->stripY + 130, 0.01f);
            stage->advance(0.55);
            EXPECT_EQ(s->noCoinsLabel->getOpacity(), 0);
        } else {
            // A tap on the bought board now chooses it.
            stage->advance(1.1);
            tapNode(s->selectAreas[0][8]);
            stage->advance(0.45);
            EXPECT_EQ(whichSubLevel, 8);
            EXPECT_EQ(s->boardNumber, 23);
        }
    }
}

TEST_F(PopItShopTest, ATapOnALockedBoardOutsideItsBuyAreaDoesNothing) {
    PAPopIt* s = openReady(0);
    tapNode(s->selectAreas[0][4]);
    stage->advance(0.5);
    EXPECT_EQ(whichSubLevel, 0);
    EXPECT_EQ(s->boardNumber, 1);
    // The tap is turned down at once: not even the press animation starts, so no action is left
    // waiting to load the board later.
    EXPECT_EQ(s->selectAreas[0][4]->getNumberOfRunningActions(), 0u);
}

TEST_F(PopItShopTest, UnlockingByVideo) {
    struct Case {
        const char* name;
        bool videoReady;
        int outcome;  // 0 nothing, 1 watched, 2 not completed
    };
    const Case cases[] = {{"no video", false, 0}, {"watched", true, 1}, {"not completed", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Host calls are counted over the whole test, so the count is cleared to let each case
        // expect exactly 0 or 1.
        eng::PlatformRecorders::clearHostCalls();
        store().setBoolForKey("gPnlPopIt_0_4", false);
        eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [](auto&) { return eng::Value(true); });
        PAPopIt* s = openReady(0);
        // On this board of 36 bubbles the first bonus falls on pop 18 + 2 = 20. Both the count and
        // the bonus mark are thus set, and it can be seen whether they are reset or kept.
        popMany(s, 20);  // a bonus paid on this board
        ASSERT_EQ(s->coinBtn->getOpacity(), PAPopIt::FirstBonusPaid);
        Rewards_Ads_Valable = c.videoReady;
        // Cleared after the scene is open, so a reward line from an earlier case can't satisfy the
        // checks below.
        eng::clearLogLines();
        tapNode(s->buyAreas[0][4]);
        EXPECT_EQ(s->videoTab, 0);
        EXPECT_EQ(s->videoItem, 4);
        stage->advance(0.45);
        EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), c.videoReady ? 1 : 0);
        if (c.videoReady) {
            EXPECT_TRUE(s->releaseDrag);
            stage->advance(0.5);
            EXPECT_FALSE(looksUnlocked(s, 0, 4));  // still waiting
            if (c.outcome == 1) TavloActivity::rewardAdShowDone();
            else TavloActivity::rewardAdShowFailed(2);
            // The callback only leaves a status behind; the scene picks it up in a later frame.
            // Once handled, the status has to be 0 again, or the same reward would be granted a
            // second time.
            stage->step(2);
            EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
            EXPECT_FALSE(s->releaseDrag);
        }
        const bool unlocked = c.outcome == 1;
        EXPECT_EQ(stage->hasLog("Reward Complated"), unlocked);
        // Without a ready video neither line is logged: nothing was asked for, so there is no
        // outcome to report.
        EXPECT_EQ(stage->hasLog("Reward UnComplated"), c.outcome == 2);
        EXPECT_EQ(looksUnlocked(s, 0, 4), unlocked);
        EXPECT_EQ(store().getBoolForKey("gPnlPopIt_0_4"), unlocked);
        // A watched video loads the board at once, with the bonus state reset.
        EXPECT_EQ(whichSubLevel, unlocked ? 4 : 0);
        EXPECT_EQ(s->boardNumber, unlocked ? 5 : 1);
        EXPECT_EQ(s->popCount, unlocked ? 0 : 20);
        // A failed or missing video must leave the running game as it was, with its 20 pops and
        // its paid bonus.
        EXPECT_EQ(s->coinBtn->getOpacity(), unlocked ? PAPopIt::NoBonusPaid : PAPopIt::FirstBonusPaid);
        EXPECT_EQ(s->selectFrames[0][4]->getOpacity(), unlocked ? PAPopIt::FrameLoaded : PAPopIt::FrameClear);
        EXPECT_EQ(framesShown(s), 1);
        eng::jni::clearHostMethods();
    }
}

TEST_F(PopItShopTest, AVideoAlreadyAskedForKeepsItsBoard) {
    eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [](auto&) { return eng::Value(true); });
    Rewards_Ads_Valable = true;
    PAPopIt* s = openReady(0);
    tapNode(s->buyAreas[0][4]);
    stage->advance(0.45);
    ASSERT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    // While the video plays, a tap on another video board asks for nothing.
    tapNode(s->buyAreas[0][5]);
    stage->advance(0.45);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    TavloActivity::rewardAdShowDone();
    stage->step(2);
    EXPECT_TRUE(looksUnlocked(s, 0, 4));
    EXPECT_FALSE(looksUnlocked(s, 0, 5));
    EXPECT_EQ(whichSubLevel, 4);
    EXPECT_FALSE(store().getBoolForKey("gPnlPopIt_0_5"));
}

TEST_F(PopItShopTest, NoVideoStartsAfterTheHomeButton) {
    eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [](auto&) { return eng::Value(true); });
    Rewards_Ads_Valable = true;
    PAPopIt* s = openReady(0);
    tapNode(s->buyAreas[0][4]);
    // Home is tapped inside the 0.4 s press of the buy area, before the video would be requested.
    // The wait of 0.5 s then passes that moment, so the pending request must have been cancelled.
    stage->step(2);
    tapNode(s->homeBtn);
    stage->advance(0.5);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 0);
}

TEST_F(PopItShopTest, ChoosingAnUnlockedBoard) {
    PAPopIt* s = openReady(0);
    popMany(s, 20);
    tapNode(s->selectAreas[0][3]);
    // pickItem follows the tap at once, while whichSubLevel and the board change when the 0.4 s
    // press ends. Code that runs in between sees the new pick with the old board.
    EXPECT_EQ(s->pickItem, 3);
    stage->advance(0.35);
    EXPECT_EQ(s->boardNumber, 1);
    stage->advance(0.1);
    EXPECT_EQ(whichSubLevel, 3);
    EXPECT_EQ(s->boardNumber, 4);
    EXPECT_EQ(s->bubbleTotal, 27);
    EXPECT_EQ(s->popCount, 0);
    EXPECT_EQ(s->coinBtn->getOpacity(), PAPopIt::NoBonusPaid);
    EXPECT_EQ(s->selectFrames[0][3]->getOpacity(), PAPopIt::FrameLoaded);
    EXPECT_EQ(framesShown(s), 1);
    // Only the new board's sprites are in the layer.
    int boards = 0;
    for (eng::Node* c : s->getChildren()) {
        auto* sp = dynamic_cast<eng::Sprite*>(c);
        // A board's file name has a digit right after the prefix, which keeps out other pictures
        // that begin the same way. The && chain yields a plain true or false, so a sprite adds at
        // most 1 whatever isdigit returns.
        boards += sp && sp->getTextureFile().rfind("obj_", 0) == 0 && std::isdigit(sp->getTextureFile()[4]);
    }
    EXPECT_EQ(boards, 1);
    // The select area settles at scale 1.0 after its press.
    stage->advance(1.1);
    EXPECT_FLOAT_EQ(s->selectAreas[0][3]->getScaleX(), 1.0f);
}

TEST_F(PopItShopTest, SwitchingTabsLoadsTheTabsFirstBoard) {
    PAPopIt* s = openReady(0);
    popMany(s, 20);
    tapNode(s->tabOffBtns[1]);
    // The level is set at the tap, 25 * 1 + 0 = 25, but the board itself loads after the tab's
    // pulse. Until then popCount still belongs to the old board.
    EXPECT_EQ(whichSubLevel, 25);
    EXPECT_EQ(s->shownTab, 1);
    EXPECT_EQ(s->tabOffBtns[1]->getOpacity(), PAPopIt::TabHidden);
    EXPECT_EQ(s->tabOnBtns[1]->getOpacity(), PAPopIt::TabShown);
    EXPECT_EQ(s->tabOffBtns[0]->getOpacity(), PAPopIt::TabShown);
    EXPECT_EQ(s->tabOnBtns[0]->getOpacity(), PAPopIt::TabHidden);
    EXPECT_FLOAT_EQ(s->strips[0]->getScaleX(), 0);
    EXPECT_FLOAT_EQ(s->strips[1]->getScaleX(), 1);
    EXPECT_GE(s->lastTouch.x, 9000);
    // No touch is taken while the tab pulses.
    tapNode(s->bubbles[25]);
    EXPECT_EQ(s->popCount, 20);
    stage->advance(0.3);
    EXPECT_EQ(s->boardNumber, 76);
    EXPECT_EQ(s->bubbleTotal, 21);
    EXPECT_EQ(s->popCount, 0);
    EXPECT_EQ(s->coinBtn->getOpacity(), PAPopIt::NoBonusPaid);
    EXPECT_EQ(s->selectFrames[1][0]->getOpacity(), PAPopIt::FrameLoaded);
    EXPECT_EQ(framesShown(s), 1);
    EXPECT_NEAR(s->strips[1]->getPositionX(), 0, 0.01f);
    // The board is already loaded here, yet touches are still refused; they come back within the
    // next 0.3 s. A loaded board alone is thus no sign that input is open.
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->popCount, 0);
    stage->advance(0.3);
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->popCount, 1);
    // And back: the other tab's plain button is the one that takes the tap.
    stage->advance(0.1);
    tapNode(s->tabOffBtns[0]);
    stage->advance(0.7);
    EXPECT_EQ(whichSubLevel, 0);
    EXPECT_EQ(s->boardNumber, 1);
}

TEST_F(PopItShopTest, TheStripScrollsWithinItsBounds) {
    PAPopIt* s = openReady(0);
    dragStrip(s, 300);
    // The strip already rests at its right-hand bound of 0, so a drag to the right must not move
    // it.
    EXPECT_NEAR(s->strips[0]->getPositionX(), 0, 0.01f);
    EXPECT_TRUE(s->dragOn);  // stays on after the finger lifts
    dragStrip(s, -400);
    // The range is wide on purpose: the test asks that the strip follows the finger by about 400,
    // not that every unit of the drag counts.
    EXPECT_LT(s->strips[0]->getPositionX(), -300);
    EXPECT_GT(s->strips[0]->getPositionX(), -500);
    dragStrip(s, -5000);
    EXPECT_NEAR(s->strips[0]->getPositionX(), -2940, 0.01f);
    dragStrip(s, -200);
    EXPECT_NEAR(s->strips[0]->getPositionX(), -2940, 0.01f);
    dragStrip(s, 5000);
    EXPECT_NEAR(s->strips[0]->getPositionX(), 0, 0.01f);
    // Moves far above the panel do not scroll.
    const float before = s->strips[0]->getPositionX();
    // dragOn is still true from the earlier drags, so it can't be what stops this one. The height
    // of the touch has to be checked as well.
    stage->drag({300, 700}, {100, 700}, 10);
    EXPECT_FLOAT_EQ(s->strips[0]->getPositionX(), before);
}

TEST_F(PopItShopTest, ABuyTapChargesForTheBoardTappedEvenIfAnotherIsChosenMeanwhile) {
    PAPopIt* s = openReady(0);
    dragStrip(s, -600);
    const int coins = store().getIntegerForKey("gCoin");
    tapNode(s->buyAreas[0][8]);
    stage->step(3);
    // Board 7 (unlocked) is chosen within the buy's 0.4 s.
    tapNode(s->selectAreas[0][7]);
    stage->advance(1.0);
    // The charge has to go by the board that was tapped. Were it looked up from the current pick
    // when the press ends, the pick would be item 7 by then, and item 8 would stay locked.
    EXPECT_EQ(store().getIntegerForKey("gCoin"), coins - 300);
    EXPECT_TRUE(store().getBoolForKey("gPnlPopIt_0_8"));
    EXPECT_TRUE(looksUnlocked(s, 0, 8));
    EXPECT_EQ(whichSubLevel, 7);
}

TEST_F(PopItShopTest, ABuyTapOnAVideoBoardNeverChargesForAnOpenOne) {
    // Board 0 costs 300 and is open; a buy tap on the video board 4 followed
    // by a select tap on board 0 must not charge 300 for board 0.
    Rewards_Ads_Valable = false;
    // The scene opens on level 1 so that choosing board 0 is a real change and can be seen in
    // whichSubLevel.
    PAPopIt* s = openReady(1);
    const int coins = store().getIntegerForKey("gCoin");
    tapNode(s->buyAreas[0][4]);
    stage->step(3);
    tapNode(s->selectAreas[0][0]);
    stage->advance(1.0);
    // The buy tap must remember that its board is unlocked by video. Taking the price of the
    // current pick would find 300 coins for board 0, and the balance is high enough to pay it.
    EXPECT_EQ(store().getIntegerForKey("gCoin"), coins);
    EXPECT_EQ(whichSubLevel, 0);
}

TEST_F(PopItShopTest, AChosenBoardLoadsEvenWhenTheTabSwitchesMeanwhile) {
    buyOpen(0, 8);
    PAPopIt* s = openReady(0);
    dragStrip(s, -600);
    tapNode(s->selectAreas[0][8]);
    stage->step(2);
    tapNode(s->tabOffBtns[1]);
    stage->advance(1.0);
    // The board tapped (tab 0 item 8), never tab 1's locked item 8.
    EXPECT_EQ(whichSubLevel, 8);
    EXPECT_EQ(s->boardNumber, 23);
    EXPECT_EQ(s->selectFrames[0][8]->getOpacity(), PAPopIt::FrameLoaded);
    EXPECT_EQ(framesShown(s), 1);
    EXPECT_FALSE(store().getBoolForKey("gPnlPopIt_1_8"));
}

TEST_F(PopItShopTest, ABoughtBoardStaysBoughtAcrossARelaunch) {
    PAPopIt* s = openReady(0);
    dragStrip(s, -600);
    tapNode(s->buyAreas[0][8]);
    stage->advance(0.5);
    ASSERT_TRUE(store().getBoolForKey("gPnlPopIt_0_8"));

    // A new process: the store is read back from its file (what was not
    // flushed is gone) and the splash writes its launch values.
    eng::PlatformRecorders::restartSettings();
    // Global variables would start afresh in a new process, so they are reset along with the
    // store; otherwise the old values could hide a board that was not saved.
    resetGlobals();
    stage->runScene(SplaceScreen::createScene());
    stage->step(1);
    EXPECT_TRUE(store().getBoolForKey("gPnlPopIt_0_8"));
    PAPopIt* again = openReady(0);
    EXPECT_TRUE(looksUnlocked(again, 0, 8));
    // The neighbour stays locked, which shows that the stored key opened item 8 and not the
    // relaunch as a whole.
    EXPECT_FALSE(looksUnlocked(again, 0, 9));
}

TEST_F(PopItShopTest, TheFirstCardStaysWholeWhenTheStripRestsJustShortOfItsStart) {
    PAPopIt* s = openReady(0);
    dragStrip(s, -600);
    dragStrip(s, 590);  // back, a little short
    const float rest = s->strips[0]->getPositionX();
    // These two make sure the strip really stopped a little short, at most 12 units from its
    // start. At 0 the check below would not test the case.
    ASSERT_LT(rest, 0);
    ASSERT_GE(rest, -12);
    const eng::Rect card = s->boxes[0][0]->getBoundingBox();
    // The card's origin is its left edge. Its centre is at 76 on the strip, or 64 with the strip
    // at -12, so the card has to be narrow enough not to be cut off by the screen's left side.
    EXPECT_GE(s->strips[0]->convertToWorldSpace(card.origin).x, 0) << "strip at " << rest;
}

TEST_F(PopItShopTest, TheNotEnoughCoinsNoticeShowsAtOnceAtEveryShortTap) {
    store().setIntegerForKey("gCoin", 299);
    store().setBoolForKey("gPnlPopIt_0_8", false);
    PAPopIt* s = openReady(0);
    dragStrip(s, -600);  // brings item 8 into view
    // The second round starts from a notice that has risen and faded to 0, so it shows whether
    // opacity and position are both set back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tapNode(s->buyAreas[0][8]);
        // The frame the press pulse ends: the notice stands at its start, already shown.
        int frames = 0;
        // Frames are stepped singly to catch the one in which the notice stands exactly at its
        // start, since a fixed wait could miss it. The limit of 60 turns a notice that never comes
        // into a failure instead of an endless loop.
        while (std::abs(s->noCoinsLabel->getPositionY() - (s->stripY + 50)) > 0.001f && frames < 60) {
            stage->step(1);
            ++frames;
        }
        ASSERT_LT(frames, 60) << "the notice never came";
        EXPECT_EQ(s->noCoinsLabel->getOpacity(), 255);
        // The wait is longer than the 1.0 s rise and the 0.5 s fade together, so the next round
        // begins with the notice at rest.
        stage->advance(2.0);
        EXPECT_EQ(s->noCoinsLabel->getOpacity(), 0);
    }
    EXPECT_EQ(store().getIntegerForKey("gCoin"), 299);
}
