#pragma once
// The game's side of the host's advertising, review and analytics services.
//
// A rewarded video is a request and a poll: RewardAdShow sets rewardStatus to
// 0 and walks the stored network order ("ADMOB", "UNITY") until one network
// starts a video; the host's callbacks then set the status to 1 (watched to
// the end) or 2 (not completed), and the screens read it once per frame.
// Every host method called here is a static method of AppActivity.

#include <cstdint>
#include <string>

#include "engine/core/Layer.h"

class NativeAdNetwork : public eng::Layer {
public:
    /// The one instance; the first call reads the stored network order.
    static NativeAdNetwork* getInstance();
    /// Build step: loads or seeds the network order.
    bool init() override;

    /// Rewarded video: a new request, walking the order from its first entry.
    static void RewardAdShow();
    /// One step of the walk: tries the next entry of the order.
    static void RewardAdGetSequence();
    /// Loads the order from the store, or seeds the default one.
    static void RewardAdSetSequence();
    /// The "ADMOB" entry of the walk.
    static void DisplayAdmobRewardAd();

    /// Host calls.
    static void AndroidRewardAdLoad();
    static void App_Open_Ads_Call();
    static void Rate_Us_Native();
    /// Sends "PS_" + event to the host's analytics.
    static void addAnalyticsData1(std::string event);
    static bool Is_Network_Connected();
    /// Stores the host's target-version answer in Is_Target_Above.
    static void Check_Which_Target_Version();

    /// Largest stored order the game accepts; a larger count is a damaged
    /// store and is replaced by the default order.
    static constexpr int kMaxRewardNetworks = 16;

    /// Tests only: forgets the instance and the order it read, so the next
    /// getInstance reads the store again.
    static void purgeInstanceForTesting();

    /// 0 pending, 1 watched to the end, 2 not completed or nothing shown.
    int32_t rewardStatus = 0;
    /// Entries of the order already tried in the current request.
    uint64_t rewardAdIndex = 0;
    /// Failure callbacks of any type so far: a screen that notes it when it
    /// asks stops waiting when it changes (a type other than 2 leaves the
    /// status alone).
    uint64_t rewardFailures = 0;

private:
    NativeAdNetwork() = default;
};

// Native callbacks of the host's ad activity (the exported JNI functions
// forward here; the desktop host and tests call these directly). They run on
// the engine's thread.
namespace TavloActivity {
void rewardAdShowDone();
void rewardAdShowFailed(int type);
void ISRewardAdsAvalable(bool available);
void openadCloseAnroid();
void fulladClose();
void bannerAdScaleGet(int type);
void bannerAdScaleFaild();
void bannerAdNotShow();
void ISWhichAdsBannerLoaded(int type);
void ISWhichAdsInterstitialLoaded(int type);
/// The host gets an empty string.
std::string applovinIdSet();
}  // namespace TavloActivity

// The review callback of the host's main activity.
namespace AppActivity {
void IsReviewDone(bool done);
}  // namespace AppActivity
