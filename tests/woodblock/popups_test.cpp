// The popups of the play scene against the desktop host: free coins, the
// video error, the settings panel, the level-complete video, and the
// buttons of the out-of-time and level-failed popups.

#include "DesktopHost.h"
#include "PlayFixture.h"
#include "engine/core/Label.h"
#include "engine/core/Transition.h"
#include "shell/MainScreen.h"
#include "support/TempDir.h"

using namespace wood_test;

namespace {

constexpr int Level = 6;

class WoodPopups : public WoodPlay {
protected:
    // The host is destroyed before the base class takes down its own part. Left to the member's
    // destructor, it would go only after that.
    void TearDown() override {
        host.reset();
        WoodPlay::TearDown();
    }
    /// The desktop host with the given behaviour, installed.
    void startHost(bool fails = false, bool offline = false) {
        desktop::Options o;
        o.dataDir = hostData.path();  // the host's analytics log
        o.videoFails = fails;
        o.offline = offline;
        // The waits in the tests below are built around this length: after a tap on a video button
        // they run a little over two seconds before looking at the result.
        o.videoSeconds = 2.0;
        host = std::make_unique<desktop::DesktopHost>(o, desktop::HostCallbacks::game(), desktop::HostHooks{});
        host->install();
        Rewards_Ads_Valable = true;
    }
    /// Frames of the stage and the host's clock together.
    void run(double seconds) {
        // Sixty frames make a second, so run(0.8) is 48 steps. The host is updated first, so
        // whatever it reports is there for the scene's step of the same frame. Tests that never
        // call startHost run the stage alone.
        for (int f = 0; f < seconds * 60; ++f) {
            if (host) host->update(eng::Stage::kFrame);
            stage->step();
        }
    }
    eng::Node* popup(int tag) const { return play->getChildByTag(tag); }
    // The level clock counts as running while its method is scheduled; the popups hold it by
    // taking it off the schedule.
    bool ticking() const { return play->isScheduled(&QEV_Play_Area_New::Time_Method); }
    void openFreeCoins() {
        // The balance is stored before the scene opens. With 40 coins the tap on the hint button
        // leads to the free-coins popup, and 0.8 seconds later the popup is up and takes touches.
        store().setIntegerForKey("Coin_Count", 40);
        store().flush();
        ASSERT_TRUE(open(Level, 12));
        stage->tap(worldOf(play->Hint_Button[0]));
        run(0.8);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
        ASSERT_TRUE(touchOn());
    }
    void openOutOfTime() {
        ASSERT_TRUE(open(Level));
        // One second left means that the next tick ends the level, and 1.2 seconds are enough for
        // that tick. The further second lets the popup finish opening, since its buttons are dead
        // until touches are back on.
        play->Total_Time = 1;
        run(1.2);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
        run(1.0);
        ASSERT_TRUE(touchOn());
    }
    TempDir hostData{"ombrel-wood-host"};
    std::unique_ptr<desktop::DesktopHost> host;
};

TEST_F(WoodPopups, FreeCoinsHoldTheClockAndItsCloseButtonRestartsIt) {
    openFreeCoins();
    EXPECT_FALSE(ticking());
    EXPECT_EQ(play->Free_Coin_Coin_Label->getString(), "40");
    stage->tap(worldOf(play->Free_Coin_Close));
    // A single frame handles the tap: the sound is already played, while the popup needs the
    // following 0.4 seconds to go.
    stage->step();
    EXPECT_EQ(played("Popup_Close.mp3"), 1);
    run(0.4);
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    EXPECT_TRUE(ticking());
}

TEST_F(WoodPopups, AWatchedFreeCoinsVideoPaysAHundredAndClosesThePopup) {
    startHost();
    openFreeCoins();
    stage->tap(worldOf(play->Free_Coin_Video));
    run(0.3);
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 1);
    // By now 2.3 seconds have passed since the tap and the two-second video is over. The coins are
    // stored at once, 40 + 100 = 140, while the popup stays up for the payout and is gone only
    // after the next wait.
    run(2.0);
    EXPECT_EQ(coins(), 140);
    ASSERT_NE(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    run(2.7);
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    EXPECT_TRUE(ticking());
    EXPECT_EQ(play->Coin_Label->getString(), "140");
}

TEST_F(WoodPopups, AFailedFreeCoinsVideoClosesThePopupWithoutCoins) {
    startHost(true);
    openFreeCoins();
    stage->tap(worldOf(play->Free_Coin_Video));
    // Covers the whole video. Without coins to pay out, the popup closes about half a second
    // later, much sooner than after a reward.
    run(2.6);
    EXPECT_EQ(coins(), 40);
    run(0.5);
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    EXPECT_TRUE(ticking());
}

TEST_F(WoodPopups, OfflineTheVideoErrorOpensOverThePopupAndOkClosesIt) {
    startHost(false, true);
    openFreeCoins();
    stage->tap(worldOf(play->Free_Coin_Video));
    stage->step();
    ASSERT_NE(popup(QEV_Play_Area_New::Tag_Video_Error), nullptr);
    // Offline the request must stop at the error: the host is never asked for a video.
    EXPECT_EQ(eng::PlatformRecorders::countHostCalls("showRewardAd"), 0);
    run(0.5);
    // Only the error takes touches: the close button under it does nothing.
    stage->tap(worldOf(play->Free_Coin_Close));
    run(0.1);
    EXPECT_NE(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    stage->tap(worldOf(play->Video_Error_Ok));
    run(0.5);
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Video_Error), nullptr);
    EXPECT_NE(popup(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
}

TEST_F(WoodPopups, TheSettingsPanelTogglesStoresAndClosesWithTheClockBack) {
    ASSERT_TRUE(open(Level));
    stage->tap(worldOf(play->Setting_Button));
    run(0.8);
    ASSERT_NE(popup(QEV_Play_Area_New::Tag_Setting), nullptr);
    EXPECT_FALSE(ticking());
    stage->tap(worldOf(play->Setting_Music));
    stage->tap(worldOf(play->Setting_Sound));
    stage->tap(worldOf(play->Setting_Vibrate));
    stage->step();
    EXPECT_FALSE(MUSIC);
    EXPECT_FALSE(SFX);
    EXPECT_FALSE(VIBRATE);
    // The default passed is true, so a false can only come from a value that the toggle really
    // stored.
    EXPECT_FALSE(store().getBoolForKey("isMUSIC", true));
    EXPECT_FALSE(store().getBoolForKey("isSFX", true));
    EXPECT_FALSE(store().getBoolForKey("isVIBRATE", true));
    // Effects are turned down to 0.001 and not to 0, unlike the music. The toggle test further
    // down hears a tap at exactly this volume.
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 0.001f);
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.0f);
    stage->tap(worldOf(play->Setting_Rate));
    stage->step();
    EXPECT_TRUE(isAppOpenAdsTrue);
    stage->tap(worldOf(play->Setting_Close));
    run(0.4);
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Setting), nullptr);
    EXPECT_TRUE(ticking());
}

TEST_F(WoodPopups, TheSettingsHomeButtonLeavesForTheHub) {
    ASSERT_TRUE(open(Level));
    stage->tap(worldOf(play->Setting_Button));
    run(0.8);
    stage->tap(worldOf(play->Setting_Home));
    run(0.15);
    // The scene is replaced without a fade, so no transition may be running here; the hub is
    // looked for only after the further wait.
    EXPECT_EQ(dynamic_cast<eng::TransitionFade*>(stage->runningScene()), nullptr);
    run(0.6);
    EXPECT_NE(stage->find([](eng::Node* n) { return dynamic_cast<MainScreen*>(n); }), nullptr);
}

TEST_F(WoodPopups, BuyingTimeCostsTheTimePriceAndGivesAMinute) {
    openOutOfTime();
    ASSERT_EQ(play->Out_Of_Time_Buy->getOpacity(), QEV_Play_Area_New::Buy_Button_Ready);
    stage->tap(worldOf(play->Out_Of_Time_Buy));
    stage->step();
    // The level opens with 300 coins, the balance the video test below still has, so a minute
    // costs 100.
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(play->Total_Time, 60);
    EXPECT_EQ(play->Time_Label->getString(), "1:00");
    EXPECT_FALSE(touchOn());
    // Touches stay off while the purchase plays out: still off after 3.4 seconds, on again 0.2
    // seconds later with the popup gone.
    run(3.4);
    EXPECT_FALSE(touchOn());
    run(0.2);
    EXPECT_TRUE(touchOn());
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    run(1.6);  // 5.2 s: the first tick came at 5.1 s
    EXPECT_EQ(play->Total_Time, 59);
}

TEST_F(WoodPopups, AWatchedOutOfTimeVideoGivesAMinuteAndTheClosingPopupTakesNoTouch) {
    startHost();
    openOutOfTime();
    stage->tap(worldOf(play->Out_Of_Time_Video));
    // Just past the end of the video, while the popup is still closing. The minute is already
    // given and, unlike a purchase, leaves the 300 coins alone.
    run(2.3);
    ASSERT_EQ(play->Total_Time, 60);
    EXPECT_EQ(coins(), 300);
    // The popup scales out: its buttons must not take a purchase meanwhile.
    EXPECT_FALSE(touchOn());
    run(0.4);
    EXPECT_EQ(popup(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    EXPECT_TRUE(touchOn());
    // The clock ticks again by itself after the popup has gone, which takes the 60 down to 59.
    run(1.3);
    EXPECT_EQ(play->Total_Time, 59);
}

TEST_F(WoodPopups, TheOutOfTimeCloseAndTheLevelFailedButtonsReplaceTheScene) {
    struct Case {
        const char* name;
        bool failed, home;
    } cases[] = {{"give up", false, false}, {"retry", true, false}, {"home", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves the scene it starts in, so each gets a new stage. Doing this before the
        // first case as well costs one extra start but keeps the loop uniform and the calls
        // paired.
        TearDown();
        SetUp();
        if (c.failed) {
            ASSERT_TRUE(open(Level));
            // Opens the popup directly, as only its buttons matter here and not how the level was
            // lost.
            play->Level_Failed_Popup();
            run(1.0);
            stage->tap(worldOf(c.home ? play->Level_Failed_Home : play->Level_Failed_Retry));
        } else {
            openOutOfTime();
            stage->tap(worldOf(play->Out_Of_Time_Close));
        }
        run(0.2);
        EXPECT_EQ(dynamic_cast<eng::TransitionFade*>(stage->runningScene()), nullptr);
        run(0.7);
        // Exactly one of the two scenes may be there at the end: the hub for home, a play scene
        // for retry and for giving up.
        EXPECT_EQ(stage->find([](eng::Node* n) { return dynamic_cast<MainScreen*>(n); }) != nullptr, c.home);
        EXPECT_EQ(findPlay() != nullptr, !c.home);
    }
}

TEST_F(WoodPopups, TheLevelCompleteVideoAddsAHundredOrLeavesThePopupUp) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        TearDown();
        SetUp();
        startHost(fails);
        ASSERT_TRUE(open(2));
        // Plays the solution of level 2 from its first move to its last, so the popup comes from a
        // real win.
        playMoves(2, 0, moveCount(2));
        run(2.0);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Level_Complete), nullptr);
        // Read after the win and before the video, so the comparison below sees only what the
        // video adds.
        const int paid = coins();
        stage->tap(worldOf(play->Level_Complete_Video));
        run(2.6);
        ASSERT_NE(popup(QEV_Play_Area_New::Tag_Level_Complete), nullptr) << "the way on stays";
        // After a reward the video button is hidden, so the hundred cannot be taken twice, and the
        // way on moves to x 375, the middle of the screen. After a failure the button stays for
        // another try.
        if (!fails) {
            EXPECT_EQ(coins(), paid + 100);
            EXPECT_FALSE(play->Level_Complete_Video->isVisible());
            EXPECT_EQ(play->Level_Complete_Reward_Label->getString(), "+ " + std::to_string(play->Level_Reward + 100));
            EXPECT_EQ(play->Level_Complete_Continue->getPosition(), Vec2(375, 500));
        } else {
            EXPECT_EQ(coins(), paid);
            EXPECT_TRUE(play->Level_Complete_Video->isVisible());
        }
    }
}

}  // namespace

namespace {

// Which toggles of the settings panel play the tap sound, and at what
// effects volume: the sound toggle only when it switches effects on, so the
// tap is heard at the old, quiet volume before the volume goes up.
TEST_F(WoodPopups, TheTogglesTapSoundPlaysFirstAndForSoundOnlyWhenItSwitchesOn) {
    ASSERT_TRUE(open(Level));
    stage->tap(worldOf(play->Setting_Button));
    run(0.8);
    ASSERT_NE(popup(QEV_Play_Area_New::Tag_Setting), nullptr);
    struct Case {
        const char* name;
        // A pointer to member lets the table name a button without reading it; play->*c.button
        // picks the sprite from the open scene when the case runs.
        eng::Sprite* QEV_Play_Area_New::*button;
        bool taps;          // the tap sound plays
        float tapVolume;    // effects volume in force when it plays
        float volumeAfter;  // effects volume afterwards
    };
    // The order matters, since each case starts from the state the one before left: every "on"
    // needs its "off" just above. For "sound off" the tap volume is never compared, because no tap
    // is expected.
    const Case cases[] = {
        {"music off", &QEV_Play_Area_New::Setting_Music, true, 1.0f, 1.0f},
        {"music on", &QEV_Play_Area_New::Setting_Music, true, 1.0f, 1.0f},
        {"sound off", &QEV_Play_Area_New::Setting_Sound, false, 0, 0.001f},
        {"sound on", &QEV_Play_Area_New::Setting_Sound, true, 0.001f, 1.0f},
        {"vibration off", &QEV_Play_Area_New::Setting_Vibrate, true, 1.0f, 1.0f},
        {"vibration on", &QEV_Play_Area_New::Setting_Vibrate, true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Clears the record so that only this tap's sounds are counted.
        audio().clear();
        stage->tap(worldOf(play->*c.button));
        stage->step();
        int taps = 0;
        for (const eng::AudioEvent& e : audio().events()) {
            if (e.type != eng::AudioEvent::Type::PlayEffect || e.file != "button_common.mp3") continue;
            ++taps;
            EXPECT_FLOAT_EQ(e.effectsVolume, c.tapVolume) << c.name;
        }
        EXPECT_EQ(taps, c.taps ? 1 : 0) << c.name;
        EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), c.volumeAfter) << c.name;
        EXPECT_NE(popup(QEV_Play_Area_New::Tag_Setting), nullptr) << c.name;
        EXPECT_TRUE(touchOn()) << c.name;
    }
}

/// True when p lies in the 25 x 25 square whose lower-left corner is corner.
bool inSquare(const Vec2& p, const Vec2& corner) {
    // The edges belong to the square, and it reaches only up and to the right of the corner. For
    // corner (330, 700) the point (355, 725) is inside and (329, 700) is not, so swapping the
    // arguments can change the answer.
    return corner.x <= p.x && p.x <= corner.x + 25 && corner.y <= p.y && p.y <= corner.y + 25;
}

// The scatter of the twelve coins of the earn and time-purchase flights:
// every spot in its area, none in the square of an earlier coin.
TEST_F(WoodPopups, FlightCoinsScatterInTheirAreaWithoutSittingOnEachOther) {
    openOutOfTime();
    struct Case {
        const char* name;
        int which;  // 0 earn flight, no popup of its own; 1 earn into the level-complete popup; 2 time purchase
        float x0, x1, y0, y1;
    };
    const Case cases[] = {
        {"earn, free-coins area", 0, 325, 390, 700, 730},
        {"earn, level-complete area", 1, 350, 390, 680, 710},
        {"time purchase", 2, 80, 120, 1280, 1300},
    };
    for (const Case& c : cases) {
        // The spots are drawn anew on each call, so one round proves little; twenty make a stray
        // or overlapping spot likely to show.
        for (int round = 0; round < 20; ++round) {
            // The earn flight chooses its area by whether a node with the level-complete tag
            // exists, and an empty layer is enough for that. The layer stays in the scene, so the
            // free-coins case has to come before this one.
            if (c.which == 1 && !popup(QEV_Play_Area_New::Tag_Level_Complete))
                play->addChild(eng::Layer::create(), 14, QEV_Play_Area_New::Tag_Level_Complete);
            if (c.which == 2) play->Diamond_Effets_2();
            else play->Diamond_Effets();
            // The two flights keep their spots in separate arrays, so the one belonging to the
            // call just made must be read.
            const Vec2* spots = c.which == 2 ? play->Panel_Coin_Spot : play->Coin_Spot;
            for (int i = 0; i < QEV_Play_Area_New::Flight_Coins; ++i) {
                EXPECT_GE(spots[i].x, c.x0) << c.name << " coin " << i;
                // The upper bounds are exclusive: for the free-coins area x may be 325 but not
                // 390.
                EXPECT_LT(spots[i].x, c.x1) << c.name << " coin " << i;
                EXPECT_GE(spots[i].y, c.y0) << c.name << " coin " << i;
                EXPECT_LT(spots[i].y, c.y1) << c.name << " coin " << i;
                // Only earlier coins are compared, with their squares. With coin 0 at (350, 710)
                // and coin 1 at (340, 700), coin 0 lies in the square of coin 1 but not the other
                // way round, and that is allowed.
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(inSquare(spots[i], spots[j])) << c.name << " coin " << i << " on " << j;
            }
        }
    }
}

}  // namespace
