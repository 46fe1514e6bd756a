// The settings store on a disk that loses power at random moments, as a
// phone's battery can: every write, fsync, rename and folder fsync of the
// store goes to a disk in memory that keeps only what was made durable. After
// each cut the next start must load the last flush that reported success or
// the flush that was under way; never an older one, a damaged or empty store,
// or a mixture. Now and then a file's fsync fails with the power still on: that
// flush must report failure and leave the store file as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/testing/PowerCutFiles.h"

using eng::PowerCutFiles;
using eng::SettingsStore;
using eng::Value;
using eng::ValueMap;

namespace {

constexpr const char* kDir = "/data/ombrel";
constexpr int kCutsPerLoss = 300;

std::string journalText(const PowerCutFiles& disk) {
    std::string out;
    for (const std::string& line : disk.journal()) out += "  " + line + "\n";
    return out;
}

struct Tally {
    int cuts = 0;
    int fresh = 0;       // no flush had completed yet
    int last = 0;        // the last completed flush
    int inProgress = 0;  // the flush the power cut into
    int flushes = 0;
    int failedSyncs = 0;  // flushes refused by an fsync that failed with the power on
    int duringStart = 0;  // the power went while the start was reading
};

// Runs kCutsPerLoss start-play-cut cycles on one disk. Every flush marks its
// state with a serial number under "flush"; states[serial] is what it wrote.
Tally runCuts(PowerCutFiles::Loss loss, uint64_t seed) {
    PowerCutFiles disk(seed);
    std::mt19937_64 random(seed);
    std::map<int, ValueMap> states;
    int lastDone = 0;  // serial of the last flush that reported success (0: none)
    int cutInto = 0;   // the serial whose flush the power cut into
    int serial = 0;
    std::string lastJournal;  // the operations of the cycle before, for a failure's message
    Tally tally;

    for (int cycle = 0; cycle < kCutsPerLoss; ++cycle) {
        // A cut within the next few flushes (each takes about seven operations),
        // now and then during the start itself.
        disk.armCut(std::uniform_int_distribution<long>(0, 30)(random));
        testing::internal::CaptureStderr();  // the store logs the failures after the cut
        {
            SettingsStore store(kDir, disk);
            if (disk.powerIsCut()) {
                // The power went while the start was reading: nothing to check
                // but the next start.
                testing::internal::GetCapturedStderr();
                lastJournal = journalText(disk);
                disk.powerLoss(loss);
                ++tally.cuts;
                ++tally.duringStart;
                continue;
            }
            const ValueMap loaded = store.values();
            const int got = loaded.empty() ? 0 : loaded.at("flush").asInt();
            const bool allowed = got == lastDone || (cutInto != 0 && got == cutInto);
            const bool whole = got == 0 ? loaded.empty() : loaded == states[got];
            if (!allowed || !whole) {
                const std::string log = testing::internal::GetCapturedStderr();
                ADD_FAILURE() << "cut " << tally.cuts << ": the start loaded flush " << got
                              << (whole ? "" : " (not as written)") << "; the last completed flush was " << lastDone
                              << ", the power cut into " << cutInto << "\nstore log:\n"
                              << log << "operations before the cut:\n"
                              << lastJournal;
                return tally;
            }
            if (lastDone == 0 && got == 0) ++tally.fresh;
            else if (got == lastDone) ++tally.last;
            else ++tally.inProgress;
            // What the start loaded is the store's file now, durable on the disk.
            lastDone = got;
            cutInto = 0;

            while (!disk.powerIsCut()) {
                ++serial;
                store.setIntegerForKey("flush", serial);
                store.setIntegerForKey("gCoin", serial * 37 % 100000);
                // Some keys change, the store grows, and the text's length varies
                // so a torn file can end anywhere.
                const int k = std::uniform_int_distribution<int>(0, 39)(random);
                store.setIntegerForKey("gPnlObj_" + std::to_string(k % 4) + "_" + std::to_string(k), serial);
                store.setStringForKey("RewardAd_0", std::string(serial % 97, 'x'));
                states[serial] = store.values();
                cutInto = serial;
                const bool syncFails = std::uniform_int_distribution<int>(0, 9)(random) == 0;
                if (syncFails) disk.failSyncs(1);
                const std::string before = disk.contents(std::string(kDir) + "/settings.plist");
                if (store.flush()) {
                    if (syncFails) {
                        ADD_FAILURE() << "flush " << serial << " reported success though its fsync failed\n"
                                      << journalText(disk);
                        return tally;
                    }
                    lastDone = serial;
                    ++tally.flushes;
                } else if (!disk.powerIsCut()) {
                    // Only the failing fsync may refuse a flush with the power on,
                    // and the store file stays as it was.
                    if (!syncFails || disk.contents(std::string(kDir) + "/settings.plist") != before) {
                        ADD_FAILURE() << "flush " << serial
                                      << (syncFails ? " changed the store file though its fsync failed"
                                                    : " failed with the power on")
                                      << "\n"
                                      << journalText(disk);
                        return tally;
                    }
                    disk.failSyncs(0);
                    ++tally.failedSyncs;
                }
            }
        }
        testing::internal::GetCapturedStderr();
        lastJournal = journalText(disk);
        disk.powerLoss(loss);
        ++tally.cuts;
    }
    return tally;
}

}  // namespace

TEST(SettingsPowerCut, EveryStartLoadsACompletedFlushOrTheOneUnderWay) {
    const struct {
        const char* name;
        PowerCutFiles::Loss loss;
        uint64_t seed;
    } losses[] = {
        {"only what was synced survives", PowerCutFiles::Loss::Strict, 11},
        {"unsynced work survives in part", PowerCutFiles::Loss::Torn, 12},
    };
    int cuts = 0;
    for (const auto& l : losses) {
        SCOPED_TRACE(l.name);
        const Tally t = runCuts(l.loss, l.seed);
        cuts += t.cuts;
        std::printf(
            "power cuts (%s): %d over %d completed flushes; the next start loaded the last completed "
            "flush %d times, the flush under way %d, a fresh store %d (before any flush); %d cuts came "
            "during a start; %d flushes refused by a failing fsync\n",
            l.name, t.cuts, t.flushes, t.last, t.inProgress, t.fresh, t.duringStart, t.failedSyncs);
        EXPECT_GT(t.failedSyncs, 0);
        EXPECT_EQ(t.cuts, kCutsPerLoss);
    }
    std::printf("power cuts: %d, %s\n", cuts, HasFailure() ? "FAILED" : "nothing lost");
}

TEST(SettingsPowerCut, TheDiskKeepsOnlyWhatWasMadeDurable) {
    // The disk itself: a renamed file whose folder was not synced comes back
    // under its old name; unsynced contents are gone.
    PowerCutFiles disk;
    disk.makeDirectories("/d");
    int h = disk.create("/d/a");
    ASSERT_GE(h, 0);
    ASSERT_TRUE(disk.write(h, "one", 3));
    ASSERT_TRUE(disk.sync(h));
    disk.close(h);
    ASSERT_TRUE(disk.syncDirectory("/d"));
    h = disk.create("/d/b");
    ASSERT_TRUE(disk.write(h, "two", 3));
    disk.close(h);
    ASSERT_TRUE(disk.rename("/d/a", "/d/c"));
    EXPECT_EQ(disk.contents("/d/c"), "one");
    disk.powerLoss(PowerCutFiles::Loss::Strict);
    EXPECT_EQ(disk.contents("/d/a"), "one");
    EXPECT_FALSE(disk.exists("/d/b"));
    EXPECT_FALSE(disk.exists("/d/c"));

    // After the armed number of operations every operation fails and changes nothing.
    disk.armCut(1);
    h = disk.create("/d/e");
    ASSERT_GE(h, 0);
    EXPECT_FALSE(disk.write(h, "x", 1));
    EXPECT_TRUE(disk.powerIsCut());
    EXPECT_FALSE(disk.remove("/d/a"));
    EXPECT_EQ(disk.journal().back(), "-- power cut");
    EXPECT_EQ(disk.contents("/d/e"), "");

    // A sync that fails with the power on makes nothing durable.
    disk.powerLoss(PowerCutFiles::Loss::Strict);
    h = disk.create("/d/a");
    ASSERT_TRUE(disk.write(h, "three", 5));
    disk.failSyncs(1);
    EXPECT_FALSE(disk.sync(h));
    EXPECT_FALSE(disk.powerIsCut());
    EXPECT_EQ(disk.contents("/d/a"), "three");
    disk.close(h);
    disk.powerLoss(PowerCutFiles::Loss::Strict);
    EXPECT_EQ(disk.contents("/d/a"), "one") << "what the last good sync made durable";
}
