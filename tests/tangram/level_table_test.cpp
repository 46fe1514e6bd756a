// The game's compiled level table against every rule of the level design, and
// the levels that are written out in full, exactly as written.
#include <gtest/gtest.h>

#include "LevelRules.h"
#include "tangram/BubbleLevelTable.h"
#include "tangram/BubbleSolutionTable.h"

using namespace tangram;

namespace {

// Gathers each level from the shape, anchor and solution tables into one Level value and hands it
// to the rule checks, which append a text for every fault they find. The first tests expect no
// faults from the real table and compare chosen levels with their written-out form. The LevelRules
// tests work the other way round: they take a level that passes, change one thing in the copy and
// expect a fault. Since fromGame() returns a value, such changes never reach the game's tables.
Level fromGame(int pack, int level) {
    Level l;
    l.pack = pack;
    l.level = level;
    const BubbleShapeEntry* shape = bubbleShapeEntry(pack, level);
    const BubbleAnchorEntry* anchors = bubbleAnchorEntry(pack, level);
    const BubbleSolution* sol = bubbleSolution(pack, level);
    // If one of the three tables has no entry, the Level comes back with only pack and level
    // filled in.
    if (!shape || !anchors || !sol) return l;
    l.pieces = shape->pieceCount;
    for (int i = 0; i < l.pieces; ++i) {
        l.piece[i].bubbles = shape->piece[i].bubbleCount;
        for (int j = 0; j < l.piece[i].bubbles; ++j)
            l.piece[i].offsets[j] = {shape->piece[i].offset[j][0], shape->piece[i].offset[j][1]};
        l.piece[i].anchorX = anchors->anchor[i][0];
        l.piece[i].anchorY = anchors->anchor[i][1];
        // One cell per piece is enough: it is where bubble 0 lands, and the offsets place the
        // others from there.
        l.solution[i] = sol->cell[i];
    }
    return l;
}

// Runs pack by pack in level order, so the result holds as many levels as kBubblePackEntries adds
// up to.
std::vector<Level> wholeTable() {
    std::vector<Level> all;
    for (int p = 0; p < kBubblePackCount; ++p)
        for (int l = 0; l < kBubblePackEntries[p]; ++l) all.push_back(fromGame(p, l));
    return all;
}

// Puts one fault on each line so that a failed expectation prints the full list.
std::string joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& f : faults) text += f + "\n";
    return text;
}

}  // namespace

TEST(LevelTable, EveryEntryAgreesWithItsShapeAnchorAndSolutionCounts) {
    int pieces = 0, bubbles = 0;
    for (int p = 0; p < kBubblePackCount; ++p)
        for (int l = 0; l < kBubblePackEntries[p]; ++l) {
            const BubbleShapeEntry* shape = bubbleShapeEntry(p, l);
            const BubbleAnchorEntry* anchors = bubbleAnchorEntry(p, l);
            // Stops the test before a missing entry is dereferenced below.
            ASSERT_TRUE(shape && anchors) << p << "/" << l;
            EXPECT_EQ(shape->pieceCount, anchors->pieceCount);
            EXPECT_EQ(shape->pieceCount, bubbleSolution(p, l)->pieceCount);
            EXPECT_TRUE(bubbleLevelInTable(p, l));
            pieces += shape->pieceCount;
            for (int i = 0; i < shape->pieceCount; ++i) bubbles += shape->piece[i].bubbleCount;
        }
    // Totals over the whole table. They change with any edit that alters the number of pieces or
    // bubbles, even one that keeps the three tables in agreement.
    EXPECT_EQ(pieces, 1615);
    EXPECT_EQ(bubbles, 6893);
}

TEST(LevelTable, EveryLevelKeepsEveryRule) {
    const std::vector<Level> all = wholeTable();
    // 41 + 41 + 60 + 67 + 52 + 59 levels. Without this an empty or shortened table would pass, as
    // there would be nothing to find fault with.
    ASSERT_EQ(all.size(), 320u);
    std::vector<std::string> faults;
    // All levels share one list, so a single run reports every fault instead of stopping at the
    // first bad level.
    for (const Level& l : all) checkLevel(l, faults);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(LevelTable, NoLevelRepeatsAnother) {
    std::vector<std::string> faults;
    // Repeats show only between levels, so this check needs the whole table at once.
    checkAcross(wholeTable(), faults);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(LevelTable, GivenLevelsStandExactlyAsWritten) {
    for (const GivenLevel& g : kGivenLevels) {
        SCOPED_TRACE(testing::Message() << "pack " << g.pack << " level " << g.level);
        const BubbleShapeEntry* shape = bubbleShapeEntry(g.pack, g.level);
        const BubbleAnchorEntry* anchors = bubbleAnchorEntry(g.pack, g.level);
        ASSERT_TRUE(shape && anchors);
        ASSERT_EQ(shape->pieceCount, g.pieces);
        for (int i = 0; i < g.pieces; ++i) {
            // The counts are asserted, not just expected, because the loops below index both sides
            // by the given count.
            ASSERT_EQ(shape->piece[i].bubbleCount, g.piece[i].bubbles) << "piece " << i;
            EXPECT_EQ(anchors->anchor[i][0], g.piece[i].anchorX) << "piece " << i;
            EXPECT_EQ(anchors->anchor[i][1], g.piece[i].anchorY) << "piece " << i;
            for (int j = 0; j < g.piece[i].bubbles; ++j) {
                EXPECT_EQ(shape->piece[i].offset[j][0], g.piece[i].offsets[j].a) << "piece " << i << " bubble " << j;
                EXPECT_EQ(shape->piece[i].offset[j][1], g.piece[i].offsets[j].b) << "piece " << i << " bubble " << j;
            }
        }
    }
}

TEST(LevelTable, WrittenOutSolutionCellsMatchTheShapes) {
    // Where every bubble's solved cell is written out, the shapes place them there.
    int checked = 0;
    for (const GivenLevel& g : kGivenLevels) {
        // A negative first cell marks a level whose solution cells are not written out.
        if (g.cells[0][0] < 0) continue;
        const Level l = fromGame(g.pack, g.level);
        for (int i = 0; i < l.pieces; ++i) {
            // The piece's solved cell is turned into lattice coordinates, where offsets can simply
            // be added, and each sum is turned back into a cell number.
            const LatticeOffset base = boardCellLattice(l.solution[i]);
            for (int j = 0; j < l.piece[i].bubbles; ++j) {
                EXPECT_EQ(boardCellAt(base.a + l.piece[i].offsets[j].a, base.b + l.piece[i].offsets[j].b),
                          g.cells[i][j])
                    << g.pack << "/" << g.level << " piece " << i << " bubble " << j;
                ++checked;
            }
        }
    }
    // 102 bubbles in all. The count shows that the skip above did not leave out a level that has
    // cells.
    EXPECT_EQ(checked, 21 + 26 + 30 + 25);
}

TEST(LevelTable, TutorialCoversItsStatedCells) {
    const std::vector<int> cells = silhouette(fromGame(0, 0));
    // Cells are numbered row by row, eight to a row, so 11 is row 1, column 3. The nine cells are
    // the 5 + 4 bubbles of the two pieces, in ascending order.
    EXPECT_EQ(cells, (std::vector<int>{11, 13, 19, 20, 21, 27, 29, 34, 36}));
}

TEST(LevelTable, FixedFeaturesOfAuthoredLevels) {
    // Beginner level 24: the last bubble of piece 2 stands at full-size x = -65.
    const Level b24 = fromGame(0, 24);
    const Piece& p = b24.piece[2];
    // An offset column is 90 wide at full size. The level record test expects the same -65 from
    // lvl().
    EXPECT_EQ(p.anchorX + 90 * p.offsets[p.bubbles - 1].a, -65);
    // Beginner level 30: piece 3 is the second zigzag, anchored at y 167.
    EXPECT_EQ(fromGame(0, 30).piece[3].anchorY, 167);
    // Genius level 50 and Challenge level 57 keep their fixed anchors.
    const int genius[6][2] = {{64, 137}, {203, 153}, {342, 150}, {474, 158}, {570, 133}, {697, 164}};
    // Anchors are listed in piece order, which need not run from left to right: piece 0 stands at
    // x 457 and piece 5 at 106.
    const int challenge[6][2] = {{457, 152}, {312, 131}, {609, 125}, {696, 124}, {664, 199}, {106, 156}};
    const Level g50 = fromGame(4, 50), c57 = fromGame(5, 57);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g50.piece[i].anchorX, genius[i][0]);
        EXPECT_EQ(g50.piece[i].anchorY, genius[i][1]);
        EXPECT_EQ(c57.piece[i].anchorX, challenge[i][0]);
        EXPECT_EQ(c57.piece[i].anchorY, challenge[i][1]);
    }
}

// The rules catch what they are for: each row breaks one rule of a good level.
TEST(LevelRules, BrokenLevelsAreCaught) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*breakIt)(Level&);
    };
    const Case cases[] = {
        {"overlap on the board", [](Level& l) { l.solution[1] = l.solution[0]; }},
        {"bubble off the board",
         [](Level& l) {
             // Bubble 0 is solved at cell 36, row 4, and bubble 1 at (-1, 1) in cell 27, row 3.
             // Two vertical units make one row, so going from 1 to 9 lifts it four rows, to row -1
             // above the board.
             l.piece[0].offsets[1] = {-1, 9};
         }},
        {"not connected",
         [](Level& l) {
             // Three columns from bubble 0, while the piece's other bubbles all stay in column 0.
             l.piece[1].offsets[3] = {-3, 3};
         }},
        {"not a lattice point",
         [](Level& l) {
             // In a valid offset the two numbers add up to an even value, as in (-1, 3) or (0, 2).
             // Here the sum is 1, which falls between lattice points.
             l.piece[1].offsets[3] = {-1, 2};
         }},
        {"bubble 0 moved",
         [](Level& l) {
             // Bubble 0 is the origin of its piece and has to stay at (0, 0). The new place is
             // also the one bubble 1 already holds.
             l.piece[1].offsets[0] = {0, 2};
         }},
        {"anchors too close", [](Level& l) { l.piece[1].anchorX = l.piece[0].anchorX + 30; }},
        {"tray order", [](Level& l) { std::swap(l.piece[0].anchorX, l.piece[1].anchorX); }},
        {"anchor out of band", [](Level& l) { l.piece[0].anchorY = 60; }},
        {"bubble count", [](Level& l) { l.piece[1].bubbles = 3; }},
    };
    const Level good = fromGame(0, 0);
    std::vector<std::string> none;
    checkLevel(good, none);
    // The unchanged level has to pass first; otherwise its own faults would make every row below
    // succeed.
    ASSERT_TRUE(none.empty()) << joined(none);
    for (const Case& c : cases) {
        Level bad = good;
        c.breakIt(bad);
        std::vector<std::string> faults;
        checkLevel(bad, faults);
        // Any fault will do here. PackRulesAreCaught is the test that looks for a particular
        // message.
        EXPECT_FALSE(faults.empty()) << c.what;
    }
}

TEST(LevelRules, RepeatsAreCaughtAcrossPacks) {
    // A mirrored copy counts as a repeat where a mirror-aware pack is involved.
    Level original = fromGame(1, 0);
    Level mirrored = original;
    // Gives the copy its own place in the pack, so the two count as different levels.
    mirrored.level = 1;
    for (int i = 0; i < mirrored.pieces; ++i)
        for (int j = 0; j < mirrored.piece[i].bubbles; ++j)
            mirrored.piece[i].offsets[j].a = -mirrored.piece[i].offsets[j].a;
    // Negating the column of each offset is a left-right mirror. It keeps the sum of the two
    // numbers even, so the copy still lies on the lattice.
    EXPECT_TRUE(sameShapes(original, mirrored));
    std::vector<std::string> faults;
    checkAcross({original, mirrored}, faults);
    EXPECT_FALSE(faults.empty());

    // In packs that do not count mirrors, only the same shapes repeat.
    Level expert = fromGame(3, 0), flipped = expert;
    flipped.level = 1;
    // This time the vertical part is negated, which turns the shapes upside down.
    for (int i = 0; i < flipped.pieces; ++i)
        for (int j = 0; j < flipped.piece[i].bubbles; ++j)
            flipped.piece[i].offsets[j].b = -flipped.piece[i].offsets[j].b;
    EXPECT_FALSE(sameShapes(expert, flipped));
    std::swap(flipped.piece[0], flipped.piece[1]);
    Level reordered = expert;
    std::swap(reordered.piece[0], reordered.piece[2]);
    // Shapes are compared as a collection: swapping pieces 0 and 2 changes nothing.
    EXPECT_TRUE(sameShapes(expert, reordered));
}

namespace {

// Matches part of a text, so the tests depend on the telling words of a message and not on its
// full wording.
bool mentions(const std::vector<std::string>& faults, const std::string& text) {
    for (const std::string& f : faults)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Each pack's own rules, broken one at a time on a level that keeps them.
TEST(LevelRules, PackRulesAreCaught) {
    struct Case {
        int pack, level;
        const char* fault;
        void (*breakIt)(Level&);
    };
    // Where a rule has a stated limit, the change lands just past it: anchors 100 apart for
    // "closer than 101", y 161 for "above y 160". Each row names a level its rule applies to,
    // since the rules differ between packs and even within one.
    const Case cases[] = {
        {0, 7, "bubble 0's column from the bottom up",
         [](Level& l) { std::swap(l.piece[1].offsets[1], l.piece[1].offsets[2]); }},
        {0, 7, "closer than 101", [](Level& l) { l.piece[4].anchorX = l.piece[0].anchorX + 100; }},
        {0, 7, "share a shape",
         [](Level& l) { std::copy(l.piece[1].offsets, l.piece[1].offsets + 4, l.piece[0].offsets); }},
        {0, 37, "above y 160", [](Level& l) { l.piece[1].anchorY = 161; }},
        {1, 0, "bubble below bubble 0",
         [](Level& l) {
             // Two vertical units down is one full bubble step below bubble 0.
             l.piece[0].offsets[4] = {0, -2};
         }},
        {1, 40, "missing the bubble below",
         [](Level& l) {
             // Four steps above bubble 0 in its own column, leaving a gap underneath.
             l.piece[0].offsets[4] = {0, 8};
         }},
        {2, 0, "more than one step above",
         [](Level& l) {
             // Bubbles 4 and 5 go one and two steps below bubble 0, so bubble 0 now stands two
             // steps above the lowest bubble of its column.
             l.piece[2].offsets[4] = {0, -2};
             l.piece[2].offsets[5] = {0, -4};
         }},
        {2, 0, "tray column", [](Level& l) { l.piece[0].anchorX += 30; }},
        {2, 10, "must stand above", [](Level& l) { std::swap(l.piece[3].anchorY, l.piece[4].anchorY); }},
        {3, 0, "off the tray row", [](Level& l) { l.piece[1].anchorY = 205; }},
        {3, 0, "leftmost anchor", [](Level& l) { l.piece[0].anchorX = 170; }},
        {3, 44, "must be identical", [](Level& l) { std::swap(l.piece[1].offsets[1], l.piece[1].offsets[2]); }},
        {4, 0, "raised piece is not above", [](Level& l) { l.piece[4].anchorY = 180; }},
        {4, 5, "column range",
         [](Level& l) {
             l.piece[0].offsets[7] = {-2, 2};
         }},
        {5, 21, "must stand above the row", [](Level& l) { l.piece[4].anchorY = 170; }},
        {5, 44, "outside the row", [](Level& l) { l.piece[2].anchorY = 190; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pack " << c.pack << " level " << c.level << ": " << c.fault);
        Level l = fromGame(c.pack, c.level);
        std::vector<std::string> faults;
        checkLevel(l, faults);
        ASSERT_TRUE(faults.empty()) << joined(faults);
        c.breakIt(l);
        // The list was just shown to be empty, so whatever it holds now comes from the change.
        checkLevel(l, faults);
        // One change may break several rules at once, so only the named fault is looked for among
        // them.
        EXPECT_TRUE(mentions(faults, c.fault)) << joined(faults);
    }
}

TEST(LevelRules, BeginnerOutlinesMayNotRecur) {
    // Two copies that differ only in level number share both outline and shapes, and each of the
    // two faults has to be reported separately.
    Level first = fromGame(0, 0), second = first;
    second.level = 1;
    std::vector<std::string> faults;
    checkAcross({first, second}, faults);
    EXPECT_TRUE(mentions(faults, "same board outline")) << joined(faults);
    EXPECT_TRUE(mentions(faults, "repeats the shapes")) << joined(faults);
}

// Which edge columns and rows the solved shape leaves free, as the play scene
// centres the board by them.
TEST(LevelTable, SolvedShapesReachTheStatedEdges) {
    struct Case {
        int pack, level;
        bool col0, col1, col6, col7, top, bottom;  // true: some bubble lies there
    };
    // The tutorial's cells lie in columns 2 to 5 and rows 1 to 4, so all its flags are false.
    const Case cases[] = {
        {0, 0, false, false, false, false, false, false},
        {2, 30, true, true, true, true, true, true},
        {1, 0, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        // The board has 8 columns and 6 rows, 48 cells. Cell 34, for example, is column 34 % 8 = 2
        // and row 34 / 8 = 4.
        bool col[8] = {}, row[6] = {};
        for (int cell : silhouette(fromGame(c.pack, c.level))) {
            col[cell % 8] = true;
            row[cell / 8] = true;
        }
        EXPECT_EQ(col[0], c.col0) << c.pack << "/" << c.level;
        EXPECT_EQ(col[1], c.col1) << c.pack << "/" << c.level;
        EXPECT_EQ(col[6], c.col6) << c.pack << "/" << c.level;
        EXPECT_EQ(col[7], c.col7) << c.pack << "/" << c.level;
        EXPECT_EQ(row[0], c.top) << c.pack << "/" << c.level;
        EXPECT_EQ(row[5], c.bottom) << c.pack << "/" << c.level;
    }
}
