// The tray deal and the drag and drop of stacks through the touch handlers.

#include "HexaFixture.h"

using namespace hexa_test;

namespace {

// Drives the play area with simulated touches and simulated time, then reads its fields to check
// how a tray is dealt and where a dragged stack ends up. A deal fills three tray stacks, and a
// drag takes one of them to a cell or back to its slot. The flags trayStackHeld and stackInMotion,
// the index heldTraySlot and the index dropCell carry the state between touches, so the tests
// check them as well as the sprites. Time must be advanced after a release, because landing and
// returning are animated.
class DragTest : public HexaTest {};

}  // namespace

TEST_F(DragTest, TheDealRisesIntoTheSlotsAndIsReadyAQuarterSecondLater) {
    HexaSort_PlayArea* a = open(4);
    EXPECT_TRUE(a->trayStacks.empty());
    // The flag is set before a finger has touched anything: a running deal uses it to block
    // picking.
    EXPECT_TRUE(a->trayStackHeld);
    stage->advance(0.5);
    ASSERT_EQ(a->trayStacks.size(), 3u);
    for (size_t s = 0; s < 3; ++s) {
        const auto& stack = a->trayStacks[s];
        ASSERT_GE(stack.size(), 2u);
        ASSERT_LE(stack.size(), 6u);
        for (size_t j = 0; j < stack.size(); ++j) {
            // Colours a a b b c c from the bottom.
            if (j % 2 == 1) {
                // Only odd indices are compared with the tile below, so in a stack of five the
                // pairs 0-1 and 2-3 are checked and the top tile may have a colour of its own.
                EXPECT_EQ(stack[j]->getTag(), stack[j - 1]->getTag());
            }
            EXPECT_EQ(stack[j]->getLocalZOrder(), 10);
        }
    }
    EXPECT_TRUE(a->trayStackHeld);
    stage->advance(0.25);
    EXPECT_FALSE(a->trayStackHeld);
    for (size_t s = 0; s < 3; ++s) {
        const auto& stack = a->trayStacks[s];
        for (size_t j = 0; j < stack.size(); ++j) {
            // Tiles overlap in steps of 7 units, so the sixth tile of a stack (j = 5) sits 35
            // above its slot.
            EXPECT_EQ(stack[j]->getPosition(), a->traySlotPositions[s] + eng::Vec2(0, 7.0f * j));
            EXPECT_EQ(stack[j]->getOpacity(), 255);
        }
    }
}

TEST_F(DragTest, LevelOneDealsOnlyTheTwoColoursOfItsPresetStacks) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        // The seed has to be set before the level opens, since the deal draws its random numbers
        // during opening.
        eng::seedRandom(seed);
        HexaSort_PlayArea* a = openReady(1);
        for (const auto& stack : a->trayStacks)
            for (eng::Sprite* t : stack)
                EXPECT_TRUE(t->getTag() == a->colourPermutation[0] || t->getTag() == a->colourPermutation[1]);
    }
}

TEST_F(DragTest, AStackDroppedOnAnEmptyCellLandsAndStartsTheChain) {
    HexaSort_PlayArea* a = openReady(2);
    // Copies of the sprite lists, because the drop takes the first entry out of trayStacks and the
    // indices shift.
    const std::vector<eng::Sprite*> stack = a->trayStacks[0];
    const std::vector<eng::Sprite*> right = a->trayStacks[2];
    const eng::Vec2 rightPlace = right.front()->getPosition();
    dragTrayTo(a, 0, 12);
    stage->advance(0.15);
    // A cell's tag is the number of tiles on it, with 0 for an empty cell.
    EXPECT_EQ(a->cells[12]->getTag(), static_cast<int>(stack.size()));
    for (size_t k = 0; k < stack.size(); ++k) {
        EXPECT_EQ(stack[k]->getPosition(), a->cells[12]->getPosition() + eng::Vec2(0, 7.0f * k));
        EXPECT_EQ(stack[k]->getName(), "12");
        EXPECT_EQ(stack[k]->getLocalZOrder(), a->cells[12]->getLocalZOrder());
    }
    EXPECT_EQ(a->boardTiles, stack);
    EXPECT_EQ(effectCount("HexaSort_HexaPlacedSnd.mp3"), 1);
    // The middle stack is now the first entry; the others keep their places.
    ASSERT_EQ(a->trayStacks.size(), 2u);
    // What was entry 2 is now entry 1, yet its sprites have not moved: an index in trayStacks is
    // not a fixed slot.
    EXPECT_EQ(a->trayStacks[1], right);
    EXPECT_EQ(right.front()->getPosition(), rightPlace);
    EXPECT_EQ(a->heldTraySlot, -1);
    EXPECT_FALSE(a->stackInMotion);
    EXPECT_FALSE(a->trayStackHeld);
}

TEST_F(DragTest, AStackReleasedOverNoFreeIdleVisibleCellReturnsToTheTray) {
    struct Case {
        const char* what;
        int cell;
        // Spoils the target cell in one way. A tag of 3 makes it count as occupied without real
        // tiles, and an opacity of 254 marks it busy; cell 16 is already hidden on this board and
        // needs no change.
        std::function<void(HexaTest&, HexaSort_PlayArea*)> prepare;
    } cases[] = {
        {"a cell with a stack", 12, [](HexaTest& t, HexaSort_PlayArea* a) { a->cells[12]->setTag(3); }},
        {"a busy cell", 12, [](HexaTest&, HexaSort_PlayArea* a) { a->cells[12]->setOpacity(254); }},
        {"a hidden cell", 16, [](HexaTest&, HexaSort_PlayArea*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own play area, so a changed tag or opacity cannot leak into the next
        // one.
        HexaSort_PlayArea* a = openReady(2);
        c.prepare(*this, a);
        const std::vector<eng::Sprite*> stack = a->trayStacks[0];
        const eng::Vec2 home = stack.front()->getPosition();
        // Taken just before the drag, so that only the sound of this return is counted.
        const int puts = effectCount("HexaSort_HexaPutSnd.mp3");
        dragTrayTo(a, 0, c.cell);
        EXPECT_TRUE(a->stackInMotion);
        stage->advance(0.15);  // part of the way back
        EXPECT_NE(stack.front()->getPosition(), home);
        stage->advance(0.1);
        EXPECT_EQ(stack.front()->getPosition(), home);
        EXPECT_EQ(a->trayStacks.size(), 3u);
        EXPECT_FALSE(a->stackInMotion);
        EXPECT_FALSE(a->trayStackHeld);
        EXPECT_EQ(effectCount("HexaSort_HexaPutSnd.mp3"), puts + 1);
        EXPECT_TRUE(a->boardTiles.empty());
    }
}

TEST_F(DragTest, ATapPicksAndReturnsTheStackWithoutTheSound) {
    HexaSort_PlayArea* a = openReady(2);
    const eng::Vec2 at = worldOfBoard(a, a->trayStacks[1].front()->getPosition());
    stage->tap(at);
    EXPECT_EQ(effectCount("HexaSort_click.mp3"), 1);
    stage->advance(0.3);
    // Unlike a dragged stack, which adds one put sound on its return, a tapped one goes back
    // silently.
    EXPECT_EQ(effectCount("HexaSort_HexaPutSnd.mp3"), 0);
    EXPECT_EQ(a->heldTraySlot, -1);
}

TEST_F(DragTest, PlacingTheLastStackDealsANewTray) {
    HexaSort_PlayArea* a = openReady(2);
    const int cells[] = {1, 3, 23};  // far apart: no merges
    for (int cell : cells) {
        // Slot index 0 is right all three times, because the remaining stacks move down one entry
        // after each drop.
        dragTrayTo(a, 0, cell);
        stage->advance(0.2);
    }
    ASSERT_EQ(a->trayStacks.size(), 3u);
    EXPECT_TRUE(a->trayStackHeld) << "no stack can be picked until the deal is ready";
    const eng::Vec2 at = worldOfBoard(a, a->traySlotPositions[0]);
    stage->touchDown(at);
    stage->step(1);
    // The touch landed on a slot, but the deal was still running, so nothing was picked.
    EXPECT_EQ(a->heldTraySlot, -1);
    stage->touchUp(at);
    stage->advance(0.3);
    EXPECT_FALSE(a->trayStackHeld);
}

// A second finger that lifts while the first holds a stack does not drop it;
// the stack follows and lands with the finger that picked it.
TEST_F(DragTest, OnlyTheFingerThatPickedTheStackDropsIt) {
    HexaSort_PlayArea* a = openReady(2);
    const std::vector<eng::Sprite*> stack = a->trayStacks[0];
    const eng::Vec2 from = worldOfBoard(a, stack.front()->getPosition());
    // The finger aims 60 units below the cell, as the held stack is matched to a cell above the
    // finger.
    const eng::Vec2 over12 = worldOfBoard(a, a->cells[12]->getPosition() - eng::Vec2(0, 60));
    stage->touchDown(from, 0);
    stage->step(1);
    stage->touchMove(over12, 0);
    stage->step(1);
    ASSERT_EQ(a->dropCell, 12);
    // A second finger comes down and lifts: it picks nothing and drops nothing.
    const eng::Vec2 elsewhere = worldOfBoard(a, a->cells[1]->getPosition());
    stage->touchesDown({{1, elsewhere}});
    stage->step(1);
    stage->touchesMove({{1, elsewhere + eng::Vec2(5, 0)}});
    stage->step(1);
    stage->touchesUp({{1, elsewhere}});
    // Longer than the 0.15 s a landing takes, so a wrong drop by the second finger would show by
    // now.
    stage->advance(0.2);
    EXPECT_EQ(a->cells[12]->getTag(), 0);
    EXPECT_EQ(a->heldTraySlot, 0);
    EXPECT_FALSE(a->stackInMotion);
    EXPECT_EQ(a->dropCell, 12);
    // The first finger lifts: the stack lands.
    stage->touchUp(over12, 0);
    stage->advance(0.2);
    EXPECT_EQ(a->cells[12]->getTag(), static_cast<int>(stack.size()));
}

TEST_F(DragTest, TheTouchInputSwitchComesBackAfterTheLatestDelay) {
    HexaSort_PlayArea* a = openReady(2);
    a->set_touch_off(0.5f);
    EXPECT_FALSE(a->touchListener->isEnabled());
    stage->advance(0.3);
    a->set_touch_off(0.25f);
    // 0.53 s after the first call its 0.5 s delay has run out, but the second call, made at 0.3 s,
    // moved the end to 0.55 s.
    stage->advance(0.23);
    EXPECT_FALSE(a->touchListener->isEnabled());
    stage->advance(0.02);
    EXPECT_TRUE(a->touchListener->isEnabled());
}

// The colour ceiling of a deal by level and cleared count; past the target it
// stops at the last entry of the colour table instead of running off it.
TEST_F(DragTest, TheDealsColourCeilingGrowsWithTheClearedShare) {
    // The pairs sit on both sides of a step. At level 12 the ceiling goes from 2 to 3 at 45
    // cleared and from 5 to 6 at 180, one more for each full 45.
    struct Case {
        int level, cleared, ceiling;
    } cases[] = {
        {5, 44, 2},     {5, 45, 3},   {12, 44, 2},  {12, 45, 3}, {12, 179, 5},    {12, 180, 6}, {30, 59, 2},
        {30, 60, 3},    {100, 70, 2}, {100, 71, 3}, {3, 0, 2},   {100, 5000, 10},  // far past the target: clamped
        {30, 3000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " cleared " << c.cleared);
        HexaSort_PlayArea* a = openReady(c.level);
        a->trayStacks.clear();
        a->clearedCount = c.cleared;
        std::vector<std::pair<int, int>> asked;
        // Returning the upper bound makes each stack six tiles high and gives each tile the
        // ceiling colour, while the bounds asked for are recorded.
        eng::setRandomIntSource([&asked](int lo, int hi) {
            asked.push_back({lo, hi});
            return hi;
        });
        a->GenerateNumber();
        // The source refers to the local list asked, so it must be removed before that list goes
        // out of scope.
        eng::setRandomIntSource(nullptr);
        ASSERT_EQ(a->trayStacks.size(), 3u);
        // Heights first (2..6, or 3..6 from 200 cleared), then a colour for every other tile.
        const std::pair<int, int> height = c.cleared >= 200 ? std::make_pair(3, 6) : std::make_pair(2, 6);
        EXPECT_EQ(asked.front(), height);
        for (const auto& q : asked) {
            // The two kinds of request can be told apart by their range: colours start at 0,
            // heights at 2 or 3.
            if (q != height) {
                EXPECT_EQ(q, std::make_pair(0, c.ceiling));
            }
        }
        for (const auto& s : a->trayStacks)
            for (const eng::Sprite* t : s) EXPECT_EQ(t->getTag(), a->colourPermutation[c.ceiling]);
    }
}
