// Launch, background and foreground of the application object.
#include <gtest/gtest.h>

#include "engine/core/GLView.h"
#include "shell/AppDelegate.h"
#include "shell/MainScreen.h"
#include "shell/Setting.h"
#include "shell/ShellFixture.h"
#include "shell/SplaceScreen.h"
#include "trade/Trade.h"

using eng::Size;

// Takes the application object through launch, background, foreground and destruction on a test
// stage that stands in for the device. Launch derives the device-class globals from the frame,
// sets up the view, seeds the store and runs the splash. Going to the background pauses the
// director and lowers the volumes; coming back restores them from MUSIC and SFX. The return also
// asks the host for an app-open ad unless isAppOpenAdsTrue is set, and clears that flag. Launch
// must therefore come before any background or foreground step.
class AppDelegateTest : public ShellFixture {};

// A frame height of 2000 or more gives the tall class with Scale_XY 0.63, anything lower 0.76. So
// 3000 x 2000 is tall although it is landscape, while 2400 x 1080 is not, however wide it is.
TEST_F(AppDelegateTest, DeviceClassComesFromTheFrameHeightAlone) {
    struct Case {
        Size frame;
        bool tall;
    } cases[] = {
        {Size(1080, 2000), true},   // exactly 2000: the tall class
        {Size(1080, 1999), false},  // one pixel less
        {Size(1440, 3200), true},  {Size(768, 1024), false},
        {Size(2400, 1080), false},  // landscape: only the height counts
        {Size(3000, 2000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height);
        // Each case launches anew, and the globals go back to their load values so that flags left
        // by the case before cannot satisfy the checks.
        newStage();
        resetShellGlobals();
        stage->launch<AppDelegate>(c.frame);
        EXPECT_TRUE(isAndroid);
        EXPECT_EQ(isiPhoneX, c.tall);
        EXPECT_EQ(isIphone, !c.tall);
        EXPECT_FLOAT_EQ(Scale_XY, c.tall ? 0.63f : 0.76f);
    }
}

TEST_F(AppDelegateTest, LaunchSetsUpTheViewAndRunsTheSplash) {
    // Launch itself asks both methods, so they have to be registered before it.
    hostMethod("TargetVersion", "()Z", eng::Value(true));
    hostMethod("initReward", "()V");
    stage->launch<AppDelegate>(Size(1080, 1920));

    eng::GLView* view = director()->getOpenGLView();
    // The view is dereferenced below, so the test must end here if launch made none.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Ombrel");
    EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1024));
    EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(hostCalls("initReward"), 1);
    EXPECT_TRUE(Is_Target_Above);
    EXPECT_NE(findLayer<SplaceScreen>(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getTransition(), nullptr) << "the splash runs without a transition";
    // The ad bridge read (and seeded) the network order.
    EXPECT_EQ(store().getIntegerForKey("RewardAdUserDefalt"), 2);

    const eng::GLContextAttrs attrs = eng::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
}

TEST_F(AppDelegateTest, AFirstLaunchStoresItsValuesInOneSaveBeforeTheFirstFrame) {
    auto readFile = [](const std::string& path) {
        std::string bytes;
        eng::SettingsFiles::system().readFile(path, 1 << 20, bytes);
        return bytes;
    };
    const std::string dir = eng::PlatformRecorders::settingsDirectory();
    // The backup check further down only means something if no settings file existed before the
    // launch.
    ASSERT_FALSE(eng::SettingsFiles::system().exists(dir + "/settings.plist"));
    stage->launch<AppDelegate>(Size(1080, 1920));
    // On disk before any frame: the reward network order and every default.
    eng::SettingsStore onDisk = storeOnDisk();
    // Equal contents on disk and in memory mean that launch left no value waiting for a later
    // flush.
    EXPECT_EQ(onDisk.values(), store().values());
    // The total counts every key a first launch stores, so adding or removing a default changes
    // this number.
    EXPECT_EQ(onDisk.values().size(), 69u);
    EXPECT_EQ(onDisk.getIntegerForKey("RewardAdUserDefalt"), 2);
    EXPECT_EQ(onDisk.getStringForKey("RewardAd_1"), "UNITY");
    EXPECT_EQ(onDisk.getIntegerForKey("QEV_COunt_Level_Data_Three"), 220);
    // A second save would have kept the first one as the backup.
    EXPECT_FALSE(eng::SettingsFiles::system().exists(dir + "/settings.plist.bak"));
    stage->step();

    // The next launch finds it all and has nothing new to store.
    restartApp();
    // Taken before the second launch, to be compared byte for byte with the file after it.
    const std::string before = readFile(dir + "/settings.plist");
    stage->launch<AppDelegate>(Size(1080, 1920));
    stage->step();
    // Equal bytes alone would also fit a save of the same values; the missing backup below rules
    // that out.
    EXPECT_EQ(readFile(dir + "/settings.plist"), before);
    EXPECT_FALSE(eng::SettingsFiles::system().exists(dir + "/settings.plist.bak")) << "no save at all";
}

// No host method is registered here. Launch still completes, and the attempt is not counted
// because only methods the host has are recorded.
TEST_F(AppDelegateTest, HostWithoutTargetVersionLeavesTheAnswerFalse) {
    stage->launch<AppDelegate>();
    EXPECT_FALSE(Is_Target_Above);
    EXPECT_EQ(hostCalls("TargetVersion"), 0);
}

// A view installed before launch is configured and not replaced: it gets the 768 x 1024 design
// size, and its own height of 2340 selects the tall class.
TEST_F(AppDelegateTest, AnExistingViewIsKept) {
    eng::GLView* mine = eng::GLView::create("Mine");
    // The device class is read from this frame during launch, so the size must be set first.
    mine->setFrameSize(1080, 2340);
    director()->setOpenGLView(mine);
    stage->launch<AppDelegate>();
    EXPECT_EQ(director()->getOpenGLView(), mine);
    EXPECT_EQ(mine->getDesignResolutionSize(), Size(768, 1024));
    EXPECT_TRUE(isiPhoneX);
}

// In the background both volumes drop whatever the choices are. On return each follows its own
// choice: music goes to 0.2 or 0, effects to 1.0 or 0.0001. These levels are not the ones SoundOn
// and SoundOff use.
TEST_F(AppDelegateTest, BackgroundAndForegroundVolumesAndTheAppOpenAd) {
    stage->launch<AppDelegate>();
    hostMethod("showAdIfAvailable", "()V");
    struct Case {
        bool music, sfx, appOpenFlag;
        float musicAfter, effectsAfter;
        bool adRequested;
    } cases[] = {
        {true, true, false, 0.2f, 1.0f, true},
        {false, true, false, 0.0f, 1.0f, true},
        {true, false, true, 0.2f, 0.0001f, false},
        {false, false, true, 0.0f, 0.0001f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sfx " << c.sfx << " flag " << c.appOpenFlag);
        MUSIC = c.music;
        SFX = c.sfx;
        isAppOpenAdsTrue = c.appOpenFlag;
        // The count of ad requests must cover this round alone, since each row expects 0 or 1.
        clearCalls();

        stage->enterBackground();
        EXPECT_FALSE(director()->isAnimating());
        EXPECT_TRUE(director()->isPaused());
        EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
        EXPECT_FLOAT_EQ(effectsVolume(), 0.0001f);

        stage->enterForeground();
        EXPECT_TRUE(director()->isAnimating());
        EXPECT_FALSE(director()->isPaused());
        EXPECT_FLOAT_EQ(musicVolume(), c.musicAfter);
        EXPECT_FLOAT_EQ(effectsVolume(), c.effectsAfter);
        EXPECT_EQ(hostCalls("showAdIfAvailable"), c.adRequested ? 1 : 0);
        EXPECT_FALSE(isAppOpenAdsTrue) << "the flag is one-shot";
    }
}

// The first return uses up the flag and asks for nothing; the second finds it cleared and makes
// the one request.
TEST_F(AppDelegateTest, TheFlagSkipsOnlyTheNextAppOpenAd) {
    stage->launch<AppDelegate>();
    hostMethod("showAdIfAvailable", "()V");
    isAppOpenAdsTrue = true;
    stage->enterBackground();
    stage->enterForeground();
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 0);
    stage->enterBackground();
    stage->enterForeground();
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 1);
    EXPECT_TRUE(stage->hasLog("Load_Firebase_Ads "));
}

// Calling the hook twice replaces the application. The registered instance must end up as the new
// object even though the earlier one is destroyed on the way, and the first pointer must not be
// dereferenced after that.
TEST_F(AppDelegateTest, TheStartupHookKeepsTheNewestApplication) {
    ombrel_app_init(nullptr);
    AppDelegate* first = startupApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), first);
    ombrel_app_init(nullptr);
    AppDelegate* second = startupApplication();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), second) << "the earlier object is gone, the new one stays";
    bool logged = false;
    for (const auto& l : eng::logLines())
        if (l.tag == "main" && l.priority == eng::kLogDebug) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(AppDelegateTest, DestroyingTheApplicationEndsTheAudio) {
    {
        AppDelegate app;
        // Drops what construction recorded, so the events checked below come from the destruction
        // at the end of this scope.
        audio().clear();
    }
    // Calling back() on an empty list is undefined, so this has to stop the test.
    ASSERT_FALSE(audio().events().empty());
    EXPECT_EQ(audio().events().back().type, eng::AudioEvent::Type::End);
}

TEST_F(AppDelegateTest, FromLaunchThroughTheSplashToTheHubAndAGame) {
    hostMethod("showAdIfAvailable", "()V");
    hostMethod("exitGame", "()V");
    stage->launch<AppDelegate>(Size(1080, 1920));
    ASSERT_NE(findLayer<SplaceScreen>(), nullptr);
    EXPECT_TRUE(SFX && MUSIC && VIBRATE);
    // The two steps bracket the change of screen: no hub at 5.45 seconds, a hub at 5.55.
    stage->advance(5.45);
    EXPECT_EQ(findLayer<MainScreen>(), nullptr);
    stage->advance(0.1);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 1);
    EXPECT_FLOAT_EQ(musicVolume(), 0.2f) << "the hub sets the chosen volume";
    stage->advance(2.6);  // fade over, entrance over, input on
    ASSERT_EQ(findLayer<SplaceScreen>(), nullptr);
    MainScreen* hub = findLayer<MainScreen>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(inputOn());

    // Input must be on and the hub's entrance over before this tap, which is why the wait and the
    // check come first.
    tapOn(hub->tradeEntry);
    stage->advance(0.6);
    Trade* trade = findLayer<Trade>();
    ASSERT_NE(trade, nullptr);
    stage->advance(1.0);
    stage->pressBack();  // the trading table opens its settings overlay
    stage->step(1);
    // The overlay is a direct child of the trading table, so it is searched for among the children
    // and not as a layer of its own.
    Setting* settings = nullptr;
    for (eng::Node* c : trade->getChildren())
        if (auto* s = dynamic_cast<Setting*>(c)) settings = s;
    ASSERT_NE(settings, nullptr);
    stage->advance(0.6);
    tapOn(settings->homeBtn);
    stage->advance(2.6);
    // Going home builds a new hub, so the pointer from before the game is stale and has to be
    // looked up again.
    hub = findLayer<MainScreen>();
    ASSERT_NE(hub, nullptr);
    stage->advance(1.6);
    // Back on the hub asks the host to exit and sets the app-open flag, which the round trip below
    // then uses up.
    stage->pressBack();
    EXPECT_EQ(hostCalls("exitGame"), 1);
    EXPECT_TRUE(isAppOpenAdsTrue);
    stage->enterBackground();
    stage->enterForeground();
    EXPECT_EQ(hostCalls("showAdIfAvailable"), 1) << "leaving through exit skips the app-open ad";
}
