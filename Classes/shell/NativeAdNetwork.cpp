/*
 * Connects the game to the Android host for ads, reviews and analytics. Outgoing calls look up
 * static methods of the host's activity through JNI; exported functions pass the host's callbacks
 * to plain functions, which update the instance, the shared globals and the stored settings. A
 * reward request starts in RewardAdShow and walks the RewardAd list one network at a time until
 * the host takes one up or the list runs out. rewardStatus carries the outcome: 0 after the
 * request, 1 for a finished video, 2 for failure.
 */
#include "shell/NativeAdNetwork.h"

#include <jni.h>

#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Jni.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"

namespace {

NativeAdNetwork* gAdNetwork = nullptr;

/// A void host method; false when the host lacks it.
bool callHostVoid(const char* name, const char* signature, const std::vector<eng::Value>& args = {}) {
    eng::JniMethodInfo info;
    // A failed lookup is an ordinary result: the reward sequence uses it to move on to the next
    // network.
    if (!eng::jni::getStaticMethodInfo(info, AppActivityPath, name, signature)) return false;
    eng::jni::callStaticVoid(info, args);
    info.release();
    return true;
}

/// A boolean host method; found tells whether the host has it.
bool callHostBool(const char* name, const char* signature, bool& found) {
    eng::JniMethodInfo info;
    // Kept apart from the answer because false alone can't tell a host that said no from one
    // without the method.
    found = eng::jni::getStaticMethodInfo(info, AppActivityPath, name, signature);
    if (!found) return false;
    const bool answer = eng::jni::callStaticBoolean(info);
    info.release();
    return answer;
}

}  // namespace

NativeAdNetwork* NativeAdNetwork::getInstance() {
    if (!gAdNetwork) {
        // Stored before the build step, so the build step finds the instance.
        gAdNetwork = new NativeAdNetwork();
        gAdNetwork->retain();  // lives for the whole run, outside any scene
        gAdNetwork->init();
    }
    return gAdNetwork;
}

bool NativeAdNetwork::init() {
    if (!eng::Layer::init()) return false;
    RewardAdSetSequence();
    return true;
}

void NativeAdNetwork::purgeInstanceForTesting() {
    if (gAdNetwork) gAdNetwork->release();
    gAdNetwork = nullptr;
    // Reading a stored order appends to the list, so without this the next instance would hold
    // each network twice.
    RewardAd.clear();
}

// --- Reward network order -----------------------------------------------------

void NativeAdNetwork::RewardAdSetSequence() {
    const int stored = NativeBridge::GetUserDefaultInt("RewardAdUserDefalt");
    if (stored > kMaxRewardNetworks) {
        eng::logWarning("RewardAdUserDefalt=%d is out of range; the default order is stored again", stored);
    }
    // A count below 1 gets the default order without a warning. The count is written with its
    // entries, giving 2, RewardAd_0 = ADMOB and RewardAd_1 = UNITY, so the next start takes the
    // reading path below.
    if (stored < 1 || stored > kMaxRewardNetworks) {
        RewardAd.clear();
        RewardAd.push_back("ADMOB");
        RewardAd.push_back("UNITY");
        const int count = static_cast<int>(RewardAd.size());
        NativeBridge::SetUserDefaultInt("RewardAdUserDefalt", count);
        for (int i = 0; i < count; ++i) {
            NativeBridge::SetUserDefaultString(eng::format("RewardAd_%d", i), RewardAd[i]);
        }
        return;
    }
    // Names aren't checked here; RewardAdGetSequence skips those it doesn't know.
    for (int i = 0; i < stored; ++i) {
        RewardAd.push_back(NativeBridge::GetUserDefaultString(eng::format("RewardAd_%d", i)));
    }
}

// --- Reward request -------------------------------------------------------------

void NativeAdNetwork::RewardAdShow() {
    NativeAdNetwork* self = getInstance();
    self->rewardStatus = 0;
    self->rewardAdIndex = 0;
    RewardAdGetSequence();
}

void NativeAdNetwork::RewardAdGetSequence() {
    NativeAdNetwork* self = getInstance();
    if (self->rewardAdIndex >= RewardAd.size()) {
        eng::log("RewardAdNotComplate");
        self->rewardStatus = 2;
        // The sound turned down for a network that showed nothing stays down
        // until the host's soundOn, the next completed video, a sound toggle
        // or the return to the foreground.
        return;
    }
    const std::string entry = RewardAd[self->rewardAdIndex];
    // Advanced before the attempt, because a network that can't start calls this method again. If
    // ADMOB doesn't start, the index is already 1 and UNITY is next; if the host lacks that too,
    // the index is 2, the end of the default list, and the request fails. The recursion is
    // therefore no deeper than the list is long.
    self->rewardAdIndex += 1;
    if (entry == "ADMOB") {
        DisplayAdmobRewardAd();
    } else if (entry == "UNITY") {
        isAppOpenAdsTrue = true;
        NativeBridge::SoundOff();
        // The host method returns nothing, so only its absence moves the sequence on here. Any
        // later failure has to arrive through rewardAdShowFailed.
        if (!callHostVoid("ShowrewardUnityAds", "()V")) RewardAdGetSequence();
    } else {
        // An entry that names no network is passed over.
        RewardAdGetSequence();
    }
}

void NativeAdNetwork::DisplayAdmobRewardAd() {
    isAppOpenAdsTrue = true;
    NativeBridge::SoundOff();
    bool found = false;
    const bool started = callHostBool("showRewardAd", "()Z", found);
    // A missing method and a refusal both pass the request on; only a started video ends the walk
    // and leaves the outcome to the callbacks.
    if (!found) {
        RewardAdGetSequence();
    } else if (started) {
        eng::log("Admob Reward Ad Start");
    } else {
        eng::log("Admob Reward Ad Not Start");
        RewardAdGetSequence();
    }
}

// --- Other host calls -------------------------------------------------------------

void NativeAdNetwork::AndroidRewardAdLoad() { callHostVoid("initReward", "()V"); }

void NativeAdNetwork::App_Open_Ads_Call() {
    eng::log("Load_Firebase_Ads ");
    callHostVoid("showAdIfAvailable", "()V");
}

void NativeAdNetwork::Rate_Us_Native() {
    isAppOpenAdsTrue = true;
    eng::log("startReviewFlow ");
    callHostVoid("startReviewFlow", "()V");
}

void NativeAdNetwork::addAnalyticsData1(std::string event) {
    // "level_3" goes out as "PS_level_3", in the log as well as to the host.
    const std::string full = "PS_" + event;
    eng::log("str_Test==%s", full.c_str());
    callHostVoid("addAnalyticsData1", "(Ljava/lang/String;)V", {eng::Value(full)});
}

bool NativeAdNetwork::Is_Network_Connected() {
    bool found = false;
    // A host without the method counts as not connected.
    return callHostBool("internetConnected", "()Z", found);
}

void NativeAdNetwork::Check_Which_Target_Version() {
    bool found = false;
    const bool above = callHostBool("TargetVersion", "()Z", found);
    // Without an answer the flag keeps its earlier value instead of dropping to false.
    if (found) Is_Target_Above = above;
}

// --- Host callbacks ----------------------------------------------------------------

namespace TavloActivity {

void rewardAdShowDone() {
    isAppOpenAdsTrue = true;
    eng::log("rewardAdWatchComplate");
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    ads->rewardStatus = 1;
    NativeBridge::SoundOn();
}

void rewardAdShowFailed(int type) {
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    eng::log("Reward Not Completed");
    ads->rewardFailures += 1;
    // Every report is counted, but only type 2 settles the request; after type 1 rewardStatus
    // stays as it was.
    if (type != 2) return;
    eng::log("RewardAdNotComplate");
    ads->rewardStatus = 2;
    // The sound is not turned up here: the host calls soundOn when its video closes.
}

void ISRewardAdsAvalable(bool available) {
    Rewards_Ads_Valable = available;
    eng::log("Rewards_Ads_Valable=======%d", Rewards_Ads_Valable ? 1 : 0);
}

void openadCloseAnroid() {
    eng::log("openadCloseAnroid==");
    // Called for its side effect: if no instance exists yet, this builds it and loads the reward
    // order.
    NativeAdNetwork::getInstance();
}

void fulladClose() {
    NativeAdNetwork::getInstance();
    NativeBridge::SoundOn();
}

void bannerAdScaleGet(int type) {
    if (type != 1 && type != 2) return;
    NativeAdNetwork::getInstance();
    eng::log("Cur View Scale %f", NativeBridge::GetUserDefaultFloat("AdScale"));
}

void bannerAdScaleFaild() {
    if (NativeBridge::GetUserDefaultFloat("AdScale") == 1.0f) return;
    // Stored before the scene is looked up, so the setting is back at 1.0 even when there is
    // nothing on screen to rescale. The action below reads the same value for the vertical scale.
    NativeBridge::SetUserDefaultFloat("AdScale", 1.0f);
    NativeAdNetwork::getInstance();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        eng::logWarning("bannerAdScaleFaild: no running scene to rescale");
        return;
    }
    scene->runAction(eng::ScaleTo::create(0.05f, 1.0f, NativeBridge::GetUserDefaultFloat("AdScale")));
}

void bannerAdNotShow() { NativeAdNetwork::getInstance(); }

void ISWhichAdsBannerLoaded(int type) {
    // Any other type leaves the last known network in place, and the log line shows the value
    // kept.
    if (type == 1 || type == 2) Check_Which_Ads_Banner_Globle = type;
    eng::log("Check_Which_Ads_Banner_Globle=======%d", Check_Which_Ads_Banner_Globle);
}

void ISWhichAdsInterstitialLoaded(int type) {
    if (type == 1 || type == 2) Check_Which_Ads_Interstitial_Globle = type;
    eng::log("Check_Which_Ads_Interstitial_Globle=======%d", Check_Which_Ads_Interstitial_Globle);
}

std::string applovinIdSet() {
    eng::log("N@=======");
    return std::string();
}

}  // namespace TavloActivity

namespace AppActivity {

// MainScreen::rateStep reads this flag to choose between the review flow and the store page.
void IsReviewDone(bool done) { NativeBridge::SetUserDefaultBool("Is_Review_Done", done); }

}  // namespace AppActivity

// --- Exported JNI functions ----------------------------------------------------------

extern "C" {

// The exports only convert JNI types and forward. The Java side finds them by symbol name, so
// class and method names here must match its native declarations, and extern "C" keeps C++ from
// mangling them.
JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowDone)(JNIEnv*, jobject) {
    TavloActivity::rewardAdShowDone();
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowFailed)(JNIEnv*, jobject, jint type) {
    TavloActivity::rewardAdShowFailed(static_cast<int>(type));
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, ISRewardAdsAvalable)(JNIEnv*, jobject, jboolean available) {
    // jboolean is an 8-bit integer, so the comparison turns any value but 0 into true.
    TavloActivity::ISRewardAdsAvalable(available != JNI_FALSE);
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, openadCloseAnroid)(JNIEnv*, jobject) {
    TavloActivity::openadCloseAnroid();
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, fulladClose)(JNIEnv*, jobject) {
    TavloActivity::fulladClose();
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, bannerAdScaleGet)(JNIEnv*, jobject, jint type) {
    TavloActivity::bannerAdScaleGet(static_cast<int>(type));
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, bannerAdScaleFaild)(JNIEnv*, jobject) {
    TavloActivity::bannerAdScaleFaild();
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, bannerAdNotShow)(JNIEnv*, jobject) {
    TavloActivity::bannerAdNotShow();
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, ISWhichAdsBannerLoaded)(JNIEnv*, jobject, jint type) {
    TavloActivity::ISWhichAdsBannerLoaded(static_cast<int>(type));
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, ISWhichAdsInterstitialLoaded)(JNIEnv*, jobject, jint type) {
    TavloActivity::ISWhichAdsInterstitialLoaded(static_cast<int>(type));
}

JNIEXPORT jstring JNICALL OMBREL_JNI_FUNCTION(TavloActivity, applovinIdSet)(JNIEnv* env, jobject) {
    // The one export that returns a value: a Java string has to be created through the calling
    // thread's env.
    return eng::jni::newHostString(env, TavloActivity::applovinIdSet());
}

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(AppActivity, IsReviewDone)(JNIEnv*, jobject, jboolean done) {
    AppActivity::IsReviewDone(done != JNI_FALSE);
}

}  // extern "C"
