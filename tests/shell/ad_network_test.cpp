// The ad bridge: the stored network order, the reward walk against the
// host's answers, the other host calls and every native callback.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/ShellFixture.h"

using eng::Value;

// Drives the ad bridge from both sides: the static functions as the game calls them, and the
// TavloActivity and AppActivity callbacks as the host calls them. Results are read from the shared
// globals, the two volumes, the log and the recorded host calls. The network order is read from
// the store when the bridge instance is created, so a test has to write the order first and then
// replace the instance. RewardAdShow leaves rewardStatus at 0 when a network took the request and
// at 2 when none did; the done callback sets it to 1.
class AdNetworkTest : public ShellFixture {
protected:
    /// Stores an order (count and entries; a null entry is left unwritten)
    /// and makes the bridge read it.
    void storeOrder(int count, std::vector<const char*> entries) {
        // The count is stored apart from the entries, so a case can announce more networks than it
        // names, or pair a damaged count with a valid name.
        store().setIntegerForKey("RewardAdUserDefalt", count);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]) store().setStringForKey(eng::format("RewardAd_%zu", i), entries[i]);
        store().flush();
        // An instance that already exists has read its order, so it must go before getInstance can
        // pick up the keys written above.
        NativeAdNetwork::purgeInstanceForTesting();
        NativeAdNetwork::getInstance();
    }
    // Asking for the instance creates it when there is none, which also seeds the default order in
    // an empty store.
    int status() { return NativeAdNetwork::getInstance()->rewardStatus; }
};

// Creating the instance on an empty store is enough to write the count and both names and to fill
// RewardAd; no reward request is needed.
TEST_F(AdNetworkTest, FirstCreationSeedsTheDefaultOrder) {
    NativeAdNetwork::getInstance();
    EXPECT_EQ(store().getIntegerForKey("RewardAdUserDefalt"), 2);
    EXPECT_EQ(store().getStringForKey("RewardAd_0"), "ADMOB");
    EXPECT_EQ(store().getStringForKey("RewardAd_1"), "UNITY");
    EXPECT_EQ(RewardAd, (std::vector<std::string>{"ADMOB", "UNITY"}));
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardAdIndex, 0u);
    // This second store is read from the file, so it shows that the seeded order was flushed and
    // not just held in memory.
    eng::SettingsStore onDisk = storeOnDisk();
    EXPECT_EQ(onDisk.getIntegerForKey("RewardAdUserDefalt"), 2);
}

// A count from 1 to kMaxRewardNetworks is accepted and the entries are taken unchanged: lower case
// stays, and an unwritten entry becomes an empty string. A count outside that range discards the
// stored names as well: 0 with UNITY stored ends as ADMOB, UNITY with a count of 2.
TEST_F(AdNetworkTest, StoredOrdersAreReadAsTheyAre) {
    struct Case {
        int count;
        std::vector<const char*> entries;
        std::vector<std::string> order;
        int countAfter;
    } cases[] = {
        {2, {"UNITY", "ADMOB"}, {"UNITY", "ADMOB"}, 2},
        {3, {"ADMOB", "UNITY", nullptr}, {"ADMOB", "UNITY", ""}, 3},
        {1, {"admob"}, {"admob"}, 1},
        {NativeAdNetwork::kMaxRewardNetworks, {}, std::vector<std::string>(NativeAdNetwork::kMaxRewardNetworks), 16},
        // Damaged counts: the default order is stored again.
        {0, {"UNITY"}, {"ADMOB", "UNITY"}, 2},
        {-4, {}, {"ADMOB", "UNITY"}, 2},
        {NativeAdNetwork::kMaxRewardNetworks + 1, {}, {"ADMOB", "UNITY"}, 2},
        {2147483647, {"UNITY"}, {"ADMOB", "UNITY"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Without the reset, names from an earlier case would fill the entries that a later case
        // leaves unwritten, such as all of those in the kMaxRewardNetworks case.
        store().reset();
        storeOrder(c.count, c.entries);
        EXPECT_EQ(RewardAd, c.order);
        EXPECT_EQ(store().getIntegerForKey("RewardAdUserDefalt"), c.countAfter);
    }
}

// The walk tries the entries in order until one takes the request. ADMOB is asked through
// showRewardAd, whose boolean answer decides whether the walk goes on. ShowrewardUnityAds returns
// nothing, so UNITY counts as shown once the method exists. Other names are passed over. With
// ADMOB, UNITY and a false answer both methods are called and the status is 0; with ADMOB alone
// the same answer gives 2.
TEST_F(AdNetworkTest, RewardWalkOverOrdersAndHostAnswers) {
    // Both kDoesNotStart and kMissing send the walk on to the next entry, but a missing method
    // leaves no recorded call.
    enum Admob { kStarts, kDoesNotStart, kMissing };
    struct Case {
        const char* label;
        int count;
        std::vector<const char*> entries;
        Admob admob;
        bool unityPresent;
        int status;
        // Expected isAppOpenAdsTrue. It is set as soon as a known name is tried, even if its host
        // method is missing, and stays false when no name is known.
        bool flag;
        bool silent;  // volumes down for a video (they stay down when no network showed one: the
                      // host's soundOn, a completed video, a toggle or the foreground turn them up)
        std::vector<std::string> reached;  // host methods that were there and called
    } cases[] = {
        {"first starts", 2, {"ADMOB", "UNITY"}, kStarts, true, 0, true, true, {"showRewardAd"}},
        {"first does not start",
         2,
         {"ADMOB", "UNITY"},
         kDoesNotStart,
         true,
         0,
         true,
         true,
         {"showRewardAd", "ShowrewardUnityAds"}},
        {"first missing", 2, {"ADMOB", "UNITY"}, kMissing, true, 0, true, true, {"ShowrewardUnityAds"}},
        {"only first, not started", 1, {"ADMOB"}, kDoesNotStart, true, 2, true, true, {"showRewardAd"}},
        {"only first, missing", 1, {"ADMOB"}, kMissing, true, 2, true, true, {}},
        {"second first", 2, {"UNITY", "ADMOB"}, kStarts, true, 0, true, true, {"ShowrewardUnityAds"}},
        {"second missing", 1, {"UNITY"}, kStarts, false, 2, true, true, {}},
        {"both missing", 2, {"ADMOB", "UNITY"}, kMissing, false, 2, true, true, {}},
        {"lower-case name", 1, {"admob"}, kStarts, true, 2, false, false, {}},
        {"unknown, then second", 2, {"FOO", "UNITY"}, kStarts, true, 0, true, true, {"ShowrewardUnityAds"}},
        {"empty, then first", 2, {"", "ADMOB"}, kStarts, true, 0, true, true, {"showRewardAd"}},
        {"missing third entry", 3, {"ADMOB", "UNITY", nullptr}, kDoesNotStart, false, 2, true, true, {"showRewardAd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store().reset();
        // Methods registered by the case before would still answer and hide the missing ones.
        eng::jni::clearHostMethods();
        if (c.admob != kMissing) hostMethod("showRewardAd", "()Z", Value(c.admob == kStarts));
        if (c.unityPresent) hostMethod("ShowrewardUnityAds", "()V");
        storeOrder(c.count, c.entries);
        MUSIC = SFX = true;
        // These start values differ from what SoundOff and SoundOn set, so a volume that was left
        // alone can be told from one that was lowered or raised.
        eng::Audio::getInstance().setBackgroundMusicVolume(0.2f);
        eng::Audio::getInstance().setEffectsVolume(0.5f);
        isAppOpenAdsTrue = false;
        // No row expects 1, so a walk that forgot to write its result would fail the status check.
        NativeAdNetwork::getInstance()->rewardStatus = 1;
        clearCalls();
        stage->clearLog();

        NativeAdNetwork::RewardAdShow();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(isAppOpenAdsTrue, c.flag);
        // The lists are compared in order, so this also checks which network was asked first.
        EXPECT_EQ(hostAsked(), c.reached);
        if (c.silent) {
            EXPECT_FLOAT_EQ(musicVolume(), 0.0001f);
            EXPECT_FLOAT_EQ(effectsVolume(), 0.001f);
        } else {
            EXPECT_FLOAT_EQ(musicVolume(), 0.2f) << "nothing was silenced";
            EXPECT_FLOAT_EQ(effectsVolume(), 0.5f);
        }
        EXPECT_EQ(stage->hasLog("RewardAdNotComplate"), c.status == 2);
        // The answer alone is not enough here: with UNITY first, kStarts is set but ADMOB is never
        // asked, so the line must be absent.
        EXPECT_EQ(stage->hasLog("Admob Reward Ad Start"),
                  c.admob == kStarts && c.reached.size() == 1 && c.reached[0] == "showRewardAd");
        EXPECT_EQ(stage->hasLog("Admob Reward Ad Not Start"), c.admob == kDoesNotStart);
    }
}

// Each request begins at entry 0 again. If the second one went on from index 2, it would find no
// entry left and end with status 2 instead of 0.
TEST_F(AdNetworkTest, ANewRequestStartsOverFromTheFirstEntry) {
    hostMethod("showRewardAd", "()Z", Value(false));
    hostMethod("ShowrewardUnityAds", "()V");
    NativeAdNetwork::RewardAdShow();
    // The index ends one past the entry that took the request: ADMOB at 0 refused, UNITY at 1
    // accepted, which leaves 2.
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardAdIndex, 2u);
    TavloActivity::rewardAdShowFailed(1);
    clearCalls();
    NativeAdNetwork::RewardAdShow();
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(hostAsked(), (std::vector<std::string>{"showRewardAd", "ShowrewardUnityAds"}));
}

// Done sets status 1, turns up the volumes whose choice is on and sets the app-open flag. A
// failure does neither of the last two; type 2 gives status 2, while types 1 and 0 leave it at 0.
TEST_F(AdNetworkTest, VideoOutcomeCallbacks) {
    struct Case {
        const char* label;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*callback)();
        bool music, sfx;
        int status;
        float musicAfter, effectsAfter;
        bool flag;
        const char* log;
    } cases[] = {
        {"done, music off", [] { TavloActivity::rewardAdShowDone(); }, false, true, 1, 0.0001f, 1.0f, true,
         "rewardAdWatchComplate"},
        {"done, both on", [] { TavloActivity::rewardAdShowDone(); }, true, true, 1, 0.15f, 1.0f, true,
         "rewardAdWatchComplate"},
        {"failed, type 2", [] { TavloActivity::rewardAdShowFailed(2); }, true, true, 2, 0.0001f, 0.001f, false,
         "RewardAdNotComplate"},
        {"failed, type 1", [] { TavloActivity::rewardAdShowFailed(1); }, true, true, 0, 0.0001f, 0.001f, false,
         "Reward Not Completed"},
        {"failed, type 0", [] { TavloActivity::rewardAdShowFailed(0); }, true, true, 0, 0.0001f, 0.001f, false,
         "Reward Not Completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MUSIC = c.music;
        SFX = c.sfx;
        NativeAdNetwork::getInstance()->rewardStatus = 0;
        // Starting from the lowered volumes, 0.0001 and 0.001, shows whether the callback raised
        // them or left them down.
        NativeBridge::SoundOff();
        isAppOpenAdsTrue = false;
        stage->clearLog();
        c.callback();
        EXPECT_EQ(status(), c.status);
        EXPECT_FLOAT_EQ(musicVolume(), c.musicAfter);
        EXPECT_FLOAT_EQ(effectsVolume(), c.effectsAfter);
        EXPECT_EQ(isAppOpenAdsTrue, c.flag);
        EXPECT_TRUE(stage->hasLog(c.log));
    }
    stage->clearLog();
    TavloActivity::rewardAdShowFailed(1);
    EXPECT_FALSE(stage->hasLog("RewardAdNotComplate")) << "only the first line for another type";
}

TEST_F(AdNetworkTest, AvailabilityAndAdTypeCallbacks) {
    TavloActivity::ISRewardAdsAvalable(true);
    EXPECT_TRUE(Rewards_Ads_Valable);
    TavloActivity::ISRewardAdsAvalable(false);
    EXPECT_FALSE(Rewards_Ads_Valable);
    EXPECT_TRUE(stage->hasLog("Rewards_Ads_Valable=======1"));
    EXPECT_TRUE(stage->hasLog("Rewards_Ads_Valable=======0"));

    // A type that is not accepted leaves the global as it was: 5 leaves 0, and 9 after 2 leaves 2.
    // The log line shows the value kept, not the one passed in.
    TavloActivity::ISWhichAdsBannerLoaded(5);
    EXPECT_EQ(Check_Which_Ads_Banner_Globle, 0);
    EXPECT_TRUE(stage->hasLog("Check_Which_Ads_Banner_Globle=======0"));
    TavloActivity::ISWhichAdsBannerLoaded(2);
    TavloActivity::ISWhichAdsBannerLoaded(9);
    EXPECT_EQ(Check_Which_Ads_Banner_Globle, 2);
    EXPECT_TRUE(stage->hasLog("Check_Which_Ads_Banner_Globle=======2"));
    TavloActivity::ISWhichAdsInterstitialLoaded(1);
    EXPECT_EQ(Check_Which_Ads_Interstitial_Globle, 1);
    EXPECT_TRUE(stage->hasLog("Check_Which_Ads_Interstitial_Globle=======1"));

    EXPECT_EQ(TavloActivity::applovinIdSet(), "");
    EXPECT_TRUE(stage->hasLog("N@======="));
    TavloActivity::openadCloseAnroid();
    EXPECT_TRUE(stage->hasLog("openadCloseAnroid=="));
    TavloActivity::bannerAdNotShow();

    // Closing a full-screen ad turns the sound up again according to the choices, so both must be
    // on for 0.15 and 1.0.
    MUSIC = SFX = true;
    NativeBridge::SoundOff();
    TavloActivity::fulladClose();
    EXPECT_FLOAT_EQ(musicVolume(), 0.15f);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);

    stage->clearLog();
    TavloActivity::bannerAdScaleGet(3);
    EXPECT_FALSE(stage->hasLogContaining("Cur View Scale"));
    // The log line prints the stored scale and not the argument: the call passes 1, yet the text
    // shows 0.750000.
    store().setFloatForKey("AdScale", 0.75f);
    TavloActivity::bannerAdScaleGet(1);
    EXPECT_TRUE(stage->hasLog("Cur View Scale 0.750000"));
}

// The failure stores a scale of 1.0 and brings both axes of the running scene back to 1.0,
// although they started out different.
TEST_F(AdNetworkTest, BannerScaleFailureResetsTheScene) {
    eng::Scene* scene = eng::Scene::create();
    stage->runScene(scene);
    scene->setScale(0.8f, 0.9f);
    TavloActivity::bannerAdScaleFaild();
    EXPECT_FLOAT_EQ(store().getFloatForKey("AdScale"), 1.0f);
    // Time has to pass before the scale is checked, as the scene need not be reset by the time the
    // callback returns.
    stage->advance(0.05);
    stage->step();
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);

    // Already 1.0: nothing happens.
    scene->setScale(0.5f);
    // The first call left AdScale at 1.0, so this one leaves the scene at 0.5, even after a longer
    // wait than the reset above was given.
    TavloActivity::bannerAdScaleFaild();
    stage->advance(0.2);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 0.5f);
}

TEST_F(AdNetworkTest, BannerScaleFailureWithoutARunningSceneOnlyStores) {
    // The test says nothing if a scene is running, so it stops here in that case.
    ASSERT_EQ(director()->getRunningScene(), nullptr);
    TavloActivity::bannerAdScaleFaild();
    EXPECT_FLOAT_EQ(store().getFloatForKey("AdScale"), 1.0f);
    EXPECT_TRUE(stage->hasLogContaining("no running scene"));
}

TEST_F(AdNetworkTest, ReviewCallbackIsStoredAndFlushed) {
    AppActivity::IsReviewDone(true);
    EXPECT_TRUE(NativeBridge::GetUserDefaultBool("Is_Review_Done"));
    eng::SettingsStore afterRestart = storeOnDisk();
    EXPECT_TRUE(afterRestart.getBoolForKey("Is_Review_Done"));
}

TEST_F(AdNetworkTest, OtherHostCalls) {
    hostMethod("initReward", "()V");
    hostMethod("showAdIfAvailable", "()V");
    hostMethod("startReviewFlow", "()V");
    hostMethod("addAnalyticsData1", "(Ljava/lang/String;)V");
    NativeAdNetwork::AndroidRewardAdLoad();
    NativeAdNetwork::App_Open_Ads_Call();
    EXPECT_TRUE(stage->hasLog("Load_Firebase_Ads "));
    NativeAdNetwork::Rate_Us_Native();
    // The flag makes the next return to the foreground skip its app-open ad, which suits a review
    // flow that may take the player out of the game.
    EXPECT_TRUE(isAppOpenAdsTrue);
    EXPECT_TRUE(stage->hasLog("startReviewFlow "));
    // The bridge puts PS_ in front of the event name, both in the log line and in the argument the
    // host receives.
    NativeAdNetwork::addAnalyticsData1(eng::format("Dovrin_Wood_Block_LC_%d", 7));
    EXPECT_TRUE(stage->hasLog("str_Test==PS_Dovrin_Wood_Block_LC_7"));
    EXPECT_EQ(hostAsked(),
              (std::vector<std::string>{"initReward", "showAdIfAvailable", "startReviewFlow", "addAnalyticsData1"}));
    // The size has to be right before args[0] is read, hence an assertion that ends the test.
    ASSERT_EQ(calls().back().args.size(), 1u);
    EXPECT_EQ(calls().back().args[0].asString(), "PS_Dovrin_Wood_Block_LC_7");
    EXPECT_EQ(calls().back().signature, "(Ljava/lang/String;)V");

    // With no internetConnected method on the host the answer is false, the same as being offline.
    EXPECT_FALSE(NativeAdNetwork::Is_Network_Connected());
    hostMethod("internetConnected", "()Z", Value(true));
    EXPECT_TRUE(NativeAdNetwork::Is_Network_Connected());

    // Starting from true tells an untouched answer from one that was set to false.
    Is_Target_Above = true;
    NativeAdNetwork::Check_Which_Target_Version();
    EXPECT_TRUE(Is_Target_Above) << "a host without the method leaves the answer";
    hostMethod("TargetVersion", "()Z", Value(false));
    NativeAdNetwork::Check_Which_Target_Version();
    EXPECT_FALSE(Is_Target_Above);
}
