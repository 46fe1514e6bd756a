// The host's callbacks arrive from Java: a real JVM runs stand-ins of the
// host's AppActivity and TavloActivity; their native methods resolve to the
// game's exported JNI functions, linked into this program.
#include <gtest/gtest.h>

#include <jni.h>

#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/ShellState.h"
#include "support/TempDir.h"
#include "support/TestJavaVm.h"

using eng::Value;
namespace jni = eng::jni;

// The game's library, as Java's System.loadLibrary("ombrel") finds it when it
// is linked into the program rather than loaded from a file.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_ombrel(JavaVM*, void*) { return JNI_VERSION_1_8; }

namespace {

JavaVM* gVm = nullptr;

class ShellJvmTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // When the suite is repeated in the same process, the JVM from the first run is reused.
        if (gVm) return;
        gVm = ombrel_test::startTestJavaVm(OMBREL_SHELL_JVM_CLASSES);
        ASSERT_NE(gVm, nullptr);
        // The helpers reach Java through the VM registered here, so this comes before the loadGame
        // call. Loading happens once, before a test makes Java call a native method.
        jni::setJavaVM(gVm);
        ASSERT_TRUE(jni::callStaticVoidMethod(app(), "loadGame", "()V"));
    }

    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        // TearDown unregisters the VM, so it has to be registered again for the next test.
        jni::setJavaVM(gVm);
        env_ = jni::getEnv();
        ASSERT_NE(env_, nullptr);
        resetShellGlobals();
        freshStore(dir_.path());
        audio_ = &freshAudioRecorder();
        // Both volumes start at 0.5, a level that no test expects, so a matching volume later must
        // have been set by the code under test.
        eng::Audio::getInstance().setBackgroundMusicVolume(0.5f);
        eng::Audio::getInstance().setEffectsVolume(0.5f);
        eng::clearLogLines();
    }
    void TearDown() override {
        // A pending exception would spoil the next JNI call, so a leak is reported in the test
        // that caused it.
        EXPECT_FALSE(env_->ExceptionCheck()) << "no Java exception may be left pending";
        jni::setJavaVM(nullptr);
    }

    static std::string app() { return jni::hostClassPath("AppActivity"); }
    static std::string tavlo() { return jni::hostClassPath("TavloActivity"); }

    /// Calls a static int-returning test helper of AppActivity.
    int appCount(const char* name) {
        jclass c = env_->FindClass(app().c_str());
        jmethodID m = env_->GetStaticMethodID(c, name, "()I");
        const int n = env_->CallStaticIntMethod(c, m);
        EXPECT_FALSE(env_->ExceptionCheck()) << name;
        // The test is not running inside a native call from Java, so no return to Java frees this
        // local reference; it is released by hand.
        env_->DeleteLocalRef(c);
        return n;
    }
    // Matches a whole line, not a part of one, anywhere in the log since it was last cleared.
    bool logged(const std::string& text) {
        for (const auto& line : eng::logLines())
            if (line.text == text) return true;
        return false;
    }
    // Makes Java run a static method that returns nothing. A native method that fails to resolve
    // throws in Java and is caught by these checks too. A failed ASSERT leaves just this helper,
    // so the calling test carries on.
    void hostVoid(const std::string& cls, const char* name, const char* sig, std::vector<Value> args = {}) {
        ASSERT_TRUE(jni::callStaticVoidMethod(cls, name, sig, args)) << name;
        ASSERT_FALSE(env_->ExceptionCheck()) << name;
    }

    TempDir dir_{"ombrel-shell"};
    // A JNIEnv belongs to the thread that obtained it and must not be used from another.
    JNIEnv* env_ = nullptr;
    eng::AudioRecorder* audio_ = nullptr;
};

}  // namespace

TEST_F(ShellJvmTest, VideoRequestReachesJavaAndTheCompletionComesBack) {
    SFX = true;
    MUSIC = false;
    // The counter lives in the Java class and keeps its value between tests, so the difference is
    // compared and not the total.
    const int before = appCount("showRewardAdCalls");
    // Sets what the Java side will answer when asked to show the ad: true means it started. The
    // answer outlives the call, so a test that shows an ad sets its own.
    hostVoid(app(), "setShowRewardAdAnswer", "(Z)V", {Value(true)});
    NativeAdNetwork::RewardAdShow();
    EXPECT_EQ(appCount("showRewardAdCalls"), before + 1);
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
    EXPECT_TRUE(logged("Admob Reward Ad Start"));
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 0.001f);

    // Lowered by hand, so the true value below must come from the completion callback.
    isAppOpenAdsTrue = false;
    hostVoid(tavlo(), "hostVideoDone", "()V");
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 1);
    EXPECT_TRUE(isAppOpenAdsTrue);
    EXPECT_TRUE(logged("rewardAdWatchComplate"));
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 1.0f);
    // Effects return to 1.0 because SFX is on, while music stays at the quiet level because MUSIC
    // is off.
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.0001f) << "music is off: kept";
}

TEST_F(ShellJvmTest, FirstNetworkNotStartingAsksTheSecond) {
    const int unity = appCount("unityCalls");
    hostVoid(app(), "setShowRewardAdAnswer", "(Z)V", {Value(false)});
    NativeAdNetwork::RewardAdShow();
    EXPECT_TRUE(logged("Admob Reward Ad Not Start"));
    EXPECT_EQ(appCount("unityCalls"), unity + 1);
    // Asking the second network grants nothing yet: the status stays 0.
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, 0);
}

TEST_F(ShellJvmTest, FailureTypesFromJava) {
    SFX = true;
    MUSIC = true;
    struct Case {
        int type;
        // Type 2 alone moves the status, to 2, and writes the extra log line; types 1 and 3 leave
        // the status at 0.
        int statusAfter;
    } cases[] = {{1, 0}, {3, 0}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The status sits in a singleton, so a value left by one case would leak into the next.
        NativeAdNetwork::getInstance()->rewardStatus = 0;
        // Starts from the quiet levels with both settings on, so a callback that restored the
        // sound would show as 1.0 and 0.15.
        NativeBridge::SoundOff();
        eng::clearLogLines();
        hostVoid(tavlo(), "hostVideoFailed", "(I)V", {Value(c.type)});
        EXPECT_EQ(NativeAdNetwork::getInstance()->rewardStatus, c.statusAfter);
        EXPECT_TRUE(logged("Reward Not Completed"));
        EXPECT_EQ(logged("RewardAdNotComplate"), c.type == 2);
        // No failure turns the sound up: the host's soundOn does when its video closes.
        EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 0.001f);
        EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.0001f);
    }
}

TEST_F(ShellJvmTest, VideoAvailabilityFromJava) {
    hostVoid(tavlo(), "hostVideoReady", "(Z)V", {Value(true)});
    EXPECT_TRUE(Rewards_Ads_Valable);
    EXPECT_TRUE(logged("Rewards_Ads_Valable=======1"));
    // Sending false after true shows that the callback writes the value both ways.
    hostVoid(tavlo(), "hostVideoReady", "(Z)V", {Value(false)});
    EXPECT_FALSE(Rewards_Ads_Valable);
    EXPECT_TRUE(logged("Rewards_Ads_Valable=======0"));
}

TEST_F(ShellJvmTest, ReviewOutcomeFromJavaIsStoredAndFlushed) {
    hostVoid(app(), "hostReviewDone", "(Z)V", {Value(true)});
    EXPECT_TRUE(NativeBridge::GetUserDefaultBool("Is_Review_Done"));
    // Flushed: a store opened afresh on the same folder reads it too.
    eng::SettingsStore reopened(dir_.path());
    EXPECT_TRUE(reopened.getBoolForKey("Is_Review_Done"));
    // A later false replaces the stored true, so the setting follows the latest outcome.
    hostVoid(app(), "hostReviewDone", "(Z)V", {Value(false)});
    EXPECT_FALSE(NativeBridge::GetUserDefaultBool("Is_Review_Done"));
}

TEST_F(ShellJvmTest, OtherCallbacksFromJava) {
    MUSIC = true;
    SFX = true;
    hostVoid(app(), "hostSoundOff", "()V");
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.0001f);
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 0.001f);
    // With both settings on, music returns to 0.15 and effects to 1.0, so the two have different
    // full levels.
    hostVoid(app(), "hostSoundOn", "()V");
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getBackgroundMusicVolume(), 0.15f);
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 1.0f);
    // No result is read here: the check is that the native method resolves and returns without an
    // exception.
    hostVoid(app(), "hostShareDone", "()V");

    hostVoid(tavlo(), "hostBannerLoaded", "(I)V", {Value(2)});
    EXPECT_EQ(Check_Which_Ads_Banner_Globle, 2);
    // The 7 sent by Java ends up as 0, and the log shows the stored value rather than the one
    // received.
    hostVoid(tavlo(), "hostInterstitialLoaded", "(I)V", {Value(7)});
    EXPECT_EQ(Check_Which_Ads_Interstitial_Globle, 0);
    EXPECT_TRUE(logged("Check_Which_Ads_Interstitial_Globle=======0"));

    // Quietened first, so the 1.0 below can come only from the closing of the ad.
    NativeBridge::SoundOff();
    hostVoid(tavlo(), "hostFullAdClosed", "()V");
    EXPECT_FLOAT_EQ(eng::Audio::getInstance().getEffectsVolume(), 1.0f);
    hostVoid(tavlo(), "hostOpenAdClosed", "()V");
    EXPECT_TRUE(logged("openadCloseAnroid=="));

    // No scene is running here: the scale is stored, nothing else happens.
    hostVoid(tavlo(), "hostBannerScaleFailed", "()V");
    EXPECT_FLOAT_EQ(NativeBridge::GetUserDefaultFloat("AdScale"), 1.0f);

    hostVoid(tavlo(), "hostAskId", "()V");
    EXPECT_TRUE(jni::callStaticBooleanMethod(tavlo(), "idIsEmpty", "()Z"));
    EXPECT_TRUE(logged("N@======="));
}

TEST_F(ShellJvmTest, AnalyticsAndReviewFlowReachJava) {
    // The name is formatted to end in 7, and Java receives it with PS_ added in front.
    NativeAdNetwork::addAnalyticsData1(eng::format("Dovrin_Wood_Block_LC_%d", 7));
    jclass c = env_->FindClass(app().c_str());
    jmethodID m = env_->GetStaticMethodID(c, "lastAnalytics", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env_->CallStaticObjectMethod(c, m));
    // After a Java exception the returned reference means nothing, so this check must come before
    // the string is read.
    ASSERT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(jni::fromHostString(env_, s), "PS_Dovrin_Wood_Block_LC_7");
    env_->DeleteLocalRef(s);
    env_->DeleteLocalRef(c);

    const int before = appCount("reviewFlowCalls");
    NativeAdNetwork::Rate_Us_Native();
    EXPECT_EQ(appCount("reviewFlowCalls"), before + 1);
    EXPECT_TRUE(isAppOpenAdsTrue);

    // The outcome is read from the global Is_Target_Above, so the call has to come first.
    NativeAdNetwork::Check_Which_Target_Version();
    EXPECT_TRUE(Is_Target_Above);
    EXPECT_TRUE(NativeBridge::InternetConnected());
    EXPECT_TRUE(NativeAdNetwork::Is_Network_Connected());
}

TEST_F(ShellJvmTest, AHostMethodTheHostLacksLeavesNoExceptionForTheNextCall) {
    // This host has no exitGame: the call is skipped, and nothing is left
    // pending for the next host call to trip over.
    NativeBridge::ExitGame();
    EXPECT_FALSE(env_->ExceptionCheck()) << "left pending by ExitGame";
    // If the check above fails, clearing the exception lets the next call be judged on its own.
    if (env_->ExceptionCheck()) env_->ExceptionClear();
    EXPECT_TRUE(NativeBridge::InternetConnected());
    EXPECT_FALSE(env_->ExceptionCheck());
}
