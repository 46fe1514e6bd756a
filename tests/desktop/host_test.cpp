// The desktop host answers every host method the game calls.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "DesktopHost.h"
#include "engine/platform/Jni.h"

namespace jni = eng::jni;
using desktop::DesktopHost;

namespace {

// Calls the desktop host by method name through the JNI layer and checks what it reports, and in
// which order. The fixture turns each callback and hook into a word in one list, so reports to the
// game and moves to the background or foreground compare as a single sequence. The host is built
// on the first use of host(), from the options as they stand then, so a test sets its options
// first and resets the host to apply new ones. Time passes for the host only in run().
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run in parallel out of each other's
        // folders.
        dir_ =
            std::filesystem::temp_directory_path() / ("ombrel_host_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        options_.dataDir = dir_.string();
        options_.videoSeconds = 2.0;
        callbacks_.rewardAdShowDone = [this] { events_.push_back("done"); };
        callbacks_.rewardAdShowFailed = [this](int t) { events_.push_back("failed " + std::to_string(t)); };
        callbacks_.rewardAdsAvailable = [this](bool a) { events_.push_back(a ? "available" : "unavailable"); };
        callbacks_.openAdClosed = [this] { events_.push_back("app-open closed"); };
        callbacks_.reviewDone = [this](bool d) { events_.push_back(d ? "reviewed" : "not reviewed"); };
        callbacks_.soundOn = [this] { events_.push_back("sound on"); };
        hooks_.enterBackground = [this] { events_.push_back("background"); };
        hooks_.enterForeground = [this] { events_.push_back("foreground"); };
        hooks_.leaveApp = [this] { events_.push_back("leave"); };
    }
    void TearDown() override {
        // The host ends before its data folder is removed and while the event list its callbacks
        // write to still exists.
        host_.reset();
        std::filesystem::remove_all(dir_);
    }
    DesktopHost& host() {
        if (!host_) {
            host_ = std::make_unique<DesktopHost>(options_, callbacks_, hooks_);
            host_->install();
        }
        return *host_;
    }
    void run(double seconds) {
        // Time goes in whole steps of 1/60 s, so a length between two steps is rounded up, and
        // run(1.0 / 60) is a single update.
        for (double t = 0; t < seconds; t += 1.0 / 60) host().update(1.0 / 60);
    }
    const std::string cls_ = DesktopHost::activityClassPath();
    desktop::Options options_;
    desktop::HostCallbacks callbacks_;
    desktop::HostHooks hooks_;
    std::vector<std::string> events_;
    std::unique_ptr<DesktopHost> host_;
    std::filesystem::path dir_;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(DesktopHostTest, RewardedVideoIsAVisibleWaitInTheBackground) {
    host();
    jni::callStaticVoidMethod(cls_, "initReward", "()V");
    run(1.1);
    EXPECT_EQ(events_, (Events{"available"}));
    events_.clear();
    EXPECT_TRUE(jni::callStaticBooleanMethod(cls_, "showRewardAd", "()Z"));
    EXPECT_EQ(events_, (Events{"background"}));
    EXPECT_NE(host().overlay().find("Rewarded video"), std::string::npos);
    EXPECT_FALSE(jni::callStaticBooleanMethod(cls_, "showRewardAd", "()Z"));  // one at a time
    // The video lasts 2.0 s. After this second it is halfway, and the 1.1 s that follow take it
    // past its end.
    run(1.0);
    EXPECT_EQ(events_.size(), 1u);  // still watching
    run(1.1);
    // The reward is reported before the game returns to the foreground.
    EXPECT_EQ(events_, (Events{"background", "done", "foreground"}));
    EXPECT_FALSE(host().covering());
    run(1.1);
    EXPECT_EQ(events_.back(), "available");  // the next one is loaded
}

TEST_F(DesktopHostTest, VideoOptions) {
    struct Case {
        bool fails, unavailable;
        bool started;
        Events after;
    };
    const Case cases[] = {
        {true, false, true, {"background", "failed 2", "foreground", "available"}},
        {false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails ? "fails" : "unavailable");
        // A new host is needed for each case, because the options are handed over when it is
        // built.
        host_.reset();
        events_.clear();
        options_.videoFails = c.fails;
        options_.videoUnavailable = c.unavailable;
        host();
        // No initReward comes first: a video can be shown without it. Only the unavailable case
        // returns false, and it then reports nothing.
        EXPECT_EQ(jni::callStaticBooleanMethod(cls_, "showRewardAd", "()Z"), c.started);
        // Long enough for the 2 s video and the loading of the next one, whose report closes the
        // first case's list.
        run(3.5);
        EXPECT_EQ(events_, c.after);
    }
    // The second network, with nothing to show, reports a failure of type 2
    // and gives the sound back.
    events_.clear();
    // The host of the last case is still in place, set to have no video.
    jni::callStaticVoidMethod(cls_, "ShowrewardUnityAds", "()V");
    run(0.2);
    EXPECT_EQ(events_, (Events{"failed 2", "sound on"}));
    events_.clear();
    jni::callStaticVoidMethod(cls_, "initReward", "()V");
    run(1.1);
    EXPECT_EQ(events_, (Events{"unavailable"}));
}

TEST_F(DesktopHostTest, ItsAccountOfWhatItDoesIsPrintedOnlyWhenVerbose) {
    host();
    ::testing::internal::CaptureStdout();
    jni::callStaticVoidMethod(cls_, "showAdIfAvailable", "()V");
    const bool shown = jni::callStaticBooleanMethod(cls_, "showRewardAd", "()Z");
    run(2.5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(shown);
    // The ad was asked for first, but its closing is reported on the next update, while
    // showRewardAd sends the game to the background from inside the call. At 2.5 s the 2 s video
    // is over and the next one not yet loaded, so no "available" follows.
    EXPECT_EQ(events_, (Events{"background", "app-open closed", "done", "foreground"}));
}

TEST_F(DesktopHostTest, AppOpenAdAndReview) {
    options_.verbose = true;
    host();
    // No ad to show: one log line, nothing covers the game, and the game hears the
    // ad closed on the next frame (not from inside its own call).
    ::testing::internal::CaptureStdout();
    jni::callStaticVoidMethod(cls_, "showAdIfAvailable", "()V");
    EXPECT_FALSE(host().covering());
    EXPECT_TRUE(events_.empty());
    run(1.0 / 60);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "desktop host: app-open ad requested; none to show on the desktop\n");
    EXPECT_FALSE(host().covering());
    EXPECT_EQ(events_, (Events{"app-open closed"}));  // never in the background
    events_.clear();
    // Asked while a video plays, it leaves the video as it is.
    ASSERT_TRUE(jni::callStaticBooleanMethod(cls_, "showRewardAd", "()Z"));
    jni::callStaticVoidMethod(cls_, "showAdIfAvailable", "()V");
    run(1.0 / 60);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // overlay begins with these words.
    EXPECT_EQ(host().overlay().rfind("Rewarded video", 0), 0u) << host().overlay();
    EXPECT_EQ(events_, (Events{"background", "app-open closed"}));
    // Waits out the video and the next load, so that their events are cleared below and cannot mix
    // with those of the review.
    run(options_.videoSeconds + DesktopHost::kLoadSeconds + 0.1);  // watched, and the next one loaded
    events_.clear();
    jni::callStaticVoidMethod(cls_, "startReviewFlow", "()V");
    run(1.6);
    EXPECT_EQ(events_, (Events{"background", "reviewed", "foreground"}));
}

TEST_F(DesktopHostTest, AnalyticsConnectivityTargetAndLeaving) {
    host();
    jni::callStaticVoidMethod(cls_, "addAnalyticsData1", "(Ljava/lang/String;)V",
                              {eng::Value("PS_Dovrin_HexaSort_B_3")});
    jni::callStaticVoidMethod(cls_, "addAnalyticsData1", "(Ljava/lang/String;)V", {eng::Value("say \"hi\"\n")});
    // The file is read while the host is still running, so each event must have reached it by the
    // time the call returns.
    std::ifstream in(host().analyticsFile());
    std::string a, b, extra;
    ASSERT_TRUE(std::getline(in, a));
    ASSERT_TRUE(std::getline(in, b));
    EXPECT_FALSE(std::getline(in, extra));
    // Only the start is compared, since the time that follows differs from run to run.
    EXPECT_EQ(a.rfind("{\"event\":\"PS_Dovrin_HexaSort_B_3\",\"time_ms\":", 0), 0u) << a;
    // The quotes and the line break are escaped, which keeps each event on one line. An unescaped
    // break would have given a third line above.
    EXPECT_NE(b.find("\"say \\\"hi\\\"\\n\""), std::string::npos) << b;

    EXPECT_TRUE(jni::callStaticBooleanMethod(cls_, "internetConnected", "()Z"));
    EXPECT_TRUE(jni::callStaticBooleanMethod(cls_, "TargetVersion", "()Z"));
    jni::callStaticVoidMethod(cls_, "exitGame", "()V");
    EXPECT_EQ(events_, (Events{"leave"}));

    host_.reset();
    options_.offline = true;
    options_.targetAbove = false;
    host();
    EXPECT_FALSE(jni::callStaticBooleanMethod(cls_, "internetConnected", "()Z"));
    EXPECT_FALSE(jni::callStaticBooleanMethod(cls_, "TargetVersion", "()Z"));
    // Once the host is gone, its methods are too.
    host_.reset();
    // The return value of a void call tells whether a method was there to run.
    EXPECT_FALSE(jni::callStaticVoidMethod(cls_, "exitGame", "()V"));
}
