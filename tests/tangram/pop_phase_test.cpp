// The pop phase and the level clear, and a play-through of every level of the
// table through the real touch handlers.
#include "tangram/TangramFixture.h"

#include "shell/RateUsPopup.h"
#include "tangram/BubbleLevelTable.h"

using namespace tangram_test;
using eng::Vec2;

// Solving the puzzle first brings the board into the pop phase. One tap must then change the
// count, the bubble's look, the sound, the vibration and the burst together.
TEST_F(TangramTest, ATapPopsOneBubbleWithItsSoundBurstAndVibration) {
    BubbleJigsaw* s = openReady(0, 3);
    solveAll(s);
    // Both recorders are emptied after the solving moves, so the single sound and the exact
    // vibration list below can come from this tap alone.
    device().clear();
    audio().clear();
    tapOn(s->board().pieceBubble(1, 2));
    EXPECT_EQ(s->poppedCount(), 1);
    EXPECT_EQ(s->board().pieceBubble(1, 2)->getOpacity(), BubbleBoard::BubblePopped);
    EXPECT_EQ(s->board().pieceBubble(1, 2)->getTextureFile(), "s_" + s->board().pieceImage(1) + ".png");
    EXPECT_EQ(audio().countEffect("sfx-pop3.mp3"), 1);
    EXPECT_EQ(device().vibrations(), std::vector<float>{0.03f});
    // The burst is found by its texture name: `rfind` with position 0 matches at the start of the
    // string, so it works as a prefix test whatever follows in the file name.
    eng::Node* blast = stage->find([](eng::Node* n) {
        auto* sp = dynamic_cast<eng::Sprite*>(n);
        return sp && sp->getTextureFile().rfind("balloon_blast_", 0) == 0;
    });
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getPosition(), s->board().pieceBubble(1, 2)->getPosition());
    // The burst removes itself: after 0.2 s the same search over the whole stage must come back
    // empty.
    stage->advance(0.2);
    EXPECT_EQ(stage->find([](eng::Node* n) {
        auto* sp = dynamic_cast<eng::Sprite*>(n);
        return sp && sp->getTextureFile().rfind("balloon_blast_", 0) == 0;
    }),
              nullptr);
    // A popped bubble does not pop again.
    tapOn(s->board().pieceBubble(1, 2));
    EXPECT_EQ(s->poppedCount(), 1);
}

// One touch is held down from the first bubble to the last, so the pops after the first come from
// move events and not from new taps.
TEST_F(TangramTest, SlidingAFingerPopsEveryBubbleItPassesOnce) {
    BubbleJigsaw* s = openReady(0, 3);
    solveAll(s);
    // Switched off after solving and before the device recorder is cleared, so the final check on
    // an empty event list covers the slide alone.
    VIBRATE = false;
    device().clear();
    stage->touchDown(worldOf(s->board().pieceBubble(0, 0)));
    stage->step();
    for (int i = 0; i < s->board().pieceCount(); ++i)
        for (int j = 0; j < s->board().bubbleCount(i); ++j) {
            // Each bubble gets the same move twice, a frame apart, and bubble (0, 0) was already
            // hit by the touch down. A pop that repeated on a second hit would push both totals
            // past `totalBubbles()`.
            stage->touchMove(worldOf(s->board().pieceBubble(i, j)));
            stage->step();
            stage->touchMove(worldOf(s->board().pieceBubble(i, j)));
            stage->step();
        }
    stage->touchUp(worldOf(s->board().pieceBubble(0, 0)));
    EXPECT_EQ(s->poppedCount(), s->board().totalBubbles());
    EXPECT_EQ(audio().countEffect("sfx-pop3.mp3"), s->board().totalBubbles());
    EXPECT_TRUE(device().events().empty()) << "vibration switched off";
}

// The overlay time is bracketed: nothing at 0.95 s, present at 1.05 s. The 3 s after that show
// that the clear is not logged a second time.
TEST_F(TangramTest, TheLastPopShowsTheOverlayOneSecondLater) {
    BubbleJigsaw* s = openReady(0, 3);
    solveAll(s);
    popAll(s);
    EXPECT_EQ(overlay(s), nullptr);
    stage->advance(0.95);
    EXPECT_EQ(overlay(s), nullptr);
    stage->advance(0.1);
    ASSERT_NE(overlay(s), nullptr);
    EXPECT_EQ(overlay(s)->getLocalZOrder(), 1000);
    EXPECT_EQ(logCount("Level Clear"), 1);
    EXPECT_TRUE(isPushScene);
    stage->advance(3.0);
    EXPECT_EQ(logCount("Level Clear"), 1);
}

// Levels count from 0, so 6 and 12 are the seventh and thirteenth. The popup is due there while
// "gRateusCnt" is 0 or 1 and the player has not rated; a count of 2 or a neighbouring level brings
// none.
TEST_F(TangramTest, RateUsFollowsTheOverlayOnTheSeventhAndThirteenthLevels) {
    struct Case {
        int level, rateCount;
        bool rated, asks;
    } cases[] = {{6, 0, false, true}, {12, 1, false, true}, {6, 2, false, false},
                 {6, 0, true, false}, {7, 0, false, false}, {5, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::format("level %d count %d rated %d", c.level, c.rateCount, c.rated));
        store().setIntegerForKey("gRateusCnt", c.rateCount);
        store().setBoolForKey("FirstTimeRateUs", c.rated);
        // This flag is a global and outlives a case, so it is put back before the next level
        // opens.
        isRateUsPopup = false;
        BubbleJigsaw* s = openReady(1, c.level);
        solveAll(s);
        popAll(s);
        stage->advance(1.05);
        // When the popup is due, the overlay itself comes a second later: absent at 1.05 s,
        // present at 2.05 s, with the popup on top of it by 3.05 s.
        EXPECT_EQ(overlay(s) != nullptr, !c.asks);
        if (!c.asks) continue;
        stage->advance(1.0);
        ASSERT_NE(overlay(s), nullptr);
        EXPECT_EQ(findLayer<RateUsPopup>(), nullptr);
        stage->advance(1.0);
        auto* popup = findLayer<RateUsPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getLocalZOrder(), 2000);
    }
}

TEST_F(TangramTest, AfterTheLastPopTheSkipButtonNoLongerOpensItsPopup) {
    BubbleJigsaw* s = openReady(0, 3);
    solveAll(s);
    popAll(s);
    tapOn(s->bar().skipButton());
    EXPECT_EQ(s->popups().skipPopup().panel, nullptr);
    stage->advance(1.1);
    EXPECT_NE(overlay(s), nullptr);
}

// Every level of the table, on both device classes: each piece dropped on its
// solved cells through the touch handlers, every bubble popped, the level
// cleared once and counted once.
TEST_F(TangramTest, EveryLevelPlaysThroughToOneCountedClear) {
    int levels = 0;
    for (bool tall : {false, true}) {
        for (int pack = 0; pack < kBubblePackCount; ++pack) {
            for (int level = 0; level < kBubblePackEntries[pack]; ++level) {
                SCOPED_TRACE(eng::format("%s pack %d level %d", tall ? "tall" : "standard", pack, level));
                // Each level starts from fresh globals for its device class, so nothing carries
                // over from the level played before.
                resetGlobals(tall);
                const std::string key = eng::format("gCrntBblTan_%d", pack);
                // The stored progress is set to the level about to be played, so a counted clear
                // shows as exactly one step up.
                store().setIntegerForKey(key, level);
                store().setIntegerForKey("gBblTanPro", 0);
                // Marking the player as rated keeps the popup from delaying the overlay on levels
                // 6 and 12, so the same 1.05 s wait fits the whole table.
                store().setBoolForKey("FirstTimeRateUs", true);
                stage->clearLog();
                BubbleJigsaw* s = openReady(pack, level);
                ASSERT_GE(s->board().pieceCount(), 2);
                for (int i = 0; i < s->board().pieceCount(); ++i) {
                    solvePiece(s, i);
                    ASSERT_TRUE(onItsTarget(s, i)) << "piece " << i;
                    // The phase picture changes with the last piece and not before: with three
                    // pieces it shows placing after the first two and popping after the third.
                    ASSERT_EQ(s->bar().phaseNode()->getOpacity(),
                              i + 1 < s->board().pieceCount() ? BubbleTopBar::PhasePlacing : BubbleTopBar::PhasePopping)
                        << "piece " << i;
                }
                popAll(s);
                ASSERT_EQ(s->poppedCount(), s->board().totalBubbles());
                for (int i = 0; i < s->board().pieceCount(); ++i)
                    for (int j = 0; j < s->board().bubbleCount(i); ++j)
                        ASSERT_EQ(s->board().pieceBubble(i, j)->getOpacity(), BubbleBoard::BubblePopped);
                stage->advance(1.05);
                ASSERT_NE(overlay(s), nullptr);
                EXPECT_EQ(logCount("Level Clear"), 1);
                // Levels the game plays count once; the two spare entries of packs 4 and 5 never count.
                EXPECT_EQ(store().getIntegerForKey(key), level < maxLvl[pack] ? level + 1 : level);
                // Unlike the pack's own progress key, this counter rises for the spare entries
                // too.
                EXPECT_EQ(store().getIntegerForKey("gBblTanPro"), 1);
                ++levels;
            }
        }
    }
    // 320 table entries, each played on both device classes. The total also catches a loop that
    // silently ran over fewer levels.
    EXPECT_EQ(levels, 640);
}
