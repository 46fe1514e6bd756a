// The level check after a chain: progress display, win, loss, progress locks
// and the dimming of the Hammer and the Swap.

#include "HexaFixture.h"

using namespace hexa_test;

namespace {

// Checks what CheckLevelComp decides once tiles have been cleared: a win at the target, a loss on
// a full idle board, or play going on with progress locks opened and tools dimmed or lit. Most
// tests set clearedCount and the cells directly and call the check themselves, while the first one
// reaches it through a real removal. Popups, sounds and the counter follow on timers, so a test
// advances the stage before looking at them. The stored level number and the analytics events show
// what was decided.
class LevelEndTest : public HexaTest {
protected:
    /// Fills every visible empty cell of the board with a one-tile stack whose
    /// colours never match a neighbour (a checkerboard of column parity).
    void fillBoard(HexaSort_PlayArea* a) {
        for (int i = 0; i < static_cast<int>(a->cells.size()); ++i) {
            // Hidden cells are left alone, and so are occupied ones, so existing stacks keep their
            // tiles.
            if (!a->cells[i]->isVisible() || a->cells[i]->getTag() > 0) continue;
            // Columns are 91 apart starting at x = 138, and adding 0.5 before the cut to int
            // rounds to the nearest: x = 320 gives 182 / 91 = 2.
            const int column = static_cast<int>((a->cells[i]->getPositionX() - 138) / 91 + 0.5f);
            const int row = static_cast<int>((a->cells[i]->getPositionY()) / 99 + 0.5f);
            // Uses four colours, c and d in even columns, e and f in odd ones, picked by the row's
            // parity. Column 1, row 0 gives 'e'. Cells in adjacent columns therefore always
            // differ, as do cells one row apart in the same column.
            put(a, i, std::string(1, char('c' + (column % 2) * 2 + row % 2)));
        }
    }
    bool failedShown(HexaSort_PlayArea* a) { return a->failedPopup->isVisible(); }
};

}  // namespace

TEST_F(LevelEndTest, ReachingTheTargetWinsAndStoresTheNextLevel) {
    HexaSort_PlayArea* a = openReady(2);  // target 60
    a->clearedCount = 50;
    // The label's tag holds the count on display, from which the counter later runs up to
    // clearedCount.
    a->progressLabel->setTag(50);
    // Ten tiles of one colour are removed together and bring the count from 50 to exactly the
    // target of 60.
    put(a, {{12, "aaaaaaaaaa"}});
    // Drops the events recorded while the level opened, so the list below holds only the one from
    // the win.
    eng::PlatformRecorders::clearHostCalls();
    a->CalculateHexa();
    // The check runs 0.85 s after the removal began, while the tiles still vanish.
    stage->advance(0.85 - 1.0 / 60);
    EXPECT_FALSE(a->levelOver);
    stage->step(1);
    EXPECT_TRUE(a->levelOver);
    EXPECT_EQ(a->cells[12]->getOpacity(), HexaSort_PlayArea::CellBusy) << "the last tile vanishes at 0.95 s";
    EXPECT_EQ(analytics(), (std::vector<std::string>{"PS_Dovrin_HexaSort_S_2"}));
    // The next level is stored together with the win, before the popup has appeared.
    EXPECT_EQ(store().getIntegerForKey("HexaSort_Level_No"), 3);
    // The popup: backdrop after 0.5 s, banner 0.4 s later, the buttons ready after the celebration.
    stage->advance(0.55);
    EXPECT_TRUE(a->winBack->isVisible());
    // The reward is random, so the test checks its range and that the text agrees with the number
    // kept in the tag.
    EXPECT_GE(a->winRewardLabel->getTag(), 4);
    EXPECT_LE(a->winRewardLabel->getTag(), 7);
    EXPECT_EQ(a->winRewardLabel->getString(), eng::format("+%i", a->winRewardLabel->getTag()));
    stage->advance(0.7);
    EXPECT_EQ(effectCount("HexaSort_LevelCompSnd.mp3"), 1);
    EXPECT_EQ(effectCount("Popup_Open.mp3"), 1);
    stage->advance(1.1);
    EXPECT_EQ(a->winContinue->getOpacity(), HexaSort_PlayArea::Ready);
    EXPECT_EQ(a->winGetCoin->getOpacity(), HexaSort_PlayArea::Ready);
    EXPECT_EQ(a->winContinue->getScale(), 1.0f);
    EXPECT_EQ(a->popupBackdrop->getOpacity(), 220);
    EXPECT_EQ(a->progressLabel->getString(), "60/60");
}

// A later check with the board full after a win changes nothing: no failed
// popup over the level-complete popup and no "failed" event.
TEST_F(LevelEndTest, AfterAWinNoCheckDecidesTheLevelAgain) {
    HexaSort_PlayArea* a = openReady(2);
    a->clearedCount = 60;
    a->CheckLevelComp();
    ASSERT_TRUE(a->levelOver);
    // Filled after the win, so the second check meets the very conditions that would otherwise
    // mean a loss.
    fillBoard(a);
    eng::PlatformRecorders::clearHostCalls();
    a->CheckLevelComp();
    stage->advance(2.0);
    EXPECT_FALSE(failedShown(a));
    EXPECT_TRUE(analytics().empty());
    EXPECT_EQ(store().getIntegerForKey("HexaSort_Level_No"), 3) << "the level advanced once";
    EXPECT_EQ(effectCount("HexaSort_LevelFailSnd.mp3"), 0);
}

TEST_F(LevelEndTest, AFullIdleBoardLosesAndShowsTheFailedPopup) {
    HexaSort_PlayArea* a = openReady(4);
    fillBoard(a);
    eng::PlatformRecorders::clearHostCalls();
    a->CheckLevelComp();
    EXPECT_EQ(analytics(), (std::vector<std::string>{"PS_Dovrin_HexaSort_F_4"}));
    // A loss does not set levelOver, and the stored level stays at 4.
    EXPECT_FALSE(a->levelOver);
    EXPECT_EQ(store().getIntegerForKey("HexaSort_Level_No"), 4);
    stage->advance(0.27);
    EXPECT_EQ(effectCount("HexaSort_LevelFailSnd.mp3"), 1);
    EXPECT_TRUE(failedShown(a));
    EXPECT_FALSE(a->failedContinue->isVisible());
    stage->advance(0.25 + 0.9 + 0.2);
    EXPECT_TRUE(a->failedContinue->isVisible());
    EXPECT_EQ(a->failedContinue->getScale(), 1.0f);
    EXPECT_FALSE(a->failedReasonLabel->isVisible());
    // Replay appears a little after Continue.
    stage->advance(0.1);
    EXPECT_TRUE(a->failedReplay->isVisible());
}

TEST_F(LevelEndTest, StuckOnlyWhenEveryVisibleCellIsFullAndIdle) {
    struct Case {
        const char* what;
        // Starts from a full idle board and takes away one condition at most, so a different
        // result has a single cause.
        std::function<void(HexaTest&, HexaSort_PlayArea*)> change;
        bool stuck;
    } cases[] = {
        {"all full and idle", [](HexaTest&, HexaSort_PlayArea*) {}, true},
        {"one cell busy", [](HexaTest&, HexaSort_PlayArea* a) { a->cells[11]->setOpacity(254); }, false},
        {"one visible cell empty", [](HexaTest&, HexaSort_PlayArea* a) { a->cells[11]->setTag(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HexaSort_PlayArea* a = openReady(4);
        fillBoard(a);
        c.change(*this, a);
        a->CheckLevelComp();
        stage->advance(0.6);
        EXPECT_EQ(failedShown(a), c.stuck);
    }
}

TEST_F(LevelEndTest, TheCounterCountsUpAfterAPauseAndTheBarFollows) {
    HexaSort_PlayArea* a = openReady(6);  // target 100
    // The display starts at 40 while the real count is 52, which leaves twelve steps to count.
    a->progressLabel->setTag(40);
    a->progressLabel->setString("40/100");
    a->clearedCount = 52;
    a->CheckLevelComp();
    stage->advance(0.6 - 1.0 / 60);
    EXPECT_EQ(a->progressLabel->getString(), "40/100");
    stage->step(1);
    EXPECT_EQ(a->progressLabel->getString(), "41/100");
    stage->advance(0.3);
    EXPECT_EQ(a->progressLabel->getString(), "52/100");
    EXPECT_FLOAT_EQ(a->progressBar->getPercentage(), 52.0f);
}

TEST_F(LevelEndTest, AProgressLockOpensAtItsThresholdOnlyWhenTheBoardIsNotStuck) {
    // Level 8: cells 13 (50), 14 (70), 18 (80), 22 (100) open with the count.
    HexaSort_PlayArea* a = openReady(8);
    ASSERT_EQ(a->progressLockedCells, (std::vector<int>{13, 14, 18, 22}));
    EXPECT_FALSE(a->cells[13]->isVisible());
    // One below the first threshold, so the lock on cell 13 must hold.
    a->clearedCount = 49;
    a->CheckLevelComp();
    EXPECT_FALSE(a->cells[13]->isVisible());
    a->clearedCount = 50;  // a threshold equal to the count opens
    a->CheckLevelComp();
    EXPECT_TRUE(a->cells[13]->isVisible());
    // The opened cell joins the board empty and can take a stack.
    EXPECT_EQ(a->cells[13]->getTag(), 0);
    EXPECT_EQ(a->progressLockSprites[0]->getOpacity(), HexaSort_PlayArea::LockOpened);
    EXPECT_FALSE(a->cells[14]->isVisible());
    EXPECT_EQ(effectCount("HexaSort_HexaUnlockSnd.mp3"), 1);
    EXPECT_EQ(audio().events().back().pitch, 0.7f);
    a->CheckLevelComp();
    EXPECT_EQ(effectCount("HexaSort_HexaUnlockSnd.mp3"), 1) << "opened once";
    stage->advance(0.35);
    EXPECT_FALSE(a->progressLockSprites[0]->isVisible());

    // A full board whose threshold has just been passed is lost; the lock stays.
    fillBoard(a);
    // Reaches the threshold of cell 14. Cell 13, now open, was filled with the rest, while the
    // hidden cell 14 does not count as free, so the loss is decided before the lock can open.
    a->clearedCount = 70;
    a->CheckLevelComp();
    EXPECT_FALSE(a->cells[14]->isVisible());
    stage->advance(0.3);
    EXPECT_TRUE(failedShown(a));
}

TEST_F(LevelEndTest, TheRewardDependsOnTheLevel) {
    struct Case {
        int level, low, high;
    } cases[] = {{25, 4, 7}, {26, 6, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        HexaSort_PlayArea* a = open(c.level);
        std::vector<std::pair<int, int>> asked;
        // Returns the lower bound, which makes the reward predictable, and records each range
        // asked for.
        eng::setRandomIntSource([&asked](int lo, int hi) {
            asked.push_back({lo, hi});
            return lo;
        });
        a->clearedCount = a->targetCount;
        a->CheckLevelComp();
        stage->advance(0.6);
        ASSERT_FALSE(asked.empty());
        // Other draws may come earlier, so only the last request is taken as the one for the
        // reward.
        EXPECT_EQ(asked.back(), std::make_pair(c.low, c.high));
        EXPECT_EQ(a->winRewardLabel->getTag(), c.low);
        eng::setRandomIntSource(nullptr);
    }
}

TEST_F(LevelEndTest, TheHammerAndSwapAreDimmedWhileTheBoardHasNoTile) {
    store().setIntegerForKey("total_hint0", 1);
    HexaSort_PlayArea* a = openReady(8);  // has pre-placed stacks
    EXPECT_EQ(a->toolButtons[0]->getOpacity(), HexaSort_PlayArea::ToolUsable);
    HexaSort_PlayArea* b = openReady(9);  // one pre-placed stack
    EXPECT_EQ(b->toolButtons[0]->getOpacity(), HexaSort_PlayArea::ToolUsable);
    HexaSort_PlayArea* c = openReady(12);  // none
    EXPECT_EQ(c->toolButtons[0]->getOpacity(), HexaSort_PlayArea::ToolDimmed);
    EXPECT_EQ(c->toolButtons[1]->getOpacity(), HexaSort_PlayArea::ToolDimmed);
    // The third tool does not depend on tiles and stays usable on an empty board.
    EXPECT_EQ(c->toolButtons[2]->getOpacity(), HexaSort_PlayArea::ToolUsable);
    put(c, 12, "ab");
    // With two tiles now on the board, the check must light both tools again.
    c->CheckLevelComp();
    EXPECT_EQ(c->toolButtons[0]->getOpacity(), HexaSort_PlayArea::ToolUsable);
    EXPECT_EQ(c->toolButtons[1]->getOpacity(), HexaSort_PlayArea::ToolUsable);
}
