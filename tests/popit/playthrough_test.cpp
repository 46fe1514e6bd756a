// The whole way through, as a player would: the app starts, the hub opens
// the pop-it game, a board is popped on both sides with both bonuses, the
// overlay plays it again, a board is bought in the shop, and a relaunch
// keeps it bought.

#include "PopItFixture.h"
#include "shell/AppDelegate.h"
#include "shell/MainScreen.h"

using namespace popit_test;

namespace {

template <class T>
T* runningLayer(eng::Stage& stage) {
    eng::Scene* scene = stage.runningScene();
    if (!scene) return nullptr;
    for (eng::Node* c : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace

class PopItPlaythrough : public PopItTest {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>(11);
        resetGlobals();
    }
    /// Launches the app and waits for the hub to take input.
    MainScreen* launchToHub() {
        stage->launch<AppDelegate>(eng::Size(1080, 1920));
        stage->advance(5.5 + 1.0 + 1.6);
        return runningLayer<MainScreen>(*stage);
    }
    /// From the hub's pop-it entry to a pop-it scene that takes input.
    PAPopIt* enterPopIt(MainScreen* hub) {
        tapNode(hub->popItEntry);
        stage->advance(0.5 + 1.0 + 0.2);
        return current();
    }
    /// Drags the shown strip left by dx from a point between two boards.
    void scrollLeft(PAPopIt* s, float dx) {
        eng::LayerColor* strip = s->strips[s->shownTab];
        const float between = (s->boxes[0][4]->getPositionX() + s->boxes[0][5]->getPositionX()) / 2;
        eng::Vec2 at = strip->convertToWorldSpace(eng::Vec2(between, s->boxes[0][4]->getPositionY()));
        stage->touchDown(at);
        stage->step(1);
        for (int i = 0; i < 30; ++i) {
            at.x -= dx / 30;
            stage->touchMove(at);
            stage->step(1);
        }
        stage->touchUp(at);
        stage->step(2);
    }
};

TEST_F(PopItPlaythrough, APlayerPopsABoardReplaysItAndBuysAnother) {
    MainScreen* hub = launchToHub();
    ASSERT_NE(hub, nullptr);
    PAPopIt* s = enterPopIt(hub);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(s->boardNumber, 1);
    EXPECT_FALSE(isPushScene);
    const int coinsAtStart = store().getIntegerForKey("gCoin");
    EXPECT_EQ(coinsAtStart, 500);

    // Both sides, with the flip between them and a bonus on each.
    popMany(s, 36);
    EXPECT_EQ(s->coinBtn->getOpacity(), PAPopIt::FirstBonusPaid);
    stage->advance(1.5);
    EXPECT_EQ(poppable(s), 36);
    popMany(s, 36);
    EXPECT_EQ(s->coinBtn->getOpacity(), PAPopIt::SecondBonusPaid);
    stage->advance(1.05);
    LCPopIt* lc = overlay(s);
    ASSERT_NE(lc, nullptr);
    const int won = store().getIntegerForKey("gCoinWon");
    EXPECT_EQ(store().getIntegerForKey("gCoin"), coinsAtStart + won);
    EXPECT_EQ(lc->lcEarnedLabel->getString(), eng::format("Earned:   +%d", won));

    // Keep playing: the same board from its first pop.
    stage->advance(1.85);
    tapNode(lc->lcNextBtn);
    stage->advance(0.4 + 1.0 + 0.2);
    s = current();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->boardNumber, 1);
    EXPECT_EQ(s->popCount, 0);
    EXPECT_EQ(s->coinLabel->getString(), eng::format("%d", coinsAtStart + won));

    // The shop: board 8 of the first tab is bought for 300 coins, then chosen.
    scrollLeft(s, 600);
    tapNode(s->buyAreas[0][8]);
    stage->advance(0.5);
    EXPECT_EQ(store().getIntegerForKey("gCoin"), coinsAtStart + won - 300);
    EXPECT_TRUE(store().getBoolForKey("gPnlPopIt_0_8"));
    stage->advance(1.0);
    tapNode(s->selectAreas[0][8]);
    stage->advance(0.5);
    EXPECT_EQ(s->boardNumber, 23);
    EXPECT_EQ(whichSubLevel, 8);

    // Home, then a new launch of the app: the board stays bought.
    tapNode(s->homeBtn);
    stage->advance(0.4 + 1.1);
    EXPECT_NE(runningLayer<MainScreen>(*stage), nullptr);
    eng::PlatformRecorders::restartSettings();
    resetGlobals();
    hub = launchToHub();
    ASSERT_NE(hub, nullptr);
    s = enterPopIt(hub);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->locks[0][8]->getScaleX(), 0);
    EXPECT_EQ(s->priceBtns[0][8]->getOpacity(), PAPopIt::PriceCleared);
    EXPECT_EQ(store().getIntegerForKey("gCoin"), coinsAtStart + won - 300);
}
