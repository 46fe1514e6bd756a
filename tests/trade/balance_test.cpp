// The trading screens' balances: a stored value out of range reads as 0 or
// the limit, sums saturate instead of wrapping, and the coin counter stays
// inside its badge.

#include <climits>

#include "TradeFixture.h"
#include "shell/Balance.h"

using namespace trade_test;

namespace {

class TradeBalanceTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        Balance::resetReported();
    }
    /// The counter's text lies inside its badge.
    static void expectInsideBadge(const eng::Label* label) {
        const eng::Rect text = label->getBoundingBox();
        const eng::Size badge = label->getParent()->getContentSize();
        EXPECT_GE(text.getMinX(), 0) << label->getString();
        EXPECT_LE(text.getMaxX(), badge.width) << label->getString();
    }
};

TEST_F(TradeBalanceTest, TheCoinCounterShowsAStoredBalanceInRange) {
    // The badge holds a few digits around its fixed centre; ten digits of the
    // limit are wider than any badge at that centre, so only what a player can
    // reach by playing, and what a damaged store turns into, is checked there.
    struct Case {
        int stored;
        const char* shown;
        bool checkFit;
    } cases[] = {{500, "500", true},
                 {INT_MIN, "0", true},
                 {-1, "0", true},
                 {99999, "99999", true},
                 {INT_MAX, "2147483647", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        freshStage(c.stored);
        Trade* t = open();
        EXPECT_EQ(t->coinLabel->getString(), c.shown);
        if (c.checkFit) expectInsideBadge(t->coinLabel);
        LCTrade* lc = openAccepted(150);
        EXPECT_EQ(lc->atCoinLabel->getString(), c.shown);
        if (c.checkFit) expectInsideBadge(lc->atCoinLabel);
    }
}

TEST_F(TradeBalanceTest, ANegativeBalanceBuysNothing) {
    freshStage(-1000);
    Trade* t = open();
    showFamily(t, 0);
    tapNode(t->buyHit[0][4]);  // 300 coins
    stage->advance(0.45);
    EXPECT_EQ(t->objCount[0][4], 0);
    EXPECT_EQ(t->buyButton[0][4]->getOpacity(), Trade::kLocked);
    EXPECT_EQ(t->noCoinsLabel->getOpacity(), 255);
    EXPECT_EQ(t->priceLabel[0][4]->getTextColor(), eng::Color4B(135, 135, 135, 255));
}

TEST_F(TradeBalanceTest, PaymentsSaturateAtTheLimit) {
    struct Case {
        const char* what;
        int coins, won;
        int expected;
    } cases[] = {
        {"no thanks near the limit", INT_MAX - 100, 150, INT_MAX},
        {"a huge win", 1000, INT_MAX, INT_MAX},
        {"a negative balance", INT_MIN, 150, 150},
        {"a negative win pays nothing", 1000, -500, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage(c.coins);
        LCTrade* lc = openAccepted(c.won);
        tapNode(lc->atNoThanksBtn);
        stage->advance(0.5);
        EXPECT_EQ(coins(), c.expected);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoin"), c.expected);
        EXPECT_EQ(store().getIntegerForKey("gCoinWonUnpaid"), 0);
    }
}

TEST_F(TradeBalanceTest, AClaimedBonusNearTheLimitSaturates) {
    freshStage(INT_MAX - 10);
    videoHost();
    LCTrade* lc = openAccepted(150);
    tapNode(lc->atClaimBtn);
    stage->advance(0.5);
    TavloActivity::rewardAdShowDone();
    stage->step(1);
    EXPECT_EQ(coins(), INT_MAX);
}

TEST_F(TradeBalanceTest, CoinsOwedByACutShortTradeSaturate) {
    struct Case {
        int coins, owed;
        int expected;
    } cases[] = {{1000, 150, 1150}, {INT_MAX - 5, 150, INT_MAX}, {INT_MIN, 150, 150}, {1000, INT_MIN, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        freshStage(c.coins);
        store().setIntegerForKey("gCoinWonUnpaid", c.owed);
        store().flush();
        open();
        EXPECT_EQ(storeOnDisk().getIntegerForKey("gCoin"), c.expected);
        EXPECT_LE(storeOnDisk().getIntegerForKey("gCoinWonUnpaid"), 0);
    }
}

TEST_F(TradeBalanceTest, StockAndTableCountsAtTheLimitSaturate) {
    // Toy 0_0 is a starter (refilled to 3 at 2 or less), 0_10 is not.
    struct Case {
        const char* name;
        int family, object, stock, onTable;
        int expected;
    } cases[] = {
        {"starter at the limit, one back from the table", 0, 0, INT_MAX, 1, INT_MAX},
        {"starter one below the limit, one back", 0, 0, INT_MAX - 1, 1, INT_MAX},
        {"both at the limit", 0, 10, INT_MAX, INT_MAX, INT_MAX},
        {"a plain return", 0, 10, 4, 2, 6},
        {"a starter stock at the bottom is refilled", 0, 0, INT_MIN, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStage();
        setStock(c.family, c.object, c.stock);
        store().setIntegerForKey(Trade::tableKey(c.family, c.object), c.onTable);
        store().flush();
        Trade* t = open();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->objCount[c.family][c.object], c.expected);
        EXPECT_EQ(storeOnDisk().getIntegerForKey(Trade::stockKey(c.family, c.object)), c.expected);
        EXPECT_EQ(storeOnDisk().getIntegerForKey(Trade::tableKey(c.family, c.object)), 0);
    }
}

}  // namespace
