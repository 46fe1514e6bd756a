#include "shell/RewardRequest.h"

#include "engine/core/Log.h"
#include "shell/NativeAdNetwork.h"

void RewardRequest::start() {
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    failuresAtStart_ = ads->rewardFailures;
    pending_ = true;
    NativeAdNetwork::RewardAdShow();
}

RewardRequest::Answer RewardRequest::poll() {
    if (!pending_) return Answer::None;
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    if (ads->rewardStatus == 1) {
        ads->rewardStatus = 0;
        pending_ = false;
        return Answer::Watched;
    }
    if (ads->rewardStatus == 2) {
        ads->rewardStatus = 0;
        pending_ = false;
        return Answer::NotCompleted;
    }
    if (ads->rewardFailures != failuresAtStart_) {
        eng::log("the video failed without an end status: nothing is granted");
        pending_ = false;
        return Answer::NotCompleted;
    }
    return Answer::None;
}
