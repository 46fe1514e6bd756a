// The transcribed level facts and solution table hold the counts and sums the
// game's level design states for them.
#include <gtest/gtest.h>

#include <map>

#include "PackFacts.h"
#include "tangram/BubbleSolutionTable.h"

using namespace tangram;

namespace {

// Stated totals of one pack, held against sums taken from the level profiles. The map must agree
// with the other two figures: in pack 0, 113 + 45 = 158 pieces and 4 * 113 + 5 * 45 = 677 bubbles.
struct PackSums {
    int levels;
    int pieces;
    int bubbles;
    std::map<int, int> piecesBySize;  // bubbles per piece -> pieces
};

// Indexed by pack. The level counts add up to 41 + 41 + 60 + 67 + 52 + 59 = 320, the figure the
// whole-table tests expect.
const PackSums kPackSums[kPackCount] = {
    {41, 158, 677, {{4, 113}, {5, 45}}},
    {41, 193, 823, {{1, 10}, {2, 17}, {3, 23}, {4, 37}, {5, 81}, {6, 18}, {7, 7}}},
    {60, 290, 1319, {{1, 14}, {2, 35}, {3, 42}, {4, 45}, {5, 70}, {6, 35}, {7, 32}, {8, 8}, {9, 9}}},
    {67, 334, 1416, {{1, 16}, {2, 20}, {3, 50}, {4, 76}, {5, 137}, {6, 24}, {7, 11}}},
    {52, 312, 1269, {{1, 20}, {2, 35}, {3, 52}, {4, 66}, {5, 84}, {6, 47}, {7, 7}, {8, 1}}},
    {59, 328, 1389, {{1, 27}, {2, 26}, {3, 42}, {4, 64}, {5, 93}, {6, 69}, {7, 7}}},
};

}  // namespace

// Sums each pack from its profiles, after checking that the two level-count tables agree. Each
// level's own total is checked against its pieces first, so a wrong entry is reported by level and
// not just as a wrong pack sum.
TEST(LevelFacts, PackCountsAndSums) {
    for (int p = 0; p < kPackCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(kPackLevelCount[p], kPackSums[p].levels);
        EXPECT_EQ(kBubblePackEntries[p], kPackSums[p].levels);
        int pieces = 0, bubbles = 0;
        std::map<int, int> bySize;
        for (int l = 0; l < kPackLevelCount[p]; ++l) {
            const LevelProfile& prof = kPackProfiles[p][l];
            int total = 0;
            for (int i = 0; i < prof.pieces; ++i) {
                total += prof.bubbles[i];
                ++bySize[prof.bubbles[i]];
            }
            EXPECT_EQ(total, prof.total) << "level " << l;
            pieces += prof.pieces;
            bubbles += prof.total;
        }
        EXPECT_EQ(pieces, kPackSums[p].pieces);
        EXPECT_EQ(bubbles, kPackSums[p].bubbles);
        // Comparing whole maps also catches a piece size that the stated table does not list.
        EXPECT_EQ(bySize, kPackSums[p].piecesBySize);
    }
}

TEST(LevelFacts, WholeTableCounts) {
    // The start values 99 and 0 give way to the first level's total, as the totals run from 9 to
    // 32.
    int levels = 0, pieces = 0, bubbles = 0, smallest = 99, largest = 0;
    std::map<int, int> levelsByPieces, piecesBySize;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackLevelCount[p]; ++l) {
            const LevelProfile& prof = kPackProfiles[p][l];
            ++levels;
            pieces += prof.pieces;
            bubbles += prof.total;
            ++levelsByPieces[prof.pieces];
            for (int i = 0; i < prof.pieces; ++i) ++piecesBySize[prof.bubbles[i]];
            smallest = std::min(smallest, prof.total);
            largest = std::max(largest, prof.total);
        }
    EXPECT_EQ(levels, 320);
    EXPECT_EQ(pieces, 1615);
    EXPECT_EQ(bubbles, 6893);
    EXPECT_EQ(smallest, 9);
    EXPECT_EQ(largest, 32);
    // These figures tie up with those above: 2 + 15 + 54 + 144 + 105 = 320 levels, and 2*2 + 3*15
    // + 4*54 + 5*144 + 6*105 = 1615 pieces.
    EXPECT_EQ(levelsByPieces, (std::map<int, int>{{2, 2}, {3, 15}, {4, 54}, {5, 144}, {6, 105}}));
    EXPECT_EQ(piecesBySize,
              (std::map<int, int>{{1, 87}, {2, 133}, {3, 209}, {4, 401}, {5, 510}, {6, 193}, {7, 64}, {8, 9}, {9, 9}}));
}

TEST(LevelFacts, TrayOrdersArePermutations) {
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackLevelCount[p]; ++l) {
            const LevelProfile& prof = kPackProfiles[p][l];
            // Packs 1 and 3 carry no tray order, which their profiles mark with a negative first
            // entry.
            const bool ordered = p == 0 || p == 2 || p == 4 || p == 5;
            ASSERT_EQ(prof.trayOrder[0] >= 0, ordered) << p << "/" << l;
            if (!ordered) continue;
            // As many entries as pieces, all in range and none repeated, means that each piece
            // appears once. The range checks are fatal because the entry is then used as an index
            // into seen.
            std::vector<bool> seen(prof.pieces, false);
            for (int k = 0; k < prof.pieces; ++k) {
                ASSERT_GE(prof.trayOrder[k], 0);
                ASSERT_LT(prof.trayOrder[k], prof.pieces);
                EXPECT_FALSE(seen[prof.trayOrder[k]]) << p << "/" << l;
                seen[prof.trayOrder[k]] = true;
            }
        }
}

TEST(LevelFacts, ListedLevelsPerPack) {
    // Shared tray columns, twins, raised and off-row pieces, as listed per pack.
    struct Expect {
        int pairs, twinLevels, raised, above, below, oneRaised;
    };
    const Expect expect[kPackCount] = {{0, 13, 0, 0, 0, 0}, {8, 2, 0, 0, 0, 0},  {9, 3, 0, 0, 0, 0},
                                       {0, 9, 0, 9, 3, 0},  {0, 3, 20, 0, 0, 0}, {0, 3, 0, 0, 0, 10}};
    for (int p = 0; p < kPackCount; ++p) {
        Expect got{};
        for (int l = 0; l < kPackLevelCount[p]; ++l) {
            const LevelProfile& prof = kPackProfiles[p][l];
            // The fields do not count alike: pairs, twinLevels and raised go up by at most one per
            // level, while above and below add up the pieces the profile gives, so one level can
            // add several.
            got.pairs += prof.columnPair[0] >= 0;
            bool twins = false;
            for (int i = 0; i < prof.pieces; ++i) twins |= prof.twinGroup[i] != 0;
            got.twinLevels += twins;
            got.raised += prof.raisedPiece >= 0;
            got.above += prof.piecesAboveRow;
            got.below += prof.piecesBelowRow;
            got.oneRaised += prof.oneBubbleRaised;
        }
        EXPECT_EQ(got.pairs, expect[p].pairs) << p;
        EXPECT_EQ(got.twinLevels, expect[p].twinLevels) << p;
        EXPECT_EQ(got.raised, expect[p].raised) << p;
        EXPECT_EQ(got.above, expect[p].above) << p;
        EXPECT_EQ(got.below, expect[p].below) << p;
        EXPECT_EQ(got.oneRaised, expect[p].oneRaised) << p;
    }
}

TEST(SolutionTable, OneRecordPerLevelWithACellPerPiece) {
    int records = 0;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackLevelCount[p]; ++l) {
            const BubbleSolution* sol = bubbleSolution(p, l);
            ASSERT_NE(sol, nullptr) << p << "/" << l;
            ++records;
            EXPECT_EQ(sol->pieceCount, kPackProfiles[p][l].pieces) << p << "/" << l;
            // A record has six cell slots whatever its piece count. Slots in use hold a board cell
            // from 0 to 47, and the rest must be -1.
            for (int i = 0; i < 6; ++i) {
                if (i < sol->pieceCount) {
                    EXPECT_GE(sol->cell[i], 0);
                    EXPECT_LT(sol->cell[i], 48);
                } else {
                    EXPECT_EQ(sol->cell[i], -1);
                }
            }
        }
    EXPECT_EQ(records, 320);
}

TEST(SolutionTable, RecordsPastTheCountedLevelsAreTheGivenOnes) {
    // Packs 4 and 5 hold one level past the game's count; their records come
    // with those levels.
    const BubbleSolution* genius = bubbleSolution(4, 51);
    const BubbleSolution* challenge = bubbleSolution(5, 58);
    ASSERT_TRUE(genius && challenge);
    EXPECT_EQ(std::vector<int>(genius->cell, genius->cell + 6), (std::vector<int>{18, 25, 29, 30, 12, 36}));
    EXPECT_EQ(std::vector<int>(challenge->cell, challenge->cell + 6), (std::vector<int>{35, 17, 41, 20, 37, 19}));
}

TEST(SolutionTable, OutsideTheTableThereIsNoRecord) {
    // Each bound is tried one step outside: packs -1 and 6, level -1, and for each pack the level
    // equal to its count, such as 41 in pack 0. The lookups of 0/0 below show that a valid key
    // still finds its record.
    const int cases[][2] = {{-1, 0}, {6, 0}, {0, -1}, {0, 41}, {1, 41}, {2, 60}, {3, 67}, {4, 52}, {5, 59}, {5, -100}};
    for (const auto& c : cases) EXPECT_EQ(bubbleSolution(c[0], c[1]), nullptr) << c[0] << "/" << c[1];
    EXPECT_NE(bubbleSolution(0, 0), nullptr);
    EXPECT_EQ(bubbleSolution(0, 0)->cell[0], 36);
    EXPECT_EQ(bubbleSolution(0, 0)->cell[1], 29);
}

// Checks the levels written out in full against both tables: bubbles per piece against the
// profile, solved cells against the solution record.
TEST(LevelFacts, GivenLevelsAgreeWithTheSolutionTable) {
    int levels = 0;
    for (const GivenLevel& g : kGivenLevels) {
        ++levels;
        const BubbleSolution* sol = bubbleSolution(g.pack, g.level);
        ASSERT_NE(sol, nullptr);
        const LevelProfile& prof = kPackProfiles[g.pack][g.level];
        // Fatal, because g.pieces bounds the loop that indexes the profile and the record.
        ASSERT_EQ(g.pieces, prof.pieces) << g.pack << "/" << g.level;
        for (int i = 0; i < g.pieces; ++i) {
            EXPECT_EQ(g.piece[i].bubbles, prof.bubbles[i]);
            EXPECT_EQ(g.solution[i], sol->cell[i]) << g.pack << "/" << g.level << " piece " << i;
        }
    }
    // Guards against a shortened list, which the loop alone would accept.
    EXPECT_EQ(levels, 24);
}
