// The level-complete overlay with its hint gift, and the pack list.
#include "tangram/TangramFixture.h"

#include "popit/PAPopIt.h"
#include "shell/MainScreen.h"

using namespace tangram_test;
using eng::Vec2;

namespace {

// Plays levels to the end on a simulated stage and checks the screen that follows, then does the
// same for the list of packs. Overlay tests start from clear(), which writes the saved counters,
// solves and pops the level and runs the clock until the overlay is up; pack list tests write
// their progress first and then call openList(). Time passes only through stage->advance() and
// step(), so every wait places a check before or after a certain moment of an animation. Results
// are read from the nodes, the store, the recorded sounds and host calls, and the globals that
// select the next level.
class OverlayTest : public TangramTest {
protected:
    /// Clears pack/level with the gift counter at `toward` and returns the
    /// overlay right after it is added.
    LCBblTangram* clear(int pack, int level, int toward, int progress = -1) {
        store().setIntegerForKey("gBblTanPro", toward);
        // Without an explicit progress the stored count equals the level index, meaning this level
        // is the next one to clear, and clearing it adds one.
        store().setIntegerForKey(eng::format("gCrntBblTan_%d", pack), progress < 0 ? level : progress);
        store().setBoolForKey("FirstTimeRateUs", true);
        play = openReady(pack, level);
        solveAll(play);
        popAll(play);
        // The overlay comes about a second after the last pop; the extra 0.05 s steps past that
        // moment.
        stage->advance(1.05);
        return overlay(play);
    }
    // Kept after the clear so that NextLevelLeadsOnThroughThePacks can tell a newly opened play
    // layer from the one just finished.
    BubbleJigsaw* play = nullptr;
};

}  // namespace

TEST_F(OverlayTest, EntranceLayoutAndGiftBar) {
    LCBblTangram* lc = clear(0, 3, 0);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(audio().countEffect("level_complete.mp3"), 1);
    EXPECT_EQ(lc->popItButton->getPosition(), Vec2(768, 620));
    EXPECT_EQ(lc->popItButton->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(lc->resultPanel->getPosition(), Vec2(384, 900));
    EXPECT_EQ(lc->resultCard->getPosition(), Vec2(384, 900));
    EXPECT_EQ(lc->progressFrame->getPosition(), Vec2(334, 450));
    EXPECT_EQ(lc->nextButton->getPosition(), Vec2(384, 250));
    EXPECT_EQ(lc->shadeLight->getOpacity(), 100);
    // Levels count from 0 inside the game and from 1 on screen.
    EXPECT_EQ(lc->resultLevelLabel->getString(), "LEVEL 4");
    EXPECT_EQ(lc->keepPlayingLabel->getString(), "KEEP PLAYING!");
    // One clear of eight is 12.5 %. That value is exact in binary, and the formatting rounds an
    // exact half to the even neighbour, so the text says 12 and not 13.
    EXPECT_EQ(lc->percentLabel->getString(), "12 %") << "\"%.0f %%\" of 12.5";
    // Both counters are already saved when the overlay appears, before the bar has moved.
    EXPECT_EQ(store().getIntegerForKey("gBblTanPro"), 1);
    EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_0"), 4);
    EXPECT_FALSE(inputOn());
    stage->advance(0.5);
    EXPECT_FLOAT_EQ(lc->resultPanel->getScaleX(), 1.3f);
    EXPECT_FLOAT_EQ(lc->resultPanel->getScaleY(), 1.0f);
    stage->advance(0.5);
    // Filling the bar ends the opening, about one second in. Input comes back at that point, while
    // the next button is still at scale 0 and grows in afterwards.
    EXPECT_NEAR(lc->progressFill->getPercentage(), 12.5f, 0.01);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(lc->nextButton->getScale(), 0.0f);
    stage->advance(0.45);
    EXPECT_EQ(lc->nextButton->getScale(), 1.0f);
    EXPECT_EQ(lc->popItButton->getScale(), 1.0f);
}

TEST_F(OverlayTest, TheEighthClearOpensTheGiftInsteadOfTheNextButton) {
    LCBblTangram* lc = clear(0, 3, 7);
    EXPECT_EQ(store().getIntegerForKey("gBblTanPro"), 8);
    // The bar starts from the old value, 7 of 8, while the label already shows the new one.
    EXPECT_FLOAT_EQ(lc->progressFill->getPercentage(), 87.5f);
    EXPECT_EQ(lc->percentLabel->getString(), "100 %");
    stage->advance(1.15);
    // The gift opens between 1.15 and 1.3 s after the overlay appears. The two checks hold it to
    // that window.
    EXPECT_EQ(lc->giftPanel, nullptr);
    stage->advance(0.15);
    ASSERT_NE(lc->giftPanel, nullptr);
    // The next button stays hidden while the gift is open, so the player has to settle the gift
    // first.
    EXPECT_EQ(lc->nextButton->getScale(), 0.0f);
    EXPECT_EQ(lc->giftPanel->getPosition(), Vec2(384, 760));
    EXPECT_EQ(lc->doubleButton->getPosition(), Vec2(384, 360));
    EXPECT_EQ(lc->collectButton->getPosition(), Vec2(384, 170));
    EXPECT_EQ(lc->giftText->getString(), "GET 1 HINT");
    // The overlay ignores the back key until the gift is closed; the collect test sees it switched
    // on again.
    EXPECT_FALSE(lc->isKeypadEnabled());
    // The next clear starts the count again.
    stage->advance(10);
    store().setBoolForKey("FirstTimeRateUs", true);
    play = openReady(0, 4);
    solveAll(play);
    popAll(play);
    stage->advance(1.05);
    // After 8 the counter goes to 1 and not to 9: the full count is kept until the next clear
    // starts a new round.
    EXPECT_EQ(store().getIntegerForKey("gBblTanPro"), 1);
}

TEST_F(OverlayTest, CollectGrantsExactlyOneHint) {
    LCBblTangram* lc = clear(0, 3, 7);
    stage->advance(2.0);
    ASSERT_NE(lc->collectButton, nullptr);
    // Three quick taps on the two buttons. Only the first counts, so the store goes from 5 hints
    // to 6.
    tapItem(lc->collectButton);
    tapItem(lc->collectButton);
    tapItem(lc->doubleButton);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 6);
    EXPECT_EQ(lc->giftBox->getTextureFile(), "h_box_open.png");
    // The pop sound belongs to the gift's closing and falls between 1.85 and 1.95 s after the tap.
    // The panel is gone half a second later, and only then does the next button grow in.
    stage->advance(1.85);
    EXPECT_EQ(audio().countEffect("pop back.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(audio().countEffect("pop back.mp3"), 1);
    stage->advance(0.5);
    EXPECT_EQ(lc->giftPanel, nullptr);
    EXPECT_TRUE(lc->isKeypadEnabled());
    stage->advance(0.6);
    EXPECT_EQ(lc->nextButton->getScale(), 1.0f);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 6);
}

TEST_F(OverlayTest, DoubleButtonOutcomes) {
    struct Case {
        const char* name;
        bool ready;
        // 0 means that no answer is sent, as in the row where no video is ready.
        int outcome;  // 1 watched, 2 not completed
        int hints;
        const char* box;
        const char* text;
    } cases[] = {{"no video ready", false, 0, 6, "h_box_open.png", "GET 1 HINT"},
                 {"watched", true, 1, 7, "h_box_open.png", "GET 2 HINTS"},
                 {"not completed", true, 2, 6, "box_ani_6.png", "GET 1 HINT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store keeps its values from row to row, so each row starts again from 5 hints.
        store().setIntegerForKey("gBTHint", 5);
        if (c.ready) videoHost();
        LCBblTangram* lc = clear(0, 3, 7);
        Rewards_Ads_Valable = c.ready;
        stage->advance(2.0);
        tapItem(lc->doubleButton);
        // The button is dimmed at once, before its delay is over and even if no video is ready.
        EXPECT_EQ(lc->doubleButton->getOpacity(), LCBblTangram::VideoPending) << "pending from the press";
        // Goes past the button's 0.5 s delay, so the answers below arrive after the request.
        stage->advance(0.55);
        if (c.outcome == 1) TavloActivity::rewardAdShowDone();
        if (c.outcome == 2) TavloActivity::rewardAdShowFailed(2);
        stage->step(2);
        EXPECT_EQ(store().getIntegerForKey("gBTHint"), c.hints);
        EXPECT_EQ(lc->giftBox->getTextureFile(), c.box);
        EXPECT_EQ(lc->giftText->getString(), c.text);
        if (c.outcome == 1) {
            EXPECT_EQ(lc->giftHintIcon->getTextureFile(), "m_hint_+2_icon.png");
        }
        // The gift closes in this time and must not add a second grant as it does.
        stage->advance(3.0);
        EXPECT_EQ(lc->giftPanel, nullptr);
        EXPECT_EQ(store().getIntegerForKey("gBTHint"), c.hints);
        stage->advance(1.0);
    }
}

// The double button acts 0.5 s after its press; in that window the collect
// button must not grant a hint of its own.
TEST_F(OverlayTest, CollectDuringTheDoubleButtonsDelayGrantsNothing) {
    videoHost();
    LCBblTangram* lc = clear(0, 3, 7);
    stage->advance(2.0);
    tapItem(lc->doubleButton);
    // Well inside the 0.5 s delay, when no video has been requested yet.
    stage->advance(0.2);
    tapItem(lc->collectButton);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 5);
    // Brings the total to 0.6 s. The ignored collect tap must not have cancelled the request,
    // which is made exactly once and later pays 2 hints, 5 to 7.
    stage->advance(0.4);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    TavloActivity::rewardAdShowDone();
    stage->advance(3.0);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 7);
}

// A gift video that never answers does not hold the gift: collect gives the
// request up and takes its one hint; a late answer grants nothing more.
TEST_F(OverlayTest, CollectWhileTheGiftVideoIsPendingTakesOneHint) {
    videoHost();
    LCBblTangram* lc = clear(0, 3, 7);
    stage->advance(2.0);
    tapItem(lc->doubleButton);
    // Here the delay is over and the request is out, which is what separates this case from the
    // test before it.
    stage->advance(0.6);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    tapItem(lc->collectButton);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 6);
    // The late reward finds the gift already taken. The count stays at 6 instead of rising to 8.
    TavloActivity::rewardAdShowDone();
    stage->advance(3.0);
    EXPECT_EQ(lc->giftPanel, nullptr);
    EXPECT_EQ(store().getIntegerForKey("gBTHint"), 6);
}

TEST_F(OverlayTest, NextLevelLeadsOnThroughThePacks) {
    struct Case {
        int pack, level;
        int nextPack, nextLevel;
        bool packList;
    } cases[] = {{0, 3, 0, 4, false},
                 {2, 58, 2, 59, false},
                 {2, 59, 3, 0, false},
                 {5, 56, 5, 57, false},
                 {5, 57, 6, 0, true}};  // each pack's last level is played
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::format("pack %d level %d", c.pack, c.level));
        LCBblTangram* lc = clear(c.pack, c.level, 0);
        stage->advance(1.0);
        tapOn(lc->nextButton);
        stage->step();
        // One second in, the next button is still at scale 0, so the tap leads nowhere.
        EXPECT_EQ(fade(), nullptr) << "not in yet";
        stage->advance(0.5);
        // Clears earlier sounds so that the count below covers this one tap.
        audio().clear();
        tapOn(lc->nextButton);
        EXPECT_EQ(audio().countEffect("button_common.mp3"), 1);
        EXPECT_EQ(whichBblLevel, c.nextPack);
        EXPECT_EQ(whichSubLevel, c.nextLevel);
        ASSERT_NE(fade(), nullptr);
        EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
        if (c.packList) EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
        else EXPECT_NE(findLayer<BubbleJigsaw>(), play);
        // Lets the one-second fade finish before the next row builds its own scene.
        stage->advance(1.5);
    }
}

TEST_F(OverlayTest, PopItButtonOpensThePopItGame) {
    LCBblTangram* lc = clear(1, 2, 0);
    stage->advance(1.5);
    tapOn(lc->popItButton);
    // The opacity of 254 is the mark left by the press. whichLevel turns to 1 here, while the last
    // test of the file expects it to stay 2 when the button must not respond.
    EXPECT_EQ(lc->popItButton->getOpacity(), 254);
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(whichSubLevel, 0);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NE(findLayer<PAPopIt>(), nullptr);
}

TEST_F(OverlayTest, BackKeyLeadsHomeOnceTheOpeningIsOver) {
    LCBblTangram* lc = clear(1, 2, 0);
    // Pressed as soon as the overlay is up: the key is not active yet and nothing may happen.
    stage->pressBack();
    stage->step();
    EXPECT_EQ(fade(), nullptr);
    stage->advance(1.0);
    ASSERT_TRUE(lc->isKeypadEnabled());
    stage->pressBack();
    stage->step();
    ASSERT_NE(fade(), nullptr);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
}

TEST_F(OverlayTest, PackProgressCountsLevelsNotClears) {
    struct Case {
        // The stored value becomes the larger of the old one and level + 1. Replaying level 2 with
        // 9 stored leaves 9, clearing level 10 with 3 stored gives 11, and replaying the last
        // level, 40, stays at 41.
        int level, stored, want;
    } cases[] = {{0, 0, 1}, {4, 4, 5}, {2, 9, 9}, {40, 41, 41}, {10, 3, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::format("level %d stored %d", c.level, c.stored));
        clear(1, c.level, 0, c.stored);
        EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_1"), c.want);
        stage->advance(2.0);
    }
}

// --- Pack list ------------------------------------------------------------------------

class PackListTest : public TangramTest {
protected:
    // The scene needs one step before its layer can be looked up.
    LvlBblTangram* openList() {
        stage->runScene(LvlBblTangram::createScene());
        stage->step();
        return findLayer<LvlBblTangram>();
    }
    // Taps the picture of the pack, since the button node itself is fully transparent.
    void tapPack(LvlBblTangram* list, int p) { tapOn(list->packFaces[p]); }
};

TEST_F(PackListTest, FirstRunShowsEmptyCountsAndLocksPacksThreeToFive) {
    LvlBblTangram* list = openList();
    // Packs 4 and 5 show 51 and 58, one less than their entries in the level table, whose last
    // indices are 51 and 58.
    const char* counts[6] = {"0/41", "0/41", "0/60", "0/67", "0/51", "0/58"};
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(list->packCountLabels[p]->getString(), counts[p]);
        EXPECT_EQ(list->packCountLabels[p]->getPosition(), Vec2(577, 98));
        EXPECT_EQ(list->packFaces[p]->getTextureFile(),
                  p < 3 ? eng::format("mode_btn_%d.png", p + 1) : eng::format("mode_btn_%d_lock.png", p + 1));
        // The rows go down by 200 for each pack, from y 1110 for pack 0 to 110 for pack 5.
        EXPECT_EQ(list->packButtons[p]->getPosition(), Vec2(384, 1110.0f - 200.0f * p));
        EXPECT_EQ(list->packButtons[p]->getOpacity(), 0);
        // The tag carries the pack index.
        EXPECT_EQ(list->packButtons[p]->getTag(), p);
        EXPECT_TRUE(stage->hasLog(eng::format("isLvlOpen[%d]=0  crntLvl[%d]=0", p, p)));
    }
    EXPECT_EQ(list->headerTag->getPosition(), Vec2(384, 1120));
    EXPECT_EQ(list->backButton->getPosition(), Vec2(55, 1120));
    EXPECT_EQ(list->headerPanel->getPosition(), Vec2(384, 1145));
    EXPECT_FLOAT_EQ(list->getScaleY(), 0.76f);
    EXPECT_FLOAT_EQ(list->listBackground->getScaleY(), 1.02f);
}

TEST_F(PackListTest, TallPhoneLayout) {
    // The phone type has to be set before the list is built, because the layout is chosen then.
    resetGlobals(true);
    LvlBblTangram* list = openList();
    EXPECT_EQ(list->headerTag->getPosition(), Vec2(384, 1210));
    EXPECT_EQ(list->backButton->getPosition(), Vec2(70, 1210));
    EXPECT_EQ(list->packScroll->getContentSize(), eng::Size(768, 1220));
    EXPECT_EQ(list->packScroll->getPosition(), Vec2(384, 510));
    EXPECT_FLOAT_EQ(list->getScaleY(), 0.63f);
    EXPECT_FLOAT_EQ(list->listBackground->getScaleY(), 1.23f);
}

TEST_F(PackListTest, TheListScrollsFromBottomToTopWhileInputIsOff) {
    LvlBblTangram* list = openList();
    // 100 percent is the bottom of the list and 0 the top. The list passes all its packs once
    // before it can be used.
    EXPECT_FLOAT_EQ(list->packScroll->getScrolledPercentVertical(), 100.0f);
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(inputOn());
    // The scroll takes about a second; 1.05 s is just past its end. Other tests wait the same time
    // before they tap.
    stage->advance(1.05);
    EXPECT_FLOAT_EQ(list->packScroll->getScrolledPercentVertical(), 0.0f);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(list->packScroll->isTouchEnabled());
    EXPECT_TRUE(list->isKeypadEnabled());
}

TEST_F(PackListTest, UnlockPassOpensPacksOnTheCountOfThePackBefore) {
    // Packs 2 and 3 are complete, 60 of 60 and 67 of 67, which opens packs 3 and 4. Pack 4 lacks
    // one level, 50 of 51, so pack 5 stays locked.
    store().setIntegerForKey("gCrntBblTan_2", 60);
    store().setIntegerForKey("gCrntBblTan_3", 67);
    store().setIntegerForKey("gCrntBblTan_4", 50);
    LvlBblTangram* list = openList();
    // The unlock flags were never set by the test; opening the list worked them out from the
    // counts and saved them.
    EXPECT_TRUE(store().getBoolForKey("gIsBblTan_3"));
    EXPECT_TRUE(store().getBoolForKey("gIsBblTan_4"));
    EXPECT_FALSE(store().getBoolForKey("gIsBblTan_5"));
    EXPECT_EQ(list->packFaces[3]->getTextureFile(), "mode_btn_4.png");
    EXPECT_EQ(list->packFaces[5]->getTextureFile(), "mode_btn_6_lock.png");
    EXPECT_EQ(list->packCountLabels[2]->getString(), "60/60");
    // A done pack starts again at its first level; its count stays.
    stage->advance(1.05);
    tapPack(list, 2);
    EXPECT_EQ(whichBblLevel, 2);
    // The count of 60 would be an index past the last level, 59, so a finished pack goes back to
    // 0.
    EXPECT_EQ(whichSubLevel, 0);
    EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_2"), 60);
}

TEST_F(PackListTest, AnOpenPackStartsAtItsNextLevel) {
    store().setIntegerForKey("gCrntBblTan_2", 7);
    LvlBblTangram* list = openList();
    stage->advance(1.05);
    tapPack(list, 2);
    stage->step();
    EXPECT_EQ(list->packFaces[2]->getOpacity(), LvlBblTangram::FacePressed);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(whichBblLevel, 2);
    // The count of cleared levels is also the index of the next one: seven cleared, levels 0 to 6,
    // lead to level 7.
    EXPECT_EQ(whichSubLevel, 7);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
    EXPECT_NE(findLayer<BubbleJigsaw>(), nullptr);
}

TEST_F(PackListTest, APackOneLevelShortOfDoneStartsItsLastLevel) {
    for (int pack : {0, 2}) {
        SCOPED_TRACE(pack);
        // The highest count that is not yet complete. In pack 0 that is 40, which must start level
        // 40 and not wrap to 0 as a full count of 41 does.
        store().setIntegerForKey(eng::format("gCrntBblTan_%d", pack), maxLvl[pack] - 1);
        store().setBoolForKey(eng::format("gIsBblTan_%d", pack), true);
        LvlBblTangram* list = openList();
        stage->advance(1.05);
        tapPack(list, pack);
        EXPECT_EQ(whichBblLevel, pack);
        EXPECT_EQ(whichSubLevel, maxLvl[pack] - 1);
        stage->advance(1.5);
    }
}

TEST_F(PackListTest, BeforeTheTutorialEveryPackStartsTheFirstLevel) {
    // With the tutorial not done, the tapped pack and its stored 5 are both passed over in favour
    // of pack 0, level 0.
    store().setBoolForKey("isBblTanDemo", false);
    store().setIntegerForKey("gCrntBblTan_1", 5);
    LvlBblTangram* list = openList();
    stage->advance(1.05);
    tapPack(list, 1);
    EXPECT_EQ(whichBblLevel, 0);
    EXPECT_EQ(whichSubLevel, 0);
}

TEST_F(PackListTest, ALockedPackOnlyPulses) {
    LvlBblTangram* list = openList();
    stage->advance(1.05);
    tapPack(list, 4);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    // A second tap during the pulse is ignored, so the sound count does not move. After 1.5 s the
    // pulse is over and a tap counts again.
    tapPack(list, 4);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1) << "still pulsing";
    EXPECT_EQ(fade(), nullptr);
    EXPECT_TRUE(inputOn());
    stage->advance(1.5);
    tapPack(list, 4);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 2);
}

TEST_F(PackListTest, TapsAndTheBackKeyInTheFirstSecondAreIgnored) {
    LvlBblTangram* list = openList();
    // The opening scroll is only half done, so neither the tap nor the back key may change the
    // scene.
    stage->advance(0.5);
    tapPack(list, 0);
    stage->pressBack();
    stage->step();
    EXPECT_EQ(findLayer<BubbleJigsaw>(), nullptr);
    EXPECT_EQ(findLayer<MainScreen>(), nullptr);
}

TEST_F(PackListTest, BackKeyLeavesAtOnceTheBackButtonThroughAFade) {
    LvlBblTangram* list = openList();
    stage->advance(1.05);
    stage->pressBack();
    stage->step();
    // The back key replaces the scene directly; the main screen is there after one step with no
    // fade around it.
    EXPECT_EQ(fade(), nullptr);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);

    // The first list went away with its scene, so a new one is needed for the button.
    list = openList();
    stage->advance(1.05);
    tapOn(list->backButton);
    // The button first plays its press: the fade begins between 0.35 and 0.45 s after the tap.
    stage->advance(0.35);
    EXPECT_EQ(fade(), nullptr);
    stage->advance(0.1);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
}

TEST_F(OverlayTest, ASecondFingerUnderTheGiftPopupLeavesForNothing) {
    LCBblTangram* lc = clear(0, 3, 7);
    stage->advance(2.0);
    ASSERT_NE(lc->giftPanel, nullptr);
    ASSERT_EQ(lc->popItButton->getScale(), 1.0f);
    // A spot on the popup, 150 above its position, where the first finger can rest.
    const Vec2 rest = world(lc->giftPanel, lc->giftPanel->getPosition()) + Vec2(0, 150);
    const eng::Rect box = lc->popItButton->getBoundingBox();
    // The button's anchor is the middle of its right edge, so its position lies on the border. The
    // centre of its box is a point that surely hits it.
    const Vec2 popIt = world(lc->popItButton, Vec2(box.getMidX(), box.getMidY()));
    // Finger 0 stays down while finger 1 presses and releases over the pop-it button. The button
    // is at full size under the popup, so only the popup can keep that touch from reaching it.
    stage->touchDown(rest, 0);
    stage->step();
    stage->touchDown(popIt, 1);
    stage->step();
    stage->touchUp(popIt, 1);
    stage->touchUp(rest, 0);
    stage->advance(0.5);
    EXPECT_EQ(fade(), nullptr) << "left from under the gift";
    EXPECT_EQ(whichLevel, 2);
}
