// The pop-it scene: building, loading boards, pops, bonuses, flip, round end,
// home and back keys.

#include <algorithm>
#include <set>

#include "PopItFixture.h"
#include "engine/core/Transition.h"
#include "shell/MainScreen.h"
#include "shell/Setting.h"

using namespace popit_test;
using eng::Vec2;

namespace {

// Each axis is compared on its own with a tolerance of 0.01, because the positions come out of
// float arithmetic and need not match to the last bit. The label is printed on a failure and tells
// apart the several calls that one test makes.
void expectNear(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

}  // namespace

// The scene is examined first as open() leaves it, with input still locked, and then again on both
// sides of the one-second mark. The checks of the locked state have to stay above the first
// advance, since the flags they read change afterwards.
TEST_F(PopItTest, BuildLaysOutTheScreen) {
    PAPopIt* s = open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(stage->hasLog("which sub lvl = 0"));
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled());

    EXPECT_EQ(s->bgSprite->getTextureFile(), "pop_it_bg.png");
    expectNear(s->bgSprite->getPosition(), {384, 512}, "background");
    EXPECT_FLOAT_EQ(s->bgSprite->getScaleY(), 1.1f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.76f);
    expectNear(s->homeBtn->getPosition(), {60, 1130}, "home");
    // The layer is squeezed vertically about its centre at y = 512, so a child's own position is
    // not where it appears. The button lies 618 above the centre; 618 * 0.76 = 469.68, which puts
    // it at 981.68 on the stage.
    EXPECT_NEAR(s->convertToWorldSpace(s->homeBtn->getPosition()).y, 512 + (1130 - 512) * 0.76f, 0.05f);
    expectNear(s->coinBtn->getPosition(), {678, 1130}, "coin button");
    EXPECT_EQ(s->coinBtn->getOpacity(), PAPopIt::NoBonusPaid);
    EXPECT_EQ(s->coinLabel->getString(), "500");
    EXPECT_EQ(s->coinLabel->getParent(), s->coinBtn);
    expectNear(s->coinLabel->getPosition(), {57, 30}, "coin label");
    EXPECT_EQ(s->coinLabel->getFontFile(), "Jellee-Roman.ttf");

    EXPECT_EQ(s->demoHand->getTextureFile(), "hand1.png");
    EXPECT_EQ(s->demoHand->getLocalZOrder(), 4);
    expectNear(s->demoHand->getAnchorPoint(), {0, 1}, "hand anchor");
    for (eng::Sprite* coin : s->coinSprites) {
        EXPECT_EQ(coin->getTextureFile(), "coin_partical.png");
        EXPECT_EQ(coin->getLocalZOrder(), 3);
        // Idle coins are hidden twice over, by zero scale and by a resting place beyond 9000 on
        // both axes. Both are checked, so a coin that is merely shrunk or merely moved away still
        // fails.
        EXPECT_FLOAT_EQ(coin->getScaleX(), 0);
        EXPECT_GE(coin->getPositionX(), 9000);
        EXPECT_GE(coin->getPositionY(), 9000);
    }

    // Input comes on after the opening second.
    stage->advance(0.9);
    // The waits of 0.9 s and 1.05 s bracket the moment of unlocking. isPushScene, the event
    // dispatcher and the keypad must all have changed by the second one; if one lagged behind, the
    // scene would look ready and still miss touches or the back key.
    EXPECT_TRUE(isPushScene);
    stage->advance(0.15);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(stage->director().getEventDispatcher()->isEnabled());
    EXPECT_TRUE(s->isKeypadEnabled());
}

TEST_F(PopItTest, TallPhonesUseTheirOwnLayout) {
    // Both flags are set before open(), because the layout is settled while the scene is built.
    // Changing them afterwards would not test the choice.
    isIphone = false;
    isiPhoneX = true;
    PAPopIt* s = open(0);
    expectNear(s->homeBtn->getPosition(), {60, 1200}, "home");
    // The layer scales about its centre: the home button lands near y = 945.
    EXPECT_NEAR(s->convertToWorldSpace(s->homeBtn->getPosition()).y, 512 + (1200 - 512) * 0.63f, 0.05f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.63f);
    EXPECT_FLOAT_EQ(s->bgSprite->getScaleY(), 1.32f);
}

TEST_F(PopItTest, LoadsTheBoardWhichSubLevelNames) {
    struct Case {
        int level, board, bubbles;
        int probe;
        Vec2 placed;      // bubble `probe` in the scene layer
        const char* key;  // its key
    };
    // A board number can't be worked out from the level: level 12 is board 35 and level 43 is
    // board 158. The rows cover both tabs and end at level 49, the last one. In all of them the
    // bubble's key ends in the board number.
    const Case cases[] = {
        {0, 1, 36, 0, {150.75f, 914.05f}, "1_1"},      {0, 1, 36, 35, {617.25f, 447.55f}, "6_1"},
        {1, 2, 28, 0, {288.43f, 914.05f}, "1_1"},      {12, 35, 15, 14, {428.37f, 473.8f}, "5_35"},
        {43, 158, 30, 0, {148.48f, 840.68f}, "1_158"}, {49, 170, 50, 24, {0, 0}, "2_170"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PAPopIt* s = open(c.level);
        EXPECT_EQ(s->boardNumber, c.board);
        EXPECT_EQ(s->bubbleTotal, c.bubbles);
        EXPECT_EQ(s->popCount, 0);
        EXPECT_EQ(s->boardSprite->getTextureFile(), eng::format("obj_%d.png", c.board));
        expectNear(s->boardSprite->getPosition(), {384, 680}, "board");
        EXPECT_EQ(s->boardSprite->getLocalZOrder(), 1);
        EXPECT_EQ(s->bubbleKeys[c.probe], c.key);
        EXPECT_EQ(s->bubbles[c.probe]->getTextureFile(), std::string(c.key) + ".png");
        // The row for level 49 gives {0, 0} as its place, which switches the position check off;
        // that row tests only the key and the picture of its probe.
        if (c.placed.x > 0) expectNear(s->bubbles[c.probe]->getPosition(), c.placed, "bubble");
        for (int i = 0; i < s->bubbleTotal; ++i) {
            EXPECT_EQ(s->bubbles[i]->getOpacity(), PAPopIt::BubblePoppable);
            // The board has z-order 1 as well, so z-order doesn't decide what covers what. That is
            // left to the order among the children, which is why it is checked below.
            EXPECT_EQ(s->bubbles[i]->getLocalZOrder(), 1);
            // Bubbles are placed 130 above their entry in bubblePoint. Bubble 0 of board 1 stands
            // at y = 914.05, so its point is 784.05.
            EXPECT_NEAR(s->bubbles[i]->getPositionY(), s->bubblePoint[i].y + 130, 0.01f);
        }
        // The board is drawn below its bubbles: it was added first.
        const auto& kids = s->getChildren();
        EXPECT_LT(std::find(kids.begin(), kids.end(), s->boardSprite),
                  std::find(kids.begin(), kids.end(), s->bubbles[0]));
        expectNear(s->demoHand->getPosition(), s->bubbles[0]->getPosition(), "hand");
        // The shop opens on the board's tab.
        EXPECT_EQ(s->shownTab, c.level / 25);
    }
}

TEST_F(PopItTest, AWhichSubLevelOutOfRangeLoadsBoardZero) {
    // The bubble-tangram game leaves levels up to 66 in the shared global.
    for (int level : {50, 66, -1}) {
        // 50 is the first level past the end and -1 lies below the start. The log must show the
        // level as it came in, yet whichSubLevel reads 0 afterwards, so the log line is written
        // before the correction. The shared global itself is corrected, not just the value this
        // scene works with.
        PAPopIt* s = open(level);
        EXPECT_TRUE(stage->hasLog(eng::format("which sub lvl = %d", level)));
        EXPECT_EQ(whichSubLevel, 0);
        EXPECT_EQ(s->boardNumber, 1);
        EXPECT_EQ(s->bubbleTotal, 36);
        EXPECT_EQ(s->shownTab, 0);
        EXPECT_EQ(s->selectFrames[0][0]->getOpacity(), PAPopIt::FrameLoaded);
    }
}

TEST_F(PopItTest, TouchesDuringTheOpeningSecondPopNothing) {
    PAPopIt* s = open(0);
    // Early taps are dropped, not saved up: after the third tap popCount is 1, not 3.
    tapNode(s->bubbles[0]);
    stage->advance(0.5);
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->popCount, 0);
    stage->advance(0.5);
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->popCount, 1);
}

TEST_F(PopItTest, APopChangesTheBubbleAndPlaysItsEffects) {
    VIBRATE = true;
    PAPopIt* s = openReady(0);
    // The recorder is emptied after the opening, so the sound counted below comes from the tap.
    audio().clear();
    tapNode(s->bubbles[7]);
    EXPECT_EQ(s->popIndex, 7);
    EXPECT_EQ(s->popCount, 1);
    EXPECT_EQ(s->bubbles[7]->getOpacity(), PAPopIt::BubblePopped);
    EXPECT_EQ(s->bubbles[7]->getTextureFile(), "tap_2_1.png");
    EXPECT_EQ(audio().countEffect("sfx-pop3.mp3"), 1);
    ASSERT_EQ(device().vibrations().size(), 1u);
    EXPECT_FLOAT_EQ(device().vibrations()[0], 0.02f);

    // The tree is searched anew at each call, so the same lambda shows first that an effect is
    // there and later that it has gone. Parent and z-order are part of the match, so a sprite with
    // the same picture elsewhere does not count.
    auto effect = [&](const char* file) {
        return stage->find([&](eng::Node* n) {
            auto* sp = dynamic_cast<eng::Sprite*>(n);
            return sp && sp->getParent() == s && sp->getLocalZOrder() == 2 && sp->getTextureFile() == file;
        });
    };
    ASSERT_NE(effect("hand_tap_round.png"), nullptr);
    // rfind with a start position of 0 can match only at the beginning of the name, which makes
    // this a prefix test. Any number after the prefix is accepted.
    EXPECT_NE(stage->find([&](eng::Node* n) {
        auto* sp = dynamic_cast<eng::Sprite*>(n);
        return sp && sp->getLocalZOrder() == 2 && sp->getTextureFile().rfind("partical_blast_", 0) == 0;
    }),
              nullptr);
    // A popped bubble takes no second pop; both effects are gone after 0.3 s.
    tapNode(s->bubbles[7]);
    EXPECT_EQ(s->popCount, 1);
    stage->advance(0.35);
    EXPECT_EQ(effect("hand_tap_round.png"), nullptr);
    EXPECT_EQ(effect("partical_blast_3.png"), nullptr);

    // The flag changes while the scene is open and the next pop obeys it, so it has to be read at
    // the pop and not kept from the build.
    VIBRATE = false;
    tapNode(s->bubbles[8]);
    EXPECT_EQ(device().vibrations().size(), 1u);
}

TEST_F(PopItTest, OverlappingBubblesPopTheLowerIndexOnly) {
    PAPopIt* s = openReady(0);
    // Bubble 5 is moved exactly onto bubble 2, so one tap falls inside both. The hit search has to
    // prefer the lower index and stop there; otherwise a single touch would count as two pops.
    s->bubbles[5]->setPosition(s->bubbles[2]->getPosition());
    tapNode(s->bubbles[5]);
    EXPECT_EQ(s->bubbles[2]->getOpacity(), PAPopIt::BubblePopped);
    EXPECT_EQ(s->bubbles[5]->getOpacity(), PAPopIt::BubblePoppable);
    EXPECT_EQ(s->popCount, 1);
}

TEST_F(PopItTest, EveryLoadBeforeTheFirstPopAddsAPulseToTheHand) {
    PAPopIt* s = openReady(0);
    tapNode(s->selectAreas[0][1]);
    stage->advance(0.45);
    ASSERT_EQ(s->boardNumber, 2);
    // The pulses pile up: one from the opening load and one from choosing board 2. The first pop
    // therefore has to stop all of the hand's actions, not just the latest.
    EXPECT_EQ(s->demoHand->getNumberOfRunningActions(), 2u);
    EXPECT_NEAR(s->demoHand->getPositionX(), s->bubbles[0]->getPositionX(), 0.01f);
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->demoHand->getNumberOfRunningActions(), 0u);
}

TEST_F(PopItTest, TheFirstPopEverEndsTheTutorial) {
    PAPopIt* s = open(0);
    EXPECT_FALSE(store().getBoolForKey("isPopItDemo"));
    EXPECT_EQ(s->demoHand->getNumberOfRunningActions(), 1u);
    // The pulse takes the hand down to 0.9 and back to 1.0 in about 0.7 s each way. The two waits
    // add up to 1.38 s, which is also past the opening second, so the tap that follows is
    // accepted.
    stage->advance(0.68);
    EXPECT_NEAR(s->demoHand->getScaleX(), 0.9f, 0.01f);
    stage->advance(0.7);
    EXPECT_NEAR(s->demoHand->getScaleX(), 1.0f, 0.01f);
    tapNode(s->bubbles[3]);
    EXPECT_TRUE(store().getBoolForKey("isPopItDemo"));
    EXPECT_EQ(s->demoHand->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(s->demoHand->getScaleX(), 0);

    // Later scenes show no hand.
    PAPopIt* again = openReady(5);
    // The stored isPopItDemo value outlives the first scene, so this one starts no pulse. The hand
    // is still put on bubble 0 and stays unseen only through its zero scale.
    EXPECT_EQ(again->demoHand->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(again->demoHand->getScaleX(), 0);
    expectNear(again->demoHand->getPosition(), again->bubbles[0]->getPosition(), "hand");
}

// Bonuses fall on the pop after N/2 and after N + N/2 earlier pops.
TEST_F(PopItTest, BonusesFlipAndRoundEndFollowTheBubbleCount) {
    struct Case {
        int level, n, firstBonusPop, secondBonusPop;
    };
    // With whole-number division the first bonus falls on pop n/2 + 2 and the second on pop n +
    // n/2 + 2. For 27 bubbles, 27/2 is 13, which gives 15 and 27 + 13 + 2 = 42. The odd counts are
    // there to pin down the rounding.
    const Case cases[] = {{0, 36, 20, 56}, {3, 27, 15, 42}, {12, 15, 9, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Log lines and coins carry over from case to case. Without this the Level Clear of an
        // earlier round would be taken for the current one, and for the same reason the starting
        // balance is read afresh below.
        eng::clearLogLines();
        PAPopIt* s = openReady(c.level);
        ASSERT_EQ(s->bubbleTotal, c.n);
        const int coinsBefore = store().getIntegerForKey("gCoin");
        int firstAt = 0, secondAt = 0;
        for (int pop = 1; pop <= 2 * c.n; ++pop) {
            ASSERT_TRUE(popNext(s)) << "pop " << pop;
            // The mark stays on the coin button during later pops, so the pop number is kept only
            // while none has been recorded yet.
            if (!firstAt && s->coinBtn->getOpacity() == PAPopIt::FirstBonusPaid) firstAt = pop;
            if (!secondAt && s->coinBtn->getOpacity() == PAPopIt::SecondBonusPaid) secondAt = pop;
            if (pop == c.n) {
                // The flip: 0.4 s later every bubble hides for 1.0 s, then all are back.
                stage->advance(0.35);
                // Counted from pop n, the bubbles are still popped at 0.35 s, hidden with their
                // unpopped picture at 0.45 s, still hidden at 1.35 s and poppable at 1.45 s.
                EXPECT_EQ(poppable(s), 0);
                EXPECT_EQ(s->bubbles[0]->getOpacity(), PAPopIt::BubblePopped);
                stage->advance(0.1);
                EXPECT_EQ(s->bubbles[0]->getOpacity(), PAPopIt::BubbleHidden);
                EXPECT_EQ(s->bubbles[0]->getTextureFile(), s->bubbleKeys[0] + ".png");
                tapNode(s->bubbles[0]);
                // popCount runs on across the flip from n towards 2n. A tap that got through to a
                // hidden bubble would show up here and bring the round end too early.
                EXPECT_EQ(s->popCount, c.n);
                stage->advance(0.9);
                EXPECT_EQ(poppable(s), 0);
                stage->advance(0.1);
                EXPECT_EQ(poppable(s), c.n);
                EXPECT_NEAR(s->boardSprite->getScaleX(), 1.0f, 0.001f);
            }
        }
        EXPECT_EQ(firstAt, c.firstBonusPop);
        EXPECT_EQ(secondAt, c.secondBonusPop);
        const int won = store().getIntegerForKey("gCoinWon");
        // The bonuses are worth 1 or 2 units and then 2 or 3, at 25 coins a unit: at least 25 * 3
        // = 75 and at most 25 * 5 = 125. gCoinWon must cover this round alone, or the sum below
        // would fail from the second case on.
        EXPECT_GE(won, 75);
        EXPECT_LE(won, 125);
        EXPECT_EQ(store().getIntegerForKey("gCoin"), coinsBefore + won);

        // The overlay comes 1.0 s after pop 2N.
        stage->advance(0.95);
        EXPECT_EQ(overlay(s), nullptr);
        EXPECT_FALSE(stage->hasLog("Level Clear"));
        stage->advance(0.1);
        ASSERT_NE(overlay(s), nullptr);
        EXPECT_EQ(overlay(s)->getLocalZOrder(), 1000);
        EXPECT_TRUE(stage->hasLog("Level Clear"));
        EXPECT_TRUE(isPushScene);
    }
}

TEST_F(PopItTest, ARoundPaysTwentyFiveCoinsPerBonusUnit) {
    // k1 = 1 + bit, k2 = 2 + bit: the rounds pay 75, 100 or 125 coins.
    struct Case {
        int bit1, bit2, k1, k2;
    };
    const Case cases[] = {{0, 0, 1, 2}, {1, 0, 2, 2}, {0, 1, 1, 3}, {1, 1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k1 * 10 + c.k2);
        store().setIntegerForKey("gCoin", 500);
        // The source set by the previous case holds a reference to that case's own draw variable,
        // which is gone by now. It has to be taken out before the new scene asks for a random
        // number.
        eng::setRandom32Source(nullptr);
        PAPopIt* s = openReady(12);
        audio().clear();
        // The bonus draws its bit first; the coin scatter's draws follow and
        // only need to differ from each other.
        uint32_t draw = 0;
        // The step is odd and large, so successive draws differ, while the lowest bit is
        // overwritten with the wanted one. The first draw is 0x9E3779B8 for bit 0 and 0x9E3779B9
        // for bit 1. draw is captured by reference so that the sequence goes on after the second
        // call, bit by value because the parameter ends with the call.
        const auto withBit = [&](int bit) {
            eng::setRandom32Source([&draw, bit] {
                draw += 0x9E3779B9u;
                return (draw & ~1u) | static_cast<uint32_t>(bit);
            });
        };
        withBit(c.bit1);
        // This board has 15 bubbles, so pop 9 pays the first bonus and pop 24 the second.
        popMany(s, 9);
        EXPECT_EQ(s->bonusUnits, c.k1);
        EXPECT_EQ(store().getIntegerForKey("gCoinWon"), 25 * c.k1);
        // The store is credited at the pop itself, so the payment does not depend on the coin
        // animation running to its end.
        EXPECT_EQ(store().getIntegerForKey("gCoin"), 500 + 25 * c.k1);
        EXPECT_NE(stage->find([&](eng::Node* n) {
            auto* sp = dynamic_cast<eng::Sprite*>(n);
            return sp && sp->getLocalZOrder() == 3 && sp->getTextureFile() == eng::format("coin_bonus_%d.png", c.k1);
        }),
                  nullptr);
        // The counter shows the new balance once the coins have landed.
        EXPECT_EQ(s->coinLabel->getString(), "500");
        stage->advance(1.45);
        EXPECT_EQ(s->coinLabel->getString(), eng::format("%d", 500 + 25 * c.k1));
        popMany(s, 15 - 9);
        // The wait covers the 0.4 s before the flip and the 1.0 s the bubbles stay hidden; popping
        // sooner would find nothing to pop.
        stage->advance(1.5);
        withBit(c.bit2);
        popMany(s, 24 - 15);
        stage->advance(1.2);
        EXPECT_EQ(s->bonusUnits, c.k2);
        EXPECT_EQ(store().getIntegerForKey("gCoinWon"), 25 * (c.k1 + c.k2));
        EXPECT_EQ(store().getIntegerForKey("gCoin"), 500 + 25 * (c.k1 + c.k2));
        EXPECT_EQ(audio().countEffect("coin go effect.mp3"), 2);
        EXPECT_EQ(audio().countEffect("buy_dressup_coin.mp3"), 2);
    }
}

TEST_F(PopItTest, BonusCoinsScatterAndFlyToTheCounter) {
    PAPopIt* s = openReady(12);
    popMany(s, 8);
    audio().clear();
    popMany(s, 1);
    const Vec2 at = s->bubbles[s->popIndex]->getPosition();
    for (int i = 0; i < PAPopIt::kCoinCount; ++i) {
        EXPECT_LE(std::abs(s->coinSpots[i].x - at.x), 150.01f);
        EXPECT_LE(std::abs(s->coinSpots[i].y - at.y), 150.01f);
    }
    // From the bonus pop on, the waits add up to 0.25 and 0.35 s around the first sound, 0.9 s for
    // the coins at rest, 1.05 and 1.15 s around the second sound, and 1.45 s for the end of the
    // flight.
    stage->advance(0.25);
    EXPECT_EQ(audio().countEffect("coin go effect.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(audio().countEffect("coin go effect.mp3"), 1);
    // At 0.9 s every coin rests on its spot at full size.
    stage->advance(0.55);
    for (int i = 0; i < PAPopIt::kCoinCount; ++i) {
        EXPECT_NEAR(s->coinSprites[i]->getPositionX(), s->coinSpots[i].x, 0.01f);
        EXPECT_NEAR(s->coinSprites[i]->getPositionY(), s->coinSpots[i].y, 0.01f);
        EXPECT_FLOAT_EQ(s->coinSprites[i]->getScaleX(), 1.0f);
    }
    stage->advance(0.15);
    EXPECT_EQ(audio().countEffect("buy_dressup_coin.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(audio().countEffect("buy_dressup_coin.mp3"), 1);
    stage->advance(0.3);
    for (eng::Sprite* coin : s->coinSprites) {
        EXPECT_NEAR(coin->getPositionX(), s->coinBtn->getPositionX() + 50, 0.01f);
        EXPECT_NEAR(coin->getPositionY(), s->coinBtn->getPositionY(), 0.01f);
        EXPECT_FLOAT_EQ(coin->getScaleX(), 0);
    }
}

TEST_F(PopItTest, TheCoinScatterIsBoundedWhenEverySpotClashes) {
    PAPopIt* s = openReady(12);
    popMany(s, 8);
    // A random source stuck on one value puts every try on the same spot.
    eng::setRandom32Source([] { return 0x80000000u; });
    popMany(s, 1);
    EXPECT_EQ(s->coinBtn->getOpacity(), PAPopIt::FirstBonusPaid);
    EXPECT_TRUE(stage->hasLogContaining("found no free spot"));
    // Spots are cut to whole units and put in a set, which drops duplicates. More than one entry
    // means the coins still spread out after the search gave up.
    std::set<std::pair<int, int>> spots;
    for (const Vec2& p : s->coinSpots) spots.insert({int(p.x), int(p.y)});
    EXPECT_GT(spots.size(), 1u);
    EXPECT_FALSE(s->spotClash);
}

TEST_F(PopItTest, AFlipDueForAReplacedBoardIsDropped) {
    PAPopIt* s = openReady(12);
    popMany(s, 14);
    // Choose board (0, 1) now: it loads 0.4 s later, before pop 15's flip.
    tapNode(s->selectAreas[0][1]);
    stage->step(6);
    popMany(s, 1);
    ASSERT_EQ(s->popCount, 15);
    stage->advance(0.3);
    ASSERT_EQ(s->boardNumber, 2);
    stage->advance(0.3);
    // By now the old board's flip time has passed. Had it been applied to the new board, its 28
    // bubbles would be hidden for a second; a pending flip must therefore be tied to the board it
    // was meant for.
    EXPECT_EQ(poppable(s), 28);
    EXPECT_NEAR(s->boardSprite->getScaleX(), 1.0f, 0.001f);
}

TEST_F(PopItTest, TheOverlayOpensEvenWhenABoardIsChosenInTheLastSecond) {
    PAPopIt* s = openReady(12);
    popFirstSide(s);
    popMany(s, 15);
    // The new board loads after 0.4 s, inside the 1.0 s before the overlay. Unlike a pending flip,
    // a pending round end has to survive the change of board.
    tapNode(s->selectAreas[0][1]);
    stage->advance(1.1);
    EXPECT_EQ(s->boardNumber, 2);
    EXPECT_NE(overlay(s), nullptr);
}

TEST_F(PopItTest, HomeLeavesForTheHubAndLocksTheScene) {
    PAPopIt* s = openReady(12);
    popFirstSide(s);
    // With 15 pops on the first side this makes 29, so one more pop would be the thirtieth and
    // would start the round end.
    popMany(s, 14);
    audio().clear();
    tapNode(s->homeBtn);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    // Nothing starts on a scene that is leaving: no pop, no round end, no settings.
    popMany(s, 1);
    EXPECT_EQ(s->popCount, 29);
    stage->pressBack();
    EXPECT_EQ(stage->find([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }), nullptr);
    // A second home tap while the press runs does nothing more.
    tapNode(s->homeBtn);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    stage->advance(0.3);
    EXPECT_FALSE(stage->director().isInTransition());
    stage->advance(0.1);
    ASSERT_TRUE(stage->director().isInTransition());
    EXPECT_DOUBLE_EQ(stage->director().getTransition()->getDuration(), 1.0);
    stage->advance(1.1);
    ASSERT_FALSE(stage->runningScene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<MainScreen*>(stage->runningScene()->getChildren().front()), nullptr);
}

TEST_F(PopItTest, HomeCancelsAPendingRoundEnd) {
    PAPopIt* s = openReady(12);
    popFirstSide(s);
    popMany(s, 15);
    tapNode(s->homeBtn);
    // The wait is longer than the 1.0 s round-end delay but shorter than the 0.4 s press plus the
    // 1.0 s transition. The round end is thus due while the scene is still on its way out.
    stage->advance(1.2);
    EXPECT_FALSE(stage->hasLog("Level Clear"));
}

TEST_F(PopItTest, BackKeyOpensTheSettingsOverlay) {
    PAPopIt* s = open(0);
    stage->pressBack();  // the back key is off during the opening second
    EXPECT_EQ(stage->find([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }), nullptr);
    stage->advance(1.05);
    stage->pressBack();
    auto* settings =
        dynamic_cast<Setting*>(stage->find([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getParent(), s);
    EXPECT_EQ(settings->getLocalZOrder(), 100);
    EXPECT_TRUE(isPushScene);
    // A second back key while it is up opens no second overlay; bubbles ignore taps.
    stage->pressBack();
    EXPECT_EQ(stage->findAll([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }).size(), 1u);

    isRateUsPopup = true;
    // isPushScene is cleared by hand so that it can't be what holds the key back; isRateUsPopup
    // has to be respected by itself.
    isPushScene = false;
    stage->pressBack();
    EXPECT_EQ(stage->findAll([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }).size(), 1u);
}

TEST_F(PopItTest, NoSettingsOverlayWhileTheRoundEnds) {
    PAPopIt* s = openReady(12);
    popFirstSide(s);
    popMany(s, 15);
    // The key is pressed between the last pop and the overlay. Settings opened in that second
    // would end up competing with the round-end overlay for the screen.
    stage->pressBack();
    EXPECT_EQ(stage->find([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }), nullptr);
    stage->advance(1.1);
    EXPECT_NE(overlay(s), nullptr);
}

TEST_F(PopItTest, TapsAreIgnoredWhileTheRateUsPopupIsUp) {
    PAPopIt* s = openReady(0);
    isRateUsPopup = true;
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->popCount, 0);
    isRateUsPopup = false;
    // The same tap works as soon as the flag is down, so the flag is read at the touch and the
    // blocked tap leaves nothing behind.
    tapNode(s->bubbles[0]);
    EXPECT_EQ(s->popCount, 1);
}
