// The hub: layout, entrance, input lock, toggles, play entries, tiles, store
// links, review and the back key.
#include <gtest/gtest.h>

#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/MainScreen.h"
#include "shell/ShellFixture.h"
#include "shell/SplaceScreen.h"
#include "tangram/LvlBblTangram.h"
#include "trade/Trade.h"
#include "woodblock/QEV_Play_Area_New.h"

using eng::Vec2;

// Plays the hub through taps, key presses and stepped time, and reads the result from its sprites,
// the globals, the store, the recorded sounds and host calls, and the scene that follows. A press
// acts in two stages: the touch marks the button or sets its flags at once, and the effect comes
// when a pulse or a delay ends, so the tests look on both sides of that moment. The device globals
// must be set before the scene is built, which openHub does; idleHub then passes the entrance so
// that presses count.
class HubTest : public ShellFixture {
protected:
    MainScreen* openHub(bool tall = false) {
        // The device class and scale are set first because the build reads them to place and scale
        // the board. The hub is returned at time zero of its entrance, with input still off.
        isIphone = !tall;
        isiPhoneX = tall;
        Scale_XY = tall ? 0.63f : 0.76f;
        stage->runScene(MainScreen::createScene());
        return findLayer<MainScreen>();
    }
    /// The hub after its entrance, taking presses.
    MainScreen* idleHub() {
        MainScreen* hub = openHub();
        // The input lock ends at 1.5 s, so 1.6 s is just past it. Clearing the audio record then
        // makes later sound counts cover only the test's own presses.
        stage->advance(1.6);
        audio().clear();
        return hub;
    }
};

TEST_F(HubTest, LayoutInDrawOrder) {
    SFX = true;
    MUSIC = false;
    MainScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // Positions before the entrance: the bottom row waits below the screen at y -350, the title
    // above it at 1500 where the design height is 1024, and the entries and tiles have zero scale.
    struct Row {
        eng::Sprite* sprite;
        const char* image;
        Vec2 position;
        float scaleX, scaleY;
    } rows[] = {
        {hub->hubBackground, "bg_1.png", {384, 512}, 1, 1},
        {hub->hubBoard, "m_board.png", {384, 600}, 1, 0.76f},
        {hub->soundBtn, "ms_sound_on_button.png", {576, -350}, 1, 0.76f},
        {hub->musicBtn, "ms_music_off_button.png", {704, -350}, 1, 0.76f},
        {hub->hubTitle, "title.png", {384, 1500}, 1, 0.76f},
        {hub->moreGamesBtn, "ms_more_game_button.png", {320, -350}, 1, 0.76f},
        {hub->popItEntry, "play_game_1.png", {768, 550}, 0, 0},
        {hub->tradeEntry, "m_play_btn.png", {384, 370}, 0, 0},
        {hub->rateBtn, "ms_rateus_button.png", {448, -350}, 1, 0.76f},
        {hub->tangramTile, "MS_Minigame1.png", {100, 540}, 0, 0},
        {hub->hexaTile, "MS_Minigame2.png", {300, 540}, 0, 0},
        {hub->woodTile, "MS_Minigame3.png", {500, 540}, 0, 0},
    };
    // An assert, because the loop indexes the children up to 11 and a shorter list would be read
    // past its end.
    ASSERT_EQ(hub->getChildrenCount(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.image);
        ASSERT_NE(r.sprite, nullptr);
        EXPECT_EQ(hub->getChildren()[i], r.sprite) << "drawn in the table's order";
        EXPECT_EQ(r.sprite->getTextureFile(), r.image);
        EXPECT_EQ(r.sprite->getPosition(), r.position);
        EXPECT_FLOAT_EQ(r.sprite->getScaleX(), r.scaleX);
        EXPECT_FLOAT_EQ(r.sprite->getScaleY(), r.scaleY);
        EXPECT_EQ(r.sprite->getLocalZOrder(), 0);
    }
    // With the anchor in the middle of its right side, x 768 puts that side on the right edge of
    // the 768 wide design.
    EXPECT_EQ(hub->popItEntry->getAnchorPoint(), Vec2(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
}

TEST_F(HubTest, BoardStandsLowerOnTallDevices) {
    MainScreen* hub = openHub(true);
    EXPECT_EQ(hub->hubBoard->getPosition(), Vec2(384, 550));
    EXPECT_FLOAT_EQ(hub->hubBoard->getScaleY(), 0.63f);
}

TEST_F(HubTest, OnlyTheBoardMovesWithTheDeviceClass) {
    struct Case {
        bool tall;
        float boardY, scaleXY;
    } cases[] = {{false, 600, 0.76f}, {true, 550, 0.63f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tall ? "tall" : "other");
        newStage();
        MainScreen* hub = openHub(c.tall);
        EXPECT_EQ(hub->hubBoard->getPosition(), Vec2(384, c.boardY));
        struct Row {
            eng::Sprite* sprite;
            Vec2 position;
        } rows[] = {
            {hub->hubBackground, {384, 512}}, {hub->soundBtn, {576, -350}},     {hub->musicBtn, {704, -350}},
            {hub->hubTitle, {384, 1500}},     {hub->moreGamesBtn, {320, -350}}, {hub->popItEntry, {768, 550}},
            {hub->tradeEntry, {384, 370}},    {hub->rateBtn, {448, -350}},      {hub->tangramTile, {100, 540}},
            {hub->hexaTile, {300, 540}},      {hub->woodTile, {500, 540}},
        };
        for (const Row& r : rows) EXPECT_EQ(r.sprite->getPosition(), r.position) << r.sprite->getTextureFile();
        // Everything in place after the entrance; the resting Y scale follows the class.
        stage->advance(1.6);
        // The row rises 550 from -350 to 200 and the title drops from 1500 to 828, on both device
        // classes.
        EXPECT_NEAR(hub->soundBtn->getPositionY(), 200, 0.01);
        EXPECT_NEAR(hub->hubTitle->getPositionY(), 828, 0.01);
        for (eng::Sprite* b : {hub->hubBoard, hub->soundBtn, hub->musicBtn, hub->moreGamesBtn, hub->rateBtn})
            EXPECT_FLOAT_EQ(b->getScaleY(), c.scaleXY) << b->getTextureFile();
        for (eng::Sprite* t : {hub->tangramTile, hub->hexaTile, hub->woodTile})
            EXPECT_NEAR(t->getScaleY(), c.scaleXY, 1e-4) << t->getTextureFile();
    }
}

TEST_F(HubTest, VolumesAtBuildFollowTheChoices) {
    SFX = false;
    MUSIC = true;
    MainScreen* hub = openHub();
    EXPECT_EQ(hub->soundBtn->getTextureFile(), "ms_sound_off_button.png");
    EXPECT_EQ(hub->musicBtn->getTextureFile(), "ms_music_on_button.png");
    // Effects that are off play at 0.0001 and not at zero, unlike music; the sound toggle test
    // uses this value to tell that a tap sounded before the switch.
    EXPECT_FLOAT_EQ(effectsVolume(), 0.0001f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.2f);
}

TEST_F(HubTest, EntranceTimeline) {
    MainScreen* hub = openHub();
    const float S = 0.76f;
    stage->advance(0.85);
    EXPECT_FLOAT_EQ(hub->soundBtn->getPositionY(), -350) << "the bottom row waits 0.9 s";
    stage->advance(0.65);  // 1.5 s
    for (eng::Sprite* b : {hub->soundBtn, hub->musicBtn, hub->moreGamesBtn, hub->rateBtn})
        EXPECT_NEAR(b->getPositionY(), 200, 0.01);
    EXPECT_EQ(hub->moreGamesBtn->getPositionX(), 320);
    EXPECT_NEAR(hub->hubTitle->getPositionY(), 828, 0.01);
    for (eng::Sprite* e : {hub->popItEntry, hub->tradeEntry, hub->tangramTile}) {
        // Only a lower bound, because idle motion may already be under way at 1.5 s and the exact
        // scale would depend on its phase.
        EXPECT_GT(e->getScaleX(), 0.9f);
        EXPECT_GT(e->getScaleY(), 0.9f * S);
    }
    EXPECT_GT(hub->tangramTile->getNumberOfRunningActions(), 0u) << "idle rocking goes on";
}

TEST_F(HubTest, InputIsOffForTheFirstHalfAndASecond) {
    hostMethod("exitGame", "()V");
    isPushScene = true;  // left set by the screen that returns here
    MainScreen* hub = openHub();
    EXPECT_FALSE(isPushScene);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(hub->isKeypadEnabled());
    // Still locked at 1.45 s: both the tap and the back key must be lost, not held and delivered
    // when input opens at 1.5 s. The single exitGame after the later key press confirms it.
    stage->advance(1.45);
    stage->tap(centre(hub->tradeEntry));
    stage->pressBack();
    EXPECT_EQ(effectCount("tap wood level.mp3"), 0);
    EXPECT_EQ(hostCalls("exitGame"), 0);
    stage->advance(0.1);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(hub->isKeypadEnabled());
    stage->pressBack();
    EXPECT_EQ(hostCalls("exitGame"), 1);
    EXPECT_TRUE(isAppOpenAdsTrue);
}

TEST_F(HubTest, BackKeyWhileAnOverlayIsUpDoesNothing) {
    hostMethod("exitGame", "()V");
    idleHub();
    // Raised after the build, since building the hub clears it.
    isPushScene = true;
    stage->pressBack();
    EXPECT_EQ(hostCalls("exitGame"), 0);
    EXPECT_FALSE(isAppOpenAdsTrue);
}

TEST_F(HubTest, SoundToggleOnPlaysTheTapFirstAndStores) {
    SFX = false;
    MUSIC = true;
    MainScreen* hub = idleHub();
    stage->tap(centre(hub->soundBtn));
    EXPECT_EQ(hub->soundBtn->getOpacity(), MainScreen::Pressed);
    stage->advance(0.2);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 0) << "the toggle acts at the end of the pulse";
    stage->advance(0.25);
    ASSERT_EQ(effectCount("tap wood level.mp3"), 1);
    // The tap was played while the effects were still off.
    for (const auto& e : audio().events())
        if (e.type == eng::AudioEvent::Type::PlayEffect) {
            // Each event keeps the effects volume in force when it was played, so 0.0001 here and
            // 1.0 afterwards fix the order: sound first, then the volume.
            EXPECT_FLOAT_EQ(e.effectsVolume, 0.0001f);
        }
    EXPECT_TRUE(SFX);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);
    EXPECT_EQ(hub->soundBtn->getTextureFile(), "ms_sound_on_button.png");
    EXPECT_EQ(hub->soundBtn->getOpacity(), MainScreen::Ready);
    // A separate store read back from disk, so the choice must have been written out and not just
    // held in memory.
    eng::SettingsStore onDisk = storeOnDisk();
    EXPECT_TRUE(onDisk.getBoolForKey("isSFX"));

    stage->tap(centre(hub->soundBtn));
    stage->advance(0.5);
    EXPECT_FALSE(SFX);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.0001f);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1) << "switching off is silent";
    EXPECT_FALSE(storeOnDisk().getBoolForKey("isSFX"));
}

TEST_F(HubTest, MusicToggle) {
    SFX = true;
    MUSIC = true;
    MainScreen* hub = idleHub();
    stage->tap(centre(hub->musicBtn));
    stage->advance(0.5);
    EXPECT_FALSE(MUSIC);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    EXPECT_EQ(hub->musicBtn->getTextureFile(), "ms_music_off_button.png");
    // The default of true makes a missing key fail, so false here proves that the choice was
    // stored.
    EXPECT_FALSE(store().getBoolForKey("isMUSIC", true));
    stage->tap(centre(hub->musicBtn));
    stage->advance(0.5);
    EXPECT_TRUE(MUSIC);
    EXPECT_FLOAT_EQ(musicVolume(), 0.2f);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
    EXPECT_TRUE(storeOnDisk().getBoolForKey("isMUSIC"));
}

TEST_F(HubTest, APressedToggleTakesNoSecondPress) {
    SFX = true;
    MainScreen* hub = idleHub();
    stage->tap(centre(hub->soundBtn));
    stage->advance(0.1);
    // 0.1 s falls inside the pulse of the first press; a second toggle would put SFX back to true.
    stage->tap(centre(hub->soundBtn));
    stage->advance(0.6);
    EXPECT_FALSE(SFX) << "toggled once";
}

TEST_F(HubTest, PlayEntriesOpenTheirGameHalfASecondFromTheTap) {
    struct Case {
        bool trade;
        int level;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        newStage();
        whichSubLevel = 7;
        MainScreen* hub = idleHub();
        stage->tap(centre(c.trade ? hub->tradeEntry : hub->popItEntry));
        // The level is set and input goes off on the tap itself, half a second before the scene
        // changes, so no other press can come in between.
        EXPECT_EQ(whichLevel, c.level);
        EXPECT_FALSE(inputOn());
        EXPECT_FALSE(hub->isKeypadEnabled());
        EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
        stage->advance(0.45);
        EXPECT_EQ(fade(), nullptr);
        stage->advance(0.1);
        ASSERT_NE(fade(), nullptr);
        EXPECT_NEAR(fade()->getDuration(), 1.0, 1e-6);
        EXPECT_EQ(fade()->getFadeColor(), eng::Color3B::black());
        if (c.trade) {
            EXPECT_NE(findLayer<Trade>(), nullptr);
        } else {
            EXPECT_NE(findLayer<PAPopIt>(), nullptr);
            EXPECT_EQ(whichSubLevel, 0);
        }
        // 1.1 s outlasts the 1 s fade. The press switched input off, and leaving the hub does not
        // restore it, so the new game has to.
        stage->advance(1.1);
        EXPECT_TRUE(inputOn()) << "the game switches input on when it is ready";
    }
}

TEST_F(HubTest, NewGameOpensWhatWhichLevelNames) {
    MainScreen* hub = idleHub();
    // newGame is called directly, without a tap, because neither play entry sets 2: the taps give
    // 0 for the trade entry and 1 for pop-it.
    whichLevel = 2;
    hub->newGame();
    stage->step();
    EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
    // 5 names no game, so newGame must leave the hub as the running scene with no fade begun.
    whichLevel = 5;
    newStage();
    hub = idleHub();
    hub->newGame();
    stage->step();
    EXPECT_EQ(fade(), nullptr) << "any other value does nothing";
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
}

TEST_F(HubTest, TilesOpenTheMiniGamesThroughBlack) {
    enum Game { kTangram, kHexa, kWood };
    struct Case {
        Game game;
        const char* key;
    } cases[] = {{kTangram, "image_MiniGame_Car"}, {kHexa, "image_MiniGame_Hexa_Ex"}, {kWood, "image_MiniGame_Block"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        newStage();
        seedWoodBlockStart();
        MainScreen* hub = idleHub();
        eng::Sprite* tile = c.game == kTangram ? hub->tangramTile : c.game == kHexa ? hub->hexaTile : hub->woodTile;
        stage->tap(centre(tile));
        EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
        EXPECT_EQ(store().getIntegerForKey(c.key), 1);
        EXPECT_TRUE(inputOn()) << "tiles leave input on";
        stage->advance(0.2);
        EXPECT_EQ(fade(), nullptr);
        stage->advance(0.1);
        ASSERT_NE(fade(), nullptr);
        EXPECT_NEAR(fade()->getDuration(), 0.25, 1e-6);
        EXPECT_EQ(fade()->getFadeColor(), eng::Color3B::black());
        if (c.game == kTangram) {
            EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
        }
        if (c.game == kHexa) {
            EXPECT_NE(findLayer<HexaSort_PlayArea>(), nullptr);
        }
        if (c.game == kWood) {
            EXPECT_NE(findLayer<QEV_Play_Area_New>(), nullptr);
        }
    }
}

TEST_F(HubTest, TheLastTilePressedWins) {
    seedWoodBlockStart();
    MainScreen* hub = idleHub();
    stage->tap(centre(hub->hexaTile));
    stage->advance(0.1);
    stage->tap(centre(hub->woodTile));
    // The hexa tile was due at 0.25 s and the wood tile, tapped at 0.1 s, is due at 0.35 s. At 0.3
    // s no fade shows, so the second tap cancelled the first change; at 0.4 s the wood tile's own
    // change has come.
    stage->advance(0.2);
    EXPECT_EQ(fade(), nullptr) << "the wood tile's own 0.25 s";
    stage->advance(0.1);
    EXPECT_NE(findLayer<QEV_Play_Area_New>(), nullptr);
    EXPECT_EQ(findLayer<HexaSort_PlayArea>(), nullptr);
}

TEST_F(HubTest, APlayEntryAfterATileIsRefusedSoTheGameGetsInputOn) {
    MainScreen* hub = idleHub();
    stage->tap(centre(hub->hexaTile));
    stage->advance(0.05);
    // An accepted entry would switch input off and play a second tap sound, so input still on and
    // a single sound show the refusal.
    stage->tap(centre(hub->tradeEntry));
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(whichLevel, 0);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
    stage->advance(1.0);
    EXPECT_NE(findLayer<HexaSort_PlayArea>(), nullptr);
    EXPECT_EQ(findLayer<Trade>(), nullptr);
    EXPECT_TRUE(inputOn());
}

TEST_F(HubTest, AnEntryOverlappingATileWins) {
    MainScreen* hub = idleHub();
    // Where the pop-it entry and the wood tile overlap (or at the wood tile's
    // right edge when the art is missing), the entry is tested first.
    const eng::Rect entry = hub->popItEntry->getBoundingBox();
    const eng::Rect tile = hub->woodTile->getBoundingBox();
    // The larger of the two left edges and the larger of the two bottom edges give the lower left
    // corner of the overlap, if there is one. The tap follows without a step, so a moving sprite
    // cannot slip from under the point.
    const Vec2 at(std::max(entry.getMinX(), tile.getMinX()), std::max(entry.getMinY(), tile.getMinY()));
    if (!entry.containsPoint(at) || !tile.containsPoint(at)) GTEST_SKIP() << "no overlap with this art";
    stage->tap(at);
    EXPECT_EQ(whichLevel, 1);
    stage->advance(0.6);
    EXPECT_NE(findLayer<PAPopIt>(), nullptr);
}

TEST_F(HubTest, MoreGamesOpensTheDeveloperPage) {
    MainScreen* hub = idleHub();
    stage->tap(centre(hub->moreGamesBtn));
    EXPECT_TRUE(isAppOpenAdsTrue);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
    EXPECT_TRUE(device().urlsOpened().empty());
    stage->advance(0.45);
    EXPECT_EQ(device().urlsOpened(), std::vector<std::string>{DeveloperPageURL});
    EXPECT_EQ(hub->moreGamesBtn->getOpacity(), MainScreen::Ready);
}

TEST_F(HubTest, RateUsStartsTheReviewOrOpensTheStorePage) {
    for (bool reviewed : {false, true}) {
        SCOPED_TRACE(reviewed);
        newStage();
        hostMethod("startReviewFlow", "()V");
        store().setBoolForKey("Is_Review_Done", reviewed);
        // Lowered in each pass so that the true read after the tap comes from this press and not
        // from the pass before.
        isAppOpenAdsTrue = false;
        MainScreen* hub = idleHub();
        stage->tap(centre(hub->rateBtn));
        EXPECT_TRUE(isAppOpenAdsTrue);
        stage->advance(0.45);
        EXPECT_EQ(hostCalls("startReviewFlow"), reviewed ? 0 : 1);
        EXPECT_EQ(device().urlsOpened().size(), reviewed ? 1u : 0u);
        if (reviewed) {
            EXPECT_EQ(device().urlsOpened()[0], AppStorePageURL);
        }
        EXPECT_TRUE(isAppOpenAdsTrue);
    }
}

TEST_F(HubTest, TouchesAreStoredInLocation) {
    MainScreen* hub = idleHub();
    (void)hub;
    stage->touchDown({10, 20});
    EXPECT_EQ(location, Vec2(10, 20));
    stage->touchMove({30, 40});
    EXPECT_EQ(location, Vec2(30, 40));
    stage->touchUp({50, 60});
    EXPECT_EQ(location, Vec2(50, 60));
}

TEST_F(HubTest, MusicSwitchedOffStaysSilentAfterARestart) {
    // First run: the splash writes the defaults, the player switches music off.
    isIphone = true;
    Scale_XY = 0.76f;
    stage->runScene(SplaceScreen::createScene());
    // 5.6 s for the splash, 1 s for the fade to the hub and 1.6 s for its entrance, so the toggle
    // takes the tap.
    stage->advance(5.6 + 1.0 + 1.6);
    MainScreen* hub = findLayer<MainScreen>();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(MUSIC);
    tapOn(hub->musicBtn);
    stage->advance(0.5);
    ASSERT_FALSE(MUSIC);

    // The next run reads the choice back: silent music, the off image.
    restartApp();
    // Drops the choices held in memory, so the MUSIC value checked below has to come from the
    // stored file. The device class and scale are set again after it, before a scene is built.
    resetShellGlobals();
    isIphone = true;
    Scale_XY = 0.76f;
    stage->runScene(SplaceScreen::createScene());
    EXPECT_FALSE(MUSIC);
    EXPECT_TRUE(SFX);
    EXPECT_EQ(audio().currentMusic(), "bg_snd_wrd_cnt.mp3");
    // Shorter than the first run's wait: the hub can be found once the fade begins, and no press
    // is made here.
    stage->advance(5.6);
    hub = findLayer<MainScreen>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->musicBtn->getTextureFile(), "ms_music_off_button.png");
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);
}

TEST_F(HubTest, APressedButtonLetsTheTouchFallThroughToTheNextInOrder) {
    SFX = true;
    MUSIC = true;
    MainScreen* hub = idleHub();
    // Lay the music toggle over the sound toggle: while the sound toggle is
    // pressed (254) the same point goes on to the music toggle, next in order.
    hub->musicBtn->setPosition(hub->soundBtn->getPosition());
    const Vec2 at = centre(hub->soundBtn);
    stage->tap(at);
    EXPECT_EQ(hub->soundBtn->getOpacity(), MainScreen::Pressed);
    EXPECT_EQ(hub->musicBtn->getOpacity(), MainScreen::Ready);
    stage->advance(0.1);
    stage->tap(at);
    EXPECT_EQ(hub->musicBtn->getOpacity(), MainScreen::Pressed);
    stage->advance(0.5);
    EXPECT_FALSE(SFX);
    EXPECT_FALSE(MUSIC);
    // With both pressed nothing takes the point; idle again, the first in order does.
    stage->tap(at);
    stage->advance(0.1);
    // This tap falls through to the music toggle and the next finds both pressed. Had that last
    // one been taken, a toggle would have flipped twice and ended false.
    stage->tap(at);
    stage->tap(at);
    stage->advance(0.5);
    EXPECT_TRUE(SFX);
    EXPECT_TRUE(MUSIC);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 2) << "each toggle sounds as it switches on";
}
