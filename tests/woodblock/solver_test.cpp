// The solver's verdict on every generated level, and the rules it plays by.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "GeometryTestSupport.h"
#include "LevelFileSupport.h"
#include "LevelSolver.h"
#include "woodblock/BlockShapes.h"

using woodblock::LevelRecord;
using woodblock::LevelSolver;
using woodblock::SolveResult;
using woodblock_test::geometry;
using woodblock_test::record;

// Plays levels 1 to 250 through the solver, sums the results in five bands of fifty and prints
// them as a table. EXPECT lets the loop go on after a failure, while the ASSERT on solved ends the
// whole test, so the table appears only when every level is solved.
TEST(WoodBlockSolver, EveryLevelIsSolvableAndNoBlockStartsAtAGate) {
    struct Band {
        // minMoves starts far above any real count so that the first level of a band replaces it
        // through std::min; maxMoves starts at 0 for the same reason.
        int levels = 0, minMoves = 1 << 30, maxMoves = 0, totalMoves = 0, relocating = 0;
        int keys = 0, locks = 0, ice = 0, bombs = 0;
    } bands[5];
    for (int level = 1; level <= 250; ++level) {
        const LevelRecord r = record(level);
        const LevelSolver solver(geometry(level), r);
        std::string why;
        EXPECT_TRUE(solver.startIsSound(why)) << "level " << level << ": " << why;
        const SolveResult s = solver.solve(1);
        ASSERT_TRUE(s.solved) << "level " << level << ": " << s.reason;
        // Solved has to mean that every block left the board, so the exit list needs one entry per
        // block.
        EXPECT_EQ(int(s.exitOrder.size()), r.blockCount()) << level;
        // Levels count from 1, hence the minus one: level 50 falls in band 0, level 51 in band 1
        // and level 250 in band 4.
        Band& b = bands[(level - 1) / 50];
        ++b.levels;
        b.minMoves = std::min(b.minMoves, s.moves);
        b.maxMoves = std::max(b.maxMoves, s.moves);
        b.totalMoves += s.moves;
        // The comparison adds 0 or 1, so this counts levels that need a relocation, not the
        // relocations themselves. The four sums below work the same way.
        b.relocating += s.relocations > 0;
        b.keys += !r.chains.empty();
        b.locks += !r.axisLocks.empty();
        b.ice += !r.ice.empty();
        b.bombs += !r.bombs.empty();
    }
    std::printf("levels   moves min/mean/max  relocating  keys+chain  axis-lock  ice  bomb\n");
    for (int i = 0; i < 5; ++i) {
        const Band& b = bands[i];
        std::printf("%3d-%3d  %3d / %5.1f / %3d  %10d  %10d  %9d  %3d  %4d\n", i * 50 + 1, i * 50 + 50, b.minMoves,
                    double(b.totalMoves) / b.levels, b.maxMoves, b.relocating, b.keys, b.locks, b.ice, b.bombs);
    }
}

TEST(WoodBlockSolver, TheTutorialLeavesBlockOneByGateOneThenBlockTwoByGateTwo) {
    const SolveResult s = LevelSolver(geometry(1), record(1)).solve(1);
    ASSERT_TRUE(s.solved) << s.reason;
    EXPECT_EQ(s.exitOrder, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.exitGates, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.moves, 2);
}

// Each case changes one thing in a fresh copy of level 1 and compares both the verdict and the
// exact reason text. A solvable case must also leave the reason empty.
TEST(WoodBlockSolver, RulesOfPlay) {
    // Level 1: block 1 (cell 5) reaches gate 1 over cells 1..3 in one step,
    // block 2 (cell 11) gate 2 under cells 18..20; both single cells.
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas in the table convert to it only because they
        // capture nothing.
        void (*change)(LevelRecord&);
        bool solvable;
        const char* reason;
    };
    const Case cases[] = {
        {"as designed", [](LevelRecord&) {}, true, ""},
        {"block 2 of gate 1's colour leaves by the wrong gate", [](LevelRecord& r) { r.colors[1] = r.gateColors[0]; },
         false, "a tutorial block leaves by the wrong gate"},
        {"no gate of block 1's colour", [](LevelRecord& r) { r.colors[0] = 9; }, false,
         "no block can reach a gate of its colour"},
        {"block 1 locked sideways cannot reach the top row",
         [](LevelRecord& r) {
             r.axisLocks = {{1, 2}};
         },
         false, "no block can reach a gate of its colour"},
        {"block 1 locked to up and down still can",
         [](LevelRecord& r) {
             r.axisLocks = {{1, 1}};
         },
         true, ""},
        {"block 1 under ice that never thaws",
         [](LevelRecord& r) {
             r.ice = {{1, 1}};
         },
         false, "no block can reach a gate of its colour"},
        {"a bomb on block 2 with time for one move",
         [](LevelRecord& r) {
             // The bomb's block can leave only as the second move, after block 1. Time for one
             // move therefore runs out first, and time for two is just enough.
             r.bombs = {{2, woodblock::Seconds_Per_Move}};
         },
         false, "the bomb goes off"},
        {"a bomb on block 2 with time for two moves",
         [](LevelRecord& r) {
             r.bombs = {{2, 2 * woodblock::Seconds_Per_Move}};
         },
         true, ""},
        {"block 2 chained, block 1 its key",
         [](LevelRecord& r) {
             r.chains = {2};
             r.keys = {1};
         },
         true, ""},
        {"block 1 chained, block 2 its key",
         [](LevelRecord& r) {
             // The reverse of the case before: block 1 waits for block 2, which cannot go first,
             // so there is no opening move at all.
             r.chains = {1};
             r.keys = {2};
         },
         false, "no block can reach a gate of its colour"},
        {"block 2 three high stands over gate 2 from the start",
         [](LevelRecord& r) {
             // The shape number and the cells it covers across and along are separate fields and
             // have to change together; shape 5 is one wide and three high.
             r.shapes[1] = 5;
             r.coverAcross[1] = 1;
             r.coverAlong[1] = 3;
         },
         false, "block 2 starts in front of a gate of its colour"},
        {"block 2 three by three hangs off the board",
         [](LevelRecord& r) {
             r.shapes[1] = 13;
             r.coverAcross[1] = 3;
             r.coverAlong[1] = 3;
         },
         false, "block 2's box leaves the board"},
    };
    for (const Case& c : cases) {
        LevelRecord r = record(1);
        c.change(r);
        const SolveResult s = LevelSolver(geometry(1), r).solve(0);
        EXPECT_EQ(s.solved, c.solvable) << c.what << ": " << s.reason;
        EXPECT_EQ(s.reason, c.solvable ? "" : c.reason) << c.what;
    }
}

TEST(WoodBlockSolver, OnlyTheLowestGateOfTheColourThatABlockMeetsJudgesIt) {
    // Level 1 outside the tutorial: block 1 is one wide and two high (cells 5
    // and 9) and moves only up and down. Moved up it stands under the top gate
    // over cells 1..3, and against a right gate on cell 1 of its colour, which
    // it covers with one cell of the two it would need.
    auto withRightGate = [](bool first) {
        LevelRecord r = record(1);
        r.level = 0;
        r.shapes[0] = 4;
        r.coverAcross[0] = 1;
        r.coverAlong[0] = 2;
        r.axisLocks = {{1, 1}};
        const woodblock::SideRun right{woodblock::Direction_Right, 1, {1}};
        // gates and gateColors are parallel lists, so the gate and its colour go in at the same
        // end. Inserting only one would shift the colours of the other gates.
        r.gates.insert(first ? r.gates.begin() : r.gates.end(), right);
        r.gateColors.insert(first ? r.gateColors.begin() : r.gateColors.end(), r.colors[0]);
        return r;
    };
    const LevelRecord last = withRightGate(false);
    const SolveResult s = LevelSolver(geometry(1), last).solve(1);
    ASSERT_TRUE(s.solved) << s.reason;
    // exitOrder and exitGates share their index: find where block 1 left, then read the gate at
    // that place. The top gate is still number 1 here, because the right gate was added last.
    EXPECT_EQ(s.exitGates[std::find(s.exitOrder.begin(), s.exitOrder.end(), 1) - s.exitOrder.begin()], 1);

    const LevelRecord first = withRightGate(true);
    // With the right gate in front it becomes gate 1 and judges block 1, which does not fit it.
    // The top gate, now number 2, is not asked, so the level has no solution.
    EXPECT_FALSE(LevelSolver(geometry(1), first).solve(1).solved);
}

TEST(WoodBlockSolver, ShapeBoxesAgreeWithPointDiff) {
    woodblock_test::lay(1, 100);
    for (const woodblock::BlockShape& s : woodblock::Block_Shapes) {
        // Point_Diff holds 50 units for each cell beyond the first: a box three wide gives x =
        // 100, a single cell gives 0.
        EXPECT_EQ(Point_Diff[s.number - 1].x, (s.width - 1) * 50.0f) << s.number;
        EXPECT_EQ(Point_Diff[s.number - 1].y, (s.height - 1) * 50.0f) << s.number;
        int area = 0;
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) area += woodblock::shapeCovers(s, c, r);
        EXPECT_GE(area, 1);
        // every shape touches all four sides of its box
        bool top = false, bottom = false, left = false, right = false;
        for (int c = 0; c < s.width; ++c)
            top |= woodblock::shapeCovers(s, c, 0), bottom |= woodblock::shapeCovers(s, c, s.height - 1);
        // Column 0 is checked as the right edge and the last column as the left one, since columns
        // of a shape are counted from right to left.
        for (int r = 0; r < s.height; ++r)
            right |= woodblock::shapeCovers(s, 0, r), left |= woodblock::shapeCovers(s, s.width - 1, r);
        EXPECT_TRUE(top && bottom && left && right) << s.number;
    }
}

// Replays each solution move by move, keeping every block's current cell, and rebuilds the two
// exit lists to compare with the solver's own.
TEST(WoodBlockSolver, EveryMoveIsAPathOfSingleCellSteps) {
    for (int level = 1; level <= 250; ++level) {
        const LevelRecord r = record(level);
        const SolveResult s = LevelSolver(geometry(level), r).solve(1);
        ASSERT_TRUE(s.solved) << level;
        ASSERT_EQ(int(s.steps.size()), s.moves) << level;
        std::vector<woodblock::GridCell> at;
        // Blocks name their cells from 1, the cells vector starts at 0.
        for (int cell : geometry(level).blocks) at.push_back(geometry(level).cells[cell - 1]);
        std::vector<int> exits, gates;
        for (const woodblock::SolveMove& m : s.steps) {
            ASSERT_GE(m.path.size(), 2u) << level;
            EXPECT_EQ(m.path.front().column, at[m.block - 1].column) << level;
            EXPECT_EQ(m.path.front().row, at[m.block - 1].row) << level;
            // The column and row distances must add up to exactly 1, which rules out diagonal
            // steps, jumps and standing still.
            for (size_t k = 1; k < m.path.size(); ++k)
                EXPECT_EQ(
                    std::abs(m.path[k].column - m.path[k - 1].column) + std::abs(m.path[k].row - m.path[k - 1].row), 1)
                    << level;
            // The next move of this block has to start where this one ended, so a relocation is
            // carried into the checks that follow.
            at[m.block - 1] = m.path.back();
            // Gate 0 marks a move that only relocates the block; only moves with a gate count as
            // exits.
            if (m.gate) {
                exits.push_back(m.block);
                gates.push_back(m.gate);
            }
        }
        EXPECT_EQ(exits, s.exitOrder) << level;
        EXPECT_EQ(gates, s.exitGates) << level;
    }
}
