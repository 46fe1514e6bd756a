// Hints, the free-hint popup and the skip popup of the play scene, with the
// rewarded video answered by the test.
#include "tangram/TangramFixture.h"

#include "tangram/BubbleLevelTable.h"

using namespace tangram_test;
using eng::Vec2;

namespace {

// A target counts as blinking when exactly one action runs on it, and the piece counts when all
// its targets do. Opacity would not serve here, since a blink also passes through low values and a
// single sample could miss it.
bool blinking(BubbleJigsaw* s, int piece) {
    for (int j = 0; j < s->board().bubbleCount(piece); ++j)
        if (s->board().targetSprite(piece, j)->getNumberOfRunningActions() != 1) return false;
    return true;
}

int blinkingPieces(BubbleJigsaw* s) {
    int n = 0;
    for (int i = 0; i < s->board().pieceCount(); ++i) n += blinking(s, i);
    return n;
}

}  // namespace

// The single hint is stored before the scene opens, so this press spends the last one. The count
// drops to 0 with the press, and the bar swaps its number for the plus label by scale: the shown
// one is at 1, the hidden one at 0.
TEST_F(TangramTest, AHintCostsOneAndBlinksTheFirstUnplacedPiece) {
    store().setIntegerForKey("gBTHint", 1);
    BubbleJigsaw* s = openReady(0, 3);
    tapOn(s->bar().hintButton());
    EXPECT_EQ(audio().countEffect("hint1.mp3"), 1);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 0);
    EXPECT_EQ(s->bar().hintPlusLabel()->getScale(), 1.0f);
    EXPECT_EQ(s->bar().hintCountLabel()->getScale(), 0.0f);
    // Payment and sound come with the press, the blink later: nothing blinks straight after the
    // tap, and 0.45 s on piece 0 does.
    EXPECT_FALSE(blinking(s, 0));
    stage->advance(0.45);
    EXPECT_TRUE(blinking(s, 0));
    EXPECT_EQ(blinkingPieces(s), 1);
    // The blink: in over 0.8 s, out over 0.8 s.
    stage->advance(0.8);
    // The target is near the top of its fade here. A bound of 200 instead of full opacity leaves
    // room for the time between the start of the blink and this sample.
    EXPECT_GT(s->board().targetSprite(0, 0)->getOpacity(), 200);
    stage->advance(1.0);
    // No hint left: the press opens the free-hint popup after its pulse.
    tapOn(s->bar().hintButton());
    // The pulse is read at both ends: the pressed opacity straight after the tap, the active one
    // 0.45 s later with the popup open. The count stays at 0, so a press without hints does not
    // drive it negative.
    EXPECT_EQ(s->bar().hintButton()->getOpacity(), BubbleTopBar::ButtonPressed);
    stage->advance(0.45);
    EXPECT_NE(s->popups().hintPopup().panel, nullptr);
    EXPECT_EQ(audio().countEffect("pop open 2.mp3"), 1);
    EXPECT_EQ(s->bar().hintButton()->getOpacity(), BubbleTopBar::ButtonActive);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 0);
}

// The fixture stores 5 hints, so three presses leave 2. Each press has to pass over the pieces
// already blinking and pick another, or the number of blinking pieces would stay at 1.
TEST_F(TangramTest, HintsBlinkOnePieceEachUntilNoneIsLeft) {
    BubbleJigsaw* s = openReady(0, 3);  // three pieces
    for (int press = 1; press <= 3; ++press) {
        tapOn(s->bar().hintButton());
        stage->advance(1.5);
        EXPECT_EQ(blinkingPieces(s), press);
    }
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 2);
    // The recorder is emptied so that the zero counts below speak of the fourth press alone. With
    // all three pieces blinking already, that press makes neither sound.
    audio().clear();
    tapOn(s->bar().hintButton());
    stage->advance(1.5);
    EXPECT_EQ(audio().countEffect("hint1.mp3"), 0);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 0);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 2) << "nothing to hint costs nothing";
}

// A hinted piece dropped on its target locks: the target sprite goes to scale 0 and the bubble
// takes the locked opacity. A new touch on it must then leave selectedPiece() at -1, the value for
// no piece held.
TEST_F(TangramTest, AHintedPieceDroppedOnItsTargetsLocks) {
    BubbleJigsaw* s = openReady(0, 3);
    tapOn(s->bar().hintButton());
    stage->advance(1.5);
    ASSERT_TRUE(blinking(s, 0));
    solvePiece(s, 0);
    EXPECT_EQ(s->board().targetSprite(0, 0)->getScale(), 0.0f);
    EXPECT_EQ(s->board().pieceBubble(0, 0)->getOpacity(), BubbleBoard::BubbleLocked);
    stage->touchDown(worldOf(s->board().pieceBubble(0, 0)));
    stage->step();
    EXPECT_EQ(s->selectedPiece(), -1) << "a locked piece cannot be picked";
    stage->touchUp(worldOf(s->board().pieceBubble(0, 0)));
    stage->step();
    // Dropped elsewhere, a hinted piece keeps blinking and can move again.
    tapOn(s->bar().hintButton());
    stage->advance(1.5);
    ASSERT_TRUE(blinking(s, 1));
    dragPieceTo(s, 1, s->board().targetSprite(2, 0)->getPosition());
    // Piece 1 was dropped on a target of piece 2, and whether it can rest there depends on the
    // shapes in the level. The checks are for a piece left on the board, so they are passed over
    // when it went back to its tray slots.
    if (!inTray(s, 1)) {
        EXPECT_EQ(s->board().pieceBubble(1, 0)->getOpacity(), BubbleBoard::BubbleNormal);
        EXPECT_EQ(s->board().targetSprite(1, 0)->getScale(), 1.0f);
    }
}

// A tray piece whose bubble 0 shares only x or only y with its target is
// still off its target and must be hintable.
TEST_F(TangramTest, EveryPieceOffItsTargetCanBeHinted) {
    // Counts levels that have such a piece, not pieces, since the inner loop stops after one per
    // level.
    int sharing = 0;
    for (bool tall : {false, true}) {
        for (int pack = 0; pack < kBubblePackCount; ++pack) {
            for (int level = 0; level < kBubblePackEntries[pack]; ++level) {
                // Both phone shapes are tried, and the flags are set before open() builds the
                // scene that is to follow them.
                resetGlobals(tall);
                BubbleJigsaw* s = open(pack, level);
                for (int i = 0; i < s->board().pieceCount(); ++i) {
                    const Vec2 b = s->board().pieceBubble(i, 0)->getPosition(),
                               t = s->board().targetSprite(i, 0)->getPosition();
                    // Passes over a piece that differs from its target in both x and y. With
                    // bubble 0 at (100, 200), a target at (100, 600) is tested because x agrees,
                    // and one at (300, 600) is not.
                    if (b.x != t.x && b.y != t.y) continue;
                    ++sharing;
                    SCOPED_TRACE(
                        eng::format("%s pack %d level %d piece %d", tall ? "tall" : "standard", pack, level, i));
                    // Each tested level spends a hint from the one store the whole loop shares, so
                    // the count is refilled. The opening second is waited out here and not at
                    // open(), so a level without such a piece costs a single frame.
                    store().setIntegerForKey("gBTHint", 5);
                    stage->advance(1.05);
                    // A hint goes to the first unplaced piece, so the pieces before i are solved
                    // to make i the next in line.
                    for (int k = 0; k < i; ++k) solvePiece(s, k);
                    tapOn(s->bar().hintButton());
                    stage->advance(1.5);
                    EXPECT_TRUE(blinking(s, i));
                    break;
                }
            }
        }
    }
    // Without this lower bound the test would also pass if the loop had met no such piece and
    // checked nothing.
    EXPECT_GE(sharing, 3);
}

// With piece 0 solved, the hint goes to piece 1. After the replay the next hint goes to piece 0
// again, which shows that replay also took the solved piece off its target.
TEST_F(TangramTest, ReplayEndsTheBlinkAndCompletionHidesIt) {
    BubbleJigsaw* s = openReady(0, 3);
    solvePiece(s, 0);
    tapOn(s->bar().hintButton());
    stage->advance(1.5);
    ASSERT_TRUE(blinking(s, 1));
    tapOn(s->bar().replayButton());
    stage->advance(0.5);
    EXPECT_EQ(blinkingPieces(s), 0);
    EXPECT_EQ(s->board().targetSprite(1, 0)->getOpacity(), 0);
    stage->advance(2.0);
    tapOn(s->bar().hintButton());
    stage->advance(1.5);
    ASSERT_TRUE(blinking(s, 0));
    // Piece 0 is placed while its targets still blink. Once the last piece is down and the phase
    // is popping, those targets must be at scale 0, whatever opacity the blink had reached.
    dragPieceTo(s, 0, s->board().targetSprite(0, 0)->getPosition());
    solvePiece(s, 1);
    solvePiece(s, 2);
    ASSERT_EQ(s->bar().phaseNode()->getOpacity(), BubbleTopBar::PhasePopping);
    for (int j = 0; j < s->board().bubbleCount(0); ++j) EXPECT_EQ(s->board().targetSprite(0, j)->getScale(), 0.0f);
}

// --- The free-hint popup -------------------------------------------------------------

class FreeHintTest : public TangramTest {
protected:
    // Opens the popup by a real press with no hints stored. The panel follows the button's pulse,
    // hence the 0.45 s, and its buttons need a further 0.65 s before a tap. The check is an EXPECT
    // because gtest's fatal asserts cannot be used in a function that returns a value.
    BubbleJigsaw* openPopup() {
        store().setIntegerForKey("gBTHint", 0);
        BubbleJigsaw* s = openReady(0, 3);
        tapOn(s->bar().hintButton());
        stage->advance(0.45);
        EXPECT_NE(s->popups().hintPopup().panel, nullptr);
        stage->advance(0.65);  // its buttons have grown in
        return s;
    }
};

TEST_F(FreeHintTest, PopupLayout) {
    BubbleJigsaw* s = openPopup();
    const BubbleJigsaw::Popup& p = s->popups().hintPopup();
    EXPECT_EQ(p.panel->getTextureFile(), "free_hint_pop.png");
    EXPECT_EQ(p.panel->getPosition(), Vec2(384, 570));
    // The panel and the backdrop menu share order 150, and the buttons at 250 are drawn over both.
    EXPECT_EQ(p.panel->getLocalZOrder(), 150);
    EXPECT_EQ(p.backdropMenu->getLocalZOrder(), 150);
    EXPECT_EQ(p.buttonsMenu->getLocalZOrder(), 250);
    EXPECT_EQ(p.watchButton->getPosition(), Vec2(384, 375));
    EXPECT_EQ(p.closeButton->getPosition(), Vec2(670, 840));
    EXPECT_EQ(s->popups().popupIcon()->getPosition(), Vec2(384, 555));
    EXPECT_EQ(s->popups().popupIcon()->getScale(), 1.0f);
    EXPECT_EQ(p.backdrop->getScale(), 2.0f);
    EXPECT_FALSE(s->isKeypadEnabled());
    EXPECT_FALSE(isPushScene);
    // The backdrop takes every touch: a tray piece under it is not picked.
    stage->touchDown(worldOf(s->board().pieceBubble(0, 0)));
    stage->step();
    EXPECT_EQ(s->selectedPiece(), -1);
    stage->touchUp(worldOf(s->board().pieceBubble(0, 0)));
}

// Closing runs in stages, each bracketed from both sides: the sound comes between 0.75 and 0.85 s
// after the tap, and the panel goes between 1.25 and 1.4 s. The keypad, off while the popup is
// open, is on again by then.
TEST_F(FreeHintTest, CloseButtonRemovesThePopupWithoutAHint) {
    BubbleJigsaw* s = openPopup();
    tapItem(s->popups().hintPopup().closeButton);
    stage->advance(0.75);
    EXPECT_EQ(audio().countEffect("pop back.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(audio().countEffect("pop back.mp3"), 1);
    stage->advance(0.4);
    EXPECT_NE(s->popups().hintPopup().panel, nullptr);
    stage->advance(0.15);
    EXPECT_EQ(s->popups().hintPopup().panel, nullptr);
    EXPECT_TRUE(s->isKeypadEnabled());
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 0);
}

// With no video ready the watch button acts as a close button: the host is not called and the
// panel is gone 1.5 s later.
TEST_F(FreeHintTest, WatchWithNoVideoReadyCloses) {
    BubbleJigsaw* s = openPopup();
    Rewards_Ads_Valable = false;
    tapItem(s->popups().hintPopup().watchButton);
    stage->advance(1.5);
    EXPECT_EQ(s->popups().hintPopup().panel, nullptr);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 0);
}

// The reward arrives in two steps. The store holds the hint one frame after the callback, while
// the bar keeps its old labels until the icon lands, between 1.55 and 1.65 s later.
TEST_F(FreeHintTest, AWatchedVideoGrantsAHintShownWhenTheIconArrives) {
    videoHost();
    BubbleJigsaw* s = openPopup();
    tapItem(s->popups().hintPopup().watchButton);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    stage->advance(0.5);
    TavloActivity::rewardAdShowDone();
    stage->step();
    EXPECT_TRUE(stage->hasLog("Reward Complated"));
    // The status is back at 0 once the scene has taken the answer, so it does not stand over into
    // a later request.
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 1) << "stored at once";
    EXPECT_EQ(s->popups().popupIcon()->getTextureFile(), "hint_1_collect.png");
    EXPECT_EQ(s->bar().hintCountLabel()->getScale(), 0.0f);
    stage->advance(1.55);
    EXPECT_EQ(audio().countEffect("collect.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(audio().countEffect("collect.mp3"), 1);
    EXPECT_EQ(s->bar().hintCountLabel()->getString(), "1");
    EXPECT_EQ(s->bar().hintCountLabel()->getScale(), 1.0f);
    EXPECT_EQ(s->bar().hintPlusLabel()->getScale(), 0.0f);
    // The icon outlasts its panel: it can still be read, at the hint button's position, when the
    // panel is already null.
    EXPECT_EQ(s->popups().popupIcon()->getPosition(), s->bar().hintButton()->getPosition());
    EXPECT_EQ(s->popups().hintPopup().panel, nullptr);
    EXPECT_TRUE(s->isKeypadEnabled());
}

TEST_F(FreeHintTest, AnUnfinishedVideoClosesWithoutAHint) {
    videoHost();
    BubbleJigsaw* s = openPopup();
    tapItem(s->popups().hintPopup().watchButton);
    TavloActivity::rewardAdShowFailed(2);
    stage->step();
    EXPECT_TRUE(stage->hasLog("Reward UnComplated"));
    stage->advance(0.35);
    EXPECT_EQ(audio().countEffect("pop back.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(audio().countEffect("pop back.mp3"), 1);
    stage->advance(0.3);
    EXPECT_EQ(s->popups().hintPopup().panel, nullptr);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 0);
}

// While the video is pending the watch button takes no second press; a video
// that never answers does not hold the player: closing gives the request up,
// and an answer that comes after that grants nothing.
TEST_F(FreeHintTest, ClosingWhileItsVideoIsPendingGivesTheRequestUp) {
    // The second press comes 0.2 s into the first request, and the call count staying at 1 shows
    // that it did not reach the host.
    videoHost();
    BubbleJigsaw* s = openPopup();
    tapItem(s->popups().hintPopup().watchButton);
    stage->advance(0.2);
    tapItem(s->popups().hintPopup().watchButton);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    tapItem(s->popups().hintPopup().closeButton);
    stage->advance(2.0);
    EXPECT_EQ(s->popups().hintPopup().panel, nullptr);
    // The answer comes when the panel is already gone. The missing log line shows that the scene
    // did not take the answer at all, which the unchanged count alone would not prove.
    TavloActivity::rewardAdShowDone();
    stage->advance(3.0);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 0);
    EXPECT_FALSE(stage->hasLog("Reward Complated"));
}

// A failure callback of a type that leaves the status alone still ends the
// wait: the popup closes as after an unfinished video, with no hint.
TEST_F(FreeHintTest, AFailureOfAnyTypeEndsTheWaitWithoutAHint) {
    // Type 2 is not in the list because AnUnfinishedVideoClosesWithoutAHint covers it. Each round
    // opens a new scene and a new popup.
    for (int type : {0, 1, 3}) {
        SCOPED_TRACE(type);
        videoHost();
        BubbleJigsaw* s = openPopup();
        tapItem(s->popups().hintPopup().watchButton);
        TavloActivity::rewardAdShowFailed(type);
        stage->step();
        EXPECT_TRUE(stage->hasLog("Reward UnComplated"));
        stage->advance(1.5);
        EXPECT_EQ(s->popups().hintPopup().panel, nullptr);
        EXPECT_EQ(store().getIntegerForKey("gBTHint"), 0);
        // The log runs on across rounds, so without this a later type could pass on the line an
        // earlier one wrote.
        stage->clearLog();
    }
}

// --- The skip popup --------------------------------------------------------------------

class SkipTest : public TangramTest {
protected:
    // Stores the pack's progress before the scene opens, then presses skip. Unlike the hint popup,
    // this one is up straight after the tap, with no pulse to wait for; the 0.65 s let its buttons
    // grow in.
    BubbleJigsaw* openSkip(int pack, int level, int progress) {
        store().setIntegerForKey(eng::format("gCrntBblTan_%d", pack), progress);
        BubbleJigsaw* s = openReady(pack, level);
        tapOn(s->bar().skipButton());
        EXPECT_NE(s->popups().skipPopup().panel, nullptr);
        stage->advance(0.65);
        return s;
    }
    /// Watches the skip video to its end.
    void watch(BubbleJigsaw* s) {
        // Needs videoHost() first, since without a ready video this press closes the popup. The
        // callback brings the answer and the step gives the scene a frame to act on it.
        tapItem(s->popups().skipPopup().watchButton);
        TavloActivity::rewardAdShowDone();
        stage->step();
    }
};

TEST_F(SkipTest, PopupLayout) {
    BubbleJigsaw* s = openSkip(0, 3, 3);
    EXPECT_EQ(s->popups().skipPopup().panel->getTextureFile(), "skip_lvl_pop.png");
    EXPECT_EQ(s->popups().skipPopup().panel->getPosition(), Vec2(384, 570));
    EXPECT_EQ(s->popups().skipPopup().watchButton->getPosition(), Vec2(384, 455));
    EXPECT_EQ(s->popups().skipPopup().closeButton->getPosition(), Vec2(670, 770));
    EXPECT_EQ(audio().countEffect("pop open 2.mp3"), 1);
}

TEST_F(SkipTest, AWatchedSkipCountsTheLevelAndOpensTheNext) {
    struct Case {
        // Progress goes up by one when the skipped level equals the stored count: level 40 at 40
        // gives 41. Otherwise it stays: level 4 at 9 leaves 9, and play still moves on to level 5.
        // After a pack's last level the next pack starts at level 0, and after pack 5
        // whichBblLevel becomes 6 with the pack list shown.
        int pack, level, progress;
        int wantProgress, nextPack, nextLevel;
        bool packList;
    } cases[] = {
        {0, 0, 0, 1, 0, 1, false},     // level 0 of a fresh pack
        {1, 40, 40, 41, 2, 0, false},  // the pack's last level opens the next pack
        {5, 57, 57, 58, 6, 0, true},   // the last level of the last pack opens the pack list
        {2, 4, 9, 9, 2, 5, false},     // an earlier level: the count stays
        {3, 5, 67, 67, 3, 6, false},   // a pack already done still skips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::format("pack %d level %d progress %d", c.pack, c.level, c.progress));
        videoHost();
        BubbleJigsaw* s = openSkip(c.pack, c.level, c.progress);
        watch(s);
        EXPECT_TRUE(stage->hasLog("Reward Complated"));
        EXPECT_EQ(s->bar().skipButton()->getOpacity(), 100);
        EXPECT_EQ(store().getIntegerForKey(eng::format("gCrntBblTan_%d", c.pack)), c.wantProgress);
        stage->advance(0.35);
        // The scene change waits a little after the reward: no fade at 0.35 s, one running at 0.45
        // s. The assert is fatal because the lines after it use the fade.
        EXPECT_EQ(fade(), nullptr);
        stage->advance(0.1);
        ASSERT_NE(fade(), nullptr);
        EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
        EXPECT_EQ(whichBblLevel, c.nextPack);
        EXPECT_EQ(whichSubLevel, c.nextLevel);
        if (c.packList) {
            EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
        } else {
            BubbleJigsaw* next = findLayer<BubbleJigsaw>();
            ASSERT_NE(next, nullptr);
            // During a fade findLayer() returns the incoming layer, so a pointer other than s
            // shows that a new scene was built for the next level.
            EXPECT_NE(next, s);
        }
        // Lets the one-second fade finish before the next case runs a scene of its own.
        stage->advance(1.5);
    }
}

// A failed video closes the hint popup but leaves this one open. The second try then has to work
// in full: level 3 equals the stored 3, so the count goes to 4 and the fade starts.
TEST_F(SkipTest, AnUnfinishedSkipVideoLeavesThePopupOpenAndUsable) {
    videoHost();
    BubbleJigsaw* s = openSkip(0, 3, 3);
    tapItem(s->popups().skipPopup().watchButton);
    TavloActivity::rewardAdShowFailed(2);
    stage->step();
    EXPECT_TRUE(stage->hasLog("Reward UnComplated"));
    EXPECT_EQ(s->bar().skipButton()->getOpacity(), BubbleTopBar::ButtonActive);
    stage->advance(2.0);
    ASSERT_NE(s->popups().skipPopup().panel, nullptr);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_0"), 3);
    watch(s);
    stage->advance(0.5);
    EXPECT_NE(fade(), nullptr);
    EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_0"), 4);
}

TEST_F(SkipTest, ClosingWhileTheSkipVideoIsPendingSkipsNothing) {
    videoHost();
    BubbleJigsaw* s = openSkip(0, 3, 3);
    tapItem(s->popups().skipPopup().watchButton);
    stage->advance(0.6);  // the watch button's press pulse is over
    tapItem(s->popups().skipPopup().closeButton);
    stage->advance(2.0);
    EXPECT_EQ(s->popups().skipPopup().panel, nullptr);
    // The late answer finds its request given up by the close, so the count stays at 3 and no
    // scene change starts.
    TavloActivity::rewardAdShowDone();
    stage->advance(2.0);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_0"), 3);
    EXPECT_EQ(s->bar().skipButton()->getOpacity(), BubbleTopBar::ButtonActive);
}

// There is no videoHost() call here, so Rewards_Ads_Valable keeps the value resetGlobals() leaves
// it with.
TEST_F(SkipTest, WithNoVideoReadyTheWatchButtonCloses) {
    BubbleJigsaw* s = openSkip(0, 3, 3);
    tapItem(s->popups().skipPopup().watchButton);
    stage->advance(1.5);
    EXPECT_EQ(s->popups().skipPopup().panel, nullptr);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(s->isKeypadEnabled());
}

TEST_F(SkipTest, TheSkipButtonWorksInThePopPhase) {
    BubbleJigsaw* s = openReady(0, 3);
    // Solving the pieces starts the pop phase, and the tap after it lands on a bubble, so skip is
    // pressed with popping under way.
    solveAll(s);
    tapOn(s->board().pieceBubble(0, 0));
    tapOn(s->bar().skipButton());
    EXPECT_NE(s->popups().skipPopup().panel, nullptr);
}

// --- A second finger while a popup is open ---------------------------------------------

class SecondFingerTest : public TangramTest {};

// Each kind of stray touch shows up in its own check: a picked piece in selectedPiece(), a pushed
// scene in isPushScene, the other popup in its panel pointer, and a second copy of the same popup
// in the menus left after closing.
TEST_F(SecondFingerTest, NothingUnderAnOpenPopupAnswersASecondFinger) {
    enum class Which { Hint, Skip };
    enum class Target { SkipButton, HintButton, SettingsButton, TrayPiece };
    struct Case {
        const char* name;
        Which popup;
        Target second;
    } cases[] = {
        {"skip popup, SKIP again", Which::Skip, Target::SkipButton},
        {"skip popup, hint button", Which::Skip, Target::HintButton},
        {"skip popup, settings button", Which::Skip, Target::SettingsButton},
        {"skip popup, a tray piece", Which::Skip, Target::TrayPiece},
        {"hint popup, hint button again", Which::Hint, Target::HintButton},
        {"hint popup, SKIP", Which::Hint, Target::SkipButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no hints stored, a press on the hint button opens its popup. That serves the cases
        // that start from it, and makes a stray press on it visible in the others.
        store().setIntegerForKey("gBTHint", 0);
        BubbleJigsaw* s = openReady(0, 3);
        tapOn(c.popup == Which::Skip ? s->bar().skipButton() : s->bar().hintButton());
        stage->advance(2.2);  // opened, grown in, the opener's own wait over
        // Has to refer to the scene's own Popup and not to a copy, because panel is read again
        // after the close and must then be null.
        const BubbleJigsaw::Popup& popup = c.popup == Which::Skip ? s->popups().skipPopup() : s->popups().hintPopup();
        ASSERT_NE(popup.panel, nullptr);

        // The first finger rests on the backdrop, the second lands on the target.
        const Vec2 rest = worldOf(s->bar().trayPanel()) + Vec2(0, 40);
        // The casts give all arms of the conditional the same pointer type.
        const eng::Node* target = c.second == Target::SkipButton   ? static_cast<eng::Node*>(s->bar().skipButton())
                                  : c.second == Target::HintButton ? static_cast<eng::Node*>(s->bar().hintButton())
                                  : c.second == Target::SettingsButton
                                      ? static_cast<eng::Node*>(s->bar().settingsButton())
                                      : static_cast<eng::Node*>(s->board().pieceBubble(0, 0));
        // Finger 0 stays down for as long as finger 1 touches and lifts, so the second touch
        // arrives while the backdrop is holding the first.
        stage->touchDown(rest, 0);
        stage->step();
        stage->touchDown(worldOf(target), 1);
        stage->step();
        stage->touchUp(worldOf(target), 1);
        stage->touchUp(rest, 0);
        // As long as the wait after opening, so that anything the second finger had set off would
        // have appeared by now.
        stage->advance(2.2);
        EXPECT_EQ(s->selectedPiece(), -1);
        EXPECT_FALSE(isPushScene);
        const BubbleJigsaw::Popup& other = c.popup == Which::Skip ? s->popups().hintPopup() : s->popups().skipPopup();
        EXPECT_EQ(other.panel, nullptr);

        tapItem(popup.closeButton);
        stage->advance(2.0);
        EXPECT_EQ(popup.panel, nullptr);
        int backdrops = 0;
        // Adds one for each child of the layer that is a menu. A closed popup must leave neither
        // its backdrop menu nor its buttons menu behind, as a leftover could go on taking touches.
        for (eng::Node* child : s->getChildren()) backdrops += dynamic_cast<eng::Menu*>(child) != nullptr;
        EXPECT_EQ(backdrops, 0) << "a popup's menu outlived it";

        // The board answers again.
        stage->touchDown(worldOf(s->board().pieceBubble(0, 0)));
        stage->step();
        EXPECT_EQ(s->selectedPiece(), 0);
        stage->touchUp(worldOf(s->board().pieceBubble(0, 0)));
        stage->advance(0.5);
    }
}
