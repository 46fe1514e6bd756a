// The level-geometry layer through its initialisation: the level record comes
// from a real property-list file among the search paths.

#include <gtest/gtest.h>

#include "GeometryTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/io/FileUtils.h"

using woodblock_test::lay;
using woodblock_test::TablesSnapshot;

namespace {

// Case::folder is appended to this as it stands, so it brings its own leading slash: "/broken"
// gives a subfolder and "" the root itself.
const std::string Fixtures = std::string(OMBREL_SOURCE_DIR) + "/tests/woodblock/fixtures";

// Drives the layer by the route the game uses: search paths lead to the level file, globals carry
// the level and the shapes, and init() returns success while getError() tells the reason. The laid
// tables are globals that the fixture does not reset, so a test has to set up whatever earlier
// state it relies on.
class WoodBlockGeometryInit : public ::testing::Test {
protected:
    void SetUp() override { eng::FileUtils::getInstance().setSearchPaths({Fixtures}); }
    // FileUtils is a shared instance that outlives the fixture, so the paths would otherwise carry
    // over into later tests.
    void TearDown() override { eng::FileUtils::getInstance().setSearchPaths({}); }

    /// Runs the layer's initialisation for a data level and shape list.
    static bool initLevel(int level, std::vector<int> shapes, LevelGeometryError& error) {
        // The constructor and init() take no arguments, so both globals must be set before the
        // layer is made.
        QEV_Which_Level = level;
        Point_Diff_Grid_Data = std::move(shapes);
        // Made as the play scene makes it: constructed, initialised at once,
        // then owned by whoever adds it (here nobody: the pool frees it).
        eng::RefPtr<FPLevelsQEV> layer(new FPLevelsQEV());
        const bool ok = layer->init();
        // Read while the reference is still held, since the layer may be gone after the next two
        // lines.
        error = layer->getError();
        layer.reset();
        eng::drainAutoreleasePool();
        return ok;
    }
};

}  // namespace

TEST_F(WoodBlockGeometryInit, LaysTheLevelWithThePitchOfItsRecord) {
    // A pitch of 0 beforehand means that the 100 checked below must have been written by this
    // initialisation.
    Box_Diff = 0;
    LevelGeometryError error;
    // An assertion that ends the test here, because the checks below index into tables that a
    // refused level would not have filled.
    ASSERT_TRUE(initLevel(1, {13, 0}, error));
    EXPECT_EQ(error, LevelGeometryError::None);
    EXPECT_EQ(Box_Diff, 100);
    EXPECT_EQ(Point_Diff.size(), 22u);
    EXPECT_EQ(Square_Point[20], eng::Vec2(230, 570));
    EXPECT_EQ(Box_Point[1], eng::Vec2(530, 720));
    EXPECT_EQ(Box_Point[2], eng::Vec2(330, 770));
    EXPECT_EQ(Corner_Point[3], eng::Vec2(607, 505));

    // Laid over level 1 without any reset, so this also covers replacing one level by another.
    ASSERT_TRUE(initLevel(15, std::vector<int>(15, 0), error));
    EXPECT_EQ(Count_Hardle, 4);
    EXPECT_EQ(Hardle_Point[4], eng::Vec2(375, 420));
}

TEST_F(WoodBlockGeometryInit, RefusesAndWritesNothing) {
    struct Case {
        const char* what;
        const char* folder;  // under the fixtures
        int level;
        std::vector<int> shapes;
        LevelGeometryError expected;
    };
    const std::vector<int> level4Shapes(4, 0);
    // Level 0 yields RecordMissing here, not LevelOutOfRange as when Lay_Level is called directly:
    // the record is looked up first, and a level without one never gets as far as the range check.
    const Case cases[] = {
        {"data level 0", "", 0, {}, LevelGeometryError::RecordMissing},
        {"no level file", "/empty", 1, {13, 0}, LevelGeometryError::LevelFileMissing},
        {"a level file that does not parse", "/broken", 1, {13, 0}, LevelGeometryError::LevelFileMissing},
        {"no record for the level", "", 5, std::vector<int>(7, 0), LevelGeometryError::RecordMissing},
        {"a record that is not a dictionary", "", 8, std::vector<int>(17, 0), LevelGeometryError::RecordMissing},
        {"no Box_Diff", "", 2, std::vector<int>(3, 0), LevelGeometryError::KeyMissing},
        {"no Total_Box", "", 3, level4Shapes, LevelGeometryError::KeyMissing},
        {"no Border_Direction", "", 6, std::vector<int>(10, 0), LevelGeometryError::KeyMissing},
        {"a stale block count", "", 4, level4Shapes, LevelGeometryError::CountMismatch},
        {"a pitch of 0", "", 7, std::vector<int>(11, 0), LevelGeometryError::BadPitch},
        {"a shape entry of 22", "", 1, {13, 22}, LevelGeometryError::ShapeOutOfRange},
        {"one shape entry for two blocks", "", 1, {13}, LevelGeometryError::ShapeListMismatch},
    };
    for (const Case& c : cases) {
        eng::FileUtils::getInstance().setSearchPaths({Fixtures + c.folder});
        lay(15, 50);  // what an earlier level left behind
        const TablesSnapshot before = TablesSnapshot::take();
        LevelGeometryError error;
        // Cleared after lay, so that the last line read below can only come from this row's
        // initialisation.
        eng::clearLogLines();
        EXPECT_FALSE(initLevel(c.level, c.shapes, error)) << c.what;
        const auto& lines = eng::logLines();
        // Calling back() on an empty list is undefined, so the test stops here when nothing was
        // logged.
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.back().priority, eng::kLogError) << c.what;
        // For the row with a pitch of 0 the line starts "wood-block level 7 not laid: " and ends
        // with the name of BadPitch.
        EXPECT_EQ(lines.back().text,
                  "wood-block level " + std::to_string(c.level) + " not laid: " + levelGeometryErrorName(c.expected))
            << c.what;
        EXPECT_EQ(error, c.expected) << c.what << ": " << levelGeometryErrorName(error);
        EXPECT_TRUE(TablesSnapshot::take() == before) << c.what;
    }
}

TEST_F(WoodBlockGeometryInit, DataLevelWithoutGeometryTakesItsPitchButIsRefused) {
    eng::FileUtils::getInstance().setSearchPaths({Fixtures});
    LevelGeometryError error;
    ASSERT_TRUE(initLevel(15, std::vector<int>(15, 0), error));
    // Hurdles must exist first, or the count of 0 expected after the refusal would prove nothing.
    ASSERT_EQ(Count_Hardle, 4);
    const TablesSnapshot before = TablesSnapshot::take();

    EXPECT_FALSE(initLevel(251, std::vector<int>(15, 0), error));
    EXPECT_EQ(error, LevelGeometryError::LevelOutOfRange);
    // Compared table by table, because unlike the refusals above this one does change state: the
    // hurdle count and both image lists are emptied.
    const TablesSnapshot after = TablesSnapshot::take();
    EXPECT_EQ(Count_Hardle, 0);
    EXPECT_TRUE(Hardle_Image.empty());
    EXPECT_TRUE(Hardle_Image_Body.empty());
    EXPECT_EQ(Point_Diff.size(), 22u);
    EXPECT_EQ(Box_Diff, 100);
    // Level 15's points stay where they were.
    EXPECT_EQ(after.square, before.square);
    EXPECT_EQ(after.box, before.box);
    EXPECT_EQ(after.machine, before.machine);
    EXPECT_EQ(after.border, before.border);
    EXPECT_EQ(after.corner, before.corner);
    // The old hurdle points remain although Count_Hardle is 0, so the count, not the points, tells
    // whether the level has hurdles.
    EXPECT_EQ(after.hardle, before.hardle);
}
