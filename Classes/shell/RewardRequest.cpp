/*
 * Turns a shared ad status into one answer per request: start() notes the failure count and shows
 * the ad, then poll() reads the status and, in Clearing style, the count.
 */
#include "shell/RewardRequest.h"

#include "engine/core/Log.h"
#include "shell/NativeAdNetwork.h"

void RewardRequest::start() {
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    // Noted before RewardAdShow(), so a failure reported during that call already counts as a
    // change.
    failuresAtStart_ = ads->rewardFailures;
    pending_ = true;
    NativeAdNetwork::RewardAdShow();
}

RewardRequest::Answer RewardRequest::poll() {
    if (!pending_) return Answer::None;
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    const bool clearing = style_ == Style::Clearing;
    if (ads->rewardStatus == 1 || ads->rewardStatus == 2) {
        const Answer answer = ads->rewardStatus == 1 ? Answer::Watched : Answer::NotCompleted;
        if (clearing) ads->rewardStatus = 0;
        pending_ = false;
        return answer;
    }
    if (clearing && ads->rewardFailures != failuresAtStart_) {
        eng::logWarning("the video failed without an end status: nothing is granted");
        pending_ = false;
        return Answer::NotCompleted;
    }
    return Answer::None;
}
