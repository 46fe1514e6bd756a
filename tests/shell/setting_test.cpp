// The settings overlay: opening, toggles, rate, home, shortcuts, back key and
// closing, over a screen of the trading kind.
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "shell/MainScreen.h"
#include "shell/Setting.h"
#include "shell/ShellFixture.h"
#include "tangram/LvlBblTangram.h"
#include "woodblock/QEV_Play_Area_New.h"

using eng::Vec2;

// Drives the settings overlay through taps, back key presses and steps of the clock, and checks
// the flags, sounds, images and scenes that follow. openSetting() puts a new overlay on a bare
// layer and returns while it is still opening; idleSetting() waits until it takes presses and
// empties the audio log. The choices under test live in globals such as SFX, MUSIC, VIBRATE and
// isPushScene, so a test sets the ones it depends on before the overlay is created. Tests that
// open an overlay per case call newStage() before they set anything. Timed checks come in pairs,
// one just before and one just after the moment.
class SettingTest : public ShellFixture {
protected:
    /// A screen that adds the overlay as its creators do.
    Setting* openSetting() {
        eng::Scene* scene = eng::Scene::create();
        screen = eng::Layer::create();
        scene->addChild(screen);
        stage->runScene(scene);
        stage->step();
        // The opener raises this flag and closing the overlay clears it. It has to be up here
        // because the overlay ignores the back key while it is clear.
        isPushScene = true;
        Setting* s = Setting::create();
        screen->addChild(s, 100);
        return s;
    }
    // One second is longer than the 0.85 s after which LayoutAndOpening finds the buttons at full
    // size. Clearing the log drops the opening sound, so later effect counts begin at zero.
    Setting* idleSetting() {
        Setting* s = openSetting();
        stage->advance(1.0);
        audio().clear();
        return s;
    }
    // Set by openSetting() and null before it. CloseButton reads it to see that the layer has lost
    // its child.
    eng::Layer* screen = nullptr;
};

// Checks the overlay at creation, then at 0.45 s, 0.55 s and 0.85 s, which brackets the half
// second at which input and the back key come on.
TEST_F(SettingTest, LayoutAndOpening) {
    // Sound and music get opposite values, so the expected images differ (on for sound, off for
    // music) and a button that read the other's flag would fail.
    SFX = true;
    MUSIC = false;
    VIBRATE = true;
    Setting* s = openSetting();
    EXPECT_TRUE(isPushScene);
    EXPECT_EQ(effectCount("pop open 2.mp3"), 1);
    EXPECT_EQ(s->getLocalZOrder(), 100);
    // The rows stand in child order, since the loop below compares entry i with child i; a sprite
    // added in another order fails even if it looks right.
    struct Row {
        eng::Sprite* sprite;
        const char* image;
        Vec2 position;
    } rows[] = {
        {s->backdrop, "bg_blank.png", {384, 512}},
        {s->panel, "s_setting_pop.png", {384, 650}},
        {s->closeBtn, "s_close_btn.png", {680, 1020}},
        {s->soundBtn, "s_on_btn.png", {259, 810}},
        {s->musicBtn, "s_off_btn.png", {509, 810}},
        {s->vibrateBtn, "s_vibrate_on_btn.png", {384, 645}},
        {s->rateBtn, "s_rateus_btn.png", {384, 500}},
        {s->homeBtn, "s_home_btn.png", {384, 355}},
        {s->miniGamePanel, "PA_Setting_MiniGame.png", {384, 245}},
    };
    // An assertion that stops the test, because the loop indexes nine children without a further
    // check.
    ASSERT_EQ(s->getChildrenCount(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(rows[i].image);
        EXPECT_EQ(s->getChildren()[i], rows[i].sprite);
        EXPECT_EQ(rows[i].sprite->getTextureFile(), rows[i].image);
        EXPECT_EQ(rows[i].sprite->getPosition(), rows[i].position);
    }
    EXPECT_FLOAT_EQ(s->backdrop->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(s->panel->getScaleX(), 0.0f);
    // With the anchor at 95% of its height the panel hangs below y 245 and grows downwards from
    // near its top edge.
    EXPECT_EQ(s->miniGamePanel->getAnchorPoint(), Vec2(0.5f, 0.95f));
    ASSERT_EQ(s->miniGamePanel->getChildrenCount(), 3u);
    const eng::Size ps = s->miniGamePanel->getContentSize();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->miniGamePanel->getChildren()[i], s->miniGameIcons[i]);
        EXPECT_EQ(s->miniGameIcons[i]->getTextureFile(), eng::format("PA_Setting_MiniGame%d.png", i + 1));
        // Fractions of the panel's content size, so the icons follow the image: a panel 600 wide
        // would have them at x 108, 300 and 492.
        const float xs[3] = {0.18f, 0.5f, 0.82f};
        EXPECT_EQ(s->miniGameIcons[i]->getPosition(), Vec2(xs[i] * ps.width, 0.41f * ps.height));
    }
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(s->isKeypadEnabled());

    stage->advance(0.45);
    EXPECT_FALSE(inputOn());
    EXPECT_NEAR(s->panel->getScaleX(), 1.0f, 1e-4);
    stage->advance(0.1);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(s->isKeypadEnabled());
    stage->advance(0.3);
    for (eng::Sprite* b : {s->closeBtn, s->soundBtn, s->musicBtn, s->vibrateBtn, s->rateBtn, s->homeBtn})
        EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(s->miniGamePanel->getScaleX(), 1.0f, 1e-4);
}

// With whichLevel at 2 the rate button has another image and leads to the pack list through a one
// second fade. The 0.45 s wait covers the 0.4 s pulse that comes before it.
TEST_F(SettingTest, PackListButtonInTheBubbleTangramGame) {
    whichLevel = 2;
    Setting* s = idleSetting();
    EXPECT_EQ(s->rateBtn->getTextureFile(), "levels_btn.png");
    tapOn(s->rateBtn);
    stage->advance(0.45);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
    EXPECT_EQ(fade()->getFadeColor(), eng::Color3B::black());
    EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
}

TEST_F(SettingTest, TapsInTheFirstHalfSecondDoNothing) {
    SFX = true;
    Setting* s = openSetting();
    stage->advance(0.45);
    tapOn(s->soundBtn);
    stage->pressBack();
    EXPECT_TRUE(SFX);
    // The backdrop's opacity doubles as the overlay's state, so this reads that the back key has
    // not started the closing.
    EXPECT_EQ(s->backdrop->getOpacity(), Setting::Open);
}

TEST_F(SettingTest, Toggles) {
    struct Case {
        const char* label;
        // The flag's value before the tap; the tap is expected to invert it.
        bool on;
        int which;  // 0 vibration, 1 sound, 2 music
        const char* imageAfter;
        // Tap sounds expected. Switching sound or music off is silent, while switching either on,
        // or changing vibration in either direction, plays one.
        int taps;
        int vibrations;
        // A value of -1 fills the vibration rows, where no volume is compared.
        float volumeAfter;
    } cases[] = {
        {"vibration on", false, 0, "s_vibrate_on_btn.png", 1, 1, -1},
        {"vibration off", true, 0, "s_vibrate_off_btn.png", 1, 0, -1},
        {"sound on", false, 1, "s_on_btn.png", 1, 0, 1.0f},
        {"sound off", true, 1, "s_off_btn.png", 0, 0, 0.0001f},
        {"music on", false, 2, "s_on_btn.png", 1, 0, 0.2f},
        {"music off", true, 2, "s_off_btn.png", 0, 0, 0.0f},
    };
    const char* keys[3] = {"isVIBRATE", "isSFX", "isMUSIC"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        // Everything starts on and then just the flag under test takes its case value, so the
        // vibration and music rows run with sound on.
        VIBRATE = SFX = MUSIC = true;
        bool* flag = c.which == 0 ? &VIBRATE : c.which == 1 ? &SFX : &MUSIC;
        *flag = c.on;
        Setting* s = idleSetting();
        eng::Sprite* button = c.which == 0 ? s->vibrateBtn : c.which == 1 ? s->soundBtn : s->musicBtn;
        tapOn(button);
        // Toggles act at once, the pulse follows.
        EXPECT_EQ(*flag, !c.on);
        EXPECT_EQ(button->getTextureFile(), c.imageAfter);
        EXPECT_EQ(effectCount("tap wood level.mp3"), c.taps);
        EXPECT_EQ(device().vibrations().size(), size_t(c.vibrations));
        if (c.vibrations) {
            EXPECT_FLOAT_EQ(device().vibrations()[0], 0.1f);
        }
        if (c.which == 1) {
            EXPECT_FLOAT_EQ(effectsVolume(), c.volumeAfter);
        }
        if (c.which == 2) {
            EXPECT_FLOAT_EQ(musicVolume(), c.volumeAfter);
        }
        // The old value is passed as the default, so a key that was not written fails: for "sound
        // off" a missing isSFX would read true where false is expected.
        EXPECT_EQ(storeOnDisk().getBoolForKey(keys[c.which], c.on), !c.on);
        EXPECT_EQ(button->getOpacity(), Setting::Pressed);
        // A second toggle here would bring the flag back to its first value, which the next check
        // would catch.
        tapOn(button);  // ignored during the 0.4 s pulse
        EXPECT_EQ(*flag, !c.on);
        stage->advance(0.45);
        EXPECT_EQ(button->getOpacity(), Setting::Ready);
    }
}

TEST_F(SettingTest, SoundOnPlaysTheTapBeforeTheVolumeRises) {
    SFX = false;
    Setting* s = idleSetting();
    // The same volume that switching sound off leaves behind, so the overlay starts as a muted
    // player would have it.
    eng::Audio::getInstance().setEffectsVolume(0.0001f);
    audio().clear();
    tapOn(s->soundBtn);
    ASSERT_EQ(effectCount("tap wood level.mp3"), 1);
    // The log keeps the volume at which an effect was played. It reads 0.0001 here while the
    // volume afterwards is 1.0, which fixes the order: tap first, then the rise.
    EXPECT_FLOAT_EQ(audio().events().front().effectsVolume, 0.0001f);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);
}

TEST_F(SettingTest, RateStartsTheReviewOrOpensTheStorePage) {
    for (bool reviewed : {false, true}) {
        SCOPED_TRACE(reviewed);
        newStage();
        hostMethod("startReviewFlow", "()V");
        // Starts clear so that a change shows: the review path raises it, the store page path
        // leaves it alone.
        isAppOpenAdsTrue = false;
        store().setBoolForKey("Is_Review_Done", reviewed);
        Setting* s = idleSetting();
        tapOn(s->rateBtn);
        EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
        stage->advance(0.45);
        EXPECT_EQ(hostCalls("startReviewFlow"), reviewed ? 0 : 1);
        EXPECT_EQ(isAppOpenAdsTrue, !reviewed);
        if (reviewed) {
            EXPECT_EQ(device().urlsOpened(), std::vector<std::string>{AppStorePageURL});
        }
        EXPECT_NE(findLayer<Setting>(), nullptr) << "the overlay stays open";
        EXPECT_TRUE(isPushScene);
    }
}

TEST_F(SettingTest, HomeFadesToANewHubOnePointFourSecondsAfterThePress) {
    Setting* s = idleSetting();
    tapOn(s->homeBtn);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(s->isKeypadEnabled());
    // 1.35 s and then 0.1 s more put the two checks on either side of 1.4 s.
    stage->advance(1.35);
    EXPECT_EQ(fade(), nullptr);
    stage->advance(0.1);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
    EXPECT_EQ(fade()->getFadeColor(), eng::Color3B::black());
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
    stage->advance(2.0);
    EXPECT_TRUE(inputOn()) << "the hub switches input on as it starts";
    EXPECT_FALSE(isPushScene);
}

TEST_F(SettingTest, ShortcutsOpenTheMiniGamesThroughBlack) {
    for (int icon = 0; icon < 3; ++icon) {
        SCOPED_TRACE(icon);
        newStage();
        // Called in the tests that reach QEV_Play_Area_New; those that go no further than
        // HexaSort_PlayArea do without it.
        seedWoodBlockStart();
        Setting* s = idleSetting();
        tapOn(s->miniGameIcons[icon]);
        EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
        EXPECT_EQ(s->miniGameIcons[icon]->getOpacity(), Setting::Pressed);
        stage->advance(0.35);
        EXPECT_EQ(fade(), nullptr);
        stage->advance(0.1);
        ASSERT_NE(fade(), nullptr);
        // A quarter of a second, against the full second of the fades to the hub and from the pack
        // list button.
        EXPECT_NEAR(fade()->getDuration(), 0.25, 1e-6);
        EXPECT_EQ(fade()->getFadeColor(), eng::Color3B::black());
        if (icon == 0) {
            EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
        }
        if (icon == 1) {
            EXPECT_NE(findLayer<HexaSort_PlayArea>(), nullptr);
        }
        if (icon == 2) {
            EXPECT_NE(findLayer<QEV_Play_Area_New>(), nullptr);
        }
        // The pack list keeps input off for its opening second.
        EXPECT_EQ(inputOn(), icon != 0);
    }
}

TEST_F(SettingTest, TwoShortcutsWithinTheWaitOpenOnlyTheSecond) {
    seedWoodBlockStart();
    Setting* s = idleSetting();
    tapOn(s->miniGameIcons[1]);
    stage->advance(0.2);
    tapOn(s->miniGameIcons[2]);
    // Now 0.55 s after the first press and 0.35 s after the second. Had the first press kept its
    // own 0.4 s wait, a fade would already be running.
    stage->advance(0.35);
    EXPECT_EQ(fade(), nullptr) << "0.4 s from the second press";
    stage->advance(0.1);
    EXPECT_NE(findLayer<QEV_Play_Area_New>(), nullptr);
    EXPECT_EQ(findLayer<HexaSort_PlayArea>(), nullptr);
}

TEST_F(SettingTest, HomeAfterAShortcutIsRefusedSoTheGameGetsInputOn) {
    Setting* s = idleSetting();
    tapOn(s->miniGameIcons[1]);
    stage->advance(0.1);
    tapOn(s->homeBtn);
    // An accepted home press switches input off at once, so input still being on shows the
    // refusal.
    EXPECT_TRUE(inputOn());
    stage->advance(0.4);
    EXPECT_NE(findLayer<HexaSort_PlayArea>(), nullptr);
    // Reaches 2.5 s after the shortcut. An accepted home press would have started its fade at 0.1
    // + 1.4 = 1.5 s.
    stage->advance(2.0);
    EXPECT_NE(findLayer<HexaSort_PlayArea>(), nullptr) << "no hub afterwards";
    EXPECT_TRUE(inputOn());
}

TEST_F(SettingTest, CloseButton) {
    Setting* s = idleSetting();
    tapOn(s->closeBtn);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
    EXPECT_FALSE(inputOn());
    // The press pulse runs for 0.4 s before the closing starts: no sound at 0.35 s, the sound at
    // 0.45 s with the flag still up, and flag and input restored by 0.55 s.
    stage->advance(0.35);
    EXPECT_EQ(effectCount("pop back.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(effectCount("pop back.mp3"), 1);
    EXPECT_TRUE(isPushScene);
    stage->advance(0.1);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(inputOn());
    stage->advance(0.3);
    EXPECT_EQ(findLayer<Setting>(), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(SettingTest, BackKeyClosesOnceAndThenReachesTheScreenBelow) {
    Setting* s = idleSetting();
    // Unlike the close button, the back key has no pulse to wait for, so state, sound and input
    // change within the press itself.
    stage->pressBack();
    EXPECT_EQ(s->backdrop->getOpacity(), Setting::Closing);
    EXPECT_EQ(effectCount("pop back.mp3"), 1);
    EXPECT_FALSE(inputOn());
    stage->pressBack();  // input is off
    EXPECT_EQ(effectCount("pop back.mp3"), 1);
    stage->advance(0.12);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(inputOn());
    stage->pressBack();  // the flag is clear: the overlay ignores it
    EXPECT_EQ(effectCount("pop back.mp3"), 1);
    stage->advance(0.25);
    EXPECT_EQ(findLayer<Setting>(), nullptr);
}

TEST_F(SettingTest, RateUsPopupAboveBlocksTheOverlay) {
    SFX = true;
    Setting* s = idleSetting();
    isRateUsPopup = true;
    tapOn(s->soundBtn);
    stage->pressBack();
    EXPECT_TRUE(SFX);
    EXPECT_EQ(s->backdrop->getOpacity(), Setting::Open);
    isRateUsPopup = false;
    // The same tap works once the popup's flag is clear, which proves that the earlier one was
    // aimed at the button and was blocked.
    tapOn(s->soundBtn);
    EXPECT_FALSE(SFX);
}

TEST_F(SettingTest, NoPressReachesAClosingOverlay) {
    Setting* s = idleSetting();
    stage->pressBack();
    stage->advance(0.12);  // input back on, overlay still scaling out
    tapOn(s->homeBtn);
    // Longer than the 1.4 s home wait, so a press that had slipped through would show as a fade, a
    // hub or input switched off.
    stage->advance(2.0);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(findLayer<MainScreen>(), nullptr);
}

TEST_F(SettingTest, IconsTakeNoPressBeforeTheirPanelHasGrown) {
    // From 0.5 s input is on, but the mini-game panel grows only from 0.7 s:
    // its icons are not on screen yet, wherever the tap lands.
    Setting* s = openSetting();
    stage->advance(0.55);
    ASSERT_TRUE(inputOn());
    ASSERT_FLOAT_EQ(s->miniGamePanel->getScaleX(), 0.0f);
    for (int i = 0; i < 3; ++i) {
        // Where each icon would stand if its panel's space were the window's.
        stage->tap(s->miniGameIcons[i]->getPosition());
        stage->tap(centre(s->miniGameIcons[i]));
    }
    // More than the 0.4 s a shortcut waits, so a press taken by mistake would have produced its
    // fade by now.
    stage->advance(1.0);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_NE(findLayer<Setting>(), nullptr);
    for (eng::Sprite* icon : s->miniGameIcons) EXPECT_EQ(icon->getOpacity(), Setting::Ready);
    // Grown, the icons take presses as usual.
    tapOn(s->miniGameIcons[1]);
    stage->advance(0.45);
    EXPECT_NE(findLayer<HexaSort_PlayArea>(), nullptr);
}

TEST_F(SettingTest, TwoFingersInOneEventPressOnce) {
    struct Case {
        const char* label;
        int first;   // 0 sound, 1 close
        int second;  // 0 sound, 2 home
    } cases[] = {
        {"two fingers on sound", 0, 0},
        {"close and home together", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        SFX = true;
        Setting* s = idleSetting();
        eng::Sprite* buttons[3] = {s->soundBtn, s->closeBtn, s->homeBtn};
        const eng::Vec2 a = s->convertToWorldSpace(buttons[c.first]->getPosition());
        // Four units to the right keeps the second finger on the button while giving it a point of
        // its own.
        const eng::Vec2 b = s->convertToWorldSpace(buttons[c.second]->getPosition()) + eng::Vec2(4, 0);
        // Both touches arrive in one event, so the second is handled with no frame in between; the
        // refusal must come from state that the first press has already changed.
        stage->touchesDown({{0, a}, {1, b}});
        stage->step();
        stage->touchesUp({{0, a}, {1, b}});
        if (c.first == 0) {
            EXPECT_FALSE(SFX) << "toggled once";
        } else {
            EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
            // Outlasts the home wait and its fade (1.4 + 1.0 s), so a late trip to the hub could
            // not go unnoticed.
            stage->advance(3.0);
            EXPECT_EQ(stage->director().getTransition(), nullptr) << "no way home";
            EXPECT_EQ(findLayer<Setting>(), nullptr);
        }
    }
}
