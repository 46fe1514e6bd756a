#pragma once
// One screen's rewarded video: asked for once, then read on every frame
// until it has an answer. Status 1 is a watched video and 2 one that was not
// completed. An answer reaches only a pending request: one that was given up
// (its popup closed) or already answered hears no later callback, so a late
// or repeated answer is never paid to a screen that did not ask.

#include <cstdint>

class RewardRequest {
public:
    enum class Answer { None, Watched, NotCompleted };

    /// How the screen reads the shared status.
    enum class Style {
        /// A read 1 or 2 is set back to 0, and a failure callback of any other
        /// type since the request ends the wait too, as not completed (the
        /// trading, pop-it and tangram screens: nothing else frees them).
        Clearing,
        /// The status is only read, and only 1 or 2 ends the wait (the
        /// wood-block and hexa-sort popups stay usable while they wait).
        ReadOnly,
    };

    explicit RewardRequest(Style style = Style::Clearing) : style_(style) {}

    /// Asks for a video (NativeAdNetwork::RewardAdShow); pending from now on.
    void start();
    /// The answer once it has come (pending no more), None while waiting or
    /// when nothing was asked.
    Answer poll();
    bool pending() const { return pending_; }
    /// Forgets the request (the screen stops waiting without an answer).
    void cancel() { pending_ = false; }

private:
    Style style_;
    bool pending_ = false;
    uint64_t failuresAtStart_ = 0;
};
