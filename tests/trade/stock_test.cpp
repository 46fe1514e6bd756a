// The trading scene's build, its toy panel and the player's stock: the
// starter refill, dropping and cancelling a toy, buying with coins and by
// video, the strip scroll, and what leaving a trade or a kill does to the
// stock.

#include "TradeFixture.h"
#include "engine/core/Log.h"
#include "popit/PAPopIt.h"
#include "shell/MainScreen.h"

using namespace trade_test;
using eng::Vec2;

// Adds a suite name and nothing else; the helpers come from TradeTest. Tests write the store first
// and open the table afterwards, because the build reads the stock and the balance from it.
// stock() shows the store in memory, storeOnDisk() what a kill would leave behind, and objCount
// the table's own copy, and the three have to agree after a change.
class TradeStockTest : public TradeTest {};

TEST_F(TradeStockTest, BuildLaysOutTheTableAndLocksInput) {
    // The scene is run directly and stepped once, so that the table can be seen while its opening
    // still holds input locked.
    stage->runScene(Trade::createScene());
    stage->step(1);
    Trade* t = current();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(whichLevel, 0);
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled());
    EXPECT_FALSE(t->isKeypadEnabled());
    EXPECT_FLOAT_EQ(t->getScaleY(), 0.76f);
    EXPECT_EQ(t->background->getTextureFile(), "bg_1.png");
    EXPECT_FLOAT_EQ(t->background->getScaleY(), 1.01f);
    EXPECT_EQ(t->settingsButton->getPosition(), Vec2(60, 1140));
    EXPECT_EQ(t->coinButton->getPosition(), Vec2(678, 1140));
    EXPECT_EQ(t->coinLabel->getString(), "500");
    EXPECT_EQ(t->meterBar->getPosition(), Vec2(50, 680));
    EXPECT_EQ(t->meterArrow->getPosition(), Vec2(42, 680));
    EXPECT_FLOAT_EQ(t->stripY, 0);
    // The ranges are whole numbers of boxes at 147 units a box: 2205 is 15 boxes and 1323 is 9, as
    // the last family has a shorter strip.
    const float stripRange[] = {2205, 2205, 2205, 1323};
    for (int i = 0; i < 3; ++i) {
        // The player's buttons run left to right at 170, 380 and 590, while the trader's run right
        // to left at 560, 390 and 220.
        EXPECT_EQ(t->youButtons[i]->getPosition(), Vec2(170 + 210 * i, 355));
        EXPECT_EQ(t->youButtons[i]->getOpacity(), Trade::kDimmed);
        EXPECT_EQ(t->youButtonCaptions[i]->getOpacity(), 100);
        EXPECT_EQ(t->aiButtons[i]->getPosition(), Vec2(560 - 170 * i, 1030));
        EXPECT_EQ(t->aiButtons[i]->getTextureFile(), eng::format("up_btn_%d.png", i));
    }
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(t->stripScrollRange[f], stripRange[f]);
        EXPECT_EQ(t->tabSelected[f]->getOpacity(), f == Trade::kTabHidden ? Trade::kTabShown : Trade::kTabHidden);
        EXPECT_EQ(t->tabNormal[f]->getOpacity(), f == Trade::kTabHidden ? Trade::kTabHidden : Trade::kTabShown);
    }
    EXPECT_EQ(t->aiHands[0]->getPosition(), Vec2(510, 1680));
    EXPECT_EQ(t->youHands[1]->getPosition(), Vec2(260, -295));
    EXPECT_EQ(t->popItButton->getPosition(), Vec2(768, 730));
    // The notice is parked far off to the side while it is not in use; a purchase that fails
    // brings it to x 384.
    EXPECT_GE(t->noCoinsLabel->getPositionX(), 9000);
    // The ten landing slots lie in the trader's band, clear of each other.
    for (int i = 0; i < Trade::kAiSlots; ++i) {
        EXPECT_GE(t->aiSlotPos[i].x, 160);
        EXPECT_LT(t->aiSlotPos[i].x, 620);
        EXPECT_GE(t->aiSlotPos[i].y, 830);
        EXPECT_LT(t->aiSlotPos[i].y, 930);
    }
    // The opening lasts about a second. The global flag, the event dispatcher and the keypad are
    // released together at its end, and a lock left on in any of them would block the player.
    stage->advance(1.05);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(stage->director().getEventDispatcher()->isEnabled());
    EXPECT_TRUE(t->isKeypadEnabled());
    EXPECT_FLOAT_EQ(t->familyStrips[0]->getPositionX(), 0);
}

TEST_F(TradeStockTest, StarterRefillOfAFirstAndOfALaterTrade) {
    // The refill raises a starter toy to its minimum and leaves a higher count alone: 2 becomes 3,
    // 5 stays 5, and -4 becomes 3. The minimum differs by toy, for example 3 in family 0 but 1 for
    // object 0 of family 3. A toy without a starter keeps what is stored, even -2. In this table a
    // stored value of -1 means that the key is absent.
    struct Case {
        const char* what;
        int family, object, stored, expected;
        bool written;  // false: the key stays absent
    } cases[] = {
        {"first launch, family 0", 0, 0, -1, 3, true},
        {"first launch, family 1", 1, 2, -1, 3, true},
        {"first launch, family 2", 2, 1, -1, 2, true},
        {"first launch, family 3 object 0", 3, 0, -1, 1, true},
        {"first launch, family 3 object 2", 3, 2, -1, 2, true},
        {"first launch, no starter", 0, 4, -1, 0, false},
        {"traded down to 2", 0, 1, 2, 3, true},
        {"more than the minimum", 0, 2, 5, 5, true},
        {"family 2 at its minimum", 2, 1, 2, 2, true},
        {"below zero", 1, 0, -4, 3, true},
        {"below zero, no starter", 2, 7, -2, -2, true},
        {"family 3 object 0 at 1", 3, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage = std::make_unique<eng::Stage>(3);
        resetGlobals();
        store().setIntegerForKey("gCoin", 500);
        if (c.stored != -1) setStock(c.family, c.object, c.stored);
        Trade* t = open();
        EXPECT_EQ(t->objCount[c.family][c.object], c.expected);
        EXPECT_EQ(t->objCountSaved[c.family][c.object], c.expected);
        // The default of -99 comes back only when the key is missing from the file, which tells a
        // toy that was left unwritten from one that was saved as 0.
        EXPECT_EQ(storeOnDisk().getIntegerForKey(Trade::stockKey(c.family, c.object), -99),
                  c.written ? c.expected : -99);
        // Owned means at least one copy, so both 0 and -2 show the lock. The lock and the count
        // badge take turns, one at scale 1 while the other is at 0.
        const bool owned = c.expected >= 1;
        EXPECT_EQ(t->buyButton[c.family][c.object]->getOpacity(), owned ? Trade::kOwned : Trade::kLocked);
        EXPECT_EQ(t->lockBox[c.family][c.object]->getScaleX(), owned ? 0 : 1);
        EXPECT_EQ(t->countBadge[c.family][c.object]->getScaleX(), owned ? 1 : 0);
        EXPECT_EQ(t->countLabel[c.family][c.object]->getString(), eng::format("%d", c.expected));
    }
}

TEST_F(TradeStockTest, PanelShowsPricesGetCountsAndBuyButtons) {
    // With 300 coins the price of toy (0, 4) is met exactly and its button is lit, while (0, 9) at
    // 400 is out of reach and grey. The balance has to be stored before the table is opened, as
    // the buttons are chosen during the build.
    store().setIntegerForKey("gCoin", 300);
    store().flush();
    Trade* t = open();
    struct Case {
        int family, object;
        const char* button;
        const char* get;
        bool priceShown;
        eng::Color4B colour;
    } cases[] = {
        {0, 4, "trade_obj_coin_btn.png", "GET 4", true, {0, 176, 0, 255}},
        {0, 9, "trade_obj_down_coin_btn.png", "GET 4", true, {135, 135, 135, 255}},
        {0, 5, "trade_obj_ad_btn.png", "GET 4", false, {}},
        {3, 13, "trade_obj_down_coin_btn.png", "GET 2", true, {135, 135, 135, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(t->buyButton[c.family][c.object]->getTextureFile(), c.button);
        EXPECT_EQ(t->getLabel[c.family][c.object]->getString(), c.get);
        EXPECT_EQ(t->priceLabel[c.family][c.object]->getString(), eng::format("%d", kObjPrice[c.family][c.object]));
        // A video toy still has its price text, but at font size 0 and scale 0, so nothing of it
        // can be seen.
        EXPECT_EQ(t->priceLabel[c.family][c.object]->getFontSize(), c.priceShown ? 19.0f : 0.0f);
        if (c.priceShown) {
            EXPECT_EQ(t->priceLabel[c.family][c.object]->getOpacity(), 255);
            EXPECT_EQ(t->priceLabel[c.family][c.object]->getTextColor(), c.colour);
        } else {
            EXPECT_EQ(t->priceLabel[c.family][c.object]->getScaleX(), 0);
        }
    }
    // Starter toys carry the button their price chooses even while owned.
    EXPECT_EQ(t->buyButton[0][0]->getTextureFile(), "trade_obj_coin_btn.png");
    EXPECT_EQ(t->buyButton[0][0]->getOpacity(), Trade::kOwned);
    // The tag is the object's index counted from 0, whereas the picture names count family and
    // object from 1: toy (1, 3) has tag 3 and uses toy_2_pnl_obj_4.png.
    EXPECT_EQ(t->panelBox[1][3]->getTag(), 3);
    EXPECT_EQ(t->panelToy[1][3]->getTextureFile(), "toy_2_pnl_obj_4.png");
}

TEST_F(TradeStockTest, DropLowersTheStockAndCancelLeavesIt) {
    Trade* t = open();
    dragToy(t, 0, 2, Vec2(384, 355));  // on the buttons' row: cancelled
    // A cancelled drag has to clear the table slot it used while the finger was down, or the next
    // toy would find an old one there. The stock is still 3, as it is lowered by a drop and not by
    // picking a toy up.
    EXPECT_EQ(t->youPlacedCount, 0);
    EXPECT_EQ(t->youTableToys[0], nullptr);
    EXPECT_EQ(stock(0, 2), 3);
    EXPECT_FALSE(t->toyDrag);

    dropToy(t, 0, 2);
    EXPECT_EQ(t->youPlacedCount, 1);
    ASSERT_NE(t->youTableToys[0], nullptr);
    // A table toy's tag is its object number counted from 1, so object 2 carries 3.
    EXPECT_EQ(t->youTableToys[0]->getTag(), 3);
    EXPECT_EQ(t->youTotal, 70);
    EXPECT_EQ(t->objCount[0][2], 2);
    EXPECT_EQ(t->countLabel[0][2]->getString(), "2");
    // The copy moves from one key to the other and both are saved at the drop: 2 left and 1 on the
    // table still make 3. This is what lets a later table return the toy if the game is killed
    // now.
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_2"), 2);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_2"), 1);
    // The first toy of a normal trade locks input for 4 s and calls the trader.
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->youButtons[i]->getOpacity(), Trade::kActive);
    // The trader answers after about one second, well within the 4 s lock. The next 3 s bring the
    // clock to 4.05 s, just past its end.
    stage->advance(1.05);
    EXPECT_EQ(t->aiPlacedCount, 1);
    stage->advance(3.0);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(stage->director().getEventDispatcher()->isEnabled());
}

TEST_F(TradeStockTest, DroppingTheLastCopyLocksTheToy) {
    // The two balances lie on either side of the price of toy (0, 6), so the price that reappears
    // with the lock is green at 500 coins and grey at 50.
    struct Case {
        int coins;
        eng::Color4B colour;
    } cases[] = {{500, {0, 176, 0, 255}}, {50, {135, 135, 135, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        stage = std::make_unique<eng::Stage>(5);
        resetGlobals();
        store().setIntegerForKey("gCoin", c.coins);
        store().setBoolForKey("isDemo", true);
        // A single copy makes one drop enough to reach zero, where the panel has to change from
        // the count badge back to the lock and the buy button.
        setStock(0, 6, 1);
        Trade* t = open();
        dropToy(t, 0, 6);
        EXPECT_EQ(t->countLabel[0][6]->getString(), "0");
        EXPECT_EQ(t->lockBox[0][6]->getScaleX(), 1);
        EXPECT_EQ(t->countBadge[0][6]->getScaleX(), 0);
        EXPECT_EQ(t->buyButton[0][6]->getOpacity(), Trade::kLocked);
        EXPECT_EQ(t->buyHit[0][6]->getOpacity(), Trade::kLocked);
        EXPECT_EQ(t->priceLabel[0][6]->getTextColor(), c.colour);
        EXPECT_EQ(stock(0, 6), 0);
    }
}

TEST_F(TradeStockTest, DroppingTheLastCopyOfAVideoToyShowsNoPrice) {
    // One stored copy is enough, since this toy has no starter refill that would add more before
    // the drop.
    setStock(0, 5, 1);  // a toy got by video
    Trade* t = open();
    dropToy(t, 0, 5);
    EXPECT_EQ(t->buyButton[0][5]->getOpacity(), Trade::kLocked);
    EXPECT_EQ(t->buyButton[0][5]->getTextureFile(), "trade_obj_ad_btn.png");
    // Its price text is lit like every other but has no size.
    EXPECT_EQ(t->priceLabel[0][5]->getOpacity(), 255);
    EXPECT_EQ(t->priceLabel[0][5]->getFontSize(), 0.0f);
    EXPECT_EQ(stock(0, 5), 0);
}

TEST_F(TradeStockTest, DropSpotIsHeldOnThePlayersHalf) {
    // A toy let go outside the player's field is moved to its nearest edge and not refused: x is
    // held to 175 to 595 and y to 565 to 630. A drop at (384, 700) lands at y 630, one at (700,
    // 600) lands at x 595, and a point inside stays where it is.
    struct Case {
        Vec2 drop, lands;
    } cases[] = {
        {{384, 700}, {384, 630}}, {{384, 400}, {384, 565}}, {{100, 600}, {175, 600}},
        {{700, 600}, {595, 600}}, {{384, 600}, {384, 600}},
    };
    Trade* t = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop.x * 1000 + c.drop.y);
        // The count before the drop is also the slot the new toy will take.
        const int n = t->youPlacedCount;
        dragToy(t, 0, 0, c.drop);
        ASSERT_EQ(t->youPlacedCount, n + 1);
        const Vec2 at = t->youTableToys[n]->getPosition();
        EXPECT_NEAR(at.x, c.lands.x, 0.01f);
        EXPECT_NEAR(at.y, c.lands.y, 0.01f);
        // The wait outlasts the 4 s lock that the first toy puts on input; without it the second
        // drag would not be received.
        stage->advance(4.2);
        // Five drops need more than the three starter copies, so the count is put back to 3 after
        // each, in the store as well as in the table's own copy.
        setStock(0, 0, 3);
        t->objCount[0][0] = 3;
    }
}

TEST_F(TradeStockTest, DraggedToyStaysInsideTheDraggingArea) {
    Trade* t = open();
    // One touch stays down through all the cases, so the toy is held in slot 0 without being
    // counted as placed until the release at the end.
    const Vec2 from = worldCentre(t->boxHit[0][1]);
    stage->touchDown(from);
    stage->step(1);
    // The area for dragging is wider than the one for landing: x from 145 to 635 and y from 180 to
    // 775. The points are in the table's coordinates, and world() converts them because the table
    // is drawn scaled.
    struct Case {
        Vec2 to, held;
    } cases[] = {{{384, 100}, {384, 180}}, {{384, 900}, {384, 775}}, {{50, 500}, {145, 500}}, {{700, 500}, {635, 500}}};
    for (const Case& c : cases) {
        stage->touchMove(world(t, c.to));
        stage->step(1);
        const Vec2 at = t->youTableToys[0]->getPosition();
        EXPECT_NEAR(at.x, c.held.x, 0.01f);
        EXPECT_NEAR(at.y, c.held.y, 0.01f);
    }
    stage->touchUp(world(t, Vec2(384, 500)));
    stage->step(1);
    EXPECT_EQ(t->youPlacedCount, 1);
}

TEST_F(TradeStockTest, BuyingWithCoins) {
    Trade* t = open();
    showFamily(t, 0);
    tapNode(t->buyHit[0][4]);  // 300 coins, GET 4
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    // The purchase takes effect after the button press has played, so the balance is read 0.45 s
    // later: 500 - 300 = 200, and 4 copies where there were none.
    stage->advance(0.45);
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(t->coinLabel->getString(), "200");
    EXPECT_EQ(t->objCount[0][4], 4);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_4"), 4);
    EXPECT_EQ(t->buyButton[0][4]->getOpacity(), Trade::kOwned);
    EXPECT_EQ(t->lockBox[0][4]->getScaleX(), 0);
    EXPECT_EQ(t->countLabel[0][4]->getString(), "4");
    // Coin toys the balance no longer covers turn grey.
    EXPECT_EQ(t->buyButton[0][6]->getTextureFile(), "trade_obj_down_coin_btn.png");
    EXPECT_EQ(t->priceLabel[0][6]->getTextColor(), eng::Color4B(135, 135, 135, 255));
    // A purchase recolours the other families too, but a toy that 200 coins still cover keeps its
    // lit button.
    EXPECT_EQ(t->buyButton[1][0]->getTextureFile(), "trade_obj_coin_btn.png");

    // Too dear: the floating notice, nothing bought.
    stage->advance(1.0);
    // This toy costs 400 and 200 coins are left.
    tapNode(t->buyHit[0][9]);
    stage->advance(0.45);
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(t->objCount[0][9], 0);
    EXPECT_NEAR(t->noCoinsLabel->getPositionX(), 384, 0.01f);
    // The notice rises from y 50 to 130 and fades out on the way. It stays at 384 across, so its
    // opacity is what shows that it has gone.
    stage->advance(1.6);
    EXPECT_NEAR(t->noCoinsLabel->getPositionY(), 130, 0.5f);
    EXPECT_EQ(t->noCoinsLabel->getOpacity(), 0);
    // A second notice shows at once, from its start.
    waitForBox(t, 0, 9);
    // A notice that is asked for again has to start over at full opacity and at the bottom;
    // continuing from the faded end would leave the player without an answer.
    tapNode(t->buyHit[0][9]);
    stage->advance(0.42);
    EXPECT_EQ(t->noCoinsLabel->getOpacity(), 255);
    EXPECT_NEAR(t->noCoinsLabel->getPositionY(), 50, 6.0f);  // just on its way up
}

TEST_F(TradeStockTest, BuyingWithExactlyEnoughCoinsOrOneShort) {
    // Toy (0, 4) costs 300 coins and gives 4 copies; toy (0, 9) costs 400.
    ASSERT_EQ(kObjPrice[0][4], 300);
    ASSERT_EQ(kObjPrice[0][9], 400);
    const eng::Color4B green(0, 176, 0, 255), grey(135, 135, 135, 255);
    // The cases sit on both sides of two limits. 300 coins buy the toy and leave 0, while 299 buy
    // nothing. 700 leave 400, exactly the price of (0, 9), which stays green, and 699 leave 399,
    // which turns it grey. Having just enough counts as enough in the purchase and in the colour.
    struct Case {
        int coins;
        bool bought;
        int coinsAfter;
        eng::Color4B colourBefore;  // (0, 4)'s price before the press
        eng::Color4B colourAfter;   // (0, 9)'s price after it
    } cases[] = {
        {300, true, 0, green, grey},
        {299, false, 299, grey, grey},
        {700, true, 400, green, green},  // what is left pays exactly for (0, 9)
        {699, true, 399, green, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        freshStage(c.coins);
        Trade* t = open();
        showFamily(t, 0);
        EXPECT_EQ(t->priceLabel[0][4]->getTextColor(), c.colourBefore);
        tapNode(t->buyHit[0][4]);
        stage->advance(0.45);
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(t->coinLabel->getString(), std::to_string(c.coinsAfter));
        EXPECT_EQ(t->objCount[0][4], c.bought ? 4 : 0);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_4"), c.bought ? 4 : 0);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoin"), c.coinsAfter);
        EXPECT_EQ(t->buyButton[0][4]->getOpacity(), c.bought ? Trade::kOwned : Trade::kLocked);
        // The notice is at exactly 384 when it has been shown and far away otherwise, so its
        // position tells whether the purchase was refused.
        EXPECT_EQ(t->noCoinsLabel->getPositionX() == 384, !c.bought) << "the not-enough-coins notice";
        EXPECT_EQ(t->priceLabel[0][9]->getTextColor(), c.colourAfter);
    }
}

TEST_F(TradeStockTest, BuyingByVideo) {
    // The three cases are no video ready, a video broken off and a video watched to the end. Just
    // the last one gives the 4 copies.
    struct Case {
        bool ready;
        int status;  // the host's answer; 0: no video asked
        int expected;
    } cases[] = {{false, 0, 0}, {true, 2, 0}, {true, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        stage = std::make_unique<eng::Stage>(5);
        resetGlobals();
        store().setIntegerForKey("gCoin", 500);
        store().setBoolForKey("isDemo", true);
        store().flush();
        if (c.ready) videoHost();
        Trade* t = open();
        tapNode(t->buyHit[0][5]);
        stage->advance(0.45);
        EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd") > 0, c.ready);
        // The answer is sent after the press has played and the host has been asked. With status 0
        // there was no request, so neither answer is sent.
        if (c.status == 1) TavloActivity::rewardAdShowDone();
        if (c.status == 2) TavloActivity::rewardAdShowFailed(2);
        stage->step(2);
        EXPECT_EQ(t->objCount[0][5], c.expected);
        EXPECT_EQ(stock(0, 5), c.expected);
        EXPECT_EQ(t->buyButton[0][5]->getOpacity(), c.expected ? Trade::kOwned : Trade::kLocked);
        // The status has to return to 0 after either answer, or the next request could take the
        // old one for its own.
        EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
        EXPECT_EQ(stage->hasLog("Reward Complated"), c.status == 1);
        EXPECT_EQ(stage->hasLog("Reward UnComplated"), c.status == 2);
        // A toy got by video costs no coins, whatever the outcome.
        EXPECT_EQ(coins(), 500);
    }
}

TEST_F(TradeStockTest, LeavingMidTradePutsTheTableToysBack) {
    Trade* t = open();
    dropToy(t, 0, 0);
    // The first toy locks input for 4 s, so the test waits for that to end before it drags the
    // second.
    settle();
    dropToy(t, 1, 1);
    EXPECT_EQ(stock(0, 0), 2);
    EXPECT_EQ(stock(1, 1), 2);
    stage->advance(0.5);
    tapNode(t->popItButton);
    stage->advance(1.2);
    EXPECT_NE(layer<PAPopIt>(), nullptr);
    // Leaving moves each table toy back to the stock, 2 + 1 = 3, and sets its table key to 0. Both
    // must reach the file together: a table key left at 1 would have the next table return the toy
    // a second time.
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_0"), 3);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_1_1"), 3);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_0"), 0);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_1_1"), 0);
}

TEST_F(TradeStockTest, SettingsHomeMidTradePutsTheTableToysBack) {
    // Five copies of a toy without a refill make the check exact: 5, then 4 on the drop, then 5
    // after leaving. A starter toy could reach its old count through the refill alone.
    setStock(2, 4, 5);
    Trade* t = open();
    dropToy(t, 2, 4);
    settle();
    EXPECT_EQ(stock(2, 4), 4);
    stage->pressBack();
    stage->step(1);
    Setting* s = child<Setting>(t);
    ASSERT_NE(s, nullptr);
    // The settings panel needs a moment to open before its home button can be tapped.
    stage->advance(0.6);
    tapNode(s->homeBtn);
    stage->advance(2.6);
    EXPECT_NE(layer<MainScreen>(), nullptr);
    EXPECT_EQ(stock(2, 4), 5);
}

TEST_F(TradeStockTest, AKilledTradeGivesItsTableToysBackAtTheNextTrade) {
    setStock(0, 10, 4);
    Trade* t = open();
    dropToy(t, 0, 10);
    settle();
    dropToy(t, 0, 10);
    dropToy(t, 0, 0);
    // The snapshot is taken while three toys lie on the table, and the restart continues from that
    // file, so nothing the table would do on an orderly exit takes place.
    const std::string snapshot = snapshotStoreFile();
    killAndRestart(snapshot);
    EXPECT_EQ(stock(0, 10), 2);
    EXPECT_EQ(store().getIntegerForKey("gPnlObjTable_0_10"), 2);
    Trade* next = open();
    // Toy (0, 10) is the telling one: 2 in stock and 2 on the table give 4. Toy (0, 0) would come
    // to 3 by the starter refill as well.
    EXPECT_EQ(next->objCount[0][10], 4);
    EXPECT_EQ(next->objCount[0][0], 3);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_10"), 4);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_10"), 0);
    EXPECT_TRUE(stage->hasLogContaining("came back from a trade that was cut short"));
}

TEST_F(TradeStockTest, AFullTableRefusesTheNextToy) {
    // 200 copies are more than the table holds, so the refusal comes from the full table and not
    // from an empty stock.
    setStock(0, 0, 200);
    Trade* t = open();
    dropToy(t, 0, 0);
    settle();
    // The loop starts at 1 because the first toy is already down; it was dropped separately for
    // the sake of the input lock that follows it.
    for (int i = 1; i < Trade::kTableSlots; ++i) dropToy(t, 0, 0);
    EXPECT_EQ(t->youPlacedCount, Trade::kTableSlots);
    dropToy(t, 0, 0);
    EXPECT_EQ(t->youPlacedCount, Trade::kTableSlots);
    EXPECT_FALSE(t->toyDrag);
    // The refused toy must not be charged: the stock has gone down by the number of slots and not
    // by one more.
    EXPECT_EQ(t->objCount[0][0], 200 - Trade::kTableSlots);
    EXPECT_EQ(stock(0, 0), 200 - Trade::kTableSlots);
    EXPECT_TRUE(stage->hasLog("the table is full: no more toys fit on it"));
}

TEST_F(TradeStockTest, StripScrollStaysWithinItsBounds) {
    Trade* t = open();
    // A point of the strip between two boxes, in the panel's band.
    const auto gap = [&] {
        eng::LayerColor* strip = t->familyStrips[t->currentTab];
        return strip->convertToWorldSpace(Vec2(150 - strip->getPositionX(), 60));
    };
    // One finger drag by dx, perFrame units a frame.
    const auto drag = [&](float dx, float perFrame) {
        Vec2 at = gap();
        stage->touchDown(at);
        stage->step(1);
        ASSERT_TRUE(t->stripDrag);
        // The distance is split into equal moves of about perFrame units: -500 at 20 gives 25
        // moves of -20. At least one move is made, so a distance shorter than perFrame still
        // drags.
        const int steps = std::max(1, int(std::abs(dx) / perFrame));
        for (int i = 0; i < steps; ++i) {
            at.x += dx / steps;
            stage->touchMove(at);
            stage->step(1);
        }
        stage->touchUp(at);
        stage->step(2);
        EXPECT_FALSE(t->stripDrag);
    };
    struct Case {
        int family;
        float dx, bound;
    } cases[] = {{0, -3000, -2205}, {0, 3000, 0}, {3, -3000, -1323}, {3, 3000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family * 10000 + c.dx);
        showFamily(t, c.family);
        // Six drags of 500 add up to 3000, more than the longest range of 2205, so the strip is
        // pushed against its bound. At 20 units a frame they stay below flick speed, and the
        // limits are checked after every release.
        for (float done = 0; std::abs(done) < std::abs(c.dx); done += c.dx / 6) {
            drag(c.dx / 6, 20);
            const float x = t->familyStrips[c.family]->getPositionX();
            EXPECT_LE(x, 0);
            EXPECT_GE(x, -t->stripScrollRange[c.family]);
        }
        EXPECT_NEAR(t->familyStrips[c.family]->getPositionX(), c.bound, 0.01f);
    }
    // Right after a tab switch the strip starts at 0: a slow drag moves it
    // with the finger, a flick of more than 30 units in a frame jumps one box more.
    showFamily(t, 1);
    drag(-40, 10);
    EXPECT_NEAR(t->familyStrips[1]->getPositionX(), -40, 0.01f);
    showFamily(t, 2);
    // The whole 40 units come in a single frame, which is above 30 and counts as a flick: the
    // strip ends at -40 - 147 = -187. The same distance at 10 units a frame gave -40.
    drag(-40, 40);
    EXPECT_NEAR(t->familyStrips[2]->getPositionX(), -40 - 147, 0.01f);
}

TEST_F(TradeStockTest, TouchCancelledWhileDraggingDropsNothing) {
    Trade* t = open();
    stage->touchDown(worldCentre(t->boxHit[0][0]));
    stage->step(1);
    EXPECT_TRUE(t->toyDrag);
    // The toy is taken to a place where letting go would put it on the table, so the empty table
    // afterwards is due to the cancel alone.
    stage->touchMove(world(t, Vec2(384, 600)));
    stage->step(1);
    stage->touchCancel(world(t, Vec2(384, 600)));
    stage->step(1);
    EXPECT_FALSE(t->toyDrag);
    EXPECT_EQ(t->youPlacedCount, 0);
    EXPECT_EQ(t->youTableToys[0], nullptr);
    EXPECT_EQ(stock(0, 0), 3);
    // A further drag shows that the cancelled one left no state behind that would block the next.
    dropToy(t, 0, 1);
    EXPECT_EQ(t->youPlacedCount, 1);
}

TEST_F(TradeStockTest, BackKeyWhileHoldingAToyOpensNothing) {
    Trade* t = open();
    stage->touchDown(worldCentre(t->boxHit[0][0]));
    stage->step(1);
    stage->touchMove(world(t, Vec2(384, 600)));
    stage->step(1);
    // The settings panel would open over a toy still held by the finger, so the key is ignored for
    // that time. The drag itself goes on, and the release still places the toy.
    stage->pressBack();
    stage->step(1);
    EXPECT_EQ(child<Setting>(t), nullptr);
    stage->touchUp(world(t, Vec2(384, 600)));
    stage->step(1);
    EXPECT_EQ(t->youPlacedCount, 1);
    // With the toy down and the input lock over, the same key opens the settings, so it was
    // ignored just for the length of the drag.
    settle();
    stage->pressBack();
    stage->step(1);
    EXPECT_NE(child<Setting>(t), nullptr);
    EXPECT_TRUE(isPushScene);
}

TEST_F(TradeStockTest, MarkerSearchesAreBounded) {
    // A marker picture far larger than the free band: every point clashes,
    // so each marker takes a fixed spot of its own instead of searching on.
    Trade* t = open();
    // The markers are placed in order, and each new spot is compared with those before it, since
    // two toys landing on one point would cover each other. With ten slots the last marker is
    // number 9, the one named in the log.
    for (int i = 0; i < Trade::kAiSlots; ++i) {
        t->coinSprites[i]->setTexture("board.png");
        t->posCheck(i);
        const Vec2 at = t->coinSprites[i]->getPosition();
        EXPECT_GE(at.x, 160);
        EXPECT_LT(at.x, 620);
        EXPECT_GE(at.y, 830);
        EXPECT_LT(at.y, 930);
        for (int j = 0; j < i; ++j) EXPECT_NE(t->coinSprites[j]->getPosition(), at);
    }
    EXPECT_TRUE(stage->hasLogContaining("landing marker 9 found no free spot"));

    store().setIntegerForKey("gCoinWon", 100);
    auto* lc = new LCTrade();
    lc->init();
    // The overlay is added to the running table so that its flight coins can be tested in the same
    // way without a trade being played.
    t->addChild(lc, 1000);
    for (int i = 0; i < LCTrade::kFlightCoins; ++i) {
        lc->atFlightCoins[i]->setTexture("board.png");
        // The coins are set to full scale so that the large picture counts at its whole size and
        // every spot clashes.
        lc->atFlightCoins[i]->setScale(1);
        lc->posCheck(i);
        const Vec2 at = lc->atFlightCoins[i]->getPosition();
        EXPECT_GE(at.x, 184);
        EXPECT_LT(at.x, 584);
        EXPECT_GE(at.y, 360);
        EXPECT_LT(at.y, 660);
    }
    EXPECT_TRUE(stage->hasLogContaining("flight coin 14 found no free spot"));
}

TEST_F(TradeStockTest, TheStockReadIsSavedAfterTheFirstFrameAndAKillBeforeLosesNothing) {
    // A cut-short trade left 2 toys on the table; the next table's build
    // gives them back, and its first frame saves that.
    setStock(0, 10, 2);
    store().setIntegerForKey("gPnlObjTable_0_10", 2);
    store().flush();
    // No frame is stepped after this call, which leaves the table built but not yet saved.
    stage->runScene(Trade::createScene());
    // Memory already holds 2 + 2 = 4 while the file still has 2 in each key. The file is therefore
    // consistent at this point, and a kill here loses nothing.
    EXPECT_EQ(stock(0, 10), 4) << "the build gives the toys back in memory";
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_10"), 2) << "the build itself saves nothing";
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_10"), 2);

    // Killed before the first frame: the next table gives the same toys back, once.
    killAndRestart(snapshotStoreFile());
    Trade* next = open();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->objCount[0][10], 4);
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObj_0_10"), 4) << "saved by the first frame";
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gPnlObjTable_0_10"), 0);
    // The second kill starts from the saved state, 4 in stock and 0 on the table. Had the table
    // key been left at 2, this build would come to 6.
    killAndRestart(snapshotStoreFile());
    EXPECT_EQ(open()->objCount[0][10], 4) << "given back once";
}
