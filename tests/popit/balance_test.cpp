// The pop-it balances: the bonuses saturate at the limit instead of wrapping,
// a stored value out of range reads as 0, and the counter stays in its badge.

#include <climits>

#include "PopItFixture.h"
#include "shell/Balance.h"

using namespace popit_test;

namespace {

// The base SetUp comes first because it creates the stage and writes the launch store that the
// tests then overwrite.
class PopItBalanceTest : public PopItTest {
protected:
    void SetUp() override {
        PopItTest::SetUp();
        Balance::resetReported();
    }
};

// A coinsAfter of -1 means the result is computed as base plus bonus. 2147483600 is 47 below
// INT_MAX, so a larger bonus has to stop at the limit.
TEST_F(PopItBalanceTest, BonusesSaturateAtTheLimit) {
    struct Case {
        int coins, won;
        int coinsAfter;
    } cases[] = {{2147483600, 0, INT_MAX}, {INT_MIN, 0, -1}, {500, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        store().setIntegerForKey("gCoin", c.coins);
        // This nearly full count is left over from before the round. The first bonus must replace
        // it, not add to it.
        store().setIntegerForKey("gCoinWon", INT_MAX - 10);
        store().flush();
        PAPopIt* s = openReady(0);
        // Level 0 has 36 bubbles, so the first bonus falls on pop 18 + 2 = 20.
        popMany(s, s->bubbleTotal / 2 + 2);  // the first bonus
        ASSERT_EQ(s->coinBtn->getOpacity(), PAPopIt::FirstBonusPaid);
        const int first = 25 * s->bonusUnits;
        // A negative balance counts as 0, so from INT_MIN the player ends up with exactly the
        // first bonus.
        const int base = c.coins < 0 ? 0 : c.coins;
        const int expected = c.coinsAfter >= 0 ? c.coinsAfter : base + first;
        EXPECT_EQ(store().getIntegerForKey("gCoin"), expected);
        EXPECT_EQ(store().getIntegerForKey("gCoinWon"), first) << "the first bonus starts the round's count";
        stage->advance(1.5);
        EXPECT_EQ(s->coinLabel->getString(), eng::format("%d", expected));
        // The second bonus adds to the round's count, also at the limit.
        store().setIntegerForKey("gCoinWon", INT_MAX - 10);
        // The remaining 36 - 18 - 2 = 16 pops finish the first side. After the flip, 20 pops on
        // the second side bring the second bonus.
        popMany(s, s->bubbleTotal - s->bubbleTotal / 2 - 2);
        stage->advance(1.5);
        popMany(s, s->bubbleTotal / 2 + 2);
        ASSERT_EQ(s->coinBtn->getOpacity(), PAPopIt::SecondBonusPaid);
        EXPECT_EQ(store().getIntegerForKey("gCoinWon"), INT_MAX);
        // Not a strict comparison, because a balance already at INT_MAX cannot grow.
        EXPECT_GE(store().getIntegerForKey("gCoin"), expected);
    }
}

// The board is locked explicitly, so that a purchase would show in the stored flag as well as in
// the price button.
TEST_F(PopItBalanceTest, AStoredNegativeBalanceShowsZeroAndBuysNothing) {
    store().setIntegerForKey("gCoin", INT_MIN);
    store().setBoolForKey("gPnlPopIt_0_8", false);
    store().flush();
    PAPopIt* s = openReady(0);
    EXPECT_EQ(s->coinLabel->getString(), "0");
    const eng::Rect text = s->coinLabel->getBoundingBox();
    EXPECT_GE(text.getMinX(), 0);
    EXPECT_LE(text.getMaxX(), s->coinBtn->getContentSize().width);
    tapNode(s->buyAreas[0][8]);  // 300 coins
    stage->advance(0.45);
    EXPECT_FALSE(store().getBoolForKey("gPnlPopIt_0_8"));
    EXPECT_EQ(s->priceBtns[0][8]->getOpacity(), PAPopIt::PriceLocked);
    // Either the untouched INT_MIN or a corrected 0 passes; a positive balance does not.
    EXPECT_LE(store().getIntegerForKey("gCoin"), 0);
}

// The overlay is built without a round, so the stored count alone decides the label. It is written
// before init for that reason.
TEST_F(PopItBalanceTest, TheOverlayShowsARoundCountInRange) {
    store().setIntegerForKey("gCoinWon", INT_MIN);
    store().flush();
    auto* lc = new LCPopIt();
    lc->init();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(lc);
    stage->runScene(scene);
    stage->step(1);
    EXPECT_EQ(lc->lcEarnedLabel->getString(), "Earned:   +0");
}

}  // namespace
