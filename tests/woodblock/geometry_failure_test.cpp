// A level that cannot be laid is refused before any table is touched.

#include <gtest/gtest.h>

#include "GeometryTestSupport.h"

using woodblock_test::agreeingRecord;
using woodblock_test::lay;
using woodblock_test::Portrait;
using woodblock_test::TablesSnapshot;
using woodblock_test::zeroShapes;

// Each row gives Lay_Level a level, a record and a shape list, then checks two things: the error
// returned and whether the global tables still equal a snapshot taken just before the call. Most
// rows spoil one input that would otherwise agree. The last row spoils nothing and has to change
// the tables, which shows that the snapshot comparison can notice a write at all.
TEST(WoodBlockGeometryFailure, RefusedLevelsWriteNothing) {
    struct Case {
        const char* what;
        int level;
        LevelRecordCounts record;
        std::vector<int> shapes;
        // None also marks the row whose tables must change; any other value means they must stay
        // as they were.
        LevelGeometryError expected;
    };
    // The change is applied to a fresh agreeing record, so a row differs from a layable level only
    // in the field it names.
    auto record = [](int level, auto change) {
        LevelRecordCounts r = agreeingRecord(level);
        change(r);
        return r;
    };
    auto shapes = [](int level, auto change) {
        std::vector<int> s = zeroShapes(level);
        change(s);
        return s;
    };
    const auto keep = [](auto&) {};
    // The rows with a level out of range borrow the record and shapes of level 1 or 15, so these
    // agree with each other and only the level number is at fault.
    const Case cases[] = {
        {"level 0", 0, agreeingRecord(1), zeroShapes(1), LevelGeometryError::LevelOutOfRange},
        {"level 251", 251, agreeingRecord(15), zeroShapes(15), LevelGeometryError::LevelOutOfRange},
        {"level -3", -3, agreeingRecord(1), zeroShapes(1), LevelGeometryError::LevelOutOfRange},
        {"more cells", 1, record(1, [](auto& r) { r.totalSquare = 21; }), zeroShapes(1),
         LevelGeometryError::CountMismatch},
        {"fewer cells", 9, record(9, [](auto& r) { r.totalSquare = 36; }), zeroShapes(9),
         LevelGeometryError::CountMismatch},
        {"more blocks", 1, record(1, [](auto& r) { r.totalBox = 3; }), zeroShapes(1),
         LevelGeometryError::CountMismatch},
        {"more gates", 1, record(1, [](auto& r) { r.totalMachine = 3; }), zeroShapes(1),
         LevelGeometryError::CountMismatch},
        {"fewer gates", 1, record(1, [](auto& r) { r.totalMachine = 1; }), zeroShapes(1),
         LevelGeometryError::CountMismatch},
        {"more borders", 1, record(1, [](auto& r) { r.totalBorder = 5; }), zeroShapes(1),
         LevelGeometryError::CountMismatch},
        {"zero pitch", 1, record(1, [](auto& r) { r.boxDiff = 0; }), zeroShapes(1), LevelGeometryError::BadPitch},
        {"negative pitch", 1, record(1, [](auto& r) { r.boxDiff = -100; }), zeroShapes(1),
         LevelGeometryError::BadPitch},
        // A cell wider than the screen: its points would overflow.
        {"pitch 769", 8, record(8, [](auto& r) { r.boxDiff = 769; }), zeroShapes(8), LevelGeometryError::BadPitch},
        {"pitch 503398218", 8, record(8, [](auto& r) { r.boxDiff = 503398218; }), zeroShapes(8),
         LevelGeometryError::BadPitch},
        {"shape 22 on the last block", 8, agreeingRecord(8), shapes(8, [](auto& s) { s.back() = 22; }),
         LevelGeometryError::ShapeOutOfRange},
        {"shape -1 in the middle", 8, agreeingRecord(8), shapes(8, [](auto& s) { s[8] = -1; }),
         LevelGeometryError::ShapeOutOfRange},
        {"one shape short", 8, agreeingRecord(8), shapes(8, [](auto& s) { s.pop_back(); }),
         LevelGeometryError::ShapeListMismatch},
        {"one shape too many", 8, agreeingRecord(8), shapes(8, [](auto& s) { s.push_back(0); }),
         LevelGeometryError::ShapeListMismatch},
        {"no shapes", 8, agreeingRecord(8), {}, LevelGeometryError::ShapeListMismatch},
        {"agreeing record", 8, agreeingRecord(8), shapes(8, keep), LevelGeometryError::None},
    };
    for (const Case& c : cases) {
        lay(15, 50);  // an earlier level, at another pitch, with hurdles
        // Taken after lay and before Lay_Level, otherwise the writes of lay itself would count as
        // changes.
        const TablesSnapshot before = TablesSnapshot::take();
        const LevelGeometryError e = FPLevelsQEV::Lay_Level(c.level, c.record, c.shapes, Portrait);
        EXPECT_EQ(e, c.expected) << c.what << ": " << levelGeometryErrorName(e);
        const bool unchanged = TablesSnapshot::take() == before;
        // For a refused row the right side is true and the tables must match; for the agreeing
        // record it is false, so identical tables fail the test.
        EXPECT_EQ(unchanged, c.expected != LevelGeometryError::None) << c.what;
    }
}

TEST(WoodBlockGeometryFailure, Level251AfterLevel15KeepsLevel15Whole) {
    lay(15);
    const TablesSnapshot before = TablesSnapshot::take();
    EXPECT_EQ(FPLevelsQEV::Lay_Level(251, agreeingRecord(15), zeroShapes(15), Portrait),
              LevelGeometryError::LevelOutOfRange);
    const TablesSnapshot after = TablesSnapshot::take();
    EXPECT_TRUE(after == before);
    // The fixed figures back up the comparison above, which two equally empty snapshots would also
    // pass.
    EXPECT_EQ(Count_Hardle, 4);
    // Twenty-two entries have the indexes 0 to 21, and 22 is the shape entry refused in the cases
    // above.
    EXPECT_EQ(Point_Diff.size(), 22u);
}
