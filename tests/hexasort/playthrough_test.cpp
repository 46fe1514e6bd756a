// Whole levels played through the touch handlers: levels 1 to 3 to their
// targets and the level-complete popup's continue button from one level to
// the next, and a careless player to the failed popup.

#include "HexaFixture.h"

using namespace hexa_test;

namespace {

class PlaythroughTest : public HexaTest {
protected:
    int topColour(HexaSort_PlayArea* a, int cell) const {
        const std::string s = stackOn(a, cell);
        return s.empty() ? -1 : s.back() - 'a';
    }
    int topRun(HexaSort_PlayArea* a, int cell) const {
        const std::string s = stackOn(a, cell);
        int n = 0;
        for (auto it = s.rbegin(); it != s.rend() && *it == s.back(); ++it) ++n;
        return n;
    }
    /// Waits until a tray stack can be picked (or the level has ended).
    bool waitForTray(HexaSort_PlayArea* a) {
        for (int f = 0; f < 60 * 20; ++f) {
            if (a->levelOver || a->failedPopup->isVisible()) return false;
            if (!a->trayStackHeld && !a->stackInMotion && !a->trayStacks.empty() && !anyBusy(a) &&
                !a->isScheduled(&HexaSort_PlayArea::CheckLevelComp))
                return true;
            stage->step(1);
        }
        return false;
    }
    /// One placement: the tray stack and free cell whose top colour meets the
    /// most same-coloured tiles around it (careful) or the fewest (careless).
    bool playTurn(HexaSort_PlayArea* a, bool careful) {
        if (!waitForTray(a)) return false;
        int bestSlot = -1, bestCell = -1;
        double best = -1e9;
        for (int s = 0; s < static_cast<int>(a->trayStacks.size()); ++s) {
            const int top = a->trayStacks[s].back()->getTag();
            for (int n = 0; n < static_cast<int>(a->cells.size()); ++n) {
                const eng::Sprite* c = a->cells[n];
                if (!c->isVisible() || c->getTag() > 0) continue;
                double score = 0;
                for (int j = 0; j < static_cast<int>(a->cells.size()); ++j) {
                    if (j == n || a->cells[j]->getTag() < 1 ||
                        a->cells[j]->getPosition().distance(c->getPosition()) >= 110)
                        continue;
                    if (topColour(a, j) == top) score += 1 + topRun(a, j);
                    else score -= 0.25;
                }
                if (!careful) score = -score;
                if (score > best) {
                    best = score;
                    bestSlot = s;
                    bestCell = n;
                }
            }
        }
        if (bestSlot < 0) return false;
        dragTrayTo(a, bestSlot, bestCell);
        return true;
    }
    /// Plays until the level is won or lost; returns the number of placements.
    int playLevel(HexaSort_PlayArea* a, bool careful, int maxTurns = 400) {
        int turns = 0;
        while (turns < maxTurns && playTurn(a, careful)) ++turns;
        stage->advance(1.0);
        return turns;
    }
};

}  // namespace

TEST_F(PlaythroughTest, LevelsOneToThreeArePlayedToTheirTargets) {
    eng::seedRandom(3);
    HexaSort_PlayArea* a = openReady(0);  // a first start: level 1
    ASSERT_EQ(a->levelNo, 1);
    const int coins0 = store().getIntegerForKey("Coin_Count");
    int coinsPaid = 0;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->levelNo, level);
        const int turns = playLevel(a, true);
        EXPECT_GT(turns, 0);
        ASSERT_TRUE(a->levelOver) << "cleared " << a->clearedCount << " of " << a->targetCount;
        EXPECT_GE(a->clearedCount, a->targetCount);
        EXPECT_FALSE(a->failedPopup->isVisible());
        EXPECT_EQ(store().getIntegerForKey("HexaSort_Level_No"), level + 1);
        if (level == 1) {
            EXPECT_EQ(a->tutorialLabel->getOpacity(), 253);
        }
        // The continue button collects the reward and opens the next level.
        stage->advance(2.5);
        ASSERT_EQ(a->winContinue->getOpacity(), HexaSort_PlayArea::Ready);
        coinsPaid += a->winRewardLabel->getTag();
        tapOn(a->winContinue);
        stage->advance(0.25 + 0.2 + 1.5 + 0.1);
        ASSERT_NE(fade(), nullptr);
        EXPECT_NEAR(fade()->getDuration(), 0.5, 1e-6);
        stage->advance(0.6);
        EXPECT_EQ(store().getIntegerForKey("Coin_Count"), coins0 + coinsPaid);
        a = current();
        stage->advance(0.8);
    }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->levelNo, 4);
}

TEST_F(PlaythroughTest, ACarelessPlayerFillsTheBoardAndFails) {
    eng::seedRandom(8);
    HexaSort_PlayArea* a = openReady(2);
    playLevel(a, false);
    EXPECT_FALSE(a->levelOver);
    EXPECT_TRUE(a->failedPopup->isVisible());
    EXPECT_EQ(a->failedPopup->getScale(), 1.0f);
    EXPECT_LT(a->clearedCount, a->targetCount);
    EXPECT_EQ(analytics().back(), "PS_Dovrin_HexaSort_F_2");
    // The replay button plays the same level again.
    stage->advance(1.5);
    tapOn(a->failedReplay);
    stage->step(2);
    ASSERT_NE(fade(), nullptr);
    stage->advance(0.6);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->levelNo, 2);
}
