// The coin flights: twelve coins burst around a point and fly to the coin
// panel when coins are earned, or leave the panel for a point when they are
// spent.

#include <set>

#include "HexaFixture.h"

using namespace hexa_test;

namespace {

class CoinFlightTest : public HexaTest {
protected:
    /// The coin panel's place in the play layer.
    static eng::Vec2 panel(HexaSort_PlayArea* a) {
        return a->convertToNodeSpace(a->topBar->convertToWorldSpace(a->coinPanel->getPosition()));
    }
    static int coinsOnLayer(HexaSort_PlayArea* a) {
        int n = 0;
        for (eng::Node* c : a->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(c);
            if (s && s->getTextureFile() == "Level_Screen_Effts_Coin.png") ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(CoinFlightTest, EarnedCoinsBurstApartAndFlyToThePanel) {
    HexaSort_PlayArea* a = openReady(4);
    const eng::Vec2 from(320, 568);
    const eng::Vec2 target = panel(a);
    a->Diamond_Effets(from);
    std::vector<eng::Vec2> spots;
    for (int i = 0; i < 12; ++i) {
        const eng::Sprite* coin = a->coinFlightSprites[i];
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getLocalZOrder(), 40);
        EXPECT_EQ(coin->getScale(), 0.0f);
        spots.push_back(coin->getPosition());
        EXPECT_GE(spots[i].x, from.x - 60);
        EXPECT_LT(spots[i].x, from.x + 60);
        EXPECT_GE(spots[i].y, from.y - 60);
        EXPECT_LT(spots[i].y, from.y + 60);
        // No scattered point lies in the 25 x 25 square of an earlier coin.
        for (int j = 0; j < i; ++j) {
            const eng::Rect square(spots[j], eng::Size(25, 25));
            EXPECT_FALSE(square.containsPoint(spots[i])) << i << " in " << j;
        }
    }
    EXPECT_GT(a->getNumberOfRunningActions(), 0) << "touches wait for the flight";

    stage->step(2);
    EXPECT_EQ(a->coinFlightSprites[0]->getPosition(), from) << "back to the start first";
    stage->advance(0.85);  // just before 0.9 s
    EXPECT_EQ(effectCount("CurrencyMoveSnd.mp3"), 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a->coinFlightSprites[i]->getScale(), 1.0f) << i;
        EXPECT_EQ(a->coinFlightSprites[i]->getPosition(), spots[i]) << i;
    }
    stage->advance(0.05);
    EXPECT_EQ(effectCount("CurrencyMoveSnd.mp3"), 1);
    stage->advance(0.8);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0) << "1.7 s in all";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a->coinFlightSprites[i]->getScale(), 0.0f) << i;
        EXPECT_EQ(a->coinFlightSprites[i]->getPosition(), eng::Vec2(target.x - 60, target.y)) << i;
    }
    EXPECT_EQ(a->coinPanel->getScale(), 1.0f);

    // The next flight takes the slots over: the old coins leave the layer.
    a->Diamond_Effets_Reverse(eng::Vec2(100, 100));
    EXPECT_EQ(coinsOnLayer(a), 12);
}

TEST_F(CoinFlightTest, SpentCoinsLeaveThePanelOneAfterTheOther) {
    HexaSort_PlayArea* a = openReady(4);
    const eng::Vec2 to(170, 185);
    const eng::Vec2 target = panel(a);
    a->Diamond_Effets_Reverse(to);
    for (int i = 0; i < 12; ++i) {
        const eng::Sprite* coin = a->coinFlightSprites[i];
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getLocalZOrder(), 40);
        EXPECT_EQ(coin->getPosition(), eng::Vec2(target.x - 40, target.y)) << i;
        EXPECT_EQ(coin->getScale(), 1.0f) << i;
    }
    stage->step(2);
    EXPECT_EQ(effectCount("CurrencyMoveSnd.mp3"), 1);
    // The last coin waits 0.22 s at the panel, at full size.
    EXPECT_EQ(a->coinFlightSprites[11]->getPosition(), eng::Vec2(target.x - 40, target.y));
    EXPECT_EQ(a->coinFlightSprites[11]->getScale(), 1.0f);
    stage->advance(0.7);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a->coinFlightSprites[i]->getPosition(), to) << i;
        EXPECT_EQ(a->coinFlightSprites[i]->getScale(), 0.0f) << i;
    }
}

TEST_F(CoinFlightTest, TheScatterIsBoundedWhenEveryDrawLandsOnOneSpot) {
    HexaSort_PlayArea* a = openReady(4);
    const eng::Vec2 from(320, 568);
    // A random source stuck on one value: every coin is drawn onto the first.
    eng::setRandomRealSource([](float lo, float hi) { return (lo + hi) / 2; });
    a->Diamond_Effets(from);
    eng::setRandomRealSource(nullptr);
    EXPECT_TRUE(stage->hasLogContaining("found no free spot"));
    std::set<std::pair<float, float>> spots;
    for (int i = 0; i < 12; ++i) {
        const eng::Vec2 at = a->coinFlightSprites[i]->getPosition();
        spots.insert({at.x, at.y});
        EXPECT_GE(at.x, from.x - 60);
        EXPECT_LT(at.x, from.x + 60);
        EXPECT_GE(at.y, from.y - 60);
        EXPECT_LT(at.y, from.y + 60);
    }
    EXPECT_EQ(spots.size(), 12u) << "each coin in a spot of its own";
    EXPECT_FALSE(a->coinOverlap);
}
