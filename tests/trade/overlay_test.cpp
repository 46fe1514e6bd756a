// The accepted-trade overlay (its payment in every way out, the bonus meter,
// the mini-game rotation) and the rejected-trade overlay; and one whole trade
// from the hub to the next trade.

#include "TradeFixture.h"
#include "engine/core/Log.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/MainScreen.h"
#include "tangram/LvlBblTangram.h"
#include "woodblock/QEV_Play_Area_New.h"

using namespace trade_test;
using eng::Vec2;

// openLC and openRejct each end with an overlay on stage that is ready to be pressed; a test then
// taps, advances the stage clock and compares the coins and the current layer. Where a test loops
// over cases it builds a new stage and resets the globals first, because the store, the sound
// counts and the recorded host calls would otherwise carry over from the case before.
class OverlayTest : public TradeTest {
protected:
    /// The accepted-trade overlay over an empty layer, as after a trade
    /// that won `won` coins, past its 1.8 s opening.
    LCTrade* openLC(int won, int balance) {
        // The balance has to be in the store before the overlay is built: the overlay's coin label
        // shows it, and the payment is added to it.
        store().setIntegerForKey("gCoin", balance);
        return openAccepted(won);
    }
    // The overlay hangs under a plain layer at z-order 1000, so no real trade runs beneath it. Two
    // seconds of stage time pass before the pointer is handed out, which keeps a test's first
    // press well clear of the overlay's start.
    TradeRejct* openRejct() {
        eng::Scene* scene = eng::Scene::create();
        auto* below = eng::Layer::create();
        scene->addChild(below);
        auto* rj = new TradeRejct();
        rj->init();
        below->addChild(rj, 1000);
        stage->runScene(scene);
        stage->step(1);
        stage->advance(2.0);
        return rj;
    }
    // Counts recorded calls to the host by name. The payment test expects 0 for its no-video case
    // after earlier cases have asked for videos, so the count must start afresh with each rebuilt
    // stage.
    int videoRequests() const { return eng::PlatformRecorders::countHostCalls("showRewardAd"); }
    /// Steps until the bonus on the Claim button is `value`.
    void waitForBonus(LCTrade* lc, int value) {
        // The limit of 200 frames turns a meter that skips the value into a failure instead of an
        // endless loop. ASSERT_EQ leaves just this helper, not the calling test, and needs the
        // void return type.
        for (int i = 0; i < 200 && lc->claimBonus != value; ++i) stage->step(1);
        ASSERT_EQ(lc->claimBonus, value);
    }
};

TEST_F(OverlayTest, BuildShowsTheCoinsWonAndAlternatesTheBonusRange) {
    // The stored flag picks the range and is flipped for the next overlay. A missing key counts as
    // false: false gives 300 to 500 and writes true, true gives 100 to 300 and writes false.
    struct Case {
        bool absent, stored;
        int top;
        bool storedAfter;
    } cases[] = {{true, false, 500, true}, {false, true, 300, false}, {false, false, 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        stage = std::make_unique<eng::Stage>(4);
        resetGlobals();
        // In the first case nothing is written, so the overlay really meets a missing key and not
        // a stored false.
        if (!c.absent) store().setBoolForKey("gRCoin", c.stored);
        store().setIntegerForKey("gCoinWon", 0);
        LCTrade* lc = openLC(0, 700);
        EXPECT_TRUE(isPushScene);
        EXPECT_EQ(store().getBoolForKey("gRCoin"), c.storedAfter);
        EXPECT_EQ(lc->bonusRange, c.top == 500);
        EXPECT_EQ(lc->atEarnedLabel->getString(), "Earned:   +0");
        EXPECT_EQ(lc->atCoinLabel->getString(), "700");
        EXPECT_EQ(lc->atClaimLabel->getString(), "Claim");
        EXPECT_EQ(lc->atClaimBtn->getPosition(), Vec2(384, 210));
        EXPECT_EQ(lc->atNoThanksBtn->getPosition(), Vec2(384, 60));
        EXPECT_EQ(lc->atCoinBtn->getPosition(), Vec2(680, 1120));
        EXPECT_EQ(audio().countEffect("level_complete.mp3"), 1);
        // The bonus cycles through the range.
        std::set<int> seen;
        // Comparing the whole set catches both kinds of error: a step of the range that is not
        // reached within 120 frames, and a value from outside the range.
        for (int i = 0; i < 120; ++i) {
            stage->step(1);
            seen.insert(lc->claimBonus);
        }
        const std::set<int> range = c.top == 500 ? std::set<int>{300, 400, 500} : std::set<int>{100, 200, 300};
        EXPECT_EQ(seen, range);
        // The arrow swings at most 195.6 units to either side of the centre at 384, that is from
        // 188.4 to 579.6.
        EXPECT_GE(lc->atArrow->getPositionX(), 384 - 195.6f);
        EXPECT_LE(lc->atArrow->getPositionX(), 384 + 195.6f);
    }
}

TEST_F(OverlayTest, InputIsOffDuringTheOpening) {
    // The scene is put together by hand here because openLC returns after the opening, and this
    // test needs the overlay while it is still closed to input.
    store().setIntegerForKey("gCoinWon", 100);
    store().flush();
    eng::Scene* scene = eng::Scene::create();
    auto* lc = new LCTrade();
    lc->init();
    scene->addChild(lc);
    stage->runScene(scene);
    // 1.7 s falls just inside the 1.8 s opening, so the back key pressed next must have no effect.
    // The 0.2 s that follow carry the clock past the end, where input has to be on again.
    stage->advance(1.7);
    EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled());
    stage->pressBack();
    stage->step(2);
    EXPECT_EQ(layer<MainScreen>(), nullptr);
    stage->advance(0.2);
    EXPECT_TRUE(stage->director().getEventDispatcher()->isEnabled());
}

TEST_F(OverlayTest, PaymentInEveryWayOut) {
    enum class Way { ClaimWatched, ClaimNotWatched, ClaimNoVideo, NoThanks, BackKey, PopIt, MiniGame };
    // coinsAfter starts from a balance of 1000 with 150 won: a watched video at 400 gives 1000 +
    // 150 + 400 = 1550, the ways without a bonus give 1150, and an unwatched video leaves 1000
    // because the player is still on the overlay. nextTrade tells whether a new trading table
    // follows by itself.
    struct Case {
        const char* what;
        Way way;
        int coinsAfter;
        bool nextTrade;
    } cases[] = {
        {"claim, video watched at 400", Way::ClaimWatched, 1550, true},
        {"claim, video not watched", Way::ClaimNotWatched, 1000, false},
        {"claim, no video ready", Way::ClaimNoVideo, 1150, true},
        {"no thanks", Way::NoThanks, 1150, true},
        {"back key", Way::BackKey, 1150, false},
        {"pop-it game", Way::PopIt, 1150, false},
        {"mini-game", Way::MiniGame, 1150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage = std::make_unique<eng::Stage>(6);
        resetGlobals();
        // Without this call no video is ready, and the claim then pays the plain win without
        // asking the host.
        if (c.way != Way::ClaimNoVideo) videoHost();
        LCTrade* lc = openLC(150, 1000);
        switch (c.way) {
            case Way::ClaimWatched:
                // The press is held back until the meter reads 400, which makes the expected sum a
                // fixed number.
                waitForBonus(lc, 400);
                tapNode(lc->atClaimBtn);
                // Half a second outlasts the 0.4 s button press; the host is asked for the video
                // after that, so the request can be counted now.
                stage->advance(0.5);
                EXPECT_EQ(videoRequests(), 1);
                TavloActivity::rewardAdShowDone();
                stage->step(1);
                EXPECT_TRUE(stage->hasLog("Reward Complated"));
                EXPECT_TRUE(stage->hasLog("clam=150"));
                EXPECT_EQ(lc->atBonusLabel->getString(), "400");
                EXPECT_EQ(lc->atClaimBtn->getTag(), 100);
                EXPECT_EQ(lc->atNoThanksBtn->getOpacity(), ResultOverlay::Pressed);
                break;
            case Way::ClaimNotWatched:
                tapNode(lc->atClaimBtn);
                stage->advance(0.5);
                TavloActivity::rewardAdShowFailed(2);
                stage->step(1);
                EXPECT_TRUE(stage->hasLog("Reward UnComplated"));
                // After an unwatched video the overlay opens for another choice: both buttons
                // return to full strength and the bonus stands at the top of its range, 500 or
                // 300.
                stage->advance(1.15);
                EXPECT_EQ(lc->claimBonus, lc->bonusRange ? 500 : 300);
                EXPECT_EQ(lc->atClaimBtn->getOpacity(), ResultOverlay::Ready);
                EXPECT_EQ(lc->atNoThanksBtn->getOpacity(), ResultOverlay::Ready);
                break;
            case Way::ClaimNoVideo:
                tapNode(lc->atClaimBtn);
                stage->advance(0.5);
                EXPECT_EQ(videoRequests(), 0);
                break;
            case Way::NoThanks:
                tapNode(lc->atNoThanksBtn);
                EXPECT_EQ(lc->atClaimBtn->getOpacity(), ResultOverlay::Pressed);
                stage->advance(0.5);
                break;
            case Way::BackKey:
                stage->pressBack();
                // The back key leaves for the hub without a button press to play out, so two
                // frames are enough for the new scene to be current.
                stage->step(2);
                EXPECT_NE(layer<MainScreen>(), nullptr);
                break;
            case Way::PopIt:
                tapNode(lc->atPopItBtn);
                // The pop-it game takes its level from these globals, so they have to be set by
                // the time the tap has been handled.
                EXPECT_EQ(whichLevel, 1);
                EXPECT_EQ(whichSubLevel, 0);
                break;
            case Way::MiniGame: tapNode(lc->atMiniGameBtn); break;
        }
        EXPECT_EQ(coins(), c.coinsAfter);
        // Reading the file as well as the memory shows that the payment was saved at once and
        // would survive a kill.
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoin"), c.coinsAfter);
        // This key holds the coins won for as long as they are owed. It still reads 150 in the one
        // case that ends at 1000, and 0 wherever the win has been paid, so that the same win is
        // not paid again.
        EXPECT_EQ(store().getIntegerForKey("gCoinWonUnpaid"), c.coinsAfter == 1000 ? 150 : 0);
        stage->advance(2.6);
        EXPECT_EQ(layer<Trade>() != nullptr, c.nextTrade);
        if (c.nextTrade) {
            EXPECT_EQ(coins(), c.coinsAfter) << "the next trade pays nothing more";
        }
    }
}

// The checks follow one clock from the tap: silence at about 0.45 s, the flight sound by 0.8 s,
// the coins on their spots by 1.3 s, the arrival sound by 1.9 s and the new balance on the label
// by 2.2 s.
TEST_F(OverlayTest, CoinFlightSoundsAndCounter) {
    LCTrade* lc = openLC(150, 1000);
    tapNode(lc->atNoThanksBtn);
    stage->advance(0.45);
    EXPECT_EQ(audio().countEffect("coin go effect.mp3"), 0);
    stage->advance(0.35);
    EXPECT_EQ(audio().countEffect("coin go effect.mp3"), 1);
    stage->advance(0.5);
    for (int i = 0; i < LCTrade::kFlightCoins; ++i) {
        EXPECT_EQ(lc->atFlightCoins[i]->getPosition(), lc->atCoinSpots[i]) << i;
        // The spots lie in a field 400 wide and 300 high whose upper edges are excluded, so x runs
        // from 184 to below 584 and y from 360 to below 660.
        EXPECT_GE(lc->atCoinSpots[i].x, 184);
        EXPECT_LT(lc->atCoinSpots[i].x, 584);
        EXPECT_GE(lc->atCoinSpots[i].y, 360);
        EXPECT_LT(lc->atCoinSpots[i].y, 660);
    }
    stage->advance(0.6);
    EXPECT_EQ(audio().countEffect("buy_dressup_coin.mp3"), 1);
    stage->advance(0.3);
    EXPECT_EQ(lc->atCoinLabel->getString(), "1150");
}

TEST_F(OverlayTest, APendingClaimVideoTakesNoOtherPress) {
    videoHost();
    LCTrade* lc = openLC(150, 1000);
    tapNode(lc->atClaimBtn);
    stage->advance(0.5);
    ASSERT_TRUE(lc->isVideoPending());
    EXPECT_EQ(lc->atClaimBtn->getOpacity(), ResultOverlay::Pressed)
        << "the claim button stays pressed while the video runs";
    // While the host's answer is awaited, none of the four buttons may act. A second claim would
    // ask for another video, and the others would pay or change the scene under the running one.
    tapNode(lc->atClaimBtn);
    tapNode(lc->atNoThanksBtn);
    tapNode(lc->atPopItBtn);
    tapNode(lc->atMiniGameBtn);
    stage->advance(1.0);
    EXPECT_EQ(videoRequests(), 1);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(layer<MainScreen>(), nullptr);
    EXPECT_EQ(fade(), nullptr);
    TavloActivity::rewardAdShowDone();
    stage->step(1);
    // The bonus at the moment of the tap is not fixed in this test, so the expected sum takes it
    // from the overlay itself.
    EXPECT_EQ(coins(), 1000 + 150 + lc->claimBonus);
    const int paid = coins();
    // Paid: the spent buttons, the other games and the back key wait for the next trade.
    stage->advance(0.5);
    tapNode(lc->atClaimBtn);
    tapNode(lc->atNoThanksBtn);
    tapNode(lc->atPopItBtn);
    tapNode(lc->atMiniGameBtn);
    stage->pressBack();
    stage->step(2);
    EXPECT_EQ(coins(), paid);
    EXPECT_EQ(videoRequests(), 1);
    EXPECT_EQ(layer<MainScreen>(), nullptr);
    EXPECT_EQ(fade(), nullptr);
    // The payment's coin flight comes first, then the fade starts, and about a second later the
    // new table is there. Checking the fade separately shows that the earlier presses did not
    // bring it forward.
    stage->advance(1.6);
    ASSERT_NE(fade(), nullptr);
    stage->advance(1.1);
    EXPECT_NE(layer<Trade>(), nullptr);
}

// The back key is the one exit from a pending video. Without it a host that stays silent would
// hold the player on this overlay, since the buttons are refused while the video is pending.
TEST_F(OverlayTest, TheBackKeyGivesUpAClaimVideoTheHostNeverAnswers) {
    videoHost();
    LCTrade* lc = openLC(150, 1000);
    tapNode(lc->atClaimBtn);
    stage->advance(30.0);  // the host never answers
    ASSERT_TRUE(lc->isVideoPending());
    stage->pressBack();
    stage->step(1);
    ASSERT_NE(layer<MainScreen>(), nullptr) << "the back key leaves to the hub at once";
    EXPECT_EQ(coins(), 1150) << "the coins won are paid, without the bonus";
    EXPECT_EQ(store().getIntegerForKey("gCoinWonUnpaid"), 0);
    // A late answer finds no one waiting.
    TavloActivity::rewardAdShowDone();
    stage->advance(3.0);
    EXPECT_EQ(coins(), 1150);
    EXPECT_NE(layer<MainScreen>(), nullptr);
}

TEST_F(OverlayTest, AWayOutTakenLeavesNoOtherWhileItsPressPlays) {
    // The other games' buttons and the back key, pressed while the no-thanks
    // press (0.4 s) plays, start nothing: the payment that follows switches
    // input off, which under another game's scene would hold it for good.
    enum class Second { PopIt, MiniGame, Back };
    for (Second second : {Second::PopIt, Second::MiniGame, Second::Back}) {
        SCOPED_TRACE(int(second));
        stage = std::make_unique<eng::Stage>(8);
        resetGlobals();
        LCTrade* lc = openLC(150, 1000);
        tapNode(lc->atNoThanksBtn);
        // Six frames later the 0.4 s press is still playing, so the second press arrives between
        // the choice and its payment.
        stage->step(6);
        if (second == Second::PopIt) tapNode(lc->atPopItBtn);
        if (second == Second::MiniGame) tapNode(lc->atMiniGameBtn);
        if (second == Second::Back) stage->pressBack();
        stage->advance(3.5);
        EXPECT_NE(layer<Trade>(), nullptr) << "the next trade follows the no-thanks press";
        EXPECT_EQ(layer<MainScreen>(), nullptr);
        EXPECT_EQ(layer<PAPopIt>(), nullptr);
        EXPECT_EQ(layer<LvlBblTangram>(), nullptr);
        EXPECT_EQ(coins(), 1150) << "paid once";
    }
}

// Both buttons are pressed before either has paid. A payment from each would give 1000 + 150 + 150
// = 1300; the expected 1150 shows that the first one shuts out the second.
TEST_F(OverlayTest, NoThanksRacingTheClaimPaysOnce) {
    LCTrade* lc = openLC(150, 1000);  // no video ready
    tapNode(lc->atClaimBtn);
    stage->step(2);
    tapNode(lc->atNoThanksBtn);  // at 255 until the claim finds no video
    stage->advance(3.0);
    EXPECT_EQ(coins(), 1150);
}

TEST_F(OverlayTest, MiniGameRotation) {
    // A stored value of 0 to 2 offers game value + 1 and stores the next value, going from 2 back
    // to 0. Anything else, such as 7 or -1, is logged and left as it is, and falls back to game 1
    // with a general icon.
    struct Case {
        int stored;
        const char* texture;
        int choice;
        int storedAfter;
        bool logged;
    } cases[] = {
        {0, "MS_Minigame1.png", 1, 1, false},       {1, "MS_Minigame2.png", 2, 2, false},
        {2, "MS_Minigame3.png", 3, 0, false},       {7, "lc_mini_game_icon.png", 1, 7, true},
        {-1, "lc_mini_game_icon.png", 1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        stage = std::make_unique<eng::Stage>(8);
        resetGlobals();
        store().setIntegerForKey("Mini_Game_Data", c.stored);
        store().setIntegerForKey("QEV_Count_Level", 1);  // the wood-block game's first level
        store().setIntegerForKey("QEV_Display_Level", 1);
        LCTrade* lc = openLC(100, 500);
        EXPECT_EQ(lc->atMiniGameBtn->getTextureFile(), c.texture);
        EXPECT_EQ(lc->miniGameChoice, c.choice);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("Mini_Game_Data"), c.storedAfter);
        EXPECT_EQ(stage->hasLogContaining("Mini_Game_Data holds"), c.logged);
        tapNode(lc->atMiniGameBtn);
        stage->advance(1.2);
        switch (c.choice) {
            case 1:
                EXPECT_NE(layer<LvlBblTangram>(), nullptr);
                EXPECT_EQ(whichLevel, 2);
                break;
            case 2: EXPECT_NE(layer<HexaSort_PlayArea>(), nullptr); break;
            case 3: EXPECT_NE(layer<QEV_Play_Area_New>(), nullptr); break;
        }
    }
    // Three overlays in a row from 0 offer the three games, then start again.
    stage = std::make_unique<eng::Stage>(8);
    resetGlobals();
    std::vector<int> offered;
    // The store is not reset between these four overlays, so each takes up the value the one
    // before it wrote: 0, 1, 2 and 0 again, which offers 1, 2, 3, 1.
    for (int i = 0; i < 4; ++i) offered.push_back(openLC(100, 500)->miniGameChoice);
    EXPECT_EQ(offered, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(OverlayTest, RejectedOverlayOffersThreeWaysAndTakesOne) {
    struct Case {
        const char* what;
        int button;  // 0 next, 1 pop-it, 2 tangram, 3 back key
    } cases[] = {{"another trade", 0}, {"pop-it", 1}, {"pack list", 2}, {"back key", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage = std::make_unique<eng::Stage>(8);
        resetGlobals();
        store().setIntegerForKey("gCoin", 640);
        store().flush();
        // A start value of 9 makes the later check for 0 meaningful: it can pass only if the
        // pop-it button really sets the global.
        whichSubLevel = 9;
        TradeRejct* rj = openRejct();
        EXPECT_TRUE(isPushScene);
        EXPECT_EQ(rj->rjNextBtn->getPosition(), Vec2(384, 230));
        EXPECT_EQ(rj->rjPopItBtn->getPosition(), Vec2(768, 660));
        EXPECT_EQ(rj->rjTangramBtn->getPosition(), Vec2(75, 650));
        // The order matches Case::button, so the number serves as the index. The back key, 3, has
        // no entry and is handled apart.
        eng::Sprite* buttons[] = {rj->rjNextBtn, rj->rjPopItBtn, rj->rjTangramBtn};
        std::vector<Vec2> spots;
        for (eng::Sprite* b : buttons) spots.push_back(worldCentre(b));
        if (c.button == 3) {
            stage->pressBack();
        } else {
            tapNode(buttons[c.button]);
            EXPECT_EQ(buttons[c.button]->getOpacity(), ResultOverlay::Pressed);
        }
        // Nothing else starts a second scene change (the overlay may be gone
        // already: the taps go to where its buttons were).
        for (const Vec2& at : spots) stage->tap(at);
        stage->pressBack();
        stage->advance(1.2);
        switch (c.button) {
            case 0: EXPECT_NE(layer<Trade>(), nullptr); break;
            case 1:
                EXPECT_NE(layer<PAPopIt>(), nullptr);
                EXPECT_EQ(whichSubLevel, 0);
                break;
            case 2:
                EXPECT_NE(layer<LvlBblTangram>(), nullptr);
                EXPECT_EQ(whichLevel, 2);
                break;
            case 3: EXPECT_NE(layer<MainScreen>(), nullptr); break;
        }
        // A rejected trade neither pays nor costs anything, whichever way the player leaves.
        EXPECT_EQ(store().getIntegerForKey("gCoin"), 640);
        // One sound for five or so presses confirms that a single button was accepted; the back
        // key makes none.
        EXPECT_EQ(audio().countEffect("tap wood level.mp3"), c.button == 3 ? 0 : 1);
    }
}

TEST_F(OverlayTest, AWholeTradeFromTheHubToTheNextTrade) {
    videoHost();
    store().setIntegerForKey("gCoin", 500);
    store().setBoolForKey("isDemo", true);
    store().setBoolForKey("gRCoin", true);  // bonus steps 100..300
    store().flush();
    stage->runScene(MainScreen::createScene());
    stage->advance(1.6);
    MainScreen* hub = layer<MainScreen>();
    ASSERT_NE(hub, nullptr);
    tapNode(hub->tradeEntry);
    stage->advance(2.6);
    Trade* t = layer<Trade>();
    ASSERT_NE(t, nullptr);
    dropToy(t, 0, 0);
    settle();
    tapNode(t->youButtons[2]);
    ASSERT_TRUE(t->tradeAccepted);
    // The win depends on the trade just made, so it is read from the store on acceptance, before
    // the overlay pays it out.
    const int won = store().getIntegerForKey("gCoinWon");
    // The overlay opens some seconds after the acceptance, as a child of the trade itself, and 6.5
    // s covers both that wait and its opening.
    stage->advance(6.5);
    LCTrade* lc = child<LCTrade>(t);
    ASSERT_NE(lc, nullptr);
    tapNode(lc->atClaimBtn);
    // Read directly after the tap. The sum checked below then also proves that the meter stays at
    // the value the player pressed on.
    const int bonus = lc->claimBonus;
    stage->advance(0.5);
    TavloActivity::rewardAdShowDone();
    stage->step(1);
    EXPECT_EQ(coins(), 500 + won + bonus);
    stage->advance(3.2);
    Trade* next = layer<Trade>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, t);
    // One of the three starter copies went into the trade, which left 2, and the new table's build
    // raised the count to 3 again.
    EXPECT_EQ(next->objCount[0][0], 3) << "the starter toy is topped up again";
    EXPECT_EQ(coins(), 500 + won + bonus);
}
