// The splash: first-launch defaults, per-launch writes, sound choices, the
// silent music and the fade to the hub after 5.5 s.
#include <gtest/gtest.h>

#include "shell/MainScreen.h"
#include "shell/NativeAdNetwork.h"
#include "shell/ShellFixture.h"
#include "shell/SplaceScreen.h"
#include "support/ScreenPixels.h"

// Prepares the stored settings, launches the splash and checks what it has written, which music
// plays, how the picture is laid out and when the hub takes over. The stored values are settled by
// the time launchSplash() returns, so the storage tests read them without advancing a frame; the
// last two tests run the clock for the timer and the fade. store() is the live settings store,
// while storeOnDisk() shows what has reached the file. Values meant to look like an earlier launch
// must be stored before the splash is created.
class SplashTest : public ShellFixture {
protected:
    // Fixes the device class to the plain phone before the scene is built, because the layout is
    // chosen from these globals. Tests that vary the device set them directly and create the scene
    // themselves.
    void launchSplash() {
        isIphone = true;
        Scale_XY = 0.76f;
        stage->runScene(SplaceScreen::createScene());
    }
    std::string popKey(int tab, int item) { return eng::format("gPnlPopIt_%d_%d", tab, item); }
};

TEST_F(SplashTest, FirstLaunchWritesEveryDefault) {
    launchSplash();
    eng::SettingsStore onDisk = storeOnDisk();  // flushed: all of it is in the file
    struct Bool {
        const char* key;
    } bools[] = {{"LaunchZELK"}, {"isSFX"}, {"isMUSIC"}, {"isVIBRATE"}, {"LaunchZELK1"}, {"isGameLaunch3"}};
    for (const Bool& b : bools) EXPECT_TRUE(onDisk.getBoolForKey(b.key)) << b.key;
    struct Int {
        const char* key;
        int value;
    } ints[] = {{"gCoin", 500},
                {"gBTHint", 5},
                {"Mini_Game_Data", 0},
                {"Coin_Count", 300},
                {"QEV_Count_Level", 1},
                {"QEV_Display_Level", 1},
                {"QEV_COunt_Level_Data_One", 90},
                {"QEV_COunt_Level_Data_Two", 140},
                {"QEV_COunt_Level_Data_Three", 220},
                {"QEV_COunt_Level_Data_Four", 0}};
    for (const Int& i : ints) {
        // The default of -1 tells a missing key from a stored zero, which matters for the two
        // entries whose value is 0.
        EXPECT_EQ(onDisk.getIntegerForKey(i.key, -1), i.value) << i.key;
    }
    for (int tab = 0; tab < 2; ++tab) {
        for (int item = 0; item < 25; ++item) {
            // Items 0 to 3, 6 and 7 start open, six of the 25 on either tab.
            const bool open = item <= 3 || item == 6 || item == 7;
            // A missing key would read false just like a closed board, so its presence is checked
            // separately.
            EXPECT_EQ(onDisk.values().count(popKey(tab, item)), 1u) << "every board has its key: " << popKey(tab, item);
            EXPECT_EQ(onDisk.getBoolForKey(popKey(tab, item)), open) << popKey(tab, item);
        }
    }
    EXPECT_TRUE(SFX);
    EXPECT_TRUE(MUSIC);
    EXPECT_TRUE(VIBRATE);
    const int packs[7] = {41, 41, 60, 67, 51, 58, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(maxLvl[i], packs[i]) << i;
    EXPECT_EQ(audio().currentMusic(), "bg_snd_wrd_cnt.mp3");
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f) << "silent until the hub sets the volume";
}

// Three blocks of defaults have a marker each: LaunchZELK covers coins and the music choice,
// LaunchZELK1 the hints, isGameLaunch3 Coin_Count. A block runs when its marker is missing and
// overwrites what is stored. With LaunchZELK alone, 120 coins stay, hints go from 2 to 5 and
// Coin_Count from 40 to 300.
TEST_F(SplashTest, LaterLaunchesKeepThePlayersValues) {
    struct Case {
        const char* label;
        std::vector<const char*> markers;  // first-launch markers already stored
        bool musicChoice;
        int coins;
        int hints;
        int coinCount;
        int coinsAfter, hintsAfter, coinCountAfter;
        bool musicAfter;
    } cases[] = {
        {"every block done", {"LaunchZELK", "LaunchZELK1", "isGameLaunch3"}, false, 120, 2, 40, 120, 2, 40, false},
        {"old installation: third block missing", {"LaunchZELK", "LaunchZELK1"}, false, 120, 2, 40, 120, 2, 300, false},
        {"older: second and third missing", {"LaunchZELK"}, true, 120, 2, 40, 120, 5, 300, true},
        {"fresh", {}, false, 120, 2, 40, 500, 5, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        for (const char* m : c.markers) store().setBoolForKey(m, true);
        store().setBoolForKey("isMUSIC", c.musicChoice);
        store().setIntegerForKey("gCoin", c.coins);
        store().setIntegerForKey("gBTHint", c.hints);
        store().setIntegerForKey("Coin_Count", c.coinCount);
        store().flush();
        launchSplash();
        EXPECT_EQ(store().getIntegerForKey("gCoin"), c.coinsAfter);
        EXPECT_EQ(store().getIntegerForKey("gBTHint"), c.hintsAfter);
        EXPECT_EQ(store().getIntegerForKey("Coin_Count"), c.coinCountAfter);
        EXPECT_EQ(MUSIC, c.musicAfter);
        // Holds in the rows that began without the marker too, so the third block will not
        // overwrite the player's values at the next launch.
        EXPECT_TRUE(store().getBoolForKey("isGameLaunch3"));
    }
}

TEST_F(SplashTest, BoardsThePlayerUnlockedStayUnlocked) {
    // Marks the first block as done, so this is a later launch for the boards.
    store().setBoolForKey("LaunchZELK", true);
    store().setBoolForKey(popKey(1, 5), true);   // bought in the shop
    store().setBoolForKey(popKey(1, 6), false);  // a default board
    store().flush();
    launchSplash();
    EXPECT_TRUE(store().getBoolForKey(popKey(1, 5)));
    // Stored as closed, yet open after the launch: default boards are opened again even when
    // LaunchZELK is set, while other boards keep their stored state.
    EXPECT_TRUE(store().getBoolForKey(popKey(1, 6)));
    EXPECT_FALSE(store().getBoolForKey(popKey(0, 5)));
}

TEST_F(SplashTest, ADamagedMiniGameRotationIsRepaired) {
    // 2 is accepted and 3 is not, so the two values mark the upper limit; -1 lies below the range.
    // Refused values become 0.
    for (int stored : {-1, 3, 1000, 2}) {
        SCOPED_TRACE(stored);
        newStage();
        store().setBoolForKey("isGameLaunch3", true);
        store().setIntegerForKey("Mini_Game_Data", stored);
        // Leaves just the launch's own lines to be counted below.
        stage->clearLog();
        launchSplash();
        EXPECT_EQ(store().getIntegerForKey("Mini_Game_Data"), stored == 2 ? 2 : 0);
        // A repair is a warning: the quiet terminal of a player's run shows it.
        int warnings = 0;
        for (const auto& l : stage->logLines())
            if (l.priority >= eng::kLogWarn && l.text.find("Mini_Game_Data") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, stored == 2 ? 0 : 1);
    }
}

TEST_F(SplashTest, LayoutByDeviceClass) {
    struct Case {
        bool iphone, iphoneX;
        float scaleXY, layerScale;
    } cases[] = {{true, false, 0.76f, 1.11f}, {false, true, 0.63f, 1.32f}};
    // The layer's scale multiplies the picture's own, so the height comes out nearly equal on
    // both: 1.11 x 0.76 = 0.84 and 1.32 x 0.63 = 0.83. The width gets the layer's scale alone, and
    // that is what pushes the sides out.
    for (const Case& c : cases) {
        newStage();
        isIphone = c.iphone;
        isiPhoneX = c.iphoneX;
        Scale_XY = c.scaleXY;
        stage->runScene(SplaceScreen::createScene());
        auto* splash = findLayer<SplaceScreen>();
        ASSERT_NE(splash, nullptr);
        EXPECT_FLOAT_EQ(splash->getScaleX(), c.layerScale);
        EXPECT_FLOAT_EQ(splash->getScaleY(), c.layerScale);
        ASSERT_NE(splash->background, nullptr);
        EXPECT_EQ(splash->background->getTextureFile(), "LaunchScreenBackground.png");
        EXPECT_EQ(splash->background->getPosition(), eng::Vec2(384, 512));
        EXPECT_FLOAT_EQ(splash->background->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(splash->background->getScaleY(), c.scaleXY);
        EXPECT_EQ(splash->background->getLocalZOrder(), 0);
    }
}

// The layer's scale pushes the picture's sides off screen (on a tall phone
// 93 units of the picture each side); what the picture draws there is only
// its sky: no letter or toy (dark outlines and white or coloured fills, never
// the sky's light blue to lilac) is cut by an edge.
TEST_F(SplashTest, TheTitleAndTheToysStayOnScreenOnBothPhones) {
    using namespace screen_pixels;
    eng::NodePixelReader reader;
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall phone" : "phone");
        newStage();
        isIphone = !tall;
        isiPhoneX = tall;
        Scale_XY = tall ? 0.63f : 0.76f;
        stage->runScene(SplaceScreen::createScene());
        auto* splash = findLayer<SplaceScreen>();
        ASSERT_NE(splash, nullptr);
        const eng::Rect box = worldBox(splash->background);
        // Stops the test if nothing overhangs, since the loop would then have no points to judge.
        // At 1.32 a picture 768 wide spans about 1014, so some 123 units pass each side, or 93
        // before scaling.
        ASSERT_GT(box.size.width, kScreen.size.width) << "the picture reaches past the screen's sides";
        int cut = 0, offScreen = 0;
        // Rows are limited to the screen's height, so the points left after the skip below lie in
        // the strips at the sides. The half unit offset samples the middle of a pixel.
        for (float y = std::max(box.getMinY(), 0.0f) + 0.5f; y < std::min(box.getMaxY(), 1024.0f); y += 2)
            for (float x = box.getMinX() + 0.5f; x < box.getMaxX(); x += 1) {
                if (kScreen.containsPoint(eng::Vec2(x, y))) continue;
                ++offScreen;
                const Pixel p = pixelAt(reader, splash->background, eng::Vec2(x, y));
                // Three tests sort a point: a sum under 480 is a dark outline, a smallest channel
                // over 230 is white, and blue under 200 is a warm fill. The sky's ends pass them
                // all, with sums of 569 and 560 and blue at 255.
                const int sum = p.r + p.g + p.b;
                // The sky runs from (106, 208, 255) to (181, 124, 255), lightened by its bubbles.
                if (sum < 480 || std::min({p.r, p.g, p.b}) > 230 || p.b < 200) ++cut;
            }
        EXPECT_GT(offScreen, 0);
        EXPECT_EQ(cut, 0) << "points of words or toys beyond the screen's sides";
    }
}

TEST_F(SplashTest, FadesToTheHubAfterFiveAndAHalfSeconds) {
    hostMethod("showAdIfAvailable", "()V");
    isAppOpenAdsTrue = true;  // the launch request is made whatever the flag says
    launchSplash();
    // A leftover status, set after the launch, so that the 0 expected later can come only from the
    // timer's request.
    NativeAdNetwork::getInstance()->rewardStatus = 2;
    // Just short of 5.5 s; the 0.15 s further on crosses it. The back press and the tap in between
    // must not bring the hub forward.
    stage->advance(5.4);
    stage->pressBack();  // no key listener: nothing happens
    stage->tap({384, 512});
    EXPECT_NE(findLayer<SplaceScreen>(), nullptr);
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 0);
    stage->advance(0.15);
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 1);
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
    EXPECT_EQ(fade()->getFadeColor(), eng::Color3B::black());
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
    stage->advance(1.1);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
}

TEST_F(SplashTest, TheFadeStartsAtTheFrameThatEndsFiveAndAHalfSeconds) {
    // 5.5 s of 1/60 s frames end with frame 330: the splash's timer fires in
    // it (the app-open ad is asked for and the fade requested), the fade is
    // drawn from the next frame on for 60 frames, and the hub runs alone
    // from frame 390.
    hostMethod("showAdIfAvailable", "()V");
    launchSplash();
    // Zero means not seen yet, which works because frames are counted from 1.
    int askedAt = 0, fadeFrom = 0, fadeTo = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        stage->step(1);
        if (!askedAt && hostCalls("showAdIfAvailable") == 1) askedAt = frame;
        if (fade()) {
            if (!fadeFrom) fadeFrom = frame;
            // Overwritten while the fade lasts, so it ends on the last frame that still has one.
            // The fade is read after each step: frame 390 finishes it and reads null, which leaves
            // 389.
            fadeTo = frame;
        }
    }
    EXPECT_EQ(askedAt, 330);
    // Counted again after all 400 frames, so a timer that repeated within them would fail here.
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 1);
    EXPECT_EQ(fadeFrom, 331);
    EXPECT_EQ(fadeTo, 389);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
}
