// The player's decisions: accept and "more" thresholds, the exchange of an
// accepted trade, the return of a rejected one, one decision per trade, the
// end of the trade under the settings overlay, the guided first trade and
// the rate-us cadence.

#include <map>
#include "TradeFixture.h"

#include "engine/core/Log.h"
#include "popit/PAPopIt.h"
#include "shell/MainScreen.h"

using namespace trade_test;
using eng::Vec2;

// Adds two helpers to the trade fixture: one plays up to the point where the player can decide,
// the other gives each row of a case table its own stage and store.
class DecisionTest : public TradeTest {
protected:
    /// A normal trade with the first toy (0, 0) on the table, the trader's
    /// answer on it and input back on.
    Trade* tradeUnderWay() {
        // On return one toy lies on each side. The 4.2 s of `settle` outlast the 4 s input lock,
        // so a button tap right after this call is taken.
        Trade* t = open();
        dropToy(t, 0, 0);
        settle();
        return t;
    }
    // The new stage comes with an empty store, so coins, toys and counters of the previous case
    // are gone and the starting keys are written again. Layer pointers taken before this call must
    // not be used after it.
    void fresh() {
        stage = std::make_unique<eng::Stage>(21);
        resetGlobals();
        store().setIntegerForKey("gCoin", 500);
        store().setBoolForKey("isDemo", true);
        store().flush();
    }
};

// The rows sit on both sides of the limit. With one toy and a draw of 0, a gap of 140 (340 against
// 200) is accepted and 141 is refused, until a draw of 1 lets it through. A gap of 100 pays 100,
// while 101 pays 136, which is the gap plus 35.
TEST_F(DecisionTest, AcceptThresholdAndCoinsWon) {
    struct Case {
        int ai, you, n, k;
        bool accepted;
        int won;
    } cases[] = {
        {400, 200, 5, 0, false, 0},  {400, 200, 5, 1, true, 255}, {400, 200, 5, 2, true, 255},
        {300, 200, 1, 0, true, 100}, {301, 200, 1, 0, true, 136}, {340, 200, 1, 0, true, 175},
        {341, 200, 1, 0, false, 0},  {341, 200, 1, 1, true, 176}, {0, 200, 3, 0, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ai << " vs " << c.you << " n " << c.n << " k " << c.k);
        fresh();
        Trade* t = tradeUnderWay();
        // The totals and the toy count are written straight into the layer, so the answer depends
        // on the case and not on which toy the trader happened to put down.
        t->aiTotal = c.ai;
        t->youTotal = c.you;
        t->youPlacedCount = c.n;
        // Installed after the opening and the trader's first answer, which draw random numbers of
        // their own. The queued value is then the first one drawn by the tap.
        ScriptedRandom random;
        random.queue = {static_cast<uint32_t>(c.k)};
        tapNode(t->youButtons[2]);
        EXPECT_EQ(t->tradeDecided, c.accepted);
        EXPECT_EQ(t->youButtons[2]->getOpacity(), c.accepted ? Trade::kDecided : Trade::kActive);
        EXPECT_EQ(store().getIntegerForKey("gCoinWon"), c.won);
        EXPECT_EQ(t->isScheduled(&Trade::logic), c.accepted);
        EXPECT_TRUE(device().vibrations().empty()) << "VIBRATE is off";
    }
}

// With one toy and a draw of 0 the trader agrees up to a gap of 135 (185 against 50) and refuses
// at 136; a draw of 1 moves the limit so that 136 passes.
TEST_F(DecisionTest, MoreThreshold) {
    struct Case {
        int ai, you, n, k;
        bool agreed;
    } cases[] = {
        {0, 50, 1, 0, true},   {185, 50, 1, 0, true},  {186, 50, 1, 0, false},
        {186, 50, 1, 1, true}, {300, 100, 2, 2, true}, {311, 100, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ai << " vs " << c.you << " n " << c.n << " k " << c.k);
        fresh();
        Trade* t = tradeUnderWay();
        t->aiTotal = c.ai;
        t->youTotal = c.you;
        t->youPlacedCount = c.n;
        ScriptedRandom random;
        random.queue = {static_cast<uint32_t>(c.k)};
        tapNode(t->youButtons[1]);
        // An agreed "more" does not move at once but schedules `funAI`, so the flag can be read
        // right after the tap.
        EXPECT_EQ(t->isScheduled(&Trade::funAI), c.agreed);
        EXPECT_FALSE(t->tradeDecided);
        EXPECT_EQ(t->youButtons[1]->getOpacity(), Trade::kActive);
        // Two seconds in, the refusal bubble is still in the middle of its animation, so one
        // running action tells a refusal from an agreement.
        stage->advance(2.0);
        EXPECT_EQ(t->addMoreBubble->getNumberOfRunningActions(), c.agreed ? 0u : 1u);
    }
}

TEST_F(DecisionTest, AcceptedTradeExchangesTheToysAndOwesTheCoins) {
    Trade* t = tradeUnderWay();
    // Called directly to get a second trader toy on the table without going through the "more"
    // button and its threshold.
    t->funAI();
    stage->advance(2.5);
    ASSERT_EQ(t->aiPlacedCount, 2);
    // A toy's tag is its family times 20 plus its column, so tag 45 is family 2, toy 5. The
    // division and remainder by 20 below undo this.
    const int first = t->aiTableToys[0]->getTag(), second = t->aiTableToys[1]->getTag();
    std::map<int, int> before;
    for (int id : {first, second}) before[id] = stock(id / 20, id % 20);
    // The trader may offer the same toy twice. The map then has one entry, and that stock must
    // grow by 2 instead of 1.
    const int gained = first == second ? 2 : 1;
    tapNode(t->youButtons[2]);
    ASSERT_TRUE(t->tradeAccepted);
    for (int id : {first, second})
        EXPECT_EQ(storeOnDisk().getIntegerForKey(Trade::stockKey(id / 20, id % 20)), before[id] + gained) << id;
    // The player's toy left the stock when it was dropped, so clearing its table count is what
    // finally gives it away. The disk copy is read to show that the exchange is saved at the tap,
    // before the animation.
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_0"), 0);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoinWonUnpaid"), store().getIntegerForKey("gCoinWon"));
    // The win is recorded as owed and not yet added to the balance, which still reads 500.
    EXPECT_EQ(coins(), 500);
    stage->advance(3.4);
    // The toys have changed sides.
    EXPECT_NEAR(t->aiTableToys[0]->getPositionY(), t->aiSlotPos[0].y - 300, 0.5f);
    EXPECT_FLOAT_EQ(t->youTableToys[0]->getScaleX(), 0.7f);
    EXPECT_EQ(child<LCTrade>(t), nullptr);
    // This brings the time since the tap to 4.6 s, just past the 4.5 s at which the overlay opens.
    stage->advance(1.2);
    EXPECT_TRUE(stage->hasLog("Level Clear"));
    ASSERT_NE(child<LCTrade>(t), nullptr);
    EXPECT_EQ(child<LCTrade>(t)->getLocalZOrder(), 1000);
    EXPECT_EQ(t->coinButton->getScaleX(), 0);
    EXPECT_EQ(t->popItButton->getScaleX(), 0);
    EXPECT_EQ(store().getIntegerForKey("RateUsShow"), 1);
}

// The single copy goes on the table and four more are bought while it lies there. Rejecting must
// add the one on the table to the four, giving 5, and must not write back the stock from before
// the purchase.
TEST_F(DecisionTest, RejectedTradeReturnsTheTableAndKeepsWhatWasBought) {
    setStock(0, 4, 1);
    Trade* t = tradeUnderWay();
    dropToy(t, 0, 4);  // its last copy: now locked
    EXPECT_EQ(stock(0, 4), 0);
    waitForBox(t, 0, 4);
    tapNode(t->buyHit[0][4]);  // 300 coins, GET 4
    stage->advance(0.5);
    EXPECT_EQ(stock(0, 4), 4);
    EXPECT_EQ(coins(), 200);
    stage->advance(1.0);
    tapNode(t->youButtons[0]);
    EXPECT_EQ(t->youButtons[0]->getOpacity(), Trade::kDecided);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_4"), 5) << "the bought copies and the one on the table";
    // The starter toy opened at 3, fell to 2 when it was dropped and is back at 3.
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_0"), 3);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_4"), 0);
    EXPECT_EQ(coins(), 200);
    stage->advance(3.1);
    EXPECT_EQ(child<TradeRejct>(t), nullptr);
    stage->advance(0.2);
    ASSERT_NE(child<TradeRejct>(t), nullptr);
    EXPECT_EQ(child<TradeRejct>(t)->getLocalZOrder(), 1000);
    EXPECT_EQ(t->popItButton->getScaleX(), 0);
    EXPECT_TRUE(isPushScene);
}

// After either decision all three buttons are tried, including the one already used. Neither the
// toys, the stock nor the coins won may move, and just the overlay of the first decision appears.
TEST_F(DecisionTest, NoSecondDecision) {
    struct Case {
        int first;
        std::vector<int> then;
    } cases[] = {{2, {0, 1, 2}}, {0, {2, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        fresh();
        Trade* t = tradeUnderWay();
        tapNode(t->youButtons[c.first]);
        ASSERT_TRUE(t->tradeDecided);
        // Read after the first decision has taken effect, so the comparisons below measure the
        // later taps alone.
        const int won = store().getIntegerForKey("gCoinWon");
        const int owned00 = stock(0, 0);
        const int placed = t->aiPlacedCount;
        for (int b : c.then) {
            stage->advance(0.9);
            tapNode(t->youButtons[b]);
        }
        stage->advance(1.2);
        EXPECT_EQ(t->aiPlacedCount, placed);
        EXPECT_EQ(stock(0, 0), owned00);
        EXPECT_EQ(store().getIntegerForKey("gCoinWon"), won);
        EXPECT_EQ(t->tradeAccepted, c.first == 2);
        // The panel takes no toy after the decision either.
        dropToy(t, 0, 1);
        EXPECT_EQ(t->youPlacedCount, 1);
        stage->advance(4.0);
        EXPECT_EQ(t->getChildrenCount() > 0, true);
        EXPECT_EQ(child<LCTrade>(t) != nullptr, c.first == 2);
        EXPECT_EQ(child<TradeRejct>(t) != nullptr, c.first == 0);
    }
}

// The settings overlay opens 3 s after the accept and stays past the 4.5 s mark. The end of the
// trade has to wait for it to close instead of opening on top of it or getting lost.
TEST_F(DecisionTest, SettingsOpenWhenTheTradeEndsDelaysTheOverlay) {
    Trade* t = tradeUnderWay();
    tapNode(t->youButtons[2]);
    stage->advance(3.0);
    stage->pressBack();
    stage->step(1);
    Setting* s = child<Setting>(t);
    ASSERT_NE(s, nullptr);
    stage->advance(2.0);  // the 4.5 s have passed
    EXPECT_EQ(child<LCTrade>(t), nullptr);
    tapNode(s->closeBtn);
    stage->advance(1.5);
    LCTrade* lc = child<LCTrade>(t);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->earnedCoins, store().getIntegerForKey("gCoinWon"));
}

// With "isDemo" false the trade runs as a guided one: one toy, then "more", then accept or reject,
// with the buttons lit step by step. Accepting sets "isDemo", so the next trade is a normal one.
TEST_F(DecisionTest, GuidedFirstTrade) {
    store().setBoolForKey("isDemo", false);
    store().flush();
    Trade* t = open();
    EXPECT_LT(t->tutorialHand->getPositionX(), 1000) << "the hand is looping";
    dropToy(t, 0, 0);
    EXPECT_FALSE(isPushScene) << "no input lock in the guided trade";
    EXPECT_EQ(t->youButtons[1]->getTag(), 1);
    EXPECT_EQ(t->youButtons[1]->getOpacity(), Trade::kActive);
    EXPECT_EQ(t->youButtons[0]->getOpacity(), Trade::kDimmed);
    EXPECT_EQ(t->tutorialHand->getScaleX(), 0);
    stage->advance(1.5);
    // In a normal trade the trader would answer the first toy by itself; here its side stays empty
    // until "more" is tapped.
    EXPECT_EQ(t->aiPlacedCount, 0) << "the trader waits for more";
    dropToy(t, 0, 1);
    EXPECT_EQ(t->youPlacedCount, 1) << "the panel is closed";
    tapNode(t->youButtons[1]);
    stage->advance(1.1);
    EXPECT_EQ(t->aiPlacedCount, 1);
    // The trader's toy is down after about a second, but the buttons change over later, so the
    // wait has to cover that tutorial step too.
    stage->advance(2.5);
    EXPECT_EQ(t->youButtons[1]->getOpacity(), Trade::kDimmed);
    EXPECT_EQ(t->youButtons[0]->getOpacity(), Trade::kActive);
    EXPECT_EQ(t->youButtons[2]->getOpacity(), Trade::kActive);
    EXPECT_EQ(t->youButtons[2]->getNumberOfRunningActions(), 1u);
    tapNode(t->youButtons[2]);
    EXPECT_TRUE(store().getBoolForKey("isDemo"));
    stage->advance(0.6);
    EXPECT_EQ(t->youButtons[0]->getOpacity(), Trade::kDimmed);
    EXPECT_EQ(t->youButtons[2]->getOpacity(), Trade::kDimmed);
    EXPECT_EQ(t->youButtons[2]->getNumberOfRunningActions(), 0u);
}

// "RateUsShow" climbs by one per accepted trade up to 5. The sixth and seventh trades then bring
// the popup and raise "gRateusCnt" to 2, after which it stays away.
TEST_F(DecisionTest, RateUsCadenceOverARunOfTrades) {
    // Each accepted trade from a fresh install: the count before, whether the
    // popup follows, and "gRateusCnt" after. The popup is left with "later".
    struct Step {
        int rateUsShowAfter;
        bool popup;
        int rateUsCountAfter;
    } steps[] = {{1, false, 0}, {2, false, 0}, {3, false, 0}, {4, false, 0}, {5, false, 0},
                 {5, true, 1},  {5, true, 2},  {5, false, 2}, {5, false, 2}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        Trade* t = tradeUnderWay();
        tapNode(t->youButtons[2]);
        stage->advance(4.6);
        // With the popup due, the accepted-trade overlay opens a second later than usual, and the
        // popup follows a second after that.
        if (steps[i].popup) {
            EXPECT_EQ(child<LCTrade>(t), nullptr);
            stage->advance(1.0);
            ASSERT_NE(child<LCTrade>(t), nullptr);
            EXPECT_EQ(child<RateUsPopup>(t), nullptr);
            stage->advance(1.0);
            RateUsPopup* popup = child<RateUsPopup>(t);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->getLocalZOrder(), 2000);
            stage->advance(0.5);
            tapNode(popup->laterBtn);
            stage->advance(2.0);
        } else {
            ASSERT_NE(child<LCTrade>(t), nullptr);
            stage->advance(1.0);
            EXPECT_EQ(child<RateUsPopup>(t), nullptr);
        }
        EXPECT_EQ(store().getIntegerForKey("RateUsShow"), steps[i].rateUsShowAfter);
        EXPECT_EQ(store().getIntegerForKey("gRateusCnt"), steps[i].rateUsCountAfter);
        EXPECT_FALSE(store().getBoolForKey("FirstTimeRateUs"));
        // Ends this trade and gives the next one its own seed. The store has to be read before
        // this line, because its contents go with the old stage.
        stage = std::make_unique<eng::Stage>(30 + i);
        // A fresh stage empties the store: carry the cadence keys over.
        resetGlobals();
        store().setIntegerForKey("gCoin", 500);
        store().setBoolForKey("isDemo", true);
        store().setIntegerForKey("RateUsShow", steps[i].rateUsShowAfter);
        store().setIntegerForKey("gRateusCnt", steps[i].rateUsCountAfter);
        store().flush();
    }
}

// The counter stands at 5, where an unrated player would be asked. For a rated one the overlay
// comes without the extra delay, and the counter runs on to 6.
TEST_F(DecisionTest, RatedPlayerIsNotAskedAgain) {
    store().setIntegerForKey("RateUsShow", 5);
    store().setBoolForKey("FirstTimeRateUs", true);
    store().flush();
    Trade* t = tradeUnderWay();
    tapNode(t->youButtons[2]);
    stage->advance(4.6);
    EXPECT_NE(child<LCTrade>(t), nullptr);
    stage->advance(2.0);
    EXPECT_EQ(child<RateUsPopup>(t), nullptr);
    EXPECT_EQ(store().getIntegerForKey("RateUsShow"), 6);
}

TEST_F(DecisionTest, CoinsWonSurviveLeavingAndAKill) {
    // Leaving through the settings overlay before the accepted-trade overlay shows.
    {
        // Leaving for the main screen must pay the coins owed, although the overlay that normally
        // pays them has not opened yet.
        Trade* t = tradeUnderWay();
        tapNode(t->youButtons[2]);
        const int won = store().getIntegerForKey("gCoinWon");
        ASSERT_GT(won, 0);
        stage->advance(1.0);
        stage->pressBack();
        stage->step(1);
        Setting* s = child<Setting>(t);
        ASSERT_NE(s, nullptr);
        stage->advance(0.6);
        tapNode(s->homeBtn);
        stage->advance(2.6);
        EXPECT_NE(layer<MainScreen>(), nullptr);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoin"), 500 + won);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoinWonUnpaid"), 0);
    }
    // A kill between the accept and the payment: the next trade pays.
    fresh();
    {
        Trade* t = tradeUnderWay();
        tapNode(t->youButtons[2]);
        const int won = store().getIntegerForKey("gCoinWon");
        // The toy and its stock are kept as plain numbers, because the restart below destroys the
        // layer they are read from.
        const int traded = t->aiTableToys[0]->getTag();
        const int stockAfter = stock(traded / 20, traded % 20);
        // Long enough for the overlay to open. It shows the win but has not paid it, so the kill
        // falls between the accept and the payment.
        stage->advance(5.0);
        ASSERT_NE(child<LCTrade>(t), nullptr);
        // The snapshot is taken before the restart tears anything down, so whatever the old scene
        // might save on its way out is not in the restored store.
        killAndRestart(snapshotStoreFile());
        EXPECT_EQ(coins(), 500);
        Trade* next = open();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoin"), 500 + won);
        EXPECT_EQ(next->coinLabel->getString(), eng::format("%d", 500 + won));
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoinWonUnpaid"), 0);
        // The stock may be higher than before the kill: if the toy is a starter, opening the scene
        // can refill it, for example from 2 to 3.
        EXPECT_GE(next->objCount[traded / 20][traded % 20], stockAfter);
        EXPECT_TRUE(stage->hasLogContaining("coins won by a trade that was cut short"));
    }
}

// The decision falls in the gap between an agreed "more" and the trader's move. The scheduled move
// must be cancelled, or a toy would land on a table that has already been settled.
TEST_F(DecisionTest, ATraderMoveAskedForJustBeforeTheDecisionIsDropped) {
    struct Case {
        int decision;
    } cases[] = {{2}, {0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decision);
        fresh();
        Trade* t = tradeUnderWay();
        // A total of 0 makes the trader agree to "more". It also serves as a marker: every toy has
        // a value above 0, so a late move would show in the total.
        t->aiTotal = 0;
        tapNode(t->youButtons[1]);
        ASSERT_TRUE(t->isScheduled(&Trade::funAI));
        stage->advance(0.85);
        tapNode(t->youButtons[c.decision]);
        ASSERT_TRUE(t->tradeDecided);
        // The wait adds up to 1.85 s since the tap on "more", enough for the move to have landed
        // if it were still scheduled.
        stage->advance(1.0);
        EXPECT_EQ(t->aiPlacedCount, 1);
        EXPECT_EQ(t->aiTotal, 0);
    }
}

// Two moves mean two pending tutorial steps. The first lights accept and reject; the second falls
// due after the player has already accepted and must not light them again.
TEST_F(DecisionTest, GuidedTradeStaysDecidedAfterASecondMore) {
    store().setBoolForKey("isDemo", false);
    store().flush();
    Trade* t = open();
    dropToy(t, 0, 0);
    tapNode(t->youButtons[1]);
    stage->advance(1.5);
    ASSERT_EQ(t->aiPlacedCount, 1);
    tapNode(t->youButtons[1]);  // still lit until the tutorial step
    stage->advance(1.2);
    ASSERT_EQ(t->aiPlacedCount, 2);
    stage->advance(0.9);  // the first move's tutorial step lights accept and reject
    ASSERT_EQ(t->youButtons[2]->getOpacity(), Trade::kActive);
    tapNode(t->youButtons[2]);
    ASSERT_TRUE(t->tradeAccepted);
    // The second "more" came about 1.5 s after the first, so its tutorial step falls well inside
    // these 3 s.
    stage->advance(3.0);
    EXPECT_EQ(t->youButtons[0]->getOpacity(), Trade::kDimmed);
    EXPECT_EQ(t->youButtons[2]->getOpacity(), Trade::kDimmed) << "the second move's step came after the decision";
    EXPECT_EQ(t->youButtons[0]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(t->youButtons[2]->getNumberOfRunningActions(), 0u);
}

// The waits place the end of the trade inside the fade to the other screen: 3.9 s plus 0.9 s
// passes the 4.5 s of an accept, and 2.7 s plus 0.9 s passes the end of a reject. Leaving must
// still settle coins and toys.
TEST_F(DecisionTest, PopItRightAfterTheDecisionOpensNoOverlayAndLosesNothing) {
    struct Case {
        int decision;
        float wait;
    } cases[] = {{2, 3.9f}, {0, 2.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decision);
        fresh();
        Trade* t = tradeUnderWay();
        tapNode(t->youButtons[c.decision]);
        const int won = c.decision == 2 ? store().getIntegerForKey("gCoinWon") : 0;
        // Tag 0 is toy (0, 0), the one the player gave. The trader may hand over the same toy, so
        // the stock after an accept is 2 plus those, while a reject brings it back to 3.
        int bearsFromTrader = 0;
        for (int i = 0; i < t->aiPlacedCount; ++i) bearsFromTrader += t->aiTableToys[i]->getTag() == 0;
        stage->advance(c.wait);
        tapNode(t->popItButton);
        stage->advance(0.9);  // the end of the trade falls inside the fade
        EXPECT_EQ(child<LCTrade>(t), nullptr);
        EXPECT_EQ(child<TradeRejct>(t), nullptr);
        EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled()) << "still fading";
        stage->advance(0.3);
        EXPECT_NE(layer<PAPopIt>(), nullptr);
        EXPECT_EQ(coins(), 500 + won);
        EXPECT_EQ(stock(0, 0), c.decision == 2 ? 2 + bearsFromTrader : 3);
    }
}

// Each row forces one answer by its totals and names the hand and button that must act it out:
// hand 0 presses accept and "more", hand 1 presses reject. A refused accept is answered on the
// "more" button with its bubble.
TEST_F(DecisionTest, TheTradersHandPressesItsAnswer) {
    enum class Press { Accept, Reject, More, OfferedDrop };
    struct Case {
        const char* what;
        Press press;
        int aiTotal, youTotal;
        int hand, button;
        bool moreBubble, tradeBubble;
    } cases[] = {
        {"accept taken", Press::Accept, 0, 0, 0, 2, false, false},
        {"accept refused", Press::Accept, 1000, 0, 0, 1, true, false},
        {"more refused", Press::More, 1000, 0, 0, 1, true, false},
        {"reject", Press::Reject, 0, 0, 1, 0, false, false},
        {"a drop well above the trader's offer", Press::OfferedDrop, 0, 1000, 0, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Trade* t = tradeUnderWay();
        t->aiTotal = c.aiTotal;
        t->youTotal = c.youTotal;
        // Both positions are read while the hand is at rest, as the later checks compare against
        // them.
        const Vec2 home = t->aiHands[c.hand]->getPosition();
        const Vec2 button = t->aiButtons[c.button]->getPosition();
        // The press happens at the touch down of a tap and at the touch up of a drop.
        double pressedAt = stage->elapsed();
        if (c.press == Press::OfferedDrop) {
            ScriptedRandom random;
            random.queue = {0, 0, 0, 0};  // both wobbles, then the offer cue's two draws
            dropToy(t, 0, 1);
            ASSERT_EQ(t->youPlacedCount, 2);
            // `dragToy` lets one more frame pass after the touch up, so the clock is 1/60 s ahead
            // of the press and is set back by that much.
            pressedAt = stage->elapsed() - 1.0 / 60;
        } else {
            tapNode(t->youButtons[c.press == Press::Accept ? 2 : c.press == Press::Reject ? 0 : 1]);
        }
        // Steps to a time measured from the press, not from the last check, so rounding to whole
        // frames does not add up. The times must be asked for in rising order.
        const auto at = [&](double seconds) {
            while (stage->elapsed() < pressedAt + seconds) stage->step(1);
        };
        const auto handAt = [&](Vec2 p) {
            const Vec2 h = t->aiHands[c.hand]->getPosition();
            return std::abs(h.x - p.x) < 0.01f && std::abs(h.y - p.y) < 0.01f;
        };

        // The sample times sit close to the edges of the movement: 1.45 s is before the start at
        // 1.52 s, 1.76 s after the arrival at 1.72 s, 2.1 s before the return at 2.12 s and 2.45 s
        // after its end at 2.32 s. A change to the timing has to move them along.
        at(1.45);
        EXPECT_TRUE(handAt(home)) << "the hand waits 1.52 s";
        EXPECT_EQ(t->addMoreBubble->getScaleX(), 0);
        EXPECT_EQ(t->tradeBubble->getScaleX(), 0);
        at(1.76);
        EXPECT_TRUE(handAt(button)) << "the hand is on its button 0.2 s later";
        EXPECT_EQ(t->addMoreBubble->getScaleX(), c.moreBubble ? 1 : 0);
        EXPECT_EQ(t->tradeBubble->getScaleX(), c.tradeBubble ? 1 : 0);
        at(2.1);
        EXPECT_TRUE(handAt(button)) << "it taps there until 2.12 s";
        at(2.45);
        EXPECT_TRUE(handAt(home)) << "and is out of sight again by 2.32 s";
        at(2.7);
        EXPECT_EQ(t->addMoreBubble->getScaleX(), 0);
        EXPECT_EQ(t->tradeBubble->getScaleX(), 0);
    }
}
