#pragma once
// One screen's rewarded video: asked for once, then read on every frame
// until it has an answer. Status 1 is a watched video and 2 one that was not
// completed (both set back to 0 as they are read); a failure callback of any
// other type since the request also ends the wait, as not completed, and
// leaves the status alone. So no screen waits for good on a video the host
// gave up on.

#include <cstdint>

class RewardRequest {
public:
    enum class Answer { None, Watched, NotCompleted };

    /// Asks for a video (NativeAdNetwork::RewardAdShow); pending from now on.
    void start();
    /// The answer once it has come (pending no more), None while waiting or
    /// when nothing was asked.
    Answer poll();
    bool pending() const { return pending_; }
    /// Forgets the request (the screen stops waiting without an answer).
    void cancel() { pending_ = false; }

private:
    bool pending_ = false;
    uint64_t failuresAtStart_ = 0;
};
