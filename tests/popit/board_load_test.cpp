// Loading boards whose positions come from the positions asset when the
// asset is broken: bad lines are logged and the board keeps what is valid.

#include <unistd.h>

#include <dirent.h>
#include <cstdlib>
#include <fstream>

#include "PopItFixture.h"
#include "engine/core/io/FileUtils.h"
#include "support/TempDir.h"

using namespace popit_test;

class PopItBrokenAssetTest : public PopItTest {
protected:
    void SetUp() override {
        PopItTest::SetUp();
        ASSERT_FALSE(dir_.empty());
        // Every asset but the positions file, which each test writes (or not).
        DIR* d = opendir(OMBREL_ASSET_DIR);
        ASSERT_NE(d, nullptr);
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == kPopItPositionsFile) continue;
            ASSERT_EQ(symlink((std::string(OMBREL_ASSET_DIR) + "/" + name).c_str(), (dir_ + "/" + name).c_str()), 0);
        }
        closedir(d);
        eng::FileUtils::getInstance().setSearchPaths({dir_});
    }
    void TearDown() override {
        eng::FileUtils::getInstance().setSearchPaths({OMBREL_ASSET_DIR});
        PopItTest::TearDown();
    }
    void writePositions(const std::string& text) { std::ofstream(dir_ + "/" + kPopItPositionsFile) << text; }
    TempDir assets_{"ombrel-popit"};
    const std::string dir_ = assets_.path();
};

TEST_F(PopItBrokenAssetTest, BadLinesAreLoggedAndTheValidBubblesLoad) {
    writePositions(
        "2 0 100.00 300.00\n"
        "2 1 garbage\n"
        "2 2 300.00 300.00\n"
        "2 2 400.00 400.00\n"
        "2 3 500.00 300.00\n");
    PAPopIt* s = openReady(2);
    EXPECT_EQ(s->boardNumber, 3);
    EXPECT_EQ(s->bubbleTotal, 3);
    EXPECT_EQ(s->bubbleKeys[0], "1_1");
    EXPECT_NEAR(s->bubbles[1]->getPositionX(), 300, 0.01f);
    EXPECT_NEAR(s->bubbles[1]->getPositionY(), 430, 0.01f);
    EXPECT_TRUE(stage->hasLogContaining("popit_positions.txt:2"));
    EXPECT_TRUE(stage->hasLogContaining("popit_positions.txt:4"));
    EXPECT_TRUE(
        stage->hasLog("popit_positions.txt: no position for level 2 bubbles 1 4 5 6 7 8 9 10 11 12 13 14 15 16 17 "
                      "18 19 20 21 22 23 24 25 26 27; they are left out"));
    // The round is the bubbles shown, twice over.
    popFirstSide(s);
    popMany(s, 3);
    stage->advance(1.05);
    EXPECT_NE(overlay(s), nullptr);
}

TEST_F(PopItBrokenAssetTest, AMissingFileLeavesOnlyTheBoardsOfTheTable) {
    PAPopIt* s = openReady(2);
    EXPECT_EQ(s->boardNumber, 3);
    EXPECT_EQ(s->bubbleTotal, 0);
    EXPECT_TRUE(stage->hasLogContaining("no position for level 2 bubbles 0 1 2 3 "));
    EXPECT_TRUE(stage->hasLogContaining(" 27; they are left out"));
    // Taps on the empty board do nothing; the table's own boards still load whole.
    stage->tap({384, 600});
    EXPECT_EQ(s->popCount, 0);
    tapNode(s->selectAreas[0][1]);
    stage->advance(0.5);
    EXPECT_EQ(s->bubbleTotal, 28);
}
