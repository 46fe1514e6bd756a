// Random sources, logging and formatting.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

// Checks the random functions, the log and the printf-style formatter through their public calls.
// Seeding restarts the random sequences, so results can be compared between two runs. Injected
// sources stand in for the built-in ones until nullptr clears them, so a test that injects must
// clear them for the tests after it in the same process. The log tests hold a Stage while they
// write and read the stored lines back from it.
TEST(RandomTest, SeededSourcesRepeat) {
    seedRandom(42);
    const int a = crand();
    const uint32_t b = random32();
    const int c = randomInt(0, 999);
    const float d = randomReal(0.3f, 0.4f);
    // Calls after this line must keep the order and arguments of those above, or the repeated
    // values need not match.
    seedRandom(42);
    EXPECT_EQ(crand(), a);
    EXPECT_EQ(random32(), b);
    EXPECT_EQ(randomInt(0, 999), c);
    EXPECT_EQ(randomReal(0.3f, 0.4f), d);
}

TEST(RandomTest, RangesHold) {
    seedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int r = crand();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, kCRandMax);
        const int v = randomInt(1, 6);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
        seen.insert(v);
        const float f = randomReal(-60.0f, 60.0f);
        EXPECT_GE(f, -60.0f);
        // The real range excludes its upper bound, while the integer range above includes both
        // ends.
        EXPECT_LT(f, 60.0f);
    }
    EXPECT_EQ(seen.size(), 6u);  // both bounds are reachable
    EXPECT_EQ(randomInt(5, 5), 5);
    // Reversed bounds are accepted and mean the range 3 to 10.
    const int swapped = randomInt(10, 3);
    EXPECT_GE(swapped, 3);
    EXPECT_LE(swapped, 10);
    // This range holds 2^32 values, a count that does not fit an int. Every int is a valid result,
    // so the call only has to return.
    const int wide = randomInt(INT_MIN, INT_MAX);
    (void)wide;
}

TEST(RandomTest, SourcesCanBeInjected) {
    setRandom32Source([] { return 0xFFFFFFFFu; });
    setCRandSource([] { return 1234; });
    // Returning one bound shows that the caller's bounds arrive in order: 3 from (3, 9) here and 2
    // from (0, 2) below.
    setRandomIntSource([](int a, int) { return a; });
    setRandomRealSource([](float, float b) { return b; });
    EXPECT_EQ(random32(), 0xFFFFFFFFu);
    EXPECT_EQ(crand(), 1234);
    EXPECT_EQ(randomInt(3, 9), 3);
    EXPECT_EQ(randomReal(0, 2), 2);
    setRandom32Source(nullptr);
    setCRandSource(nullptr);
    setRandomIntSource(nullptr);
    setRandomRealSource(nullptr);
    seedRandom(1);
    EXPECT_NE(random32(), 0xFFFFFFFFu);
}

TEST(LogTest, LinesReachTheSinkWithTagAndPriority) {
    Stage stage;
    log("clam=%d", 5);
    logPriority(kLogError, "ombrel", "OpenGL error 0x%04X in %s %s %d\n", 0x502, "a.cpp", "draw", 12);
    ASSERT_GE(stage.logLines().size(), 2u);
    EXPECT_TRUE(stage.hasLog("clam=5"));
    const LogLine& last = stage.logLines().back();
    EXPECT_EQ(last.priority, kLogError);
    EXPECT_EQ(last.tag, "ombrel");
    // The stored text drops the format's trailing newline.
    EXPECT_EQ(last.text, "OpenGL error 0x0502 in a.cpp draw 12");
}

TEST(LogTest, StderrGetsTheChosenPrioritiesAndTheListKeepsEveryLine) {
    Stage stage;
    setStderrPriority(kLogWarn);
    testing::internal::CaptureStderr();
    log("a debug line");
    logPriority(kLogInfo, "ombrel", "an info line");
    logPriority(kLogWarn, "ombrel", "a warning");
    logPriority(kLogError, "ombrel", "an error");
    const std::string quiet = testing::internal::GetCapturedStderr();
    setStderrPriority(kLogVerbose);
    testing::internal::CaptureStderr();
    log("another debug line");
    const std::string verbose = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet, "W/ombrel: a warning\nE/ombrel: an error\n");
    EXPECT_EQ(verbose, "D/ombrel: another debug line\n");
    for (const char* line : {"a debug line", "an info line", "a warning", "an error", "another debug line"})
        EXPECT_TRUE(stage.hasLog(line)) << line;
}

TEST(FormatTest, PrintfFormats) {
    EXPECT_EQ(format("Main_Level_%d", 12), "Main_Level_12");
    EXPECT_EQ(format("%d:0%d", 1, 5), "1:05");
    EXPECT_EQ(format("%.0f %%", 42.4), "42 %");
    EXPECT_EQ(format("QEV_PA_Machine_%d_%d_%d_1.png", 1, 2, 3), "QEV_PA_Machine_1_2_3_1.png");
    // At 2001 characters the result shows that long output is not cut short.
    const std::string longText(2000, 'x');
    EXPECT_EQ(format("%s!", longText.c_str()), longText + "!");
}

}  // namespace
