/*
 * Plays the part of the Android activity: nine handlers answer the game's host calls, and whatever
 * they owe the game later is queued with after(). The queue moves only when update() is called, so
 * a video or review ends, and its callback arrives, from there. The cover state is shared by the
 * video and the review flow, and either is refused while the other holds it. Handlers and timers
 * capture this object, so it has to outlive its registrations, which the destructor removes.
 */
#include "DesktopHost.h"

#include <jni.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/io/Value.h"
#include "engine/platform/Jni.h"

namespace desktop {
namespace {

using eng::Value;

// Bytes are read as unsigned so that those of UTF-8 text, 0x80 and up, pass through unchanged; as
// negative chars they would fall under the 0x20 test and be escaped.
std::string jsonEscape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

}  // namespace

std::string DesktopHost::activityClassPath() { return eng::jni::hostClassPath("AppActivity"); }

DesktopHost::DesktopHost(const Options& options, HostCallbacks callbacks, HostHooks hooks)
    : options_(options), callbacks_(std::move(callbacks)), hooks_(std::move(hooks)) {
    analyticsFile_ = options_.dataDir + "/analytics.jsonl";
}

namespace {
// The destructor walks this table, so it must list the same names and signatures as install(). A
// handler registered there but absent here would stay behind with a dangling this.
const char* const kHostMethods[][2] = {
    {"initReward", "()V"},        {"showRewardAd", "()Z"},    {"ShowrewardUnityAds", "()V"},
    {"showAdIfAvailable", "()V"}, {"startReviewFlow", "()V"}, {"addAnalyticsData1", "(Ljava/lang/String;)V"},
    {"internetConnected", "()Z"}, {"TargetVersion", "()Z"},   {"exitGame", "()V"},
};
}  // namespace

DesktopHost::~DesktopHost() {
    // Without install() this object registered nothing, so entries under the same class path are
    // left alone.
    if (!installed_) return;
    const std::string cls = activityClassPath();
    for (const auto& m : kHostMethods) eng::jni::unregisterHostMethod(cls, m[0], m[1]);
}

void DesktopHost::after(double seconds, std::function<void()> fn) {
    // The due time is absolute on the host's clock: one second asked for at 3.5 is due at 4.5.
    timers_.push_back({now_ + seconds, std::move(fn)});
}

void DesktopHost::update(double dt) {
    now_ += dt;
    // Timers may add timers; run the due ones in the order they were set.
    for (size_t i = 0; i < timers_.size();) {
        // The tolerance absorbs rounding in the summed steps: ten steps of 0.1 add up to slightly
        // less than 1.0, yet a timer due at 1.0 still fires on the tenth.
        if (timers_[i].at <= now_ + 1e-9) {
            // The function is moved out and its entry erased before the call, because the callback
            // may add timers and so reallocate the vector.
            auto fn = std::move(timers_[i].fn);
            timers_.erase(timers_.begin() + long(i));
            fn();
            // The list may have changed during the call, so the scan starts over. A zero-delay
            // timer added by a callback therefore still runs within this update.
            i = 0;
        } else {
            ++i;
        }
    }
}

std::string DesktopHost::overlay() const {
    // A long step can carry the clock past the end before finishVideo() clears the state; text
    // asked for from its callback then shows 0.0 rather than a negative time.
    const double left = showingUntil_ - now_;
    char buf[96];
    switch (showing_) {
        case Showing::Video:
            std::snprintf(buf, sizeof buf, "Rewarded video\n%.1f s", left > 0 ? left : 0.0);
            return buf;
        case Showing::Review: return "Review";
        case Showing::Nothing: break;
    }
    // covering() takes the empty string to mean that nothing is shown, so every real cover needs
    // some text.
    return {};
}

const char* DesktopHost::coverName() const {
    switch (showing_) {
        case Showing::Video: return "RewardedVideo";
        case Showing::Review: return "Review";
        case Showing::Nothing: break;
    }
    return nullptr;
}

// True means only that the video started. With videoFails set it still returns true, and the
// failure is reported when the video ends.
bool DesktopHost::startVideo() {
    if (showing_ != Showing::Nothing) return false;
    if (options_.videoUnavailable) {
        say("no rewarded video is ready");
        return false;
    }
    say("rewarded video starts");
    // The state is set before the background hook runs, so a hook that asks what covers the game
    // already sees the video.
    showing_ = Showing::Video;
    showingUntil_ = now_ + options_.videoSeconds;
    if (hooks_.enterBackground) hooks_.enterBackground();
    after(options_.videoSeconds, [this] { finishVideo(); });
    return true;
}

// The game hears the result while the video still counts as showing, so a request for another
// video made inside that callback is refused. Only then is the cover lifted and the app brought to
// the foreground.
void DesktopHost::finishVideo() {
    if (options_.videoFails) {
        say("rewarded video closed before its end");
        if (callbacks_.rewardAdShowFailed) callbacks_.rewardAdShowFailed(2);
    } else {
        say("rewarded video watched to the end");
        if (callbacks_.rewardAdShowDone) callbacks_.rewardAdShowDone();
    }
    showing_ = Showing::Nothing;
    if (hooks_.enterForeground) hooks_.enterForeground();
    // The host loads the next video and reports it.
    after(kLoadSeconds, [this] {
        if (callbacks_.rewardAdsAvailable) callbacks_.rewardAdsAvailable(!options_.videoUnavailable);
    });
}

void DesktopHost::say(const std::string& line) const {
    if (options_.verbose) std::printf("desktop host: %s\n", line.c_str());
}

void DesktopHost::logAnalytics(const std::string& name) {
    // The file is opened for appending and closed again for each event, so events of earlier runs
    // stay. After a failure the next event tries again, but the message is printed once.
    std::ofstream out(analyticsFile_, std::ios::app);
    if (!out) {
        if (!analyticsUnwritable_)
            std::fprintf(stderr, "desktop host: cannot write %s; analytics events are not kept\n",
                         analyticsFile_.c_str());
        analyticsUnwritable_ = true;
        return;
    }
    // Wall-clock time is used because the host's own clock starts from zero in each run.
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    out << "{\"event\":\"" << jsonEscape(name) << "\",\"time_ms\":" << ms << "}\n";
}

void DesktopHost::install() {
    using eng::jni::registerHostMethod;
    const std::string cls = activityClassPath();
    installed_ = true;
    registerHostMethod(cls, "initReward", "()V", [this](const std::vector<Value>&) {
        after(kLoadSeconds, [this] {
            if (callbacks_.rewardAdsAvailable) callbacks_.rewardAdsAvailable(!options_.videoUnavailable);
        });
        return Value();
    });
    registerHostMethod(cls, "showRewardAd", "()Z", [this](const std::vector<Value>&) { return Value(startVideo()); });
    // This call returns nothing to the game, so a refusal has to arrive as a callback.
    // showRewardAd gives it as its boolean result instead and queues no failure.
    registerHostMethod(cls, "ShowrewardUnityAds", "()V", [this](const std::vector<Value>&) {
        // The second network counts as started; when it has nothing it reports a
        // failure and, as its video closes, gives the game its sound back.
        if (!startVideo())
            after(0.1, [this] {
                if (callbacks_.rewardAdShowFailed) callbacks_.rewardAdShowFailed(2);
                if (callbacks_.soundOn) callbacks_.soundOn();
            });
        return Value();
    });
    registerHostMethod(cls, "showAdIfAvailable", "()V", [this](const std::vector<Value>&) {
        // The desktop has no app-open ad to show: the request is answered, without
        // covering the game, as an ad the player closed at once.
        say("app-open ad requested; none to show on the desktop");
        // Even with no delay the answer goes through the timer list, so the game is not called
        // back from inside its own request.
        after(0, [this] {
            if (callbacks_.openAdClosed) callbacks_.openAdClosed();
        });
        return Value();
    });
    registerHostMethod(cls, "startReviewFlow", "()V", [this](const std::vector<Value>&) {
        // A request made while something is showing is dropped, and no reviewDone follows it.
        if (showing_ == Showing::Nothing) {
            say("review flow");
            showing_ = Showing::Review;
            showingUntil_ = now_ + kReviewSeconds;
            if (hooks_.enterBackground) hooks_.enterBackground();
            after(kReviewSeconds, [this] {
                // Unlike in finishVideo(), the cover is cleared before the game hears the result,
                // so a host call made from reviewDone finds nothing showing.
                showing_ = Showing::Nothing;
                if (callbacks_.reviewDone) callbacks_.reviewDone(true);
                if (hooks_.enterForeground) hooks_.enterForeground();
            });
        }
        return Value();
    });
    registerHostMethod(cls, "addAnalyticsData1", "(Ljava/lang/String;)V", [this](const std::vector<Value>& args) {
        // A call without arguments is logged with an empty event name instead of reading past the
        // list.
        logAnalytics(args.empty() ? std::string() : args[0].asString());
        return Value();
    });
    registerHostMethod(cls, "internetConnected", "()Z",
                       [this](const std::vector<Value>&) { return Value(!options_.offline); });
    registerHostMethod(cls, "TargetVersion", "()Z",
                       [this](const std::vector<Value>&) { return Value(options_.targetAbove); });
    registerHostMethod(cls, "exitGame", "()V", [this](const std::vector<Value>&) {
        say("leaving the app");
        if (hooks_.leaveApp) hooks_.leaveApp();
        return Value();
    });
}

}  // namespace desktop
