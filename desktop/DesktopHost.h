#pragma once
// The desktop's stand-in for the Android host: the host methods the game calls
// (registered in the in-process host registry under the main activity's class
// path) and the callbacks the host makes into the game. A rewarded video or
// the review flow takes the app to the background for a short visible wait,
// as the host's own activities would. There is no app-open ad to show: its
// request is answered at once and the game stays in view.

#include <functional>
#include <string>
#include <vector>

#include "Options.h"

namespace desktop {

/// The game's native callbacks, as the host calls them.
struct HostCallbacks {
    std::function<void()> rewardAdShowDone;
    std::function<void(int)> rewardAdShowFailed;
    std::function<void(bool)> rewardAdsAvailable;  // ISRewardAdsAvalable
    std::function<void()> openAdClosed;            // openadCloseAnroid
    std::function<void(bool)> reviewDone;          // IsReviewDone
    std::function<void()> soundOn;                 // soundOn: the host gives the game its sound back
    /// The game's exported callbacks (those that are linked in).
    static HostCallbacks game();
};

/// What the host does to the app around it.
struct HostHooks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> leaveApp;
};

class DesktopHost {
public:
    /// Seconds the host takes to load a rewarded video and run the review.
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kReviewSeconds = 1.5;

    DesktopHost(const Options& options, HostCallbacks callbacks, HostHooks hooks);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Registers every host method; the destructor removes them.
    void install();
    /// Advances the host's clock (real time: it runs while the game is paused).
    void update(double dt);
    /// Text of what covers the game now ("" when nothing does); input is held back meanwhile.
    std::string overlay() const;
    bool covering() const { return !overlay().empty(); }
    /// One word for what covers the game ("RewardedVideo", "Review"), null when nothing does.
    const char* coverName() const;
    /// Where analytics events go, one JSON object a line.
    const std::string& analyticsFile() const { return analyticsFile_; }
    /// The class path host methods are registered under.
    static std::string activityClassPath();

private:
    enum class Showing { Nothing, Video, Review };
    struct Timer {
        double at;
        std::function<void()> fn;
    };

    void after(double seconds, std::function<void()> fn);
    bool startVideo();
    void finishVideo();
    void logAnalytics(const std::string& name);
    /// "desktop host: <line>" on stdout, with --verbose only.
    void say(const std::string& line) const;

    Options options_;
    HostCallbacks callbacks_;
    HostHooks hooks_;
    std::string analyticsFile_;
    std::vector<Timer> timers_;
    double now_ = 0;
    Showing showing_ = Showing::Nothing;
    double showingUntil_ = 0;
    bool installed_ = false;
    bool analyticsUnwritable_ = false;  // said once
};

}  // namespace desktop
