// The host's callbacks into the game, as the runner makes them.
#include <jni.h>

#include "DesktopHost.h"
#include "engine/platform/Jni.h"

// The game's exported native callbacks. Declared weak so the runner links
// before (and without) them; each is called only when it is there.
#define OMBREL_WEAK_CALLBACK(cls, method, ...) \
    extern "C" __attribute__((weak)) void OMBREL_JNI_FUNCTION(cls, method)(JNIEnv*, jobject, ##__VA_ARGS__)
OMBREL_WEAK_CALLBACK(TavloActivity, rewardAdShowDone);
OMBREL_WEAK_CALLBACK(TavloActivity, rewardAdShowFailed, jint);
OMBREL_WEAK_CALLBACK(TavloActivity, ISRewardAdsAvalable, jboolean);
OMBREL_WEAK_CALLBACK(TavloActivity, openadCloseAnroid);
OMBREL_WEAK_CALLBACK(AppActivity, IsReviewDone, jboolean);

namespace desktop {

HostCallbacks HostCallbacks::game() {
    HostCallbacks c;
    if (&OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowDone))
        c.rewardAdShowDone = [] { OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowDone)(nullptr, nullptr); };
    if (&OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowFailed))
        c.rewardAdShowFailed = [](int type) {
            OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowFailed)(nullptr, nullptr, jint(type));
        };
    if (&OMBREL_JNI_FUNCTION(TavloActivity, ISRewardAdsAvalable))
        c.rewardAdsAvailable = [](bool available) {
            OMBREL_JNI_FUNCTION(TavloActivity, ISRewardAdsAvalable)(nullptr, nullptr, jboolean(available));
        };
    if (&OMBREL_JNI_FUNCTION(TavloActivity, openadCloseAnroid))
        c.openAdClosed = [] { OMBREL_JNI_FUNCTION(TavloActivity, openadCloseAnroid)(nullptr, nullptr); };
    if (&OMBREL_JNI_FUNCTION(AppActivity, IsReviewDone))
        c.reviewDone = [](bool done) {
            OMBREL_JNI_FUNCTION(AppActivity, IsReviewDone)(nullptr, nullptr, jboolean(done));
        };
    return c;
}

}  // namespace desktop
