// The computer trader under a scripted random source: its target, its
// candidates, its pick, where its toys land and their shadows, and the
// balance meter.

#include "TradeFixture.h"

using namespace trade_test;
using eng::Vec2;

// Runs the trader's move, funAI, either by calling it directly or by letting the player's drop or
// "more" press schedule it, then reads the result at chosen moments of the stage clock. The choice
// of toy, the new total and the label are ready as soon as funAI returns, while the landing, the
// shadow's fade and the balance arrow need the stage to advance. Tests write totals, tab and arrow
// position straight into an open scene, so the table-driven ones build a new stage for each case
// to keep one case's toys and totals out of the next.
class TraderTest : public TradeTest {
protected:
    /// A scene past its opening, with no toy on the table.
    Trade* idle() { return open(); }

    /// A new stage and store for one case of a table, in demo mode, then idle().
    Trade* freshIdle() {
        // The globals are reset before the flag is stored, and the flag is stored before idle()
        // opens the scene, so the scene starts with demo mode already set.
        stage = std::make_unique<eng::Stage>(9);
        resetGlobals();
        store().setBoolForKey("isDemo", true);
        store().flush();
        return idle();
    }
};

TEST_F(TraderTest, TargetAndCandidatesForChosenDifferences) {
    // Toys are numbered family * 20 + object, so first, last and pick are such numbers: 45 is
    // family 2, object 5. The current tab is a family index too.
    struct Case {
        const char* what;
        int you, ai, tab;
        // The gap between the totals, either way round, is held to 50..240 before and after
        // lowering. In these rows a first draw of 1 to 3 lowers it and takes one more draw, odd
        // for half and even for a third; 0, 4 and 8 leave it alone. An odd scan draw looks only in
        // the current tab, an even one in all families. For {1, 3, 1, 9} with a gap of 130:
        // lowered, halved to 65, current tab, and 9 wraps over eight candidates to index 1, toy 3.
        std::vector<uint32_t> draws;  // lowering (and its parity), scan, pick
        int target, count, first, last, pick;
    } cases[] = {
        {"equal totals, all families", 0, 0, 0, {4, 2, 7}, 50, 30, 0, 63, 7},
        {"equal totals lowered stays 50", 100, 100, 0, {1, 1, 2, 0}, 50, 30, 0, 63, 0},
        {"d 300, current tab", 300, 0, 0, {8, 1, 1}, 240, 6, 14, 19, 15},
        {"d 300 halved", 0, 300, 1, {3, 1, 0, 4}, 120, 26, 6, 69, 10},
        {"d 300 a third", 300, 0, 0, {2, 2, 1, 0}, 80, 8, 4, 11, 4},
        {"d 130 halved", 130, 0, 0, {1, 3, 1, 9}, 65, 8, 2, 9, 3},
        {"d 130 a third is raised to 50", 130, 0, 2, {1, 4, 1, 3}, 50, 8, 42, 49, 45},
        {"d 60 from the fourth tab", 260, 200, 3, {0, 1, 5}, 60, 7, 60, 66, 65},
        {"d 300, fourth tab", 300, 0, 3, {4, 3, 2}, 240, 4, 70, 73, 72},
        {"d 500 capped, all families", 500, 0, 0, {0, 0, 0}, 240, 22, 14, 73, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trade* t = freshIdle();
        t->youTotal = c.you;
        t->aiTotal = c.ai;
        t->currentTab = c.tab;
        ScriptedRandom random;
        // The script is loaded after the scene is open and just before funAI, so its first number
        // answers funAI's first question.
        random.queue.assign(c.draws.begin(), c.draws.end());
        t->funAI();
        EXPECT_EQ(t->aiTarget, c.target);
        // Must stop the test on a mismatch, because the count indexes the candidate array below.
        ASSERT_EQ(t->aiCandidateCount, c.count);
        EXPECT_EQ(t->aiCandidates[0], c.first);
        EXPECT_EQ(t->aiCandidates[c.count - 1], c.last);
        for (int i = 0; i < c.count; ++i) {
            // Splits the toy number back into family and object. A candidate may be worth the
            // target or up to 100 more, both ends included.
            const int v = kObjValue[t->aiCandidates[i] / 20][t->aiCandidates[i] % 20];
            EXPECT_GE(v, c.target);
            EXPECT_LE(v, c.target + 100);
        }
        EXPECT_EQ(t->aiPick, c.pick);
        EXPECT_EQ(t->aiTotal, c.ai + kObjValue[c.pick / 20][c.pick % 20]);
        EXPECT_EQ(t->aiLabel->getString(), eng::format("AI:%d", t->aiTotal));
        ASSERT_NE(t->aiTableToys[0], nullptr);
        EXPECT_EQ(t->aiTableToys[0]->getTag(), c.pick);
        // File names count from 1 while the indices count from 0, so toy 45 uses toy_3_obj_6.png.
        EXPECT_EQ(t->aiTableToys[0]->getTextureFile(),
                  eng::format("toy_%d_obj_%d.png", c.pick / 20 + 1, c.pick % 20 + 1));
        EXPECT_EQ(t->aiPlacedCount, 1);
    }
}

TEST_F(TraderTest, ToysLandOnTheSlotsThenAtRandomPoints) {
    Trade* t = idle();
    // All twelve moves start in the same frame, which shows that each toy keeps its own slot or
    // point while others are still in flight.
    for (int i = 0; i < 12; ++i) t->funAI();
    stage->advance(2.0);
    for (int i = 0; i < Trade::kAiSlots; ++i) {
        EXPECT_EQ(t->aiTableToys[i]->getPosition(), t->aiSlotPos[i]) << i;
        EXPECT_FLOAT_EQ(t->aiTableToys[i]->getScaleX(), 0.75f);
        // The shadow starts at opacity 70 and has faded to 30 once its toy lies on the table.
        EXPECT_EQ(t->aiTableShadows[i]->getOpacity(), 30);
        EXPECT_EQ(t->aiTableShadows[i]->getColor(), eng::Color3B::black());
    }
    // Once the fixed slots are used up, toys land at random points with x from 220 up to but not
    // including 620, and y from 820 up to but not including 910.
    for (int i = Trade::kAiSlots; i < 12; ++i) {
        const Vec2 at = t->aiTableToys[i]->getPosition();
        EXPECT_GE(at.x, 220);
        EXPECT_LT(at.x, 620);
        EXPECT_GE(at.y, 820);
        EXPECT_LT(at.y, 910);
    }
}

TEST_F(TraderTest, BothSidesToysCastAShadowBesideThem) {
    struct Case {
        const char* what;
        bool trader;
        float offset;
    } cases[] = {
        {"the player's toy, as it is taken up", false, 20},
        {"the trader's toy, as it starts", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trade* t = freshIdle();
        if (c.trader) {
            t->funAI();
        } else {
            waitForBox(t, 0, 0);
            // The finger goes down and is never lifted, so the toy is still held and its shadow
            // has the wider offset of 20.
            stage->touchDown(worldCentre(t->boxHit[0][0]));
        }
        eng::Sprite* toy = c.trader ? t->aiTableToys[0] : t->youTableToys[0];
        eng::Sprite* shadow = c.trader ? t->aiTableShadows[0] : t->youTableShadows[0];
        ASSERT_NE(toy, nullptr);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->getParent(), toy);
        EXPECT_EQ(shadow->getLocalZOrder(), toy->getLocalZOrder() - 1);
        EXPECT_EQ(shadow->getTextureFile(), toy->getTextureFile());
        const eng::Size size = toy->getContentSize();
        // The shadow is a child of the toy, so its place is measured in the toy's own content
        // space: left of and below the centre by the offset.
        EXPECT_EQ(shadow->getPosition(), Vec2(size.width / 2 - c.offset, size.height / 2 - c.offset));
        EXPECT_EQ(shadow->getColor(), eng::Color3B::black());
        EXPECT_EQ(shadow->getOpacity(), 70);
    }
}

TEST_F(TraderTest, MoveTimeline) {
    Trade* t = idle();
    t->funAI();
    const float start = t->aiTableToys[0]->getPositionY();
    EXPECT_FLOAT_EQ(start, 1680);
    // The flight ends between 0.75 and 0.85 seconds after the call, so the two checks close in on
    // the landing from both sides.
    stage->advance(0.75);
    EXPECT_NE(t->aiTableToys[0]->getPosition(), t->aiSlotPos[0]);
    stage->advance(0.1);
    EXPECT_EQ(t->aiTableToys[0]->getPosition(), t->aiSlotPos[0]);
    EXPECT_EQ(t->landParticle->getPosition(), t->aiSlotPos[0]);
    // The arrow has not moved at the landing; it rises afterwards, by 1.3 seconds, while the
    // trader's button is running its action.
    EXPECT_FLOAT_EQ(t->meterArrow->getPositionY(), 680);
    stage->advance(0.45);
    EXPECT_GT(t->meterArrow->getPositionY(), 680);
    EXPECT_EQ(t->aiButtons[1]->getNumberOfRunningActions(), 1u);
    stage->advance(2.0);
    EXPECT_FLOAT_EQ(t->aiButtons[1]->getScaleX(), 1.0f);
    EXPECT_EQ(t->aiHands[0]->getPosition(), Vec2(510, 1680));
}

TEST_F(TraderTest, MeterMovesAndItsBand) {
    // A player's toy lowers the arrow by its value, within 500 to 860. From 560, a toy worth 320
    // would reach 240, so it stops at 500. At an end of the band x becomes 50; elsewhere it is 42.
    struct Case {
        const char* what;
        float arrowAt;
        int family, object;
        Vec2 expected;
    } cases[] = {
        {"first toy worth 50", 680, 0, 0, {42, 630}},
        {"toy worth 320 at 560 stops at the lower end", 560, 0, 19, {50, 500}},
        {"toy worth 70 at 860", 860, 0, 2, {42, 790}},
        {"toy worth 50 at 700", 700, 0, 1, {42, 650}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage = std::make_unique<eng::Stage>(9);
        resetGlobals();
        store().setBoolForKey("isDemo", true);
        // Stock has to be set before the scene opens, which is why this case builds its stage here
        // instead of calling freshIdle().
        setStock(c.family, c.object, 1);
        Trade* t = idle();
        // The move starts from where the arrow stands when it runs.
        t->meterArrow->setPosition(42, c.arrowAt);
        dropToy(t, c.family, c.object);
        stage->advance(0.8);  // the player's move is over; the trader's starts at 1.0 s
        EXPECT_NEAR(t->meterArrow->getPositionX(), c.expected.x, 0.01f);
        EXPECT_NEAR(t->meterArrow->getPositionY(), c.expected.y, 0.01f);
    }
}

TEST_F(TraderTest, QueuedMovesNeverLeaveTheBand) {
    Trade* t = idle();
    // Five trader toys of 240 and more queued at once: each move is held in
    // the band when it runs, not when it was queued.
    t->youTotal = 1000;
    for (int i = 0; i < 5; ++i) {
        t->funAI();
        // Three frames are far less than one flight, so the five moves overlap.
        stage->step(3);
    }
    float highest = 0;
    // Checking every frame catches an overshoot that a later move would hide. The arrow starts at
    // 680, so 180 is all the room it has.
    for (int frame = 0; frame < 150; ++frame) {
        stage->step(1);
        highest = std::max(highest, t->meterArrow->getPositionY());
        ASSERT_LE(t->meterArrow->getPositionY(), 860.01f) << frame;
    }
    EXPECT_NEAR(highest, 860, 0.01f);
    EXPECT_NEAR(t->meterArrow->getPositionX(), 50, 0.01f);
    // The player's toys bring it down from where it is heading.
    dropToy(t, 0, 19 - 19);
    stage->advance(0.8);
    // A toy worth 50 counts from the held position: 860 - 50 = 810. Had the excess been
    // remembered, the arrow would stay higher.
    EXPECT_NEAR(t->meterArrow->getPositionY(), 810, 0.01f);
}

TEST_F(TraderTest, TwoMorePressesWithinASecondMakeOneTraderMove) {
    Trade* t = idle();
    dropToy(t, 0, 0);
    settle();
    ASSERT_EQ(t->aiPlacedCount, 1);
    t->aiTotal = 0;  // the trader agrees to every "more"
    tapNode(t->youButtons[1]);
    EXPECT_TRUE(t->isScheduled(&Trade::funAI));
    // The second press comes before the first press's move is due. At 0.6 seconds after it, the
    // first delay would have run out, yet nothing is placed; the move comes within the next half
    // second.
    stage->advance(0.85);
    tapNode(t->youButtons[1]);
    stage->advance(0.6);
    EXPECT_EQ(t->aiPlacedCount, 1) << "the second press moved the pending trader move";
    stage->advance(0.5);
    EXPECT_EQ(t->aiPlacedCount, 2);
    // The long wait shows that no second move was left scheduled.
    stage->advance(3.0);
    EXPECT_EQ(t->aiPlacedCount, 2);
}

TEST_F(TraderTest, AFullTraderTableTakesNoMoreToys) {
    Trade* t = idle();
    // The three calls beyond the limit are refused with a log line and leave the count as it was.
    for (int i = 0; i < Trade::kTableSlots + 3; ++i) t->funAI();
    EXPECT_EQ(t->aiPlacedCount, Trade::kTableSlots);
    EXPECT_TRUE(stage->hasLog("the trader's half of the table is full"));
}
