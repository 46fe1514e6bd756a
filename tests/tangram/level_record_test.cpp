// lvl(): the level record for the current pack and level, its tray layout
// under the window factors and on tall phones, and the empty level outside
// the table.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "shell/Globals.h"
#include "tangram/BubbleLevelRecord.h"
#include "tangram/BubbleLevelTable.h"
#include "tangram/BubbleWinSize.h"

using eng::Vec2;

namespace {

// Loads level records through the global inputs lvl() reads and compares them with written-out
// numbers or with the level tables. Most tests go through load(), which sets pack, level and phone
// type before calling lvl() on a new record; window() has to run before that when another window
// size is wanted. Two tests set the globals themselves so they can fill the record with earlier
// values first. The globals and the window source outlive a test, so TearDown puts them back.
class LevelRecord : public testing::Test {
protected:
    // The empty source brings back the default size. DefaultWindowIsTheDesignSize depends on this
    // when it runs after a test that called window().
    void TearDown() override {
        whichBblLevel = 0;
        whichSubLevel = 0;
        isiPhoneX = false;
        setBubbleWinSizeSource({});
    }

    BubbleLevelRecord load(int pack, int level, bool tall = false) {
        whichBblLevel = pack;
        whichSubLevel = level;
        isiPhoneX = tall;
        BubbleLevelRecord record;
        record.lvl(colours);
        return record;
    }

    static void window(float w, float h) {
        // The sizes are captured by value because the source is called later, after window() has
        // returned.
        setBubbleWinSizeSource([w, h] { return eng::Size(w, h); });
    }

    // Colour n gives piece image "b_big_(n+1)", so piece 0 with colour 3 gets b_big_4. No value
    // repeats, which is what lets LastEntriesOfEachPack expect a different image for each piece.
    int colours[8] = {3, 0, 5, 7, 1, 2, 6, 4};
};

}  // namespace

TEST_F(LevelRecord, DefaultWindowIsTheDesignSize) { EXPECT_EQ(bubbleWinSize(), eng::Size(768, 1024)); }

TEST_F(LevelRecord, TutorialRecordExactly) {
    const BubbleLevelRecord r = load(0, 0);
    EXPECT_EQ(r.pieceCount, 2);
    EXPECT_EQ(r.bubbleCount[0], 5);
    EXPECT_EQ(r.bubbleCount[1], 4);
    EXPECT_EQ(r.totalBubbles, 9);
    EXPECT_EQ(r.cellCount, 48);
    EXPECT_EQ(r.matchCount, 0);
    EXPECT_EQ(r.gridStep[0], 90);
    EXPECT_EQ(r.gridStep[1], 104);
    EXPECT_EQ(r.trayAnchor[0], Vec2(250, 113));
    EXPECT_EQ(r.trayAnchor[1], Vec2(521, 126));
    EXPECT_EQ(r.pieceHome[0], Vec2(250, 113));
    EXPECT_EQ(r.pieceHome[1], Vec2(521, 126));
    // Offsets point from a bubble back to bubble 0, so position = anchor - offset. Bubble 1 of
    // piece 0 lies at (250 - 90, 113 + 52) = (160, 165).
    const Vec2 offsets0[] = {{0, 0}, {90, -52}, {90, -156}, {90, -260}, {180, 0}};
    const Vec2 offsets1[] = {{0, 0}, {0, -104}, {0, -208}, {90, -156}};
    const Vec2 pos0[] = {{250, 113}, {160, 165}, {160, 269}, {160, 373}, {70, 113}};
    const Vec2 pos1[] = {{521, 126}, {521, 230}, {521, 334}, {431, 282}};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(r.bubbleOffset[0][j], offsets0[j]) << j;
        EXPECT_EQ(r.bubblePos[0][j], pos0[j]) << j;
    }
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(r.bubbleOffset[1][j], offsets1[j]) << j;
        EXPECT_EQ(r.bubblePos[1][j], pos1[j]) << j;
    }
    EXPECT_EQ(r.pieceImage[0], "b_big_4");
    EXPECT_EQ(r.pieceImage[1], "b_big_1");
    EXPECT_EQ(r.pieceImage[2], "");
}

TEST_F(LevelRecord, TallPhoneLowersTheTrayOnly) {
    const BubbleLevelRecord r = load(0, 0, true);
    EXPECT_EQ(r.trayAnchor[0], Vec2(250, 63));
    EXPECT_EQ(r.trayAnchor[1], Vec2(521, 76));
    EXPECT_EQ(r.pieceHome[0], Vec2(250, 63));
    // The 50 units come off the anchor, 113 to 63, and the bubbles follow: 165 becomes 115. The
    // offsets inside the piece keep their values.
    EXPECT_EQ(r.bubblePos[0][1], Vec2(160, 115));
    EXPECT_EQ(r.bubbleOffset[0][1], Vec2(90, -52));
}

TEST_F(LevelRecord, WindowFactorsScaleAnchorsNotShapes) {
    struct Case {
        float w, h;
        bool tall;
        Vec2 anchor0, anchor1, bubble1;  // piece 0's anchor, piece 1's anchor, piece 0's bubble 1
    };
    // The tall-phone drop is taken before scaling: at height 1536 the factor is 1.5 and (113 - 50)
    // * 1.5 = 94.5, not 169.5 - 50. At 960 x 1280 both factors are 1.25. The last three windows
    // are no taller than they are wide and keep factor 1, even though 1024 is wider than 768.
    const Case cases[] = {
        {768, 1024, false, {250, 113}, {521, 126}, {160, 165}},
        {768, 1536, false, {250, 169.5f}, {521, 189}, {160, 221.5f}},
        {768, 1536, true, {250, 94.5f}, {521, 114}, {160, 146.5f}},
        {960, 1280, false, {312.5f, 141.25f}, {651.25f, 157.5f}, {222.5f, 193.25f}},
        {960, 1280, true, {312.5f, 78.75f}, {651.25f, 95}, {222.5f, 130.75f}},
        {1024, 768, false, {250, 113}, {521, 126}, {160, 165}},
        {1024, 768, true, {250, 63}, {521, 76}, {160, 115}},
        {1024, 1024, false, {250, 113}, {521, 126}, {160, 165}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.tall ? " tall" : ""));
        window(c.w, c.h);
        const BubbleLevelRecord r = load(0, 0, c.tall);
        EXPECT_EQ(r.trayAnchor[0], c.anchor0);
        EXPECT_EQ(r.trayAnchor[1], c.anchor1);
        EXPECT_EQ(r.bubblePos[0][1], c.bubble1);
        EXPECT_EQ(r.bubbleOffset[0][1], Vec2(90, -52));
        EXPECT_EQ(r.bubbleOffset[1][3], Vec2(90, -156));
    }
}

TEST_F(LevelRecord, MasterFirstLevelOnALargerWindow) {
    window(960, 1280);
    // Design anchors times 1.25: piece 0 at (349, 126) becomes (436.25, 157.5), and on a tall
    // phone (126 - 50) * 1.25 = 95.
    const Vec2 plain[] = {{436.25f, 157.5f}, {176.25f, 180}, {685, 145}, {857.5f, 176.25f}};
    const float tallY[] = {95, 117.5f, 82.5f, 113.75f};
    const BubbleLevelRecord r = load(2, 0);
    const BubbleLevelRecord t = load(2, 0, true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.trayAnchor[i], plain[i]) << i;
        EXPECT_EQ(t.trayAnchor[i], Vec2(plain[i].x, tallY[i])) << i;
    }
    // Bubbles of one column stay 104 apart; a scaled shape would show 130 here.
    EXPECT_EQ(r.bubblePos[0][1] - r.bubblePos[0][0], Vec2(0, 104));
    EXPECT_EQ(t.bubblePos[0][1] - t.bubblePos[0][0], Vec2(0, 104));
}

TEST_F(LevelRecord, OutsideTheTableTheLevelIsEmptyAndTheRestUntouched) {
    // The first six rows are the first level past each pack's end. The rest try negative and very
    // large indices and packs outside 0 to 5, so a bounds test that covers only one index or one
    // side fails.
    const int cases[][2] = {{0, 41}, {1, 41},      {2, 60}, {3, 67}, {4, 52}, {5, 59},      {0, -1},
                            {3, -1}, {5, INT_MIN}, {-1, 0}, {6, 0},  {6, 3},  {INT_MAX, 0}, {0, 1000}};
    for (bool tall : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "pack " << c[0] << " level " << c[1] << (tall ? " tall" : ""));
            whichBblLevel = c[0];
            whichSubLevel = c[1];
            isiPhoneX = tall;
            BubbleLevelRecord r;
            // Each starting value differs from what lvl() writes, so a field left alone can be
            // told from a field that was set.
            r.pieceCount = 5;
            r.totalBubbles = 77;
            r.cellCount = 3;
            r.matchCount = 9;
            r.gridStep[0] = r.gridStep[1] = 1;
            r.bubbleCount[0] = 6;
            r.trayAnchor[0] = Vec2(11, 22);
            r.pieceHome[0] = Vec2(33, 44);
            r.bubblePos[0][0] = Vec2(55, 66);
            r.bubbleOffset[0][1] = Vec2(77, 88);
            r.pieceImage[0] = "kept";
            r.lvl(colours);
            EXPECT_EQ(r.pieceCount, 0);
            EXPECT_EQ(r.totalBubbles, 0);
            EXPECT_EQ(r.cellCount, 48);
            EXPECT_EQ(r.matchCount, 0);
            EXPECT_EQ(r.gridStep[0], 90);
            EXPECT_EQ(r.gridStep[1], 104);
            // Only the counts and grid constants are reset. The arrays keep old data, here a
            // bubble count of 6 beside a total of 0, so a reader must bound its loops by
            // pieceCount.
            EXPECT_EQ(r.bubbleCount[0], 6);
            EXPECT_EQ(r.trayAnchor[0], Vec2(11, 22));
            EXPECT_EQ(r.pieceHome[0], Vec2(33, 44));
            EXPECT_EQ(r.bubblePos[0][0], Vec2(55, 66));
            EXPECT_EQ(r.bubbleOffset[0][1], Vec2(77, 88));
            EXPECT_EQ(r.pieceImage[0], "kept");
            EXPECT_FALSE(bubbleLevelInTable(c[0], c[1]));
        }
}

TEST_F(LevelRecord, LastEntriesOfEachPack) {
    struct Case {
        int pack, level, pieces, total;
    };
    // Packs 4 and 5 have two rows each, their last two table entries.
    const Case cases[] = {{0, 40, 4, 17}, {1, 40, 5, 24}, {2, 59, 5, 28}, {3, 66, 5, 25},
                          {4, 50, 6, 25}, {4, 51, 6, 21}, {5, 57, 6, 25}, {5, 58, 6, 25}};
    for (const Case& c : cases) {
        const BubbleLevelRecord r = load(c.pack, c.level);
        EXPECT_EQ(r.pieceCount, c.pieces) << c.pack << "/" << c.level;
        EXPECT_EQ(r.totalBubbles, c.total) << c.pack << "/" << c.level;
        // A set drops duplicates, so its size equals the piece count only if no two pieces share
        // an image.
        std::set<std::string> names(r.pieceImage, r.pieceImage + r.pieceCount);
        EXPECT_EQ(names.size(), static_cast<size_t>(c.pieces));
    }
}

TEST_F(LevelRecord, BubblesBelowBubbleZeroHavePositiveOffsets) {
    const BubbleLevelRecord r = load(0, 40);
    EXPECT_EQ(r.trayAnchor[0], Vec2(632, 176));
    // A positive y offset puts the bubble lower: bubble 3 stands at (632 + 90, 176 - 52) = (722,
    // 124).
    EXPECT_EQ(r.bubbleOffset[0][3], Vec2(-90, 52));
    EXPECT_EQ(r.bubbleOffset[0][4], Vec2(90, 52));
    const BubbleLevelRecord one = load(1, 0);
    EXPECT_EQ(one.bubbleCount[2], 1);
    EXPECT_EQ(one.bubbleOffset[2][0], Vec2(0, 0));
    EXPECT_EQ(one.bubblePos[2][0], Vec2(268, 157));
}

TEST_F(LevelRecord, EveryEntryLaysOutTheSameWay) {
    for (bool tall : {false, true})
        for (int p = 0; p < kBubblePackCount; ++p)
            for (int l = 0; l < kBubblePackEntries[p]; ++l) {
                SCOPED_TRACE(testing::Message() << "pack " << p << " level " << l);
                whichBblLevel = p;
                whichSubLevel = l;
                isiPhoneX = tall;
                BubbleLevelRecord fresh, used;
                // If lvl() built positions from whatever the anchors held before, the used record
                // would differ from the fresh one in the comparisons below.
                for (auto& a : used.trayAnchor) a = Vec2(-37, 412);  // earlier values cancel out
                fresh.lvl(colours);
                used.lvl(colours);
                const BubbleShapeEntry* shape = bubbleShapeEntry(p, l);
                const BubbleAnchorEntry* anchors = bubbleAnchorEntry(p, l);
                ASSERT_EQ(fresh.pieceCount, shape->pieceCount);
                EXPECT_EQ(fresh.cellCount, 48);
                EXPECT_EQ(fresh.matchCount, 0);
                int total = 0;
                for (int i = 0; i < fresh.pieceCount; ++i) {
                    // No window is set in this test, so both factors are 1 and the table anchor
                    // applies directly, less 50 on a tall phone.
                    const Vec2 anchor(anchors->anchor[i][0], anchors->anchor[i][1] - (tall ? 50 : 0));
                    EXPECT_EQ(fresh.trayAnchor[i], anchor);
                    EXPECT_EQ(fresh.pieceHome[i], fresh.trayAnchor[i]);
                    EXPECT_EQ(fresh.bubbleOffset[i][0], Vec2(0, 0));
                    total += fresh.bubbleCount[i];
                    for (int j = 0; j < fresh.bubbleCount[i]; ++j) {
                        // One lattice column is 90 wide and one vertical unit is 52, half of the
                        // 104 grid step, so neighbouring columns can sit half a bubble apart. The
                        // table counts outward from bubble 0, hence the minus sign for the stored
                        // offset.
                        const Vec2 lattice(90.0f * shape->piece[i].offset[j][0], 52.0f * shape->piece[i].offset[j][1]);
                        EXPECT_EQ(fresh.bubbleOffset[i][j], -lattice);
                        EXPECT_EQ(fresh.bubblePos[i][j], anchor + lattice);
                        EXPECT_EQ(used.bubblePos[i][j], fresh.bubblePos[i][j]);
                        EXPECT_EQ(used.bubbleOffset[i][j], fresh.bubbleOffset[i][j]);
                    }
                    EXPECT_EQ(fresh.pieceImage[i], "b_big_" + std::to_string(colours[i] + 1));
                }
                EXPECT_EQ(fresh.totalBubbles, total);
                // Nothing past the level's pieces is written.
                for (int i = fresh.pieceCount; i < 10; ++i) {
                    // The unused slots up to index 9 must still hold the record's starting values.
                    EXPECT_EQ(fresh.bubbleCount[i], 0);
                    EXPECT_EQ(fresh.pieceImage[i], "");
                    EXPECT_EQ(fresh.trayAnchor[i], Vec2(0, 0));
                }
            }
}

TEST_F(LevelRecord, BeginnerLevel24ReachesPastTheLeftEdgeAtFullSize) {
    const BubbleLevelRecord r = load(0, 24);
    // The position is negative and is kept as computed; nothing clamps a piece to the window.
    EXPECT_EQ(r.bubblePos[2][r.bubbleCount[2] - 1].x, -65.0f);
}
