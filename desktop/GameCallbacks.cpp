// The host's callbacks into the game, as the runner makes them: the game's
// own functions behind its exported native callbacks.
#include "DesktopHost.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"

namespace desktop {

HostCallbacks HostCallbacks::game() {
    HostCallbacks c;
    c.rewardAdShowDone = [] { TavloActivity::rewardAdShowDone(); };
    c.rewardAdShowFailed = [](int type) { TavloActivity::rewardAdShowFailed(type); };
    c.rewardAdsAvailable = [](bool available) { TavloActivity::ISRewardAdsAvalable(available); };
    c.openAdClosed = [] { TavloActivity::openadCloseAnroid(); };
    c.reviewDone = [](bool done) { AppActivity::IsReviewDone(done); };
    c.soundOn = [] { AppActivity::soundOn(); };
    return c;
}

}  // namespace desktop
