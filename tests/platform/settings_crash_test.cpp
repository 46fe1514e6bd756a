// A child process writes and flushes the store in a loop and is killed with
// SIGKILL at random moments. After every kill the file must load, and hold
// every value of the last flush that completed (or of the one after it, which
// may have completed before the child could report it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

namespace {

constexpr int kKeys = 24;
constexpr int kRounds = 300;

std::string keyName(int k) { return "gPnlObj_" + std::to_string(k) + "_1"; }

// The child: values of flush i in round r are all r * 100000 + i.
[[noreturn]] void writerLoop(const std::string& dir, int round, int reportFd) {
    eng::SettingsStore store(dir);
    for (int i = 1; i < 100000; ++i) {
        const int v = round * 100000 + i;
        for (int k = 0; k < kKeys; ++k) store.setIntegerForKey(keyName(k), v);
        store.setStringForKey("text", std::to_string(v));
        store.setFloatForKey("half", static_cast<float>(v) * 0.5f);
        store.setBoolForKey("odd", (v & 1) != 0);
        if (store.flush() && ::write(reportFd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) break;
    }
    _exit(0);
}

}  // namespace

TEST(SettingsStoreCrash, KilledWriterNeverLosesACompletedFlush) {
    TempDir dir;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int onDisk = 0;  // value of every key after the last verified kill (0: no file yet)
    int killsAfterAFlush = 0;

    for (int round = 1; round <= kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writerLoop(dir.path(), round, fds[1]);
        }
        ::close(fds[1]);
        // Most rounds wait for the writer's first flush and then kill it a
        // random moment later (so a loaded machine cannot turn every round
        // into a kill during start-up); every eighth round kills at start-up.
        int lastReported = 0, v = 0;
        if (round % 8 != 0 && ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) lastReported = v;
        ::usleep(static_cast<useconds_t>(round % 8 != 0 ? delayUs(rng) : delayUs(rng) / 10));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) lastReported = v;
        ::close(fds[0]);
        if (lastReported) ++killsAfterAFlush;

        testing::internal::CaptureStderr();
        eng::SettingsStore store(dir.path());
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_EQ(log, "") << "round " << round;

        const int seen = store.getIntegerForKey(keyName(0));
        const int firstOfRound = round * 100000 + 1;
        if (lastReported) {
            ASSERT_TRUE(seen == lastReported || seen == lastReported + 1)
                << "round " << round << ": reported " << lastReported << ", file has " << seen;
        } else {
            ASSERT_TRUE(seen == onDisk || seen == firstOfRound)
                << "round " << round << ": expected " << onDisk << " or " << firstOfRound << ", file has " << seen;
        }
        for (int k = 1; k < kKeys; ++k) ASSERT_EQ(store.getIntegerForKey(keyName(k)), seen) << "round " << round;
        if (seen != 0) {
            ASSERT_EQ(store.getStringForKey("text"), std::to_string(seen));
            ASSERT_EQ(store.getFloatForKey("half"), static_cast<float>(seen) * 0.5f);
            ASSERT_EQ(store.getBoolForKey("odd"), (seen & 1) != 0);
        }
        onDisk = seen;
    }
    ASSERT_FALSE(fileExists(dir.file("settings.plist.damaged")));
    EXPECT_GE(killsAfterAFlush, kRounds * 7 / 8);
    std::printf("kills after a flush: %d of %d\n", killsAfterAFlush, kRounds);
}
