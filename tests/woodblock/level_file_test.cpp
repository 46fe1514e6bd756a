// The generated level file: every record reads by the reader's rules and
// agrees with its level's geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "GeometryTestSupport.h"
#include "LevelDesign.h"
#include "LevelFileSupport.h"
#include "engine/core/Ref.h"
#include "woodblock/BlockShapes.h"

using woodblock::LevelGeometry;
using woodblock::LevelRecord;
using woodblock::SideRun;
using woodblock_test::geometry;
using woodblock_test::record;

namespace {

// Gives the side number the level file uses, clockwise from 1 at the top; the 0 after the switch
// matches no side, so an unknown value fails the comparison.
int directionOf(woodblock::Side side) {
    switch (side) {
        case woodblock::Side::Top: return 1;
        case woodblock::Side::Right: return 2;
        case woodblock::Side::Bottom: return 3;
        case woodblock::Side::Left: return 4;
    }
    return 0;
}

}  // namespace

TEST(WoodBlockLevelFile, HoldsOneRecordPerDataLevel) {
    const eng::ValueMap& root = woodblock_test::levelFile();
    // The size and the lookup by name work together: 250 entries with Main_Level_1 to
    // Main_Level_250 all present leave no room for a stray key.
    ASSERT_EQ(root.size(), 250u);
    for (int level = 1; level <= 250; ++level)
        EXPECT_EQ(root.count("Main_Level_" + std::to_string(level)), 1u) << level;
}

TEST(WoodBlockLevelFile, EveryRecordReadsAndAgreesWithItsBoard) {
    for (int level = 1; level <= 250; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelGeometry& g = geometry(level);
        LevelRecord r;
        ASSERT_NO_THROW(r = record(level));
        EXPECT_EQ(r.totalSquare, g.cellCount());
        EXPECT_EQ(r.boxDiff, 100);
        EXPECT_EQ(r.squareScale, 1.0f);
        // These three sizes are asserted because the loops below index the record and the geometry
        // side by side with the same number.
        ASSERT_EQ(r.blockCount(), int(g.blocks.size()));
        ASSERT_EQ(r.gates.size(), g.gates.size());
        ASSERT_EQ(r.borders.size(), g.borders.size());
        EXPECT_EQ(r.thisScale, g.baseY == 1150);
        EXPECT_GT(r.totalTime, 0);
        for (int b = 0; b < r.blockCount(); ++b) {
            // Shape numbers start at 1 and Block_Shapes at 0, so shape 22 is entry 21; the two
            // range checks must come before the lookup.
            ASSERT_GE(r.shapes[b], 1);
            ASSERT_LE(r.shapes[b], 22);
            const woodblock::BlockShape& s = woodblock::Block_Shapes[r.shapes[b] - 1];
            EXPECT_EQ(r.coverAcross[b], s.width);
            EXPECT_EQ(r.coverAlong[b], s.height);
            EXPECT_GE(r.colors[b], 1);
            EXPECT_LE(r.colors[b], 10);
        }
        for (size_t j = 0; j < r.gates.size(); ++j) {
            const SideRun& run = r.gates[j];
            EXPECT_EQ(run.direction, directionOf(g.gates[j].side));
            EXPECT_GE(r.gateColors[j], 1);
            EXPECT_LE(r.gateColors[j], 10);
            EXPECT_GE(run.length, 1);
            EXPECT_LE(run.length, 3);
            EXPECT_EQ(int(run.cells.size()), run.length);
            // the gate's reference cells are among the cells in front of it
            EXPECT_NE(std::find(run.cells.begin(), run.cells.end(), g.gates[j].first), run.cells.end());
            // A second cell of 0 means the gate has just one reference cell, so the first is
            // looked up again.
            const int second = g.gates[j].second ? g.gates[j].second : g.gates[j].first;
            EXPECT_NE(std::find(run.cells.begin(), run.cells.end(), second), run.cells.end());
        }
        for (size_t k = 0; k < r.borders.size(); ++k) {
            EXPECT_EQ(r.borders[k].direction, directionOf(g.borders[k].side));
            EXPECT_GE(r.borders[k].length, 1);
            EXPECT_LE(r.borders[k].length, 5);
        }
    }
}

TEST(WoodBlockLevelFile, SidesAreTiledByTheirPieces) {
    // Every side's gates and border pieces cover its straight runs of edge
    // cells exactly once, except level 175's right side, which cannot be tiled.
    for (int level = 1; level <= 250; ++level) {
        const LevelGeometry& g = geometry(level);
        std::vector<SideRun> gates, borders;
        // Tiles the board afresh from its geometry; the record's gates must then match these runs
        // cell for cell and in the same order.
        woodblock::tileSides(g, gates, borders);
        const LevelRecord r = record(level);
        for (size_t j = 0; j < gates.size(); ++j) EXPECT_EQ(r.gates[j].cells, gates[j].cells) << level;
        for (int side = 1; side <= 4; ++side) {
            // A multiset keeps repeats, so a cell claimed by two pieces of this side counts 2 and
            // fails the check below.
            std::multiset<int> covered;
            for (const auto* list : {&gates, &borders})
                for (const SideRun& run : *list)
                    if (run.direction == side) covered.insert(run.cells.begin(), run.cells.end());
            for (int c : covered) EXPECT_EQ(covered.count(c), 1u) << "level " << level << " side " << side;
            // On a board that is not a full rectangle, columns and rows do not give the number of
            // edge cells, so only the overlap check applies.
            if (g.columns * g.rows != g.cellCount()) continue;  // the two irregular boards
            const size_t edge = side == 1 || side == 3 ? size_t(g.columns) : size_t(g.rows);
            // A side with no pieces at all is accepted; only a partly covered one counts as a gap.
            if (covered.empty()) continue;
            if (level == 175 && side == 2) {
                // Exactly two edge cells stay open here, so a tiling that covers more or fewer
                // also fails.
                EXPECT_EQ(covered.size(), edge - 2);
                continue;
            }
            EXPECT_EQ(covered.size(), edge) << "level " << level << " side " << side;
        }
    }
}

TEST(WoodBlockLevelFile, SpecialBlocksKeepToWhatTheGameReads) {
    for (int level = 1; level <= 250; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelRecord r = record(level);
        EXPECT_LE(r.chains.size(), 1u);  // only the first chained block is ever released
        EXPECT_LE(r.bombs.size(), 1u);   // only the first bomb is timed
        // Keys and a chain come together or not at all: a key without a chain would have nothing
        // to open, and a chain without keys would stay shut.
        EXPECT_EQ(r.keys.empty(), r.chains.empty());
        // Gathers the block numbers of the five kinds of marker; a block with both ice and a bomb,
        // say, appears twice and fails the count of 1 below.
        std::multiset<int> marked(r.keys.begin(), r.keys.end());
        marked.insert(r.chains.begin(), r.chains.end());
        for (const auto& a : r.axisLocks) {
            marked.insert(a.block);
            EXPECT_TRUE(a.kind == 1 || a.kind == 2);
        }
        for (const auto& i : r.ice) {
            marked.insert(i.block);
            EXPECT_GE(i.count, 1);
        }
        for (const auto& b : r.bombs) {
            marked.insert(b.block);
            EXPECT_GT(b.seconds, 0);
        }
        for (int b : marked) EXPECT_EQ(marked.count(b), 1u) << "block " << b << " carries two markers";
        // Levels 1 to 10 must carry no markers; from 11 on they are optional.
        EXPECT_TRUE(level > 10 || marked.empty());
    }
}

TEST(WoodBlockLevelFile, TheGeometryLayerLaysEveryLevelFromIt) {
    // Every record's counts agree with the board, so every level lays.
    for (int level = 1; level <= 250; ++level) {
        const LevelRecord r = record(level);
        LevelRecordCounts counts;
        counts.boxDiff = r.boxDiff;
        counts.totalSquare = r.totalSquare;
        counts.totalBox = r.blockCount();
        counts.totalMachine = int(r.gates.size());
        counts.totalBorder = int(r.borders.size());
        std::vector<int> shapes;
        for (int s : r.shapes) shapes.push_back(s - 1);
        EXPECT_EQ(FPLevelsQEV::Lay_Level(level, counts, shapes, woodblock_test::Portrait), LevelGeometryError::None)
            << level;
    }
    // And the layer itself, reading the file as the game does (the whole file
    // per build, so a sample of levels).
    eng::FileUtils::getInstance().setSearchPaths({woodblock_test::Asset_Dir});
    for (int level : {1, 9, 15, 16, 41, 76, 100, 157, 175, 190, 211, 247, 250}) {
        const LevelRecord r = record(level);
        QEV_Which_Level = level;
        // The layer takes no arguments, so the level and its shapes are handed over in globals
        // before init(); without the clear, the previous level's shapes would stay in front.
        Point_Diff_Grid_Data.clear();
        for (int s : r.shapes) Point_Diff_Grid_Data.push_back(s - 1);
        eng::RefPtr<FPLevelsQEV> layer(new FPLevelsQEV());
        EXPECT_TRUE(layer->init()) << level << ": " << levelGeometryErrorName(layer->getError());
        // The layer is released first and the pool drained next, so that autoreleased objects do
        // not pile up from one level to the next.
        layer.reset();
        eng::drainAutoreleasePool();
        EXPECT_EQ(Box_Diff, 100);
    }
    // The search paths belong to a shared instance and would otherwise carry over into later
    // tests.
    eng::FileUtils::getInstance().setSearchPaths({});
}

TEST(WoodBlockLevelFile, TheFilesAreTheSameOnEveryRun) {
    auto onDisk = [](const char* name) {
        // Read in binary so that line endings reach the comparison unchanged; a file that does not
        // open yields an empty string and so a mismatch.
        std::ifstream in(woodblock_test::Asset_Dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ(eng::writePropertyList(woodblock::levelFileValue()), onDisk("Grid_Level_Data.plist"));
    EXPECT_EQ(eng::writePropertyList(woodblock::shapeFileValue()), onDisk("Box2dData.plist"));
}

TEST(WoodBlockLevelFile, TheReaderRulesRefuseBrokenRecords) {
    const eng::ValueMap good = woodblock_test::levelFile().at("Main_Level_2").asValueMap();
    struct Case {
        const char* what;
        void (*change)(eng::ValueMap&);
        const char* error;  // the start of the reason
    };
    // Each case makes one change. Level 2 has three blocks, so the extra Colour_4 makes four
    // colour entries and the reader misses Color_4; erasing Shape_2 leaves a hole in the
    // numbering.
    const Case cases[] = {
        {"no Total_Time", [](eng::ValueMap& m) { m.erase("Total_Time"); }, "Main_Level_2: missing \"Total_Time\""},
        {"no Point_Diff_Box_Data", [](eng::ValueMap& m) { m.erase("Point_Diff_Box_Data"); },
         "Main_Level_2: missing \"Point_Diff_Box_Data\""},
        {"a gap in the shapes", [](eng::ValueMap& m) { m["Box_Shape"].asValueMap().erase("Shape_2"); },
         "Main_Level_2: Box_Shape lacks \"Shape_2\""},
        {"a stranger among the colours",
         [](eng::ValueMap& m) { m["Box_Color"].asValueMap()["Colour_4"] = eng::Value(1); },
         "Main_Level_2: Box_Color lacks \"Color_4\""},
        {"one gate too many counted", [](eng::ValueMap& m) { m["Total_Machine"] = eng::Value(4); },
         "Main_Level_2: \"Total_Machine\" differs"},
        {"one block too many counted", [](eng::ValueMap& m) { m["Total_Box"] = eng::Value(4); },
         "Main_Level_2: \"Total_Box\" differs"},
        {"a gate without its cells",
         [](eng::ValueMap& m) { m["Machine_Connected_Data"].asValueMap()["Machine_1"] = eng::Value(eng::ValueMap()); },
         "Main_Level_2: missing \"Machine_Data\""},
        {"ice flagged without its list", [](eng::ValueMap& m) { m["Is_Frozen"] = eng::Value(true); },
         "Main_Level_2: missing \"Box_Ice_Grid\""},
    };
    for (const Case& c : cases) {
        eng::ValueMap m = good;
        c.change(m);
        LevelRecord r;
        std::string error;
        EXPECT_FALSE(woodblock::recordFromValue(2, m, r, error)) << c.what;
        // Searching with rfind from position 0 can only match at the start, so the result is 0
        // exactly when the reason begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
    // The unchanged record must read, which shows that the refusals above come from the changes.
    LevelRecord r;
    std::string error;
    EXPECT_TRUE(woodblock::recordFromValue(2, good, r, error)) << error;
}
