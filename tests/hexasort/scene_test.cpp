// The scene as it is built: first-run values, the top bar and tool row, the
// popups hidden, the device fitting, and the in-game settings popup.

#include "HexaFixture.h"
#include "engine/platform/Audio.h"
#include "shell/MainScreen.h"

using namespace hexa_test;

namespace {

// Opens the play scene at a stored level and checks the nodes it builds, then drives the settings
// popup by touch. A test puts its values in the settings store or the globals first, opens the
// scene, and moves the stage's clock on before it looks at anything animated. The store, the sound
// flags and the recorded effects and host calls live outside the scene, so cases that loop set or
// clear what they count on each pass.
class SceneTest : public HexaTest {
protected:
    // Needs a scene that already takes touches. The fatal check leaves only this helper, so a test
    // that calls it carries on after a failure here.
    void openSettings(HexaSort_PlayArea* a) {
        tapOn(a->settingsButton);
        stage->advance(0.4);
        ASSERT_TRUE(a->settingsPopup->isVisible());
    }
};

}  // namespace

TEST_F(SceneTest, AFirstStartOrABadStoredLevelStartsLevelOneWithOneOfEachTool) {
    for (int stored : {0, -3}) {
        SCOPED_TRACE(stored);
        store().setIntegerForKey("HexaSort_Level_No", stored);
        // Cleared on each pass, since the pass before left every count at 1 and would hide a start
        // that sets nothing.
        for (int i = 0; i < 3; ++i) store().setIntegerForKey(eng::format("total_hint%i", i), 0);
        store().flush();
        // The level is read from the store, so the bad value must be in place before the scene is
        // created.
        stage->runScene(HexaSort_PlayArea::createScene(), eng::Size(1080, 1920));
        stage->step(1);
        HexaSort_PlayArea* a = current();
        EXPECT_EQ(a->levelNo, 1);
        EXPECT_EQ(store().getIntegerForKey("HexaSort_Level_No"), 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(store().getIntegerForKey(eng::format("total_hint%i", i)), 1);
    }
}

TEST_F(SceneTest, LevelOneHasItsTutorialAndNoTools) {
    HexaSort_PlayArea* a = open(1);
    EXPECT_EQ(a->targetCount, 55);
    EXPECT_EQ(a->progressLabel->getString(), "0/55");
    EXPECT_EQ(a->levelLabel->getString(), "Level : 1");
    // On level 1 the tools are parked far to the right, at x 9000 or more. The tutorial hand is
    // checked against the same limit below to show that it has come into view.
    for (int i = 0; i < 3; ++i) EXPECT_GE(a->toolButtons[i]->getPositionX(), 9000);
    EXPECT_GE(a->toolPanel->getPositionX(), 9000);
    ASSERT_NE(a->tutorialLabel, nullptr);
    EXPECT_EQ(a->tutorialLabel->getScale(), 0.0f);
    stage->advance(1.3);
    EXPECT_EQ(a->tutorialLabel->getScale(), 1.0f);
    // The hand's opacity doubles as its state, so it is compared with a named value.
    EXPECT_EQ(a->tutorialHand->getOpacity(), HexaSort_PlayArea::HandLooping) << "the first deal started the hand";
    EXPECT_LT(a->tutorialHand->getPositionX(), 9000);
    // Four pre-placed stacks of eight tiles; the top tile 49 above the cell.
    EXPECT_EQ(a->boardTiles.size(), 32u);
    // A cell's tag is the height of its stack, so tag and tiles must agree: 4 cells of 8 give the
    // 32 board tiles.
    for (int cell : {7, 11, 17, 18}) {
        EXPECT_EQ(a->cells[cell]->getTag(), 8);
        EXPECT_EQ(stackOn(a, cell).size(), 8u);
    }
    // Sorted, the list must read 0 to 10, which proves that each index occurs exactly once.
    EXPECT_EQ(a->colourPermutation.size(), 11u);
    std::vector<int> sorted = a->colourPermutation;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(sorted[i], i);
}

TEST_F(SceneTest, EveryPopupStartsHidden) {
    HexaSort_PlayArea* a = open(5);
    // The casts give the list a single element type, as a braced range needs one.
    for (eng::Node* p : {(eng::Node*)a->unlockPopup, (eng::Node*)a->settingsPopup, (eng::Node*)a->failedPopup,
                         (eng::Node*)a->boostPopup, (eng::Node*)a->noNetworkPopup}) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->getScale(), 0.0f);
    }
    // Unlike the popups above, these rest at scale 2, so only their visibility keeps them off the
    // screen.
    for (eng::Node* p : {(eng::Node*)a->winBanner, (eng::Node*)a->winLevelHolder, (eng::Node*)a->winTitleLabel,
                         (eng::Node*)a->winCoin, (eng::Node*)a->winGetCoin, (eng::Node*)a->winContinue}) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->getScale(), 2.0f);
    }
    EXPECT_FALSE(a->winBack->isVisible());
    EXPECT_EQ(a->winBack->getOpacity(), 0);
    EXPECT_EQ(a->toolInfoPopup->getScale(), 0.0f);
    EXPECT_EQ(a->popupBackdrop->getOpacity(), 0);
    EXPECT_EQ(a->boardBackdrop->getOpacity(), HexaSort_PlayArea::BackdropClear);
    EXPECT_FALSE(a->popupCoinPanel->isVisible());
    EXPECT_FALSE(a->failedReasonLabel->isVisible());
}

TEST_F(SceneTest, TheLayerIsFittedToTheDeviceClass) {
    // One device and the fit it must give: ky is the vertical scale, while the horizontal one is
    // 1.17 in all three rows. The two tall rows differ only in targetAbove, which moves the scale
    // from 0.7 to 0.72 and the bar from 1175 to 1185.
    struct Case {
        eng::Size frame;
        bool targetAbove;
        float ky, barY, toolY, offsetY;
    } cases[] = {
        {{1080, 1920}, true, 0.87f, 1075, 185, -45},
        {{1125, 2436}, true, 0.7f, 1175, 145, -60},
        {{1125, 2436}, false, 0.72f, 1185, 145, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.height);
        // Set before the scene opens, because the fitting depends on it.
        Is_Target_Above = c.targetAbove;
        HexaSort_PlayArea* a = open(6, c.frame);
        EXPECT_FLOAT_EQ(a->getScaleX(), 1.17f);
        EXPECT_FLOAT_EQ(a->getScaleY(), c.ky);
        EXPECT_EQ(a->getPosition(), eng::Vec2(75, c.offsetY));
        EXPECT_EQ(a->topBar->getPositionY(), c.barY);
        EXPECT_EQ(a->toolButtons[0]->getPositionY(), c.toolY);
        EXPECT_EQ(a->layerOffsetY, static_cast<int>(c.offsetY));
        // The tray follows the frame height: 2436 gives 305, 1920 gives 290.
        EXPECT_EQ(a->traySlotPositions[0].y, c.frame.height >= 2000 ? 305 : 290);
    }
}

TEST_F(SceneTest, TheSettingsTogglesSwitchAndStoreAtOnce) {
    HexaSort_PlayArea* a = openReady(3);
    openSettings(a);
    EXPECT_EQ(effectCount("Popup_Open.mp3"), 1);
    EXPECT_EQ(a->soundToggle->getTextureFile(), "HexaSort_SetSndOn.png");

    // Sound off: no tap sound; on: the tap sound first, then full volume.
    audio().clear();
    tapOn(a->soundToggle);
    EXPECT_FALSE(SFX);
    EXPECT_EQ(a->soundToggle->getTextureFile(), "HexaSort_SetSndOff.png");
    // Off is stored as a volume of 0.0001, not as 0.
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 0.0001f);
    EXPECT_EQ(effectCount("button_common.mp3"), 0);
    stage->advance(0.3);
    tapOn(a->soundToggle);
    EXPECT_TRUE(SFX);
    // Exactly one since the clear: the tap that switched sound off made none, the one that
    // switched it on did.
    ASSERT_EQ(effectCount("button_common.mp3"), 1);
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 1.0f);

    tapOn(a->musicToggle);
    EXPECT_FALSE(MUSIC);
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.0001f);
    stage->advance(0.3);
    tapOn(a->musicToggle);
    // Music that is on plays at 0.15, not at full volume like the effects.
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.15f);
    stage->advance(0.3);

    tapOn(a->vibrateToggle);
    EXPECT_FALSE(VIBRATE);
    EXPECT_EQ(a->vibrateToggle->getTextureFile(), "HexaSort_SetHepOff.png");
    stage->advance(0.3);
    // The third tap on music: off, on, off. Sound had two taps and ends on, so the stored flags
    // differ from each other.
    tapOn(a->musicToggle);
    // What a new process reads back from the store file.
    eng::PlatformRecorders::restartSettings();
    // Nothing in this test calls flush, so these values reach the file only if the toggles write
    // it themselves.
    EXPECT_TRUE(store().getBoolForKey("isSFX"));
    EXPECT_FALSE(store().getBoolForKey("isMUSIC"));
    EXPECT_FALSE(store().getBoolForKey("isVIBRATE"));

    // A touch behind the popup does nothing; the close button closes it.
    stage->tap(worldOfBoard(a, a->traySlotPositions[0]));
    // -1 means that no tray slot is held.
    EXPECT_EQ(a->heldTraySlot, -1);
    stage->advance(0.3);
    tapOn(a->settingsClose);
    stage->advance(0.6);
    EXPECT_FALSE(a->settingsPopup->isVisible());
    EXPECT_EQ(effectCount("Popup_Close.mp3"), 1);
}

TEST_F(SceneTest, TheRateButtonOpensTheStoreOrTheReview) {
    for (bool reviewed : {true, false}) {
        SCOPED_TRACE(reviewed);
        store().setBoolForKey("Is_Review_Done", reviewed);
        // Reset on each pass together with the recorders, so the checks below see only this pass's
        // tap.
        isAppOpenAdsTrue = false;
        device().clear();
        eng::PlatformRecorders::clearHostCalls();
        HexaSort_PlayArea* a = openReady(3);
        // "()V" is the JNI signature of a method without arguments or result.
        hostMethod("startReviewFlow", "()V");
        openSettings(a);
        tapOn(a->settingsRate);
        EXPECT_TRUE(isAppOpenAdsTrue);
        // The two outcomes exclude each other: a finished review opens one page and starts no
        // flow, an unfinished one the reverse.
        EXPECT_EQ(device().urlsOpened(),
                  reviewed ? std::vector<std::string>{AppStorePageURL} : std::vector<std::string>{});
        EXPECT_EQ(hostCalls("startReviewFlow"), reviewed ? 0 : 1);
        EXPECT_TRUE(a->settingsPopup->isVisible());
    }
}

TEST_F(SceneTest, TheHomeButtonFadesToTheHub) {
    HexaSort_PlayArea* a = openReady(3);
    openSettings(a);
    tapOn(a->settingsHome);
    stage->step(1);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 0.5, 1e-6);
    // Runs past the 0.5 s fade, so the hub is the scene that is searched.
    stage->advance(0.6);
    EXPECT_NE(stage->find([](eng::Node* n) { return dynamic_cast<MainScreen*>(n) != nullptr; }), nullptr);
}
