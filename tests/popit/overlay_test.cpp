// The round-complete overlay: what it shows, when it takes input, the next
// button that plays the same board again and the back key to the hub.

#include "PopItFixture.h"
#include "engine/core/Transition.h"
#include "shell/MainScreen.h"

using namespace popit_test;

// finishRound needs the order shown: the second side can be popped only after the flip that
// popFirstSide waits out, and the overlay is looked up only after a further second. It returns
// null when no overlay came up, so each test asserts the pointer before using it.
class PopItOverlayTest : public PopItTest {
protected:
    /// Plays a whole round of the level and waits for the overlay.
    LCPopIt* finishRound(int level) {
        PAPopIt* s = openReady(level);
        popFirstSide(s);
        popMany(s, s->bubbleTotal);
        stage->advance(1.05);
        return overlay(s);
    }
};

TEST_F(PopItOverlayTest, ShowsTheCoinsTheRoundWon) {
    LCPopIt* lc = finishRound(12);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(audio().countEffect("level_complete.mp3"), 1);
    // The expected count is read back from the store, so this test does not depend on how large
    // the round's bonuses are.
    const int won = eng::SettingsStore::getInstance().getIntegerForKey("gCoinWon");
    EXPECT_EQ(lc->lcEarnedLabel->getString(), eng::format("Earned:   +%d", won));
    EXPECT_EQ(lc->lcEarnedLabel->getParent(), lc->lcCoinBox);
    EXPECT_EQ(lc->lcKeepLabel->getString(), "KEEP PLAYING!!!");
    EXPECT_EQ(lc->lcBackdrop->getTextureFile(), "bg_blank.png");
    EXPECT_EQ(lc->lcNextBtn->getTextureFile(), "tr_next_level_btn.png");
    const std::string badge = lc->lcBadge->getTextureFile();
    EXPECT_TRUE(badge == "tex_1.png" || badge == "tex_2.png" || badge == "tex_3.png" || badge == "tex_4.png") << badge;
    struct Place {
        eng::Node* node;
        float y;
    };
    // All pieces are centred on the 768 wide window, so x is 384 throughout. The panel and the
    // badge share the height 1000.
    for (const Place& p : {Place{lc->lcPanel, 1000}, Place{lc->lcBadge, 1000}, Place{lc->lcEmoji, 760},
                           Place{lc->lcCoinBox, 520}, Place{lc->lcKeepLabel, 390}, Place{lc->lcNextBtn, 200}}) {
        EXPECT_NEAR(p.node->getPositionX(), 384, 0.01f);
        EXPECT_NEAR(p.node->getPositionY(), p.y, 0.01f);
    }
    EXPECT_FLOAT_EQ(lc->lcPanel->getScaleX(), 1.3f);
    ASSERT_NE(lc->lcConfetti, nullptr);
    EXPECT_EQ(lc->lcConfetti->getParent(), lc);
    EXPECT_NEAR(lc->lcConfetti->getPositionX(), 384, 0.01f);
    EXPECT_NEAR(lc->lcConfetti->getPositionY(), 512, 0.01f);
    EXPECT_TRUE(lc->lcConfetti->isActive());
    EXPECT_GT(lc->lcConfetti->getParticleCount(), 0);
    EXPECT_FLOAT_EQ(lc->lcBackdrop->getScaleX(), 2.0f);
}

// The count is written after the scene has opened and just before the overlay is made. A label
// filled from a value remembered earlier would not show 100.
TEST_F(PopItOverlayTest, TheLabelShowsTheStoredCoinsWon) {
    PAPopIt* s = openReady(0);
    eng::SettingsStore::getInstance().setIntegerForKey("gCoinWon", 100);
    s->showLevelComplete();
    LCPopIt* lc = overlay(s);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->lcEarnedLabel->getString(), "Earned:   +100");
}

// A draw of 6 leaves 2 and gives tex_3. The largest draw leaves 3 and gives tex_4; taken as a
// signed -1 it would leave -1 and give tex_0, so the remainder must be unsigned.
TEST_F(PopItOverlayTest, TheBadgeIsOneOfFourByTheUniformSource) {
    // tex_(1 + r % 4) with r a 32-bit draw.
    const struct {
        uint32_t draw;
        const char* badge;
    } cases[] = {{0u, "tex_1.png"}, {6u, "tex_3.png"}, {0xFFFFFFFFu, "tex_4.png"}};
    PAPopIt* s = openReady(0);
    for (const auto& c : cases) {
        eng::setRandom32Source([&] { return c.draw; });
        s->showLevelComplete();
        LCPopIt* lc = overlay(s);
        ASSERT_NE(lc, nullptr);
        EXPECT_EQ(lc->lcBadge->getTextureFile(), c.badge);
        // overlay() returns the first overlay among the children. Without this removal the next
        // case would read the old badge again.
        lc->removeFromParent();
    }
}

// The waits add up from the moment finishRound returns: the emoji is full size at 0.45 s while the
// button is still at 0, the early taps come at 1.45 s, and input is open at 1.85 s, just past the
// 1.8 s mark.
TEST_F(PopItOverlayTest, PiecesPopInAndInputWaitsForItsOpening) {
    LCPopIt* lc = finishRound(12);
    ASSERT_NE(lc, nullptr);
    EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled());
    EXPECT_FALSE(lc->isKeypadEnabled());
    stage->advance(0.45);
    EXPECT_NEAR(lc->lcEmoji->getScaleX(), 1.0f, 0.001f);
    EXPECT_FLOAT_EQ(lc->lcNextBtn->getScaleX(), 0);
    stage->advance(1.0);
    EXPECT_GT(lc->lcNextBtn->getScaleX(), 0.9f);
    // Taps and the back key before 1.8 s reach nothing.
    tapNode(lc->lcNextBtn);
    stage->pressBack();
    // An unchanged opacity shows that the tap was dropped, because the button keeps its state in
    // its opacity.
    EXPECT_EQ(lc->lcNextBtn->getOpacity(), ResultOverlay::Ready);
    EXPECT_EQ(dynamic_cast<MainScreen*>(stage->runningScene()->getChildren().front()), nullptr);
    stage->advance(0.4);
    EXPECT_TRUE(stage->director().getEventDispatcher()->isEnabled());
    EXPECT_TRUE(lc->isKeypadEnabled());
}

// Unlike the next button, the back key changes the scene without a transition: one frame later the
// hub is already running.
TEST_F(PopItOverlayTest, BackKeyOpensTheHubAtOnce) {
    LCPopIt* lc = finishRound(12);
    ASSERT_NE(lc, nullptr);
    stage->advance(1.85);
    stage->pressBack();
    stage->step(1);
    EXPECT_FALSE(stage->director().isInTransition());
    EXPECT_NE(dynamic_cast<MainScreen*>(stage->runningScene()->getChildren().front()), nullptr);
}

TEST_F(PopItOverlayTest, TheNextButtonReplaysTheSameBoard) {
    // One board from each tab: 12 / 25 is 0 and 37 / 25 is 1, which the check of shownTab uses
    // further down.
    for (int level : {12, 37}) {
        SCOPED_TRACE(level);
        LCPopIt* lc = finishRound(level);
        ASSERT_NE(lc, nullptr);
        stage->advance(1.85);
        // Clears the sounds of the round, so that the count below belongs to this tap alone.
        audio().clear();
        tapNode(lc->lcNextBtn);
        EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
        EXPECT_EQ(lc->lcNextBtn->getOpacity(), ResultOverlay::Pressed);
        // Input is shut off as soon as the button is pressed, so no second tap can start another
        // change of scene.
        EXPECT_FALSE(stage->director().getEventDispatcher()->isEnabled());
        // The transition starts only after the press has played, and is looked at while it still
        // runs. The next wait of 1.1 s outlasts its 1.0 s, so current() then finds the new scene.
        stage->advance(0.45);
        ASSERT_TRUE(stage->director().isInTransition());
        EXPECT_DOUBLE_EQ(stage->director().getTransition()->getDuration(), 1.0);
        stage->advance(1.1);
        PAPopIt* again = current();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(whichSubLevel, level);
        EXPECT_EQ(again->boardNumber, kPopItBoards[level].boardNumber);
        // The level is the same but the round is new: no pops and no bonus carried over.
        EXPECT_EQ(again->popCount, 0);
        EXPECT_EQ(again->coinBtn->getOpacity(), PAPopIt::NoBonusPaid);
        EXPECT_EQ(again->shownTab, level / 25);
        stage->advance(0.2);
        EXPECT_FALSE(isPushScene);
    }
}

TEST_F(PopItOverlayTest, TapsWhileTheRateUsPopupIsUpAreIgnored) {
    LCPopIt* lc = finishRound(12);
    ASSERT_NE(lc, nullptr);
    // Waits until input is open, so that the popup flag is the only thing left that can stop the
    // tap and the back key.
    stage->advance(1.85);
    isRateUsPopup = true;
    tapNode(lc->lcNextBtn);
    stage->pressBack();
    EXPECT_EQ(lc->lcNextBtn->getOpacity(), ResultOverlay::Ready);
    // Longer than the 0.45 s after which a press that counted would be in its transition.
    stage->advance(0.5);
    EXPECT_FALSE(stage->director().isInTransition());
}

// Both touches land on the button in one call, 6 units apart, before the first can shut off input
// for a later event. A single tap sound shows that only one of them was taken.
TEST_F(PopItOverlayTest, TwoFingersOnTheNextButtonPressItOnce) {
    LCPopIt* lc = finishRound(12);
    ASSERT_NE(lc, nullptr);
    stage->advance(1.85);
    audio().clear();
    const eng::Rect box = lc->lcNextBtn->getBoundingBox();
    const eng::Vec2 at = lc->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
    stage->touchesDown({{0, at}, {1, at + eng::Vec2(6, 0)}});
    stage->step();
    stage->touchesUp({{0, at}, {1, at + eng::Vec2(6, 0)}});
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    // Covers the press and the 1.0 s transition, so the scene checked next is the replayed board.
    stage->advance(2.0);
    EXPECT_NE(current(), nullptr);
}
