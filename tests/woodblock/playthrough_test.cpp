// Every data level played to its level-complete popup with the finger: each
// block dragged cell by cell along the level-file solver's solution, through
// the real touch handlers and the real physics, within the level's time.

#include <cstdlib>
#include <cstring>

#include "PlayFixture.h"

using namespace wood_test;

namespace {

// Result of one level. why is filled on each path that leaves complete false, while seconds is set
// only when all moves were made.
struct Outcome {
    bool built = false;
    bool complete = false;
    double seconds = 0;
    std::string why;
};

class WoodPlayThrough : public WoodPlay {
protected:
    Outcome playLevel(int level) {
        Outcome out;
        const woodblock::LevelRecord r = woodblock_test::record(level);
        const woodblock::LevelGeometry& g = woodblock_test::geometry(level);
        const woodblock::SolveResult s = woodblock::LevelSolver(g, r).solve(1);
        if (!s.solved) {
            out.why = "no solution: " + s.reason;
            return out;
        }
        if (!open(level)) {
            out.why = "the scene was not built";
            return out;
        }
        out.built = true;
        const double start = stage->elapsed();
        for (const woodblock::SolveMove& m : s.steps) {
            // The drag goes through the real touch handlers, so it has to wait until they take
            // touches again after the previous move.
            waitForTouches();
            if (!play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + m.block)) {
                out.why = "block " + std::to_string(m.block) + " left before its move";
                return out;
            }
            dragAlong(g, m.block, m.path, 6, 0, true, m.gate);
            const bool gone = play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + m.block) == nullptr;
            // A nonzero gate means the block must leave with this move, 0 means it only changes
            // place. Either mismatch ends the level, because the later steps assume the board the
            // solver had.
            if (m.gate && !gone) {
                out.why = "block " + std::to_string(m.block) + " did not leave by gate " + std::to_string(m.gate);
                return out;
            }
            if (!m.gate && gone) {
                out.why = "block " + std::to_string(m.block) + " left on a relocation";
                return out;
            }
            // Checked after each move, so that a lost level is reported as such and not as a block
            // that failed to move.
            if (play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time) ||
                play->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed)) {
                out.why = "the level ran out of time or its bomb went off";
                return out;
            }
        }
        // Waits at most 180 frames, three seconds at 60 a second, and stops early when the popup
        // appears, so the measured time includes only the wait that was needed.
        for (int f = 0; f < 180 && !play->getChildByTag(QEV_Play_Area_New::Tag_Level_Complete); ++f) stage->step();
        out.complete = play->getChildByTag(QEV_Play_Area_New::Tag_Level_Complete) != nullptr;
        out.seconds = stage->elapsed() - start;
        if (!out.complete) out.why = "no level-complete popup";
        return out;
    }
};

TEST_F(WoodPlayThrough, EveryDataLevelIsPlayedToItsLevelCompletePopupInTime) {
    int done = 0;
    // Unset plays 1 to 250, "12" plays that level alone, and "12-20" plays the range: atoi stops
    // at the dash for the first number and starts after it for the last.
    const char* only = std::getenv("WOOD_LEVELS");
    const int first = only ? std::atoi(only) : 1;
    const int last = only && std::strchr(only, '-') ? std::atoi(std::strchr(only, '-') + 1) : (only ? first : 250);
    for (int level = first; level <= last; ++level) {
        SCOPED_TRACE(level);
        const woodblock::LevelRecord r = woodblock_test::record(level);
        const Outcome o = playLevel(level);
        EXPECT_TRUE(o.complete) << "level " << level << ": " << o.why;
        if (o.complete) {
            EXPECT_LT(o.seconds, r.totalTime) << "level " << level;
            ++done;
        }
        // Each level in a fresh stage: nothing of one level leaks into the next.
        TearDown();
        // The framework calls SetUp before and TearDown after the test body, so this order keeps
        // the calls paired.
        SetUp();
    }
    EXPECT_EQ(done, last - first + 1);
}

}  // namespace
