/*
 * Checks the board table against its own rules, and the positions asset against the table. A
 * board's positions have one of three sources: the grid rule for level 0, points held in the
 * table, or the asset; allPositions merges them so that the geometry tests treat the boards alike.
 * Tests that need the asset read and parse it again, so they share no state and can run in any
 * order. The parser's handling of bad lines is tested on a text of its own. Changing a board's
 * bubble count also means changing the fixed totals here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "popit/PopItBoardTable.h"

namespace {

// A file that cannot be opened gives an empty string and no error here; the tests then fail on the
// missing positions or the line count.
std::string readPositionsAsset() {
    std::ifstream in(std::string(OMBREL_ASSET_DIR) + "/" + kPopItPositionsFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every board's positions, from the grid rule, the table or the asset.
std::vector<std::vector<eng::Vec2>> allPositions(const PopItPositionSet& asset) {
    // Indexed by level, then by bubble, in the same bubble order as the keys, so a position and
    // its key can be looked up with the same pair of numbers.
    std::vector<std::vector<eng::Vec2>> out(kPopItLevelCount);
    for (const auto& board : kPopItBoards) {
        for (int i = 0; i < board.bubbleCount; ++i) {
            // Level 0 is asked first, so its positions come from the grid rule whatever its points
            // field holds.
            if (board.level == 0) out[board.level].push_back(popItGridPoint(i));
            else if (board.points) out[board.level].push_back(board.points[i]);
            else out[board.level].push_back(asset.points[board.level][i]);
        }
    }
    return out;
}

}  // namespace

// Other code reaches a record by indexing with the level, so a record's place must equal its
// level. Tab and item must lead to the same number: with 25 items per tab, tab 1 and item 12 make
// level 37.
TEST(PopItBoardTable, CountsAndRuns) {
    int total = 0;
    for (int level = 0; level < kPopItLevelCount; ++level) {
        const PopItBoardRecord& b = kPopItBoards[level];
        EXPECT_EQ(b.level, level);
        EXPECT_EQ(b.tab * kPopItItemsPerTab + b.item, level);
        // The runs divide a board's bubbles into groups, so their counts must add up to the bubble
        // count with none left over.
        int runs = 0;
        for (const auto& r : b.runs) runs += r.count;
        EXPECT_EQ(runs, b.bubbleCount) << "level " << level;
        EXPECT_GE(b.bubbleCount, 15);
        EXPECT_LE(b.bubbleCount, 50);
        EXPECT_LT(b.bubbleCount, kPopItMaxBubbles);
        EXPECT_TRUE(b.price == 0 || b.price == 300);
        EXPECT_EQ(static_cast<int>(popItBubbleKeys(b).size()), b.bubbleCount);
        total += b.bubbleCount;
    }
    EXPECT_EQ(total, 1404);
    EXPECT_EQ(kPopItBoards[12].bubbleCount, 15);
    EXPECT_EQ(kPopItBoards[49].bubbleCount, 50);
}

// insert reports false for a number already seen, on either tab. The rising order is checked
// within a tab only, so item 0, whose predecessor is on another tab, is left out.
TEST(PopItBoardTable, BoardNumbersRiseWithinATabAndNeverRepeat) {
    std::set<int> seen;
    for (int level = 0; level < kPopItLevelCount; ++level) {
        const PopItBoardRecord& b = kPopItBoards[level];
        EXPECT_TRUE(seen.insert(b.boardNumber).second) << b.boardNumber;
        EXPECT_GE(b.boardNumber, 1);
        EXPECT_LE(b.boardNumber, 170);
        if (b.item > 0) {
            EXPECT_GT(b.boardNumber, kPopItBoards[level - 1].boardNumber);
        }
    }
}

TEST(PopItBoardTable, DefaultUnlocksAreItems0To3And6And7OfEachTab) {
    for (const auto& b : kPopItBoards) {
        const bool expected = b.item <= 3 || b.item == 6 || b.item == 7;
        EXPECT_EQ(b.unlockedByDefault, expected) << "level " << b.level;
    }
}

TEST(PopItBoardTable, CoinPricesAtItems0And1And8And9And12And13And16And17OfEachTab) {
    const std::set<int> coinItems = {0, 1, 8, 9, 12, 13, 16, 17};
    int coinBoards = 0;
    for (const auto& b : kPopItBoards) {
        EXPECT_EQ(b.price, coinItems.count(b.item) ? 300 : 0) << "level " << b.level;
        // The comparison adds 1 for each coin board: 8 items on each of 2 tabs make 16.
        coinBoards += b.price == 300;
    }
    EXPECT_EQ(coinBoards, 16);
}

TEST(PopItBoardTable, GivenBoardsAndGridRule) {
    struct Case {
        int level, bubble;
        float x, y;
        const char* key;
    };
    const Case cases[] = {
        {0, 0, 150.75f, 784.05f, "1_1"},   {0, 35, 617.25f, 317.55f, "6_1"}, {1, 0, 288.43f, 784.05f, "1_1"},
        {1, 27, 476.16f, 314.45f, "6_1"},  {4, 0, 384.0f, 513.13f, "1_1"},   {4, 21, 208.78f, 621.5f, "1_5"},
        {12, 14, 428.37f, 343.8f, "5_35"},
    };
    const auto all = allPositions(parsePopItPositions(readPositionsAsset()));
    for (const auto& c : cases) {
        EXPECT_NEAR(all[c.level][c.bubble].x, c.x, 0.01f) << c.level << "/" << c.bubble;
        EXPECT_NEAR(all[c.level][c.bubble].y, c.y, 0.01f) << c.level << "/" << c.bubble;
        EXPECT_EQ(popItBubbleKeys(kPopItBoards[c.level])[c.bubble], c.key);
    }
    const auto keys49 = popItBubbleKeys(kPopItBoards[49]);
    // Bubbles 23 and 24 lie on either side of a change in the keys: the first part goes from 1 to
    // 2 while the second stays 170.
    EXPECT_EQ(keys49[23], "1_170");
    EXPECT_EQ(keys49[24], "2_170");
}

TEST(PopItPositionsAsset, HoldsExactlyTheAuthoredBoards) {
    const PopItPositionSet set = parsePopItPositions(readPositionsAsset());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(set.problems.empty()) << set.problems.front();
    int authored = 0;
    for (const auto& b : kPopItBoards) {
        // Checked in both directions: a board that needs the asset must have each bubble there,
        // and a board with another source must have none. Of the 50 boards, levels 0, 1, 4 and 12
        // have another source, which leaves 46.
        const bool expectInFile = b.level != 0 && b.points == nullptr;
        authored += expectInFile;
        for (int i = 0; i < b.bubbleCount; ++i)
            EXPECT_EQ(set.present[b.level][i], expectInFile) << "level " << b.level << " bubble " << i;
    }
    EXPECT_EQ(authored, 46);
    EXPECT_NEAR(set.points[43][0].x, 148.48f, 0.001f);
    EXPECT_NEAR(set.points[43][0].y, 710.68f, 0.001f);
}

TEST(PopItPositionsAsset, EveryBoardFitsTheFrameWithBubblesApart) {
    const auto all = allPositions(parsePopItPositions(readPositionsAsset()));
    // The extremes start the wrong way round so that the first point replaces them. The limits
    // below would also accept boards that are all a little too small; the exact span at the end
    // would not.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int level = 0; level < kPopItLevelCount; ++level) {
        const auto& pts = all[level];
        for (size_t i = 0; i < pts.size(); ++i) {
            minX = std::min(minX, pts[i].x);
            maxX = std::max(maxX, pts[i].x);
            minY = std::min(minY, pts[i].y);
            maxY = std::max(maxY, pts[i].y);
            EXPECT_GE(pts[i].x, 46.08f - 0.01f) << level;
            EXPECT_LE(pts[i].x, 719.64f + 0.01f) << level;
            EXPECT_GE(pts[i].y, 216.24f - 0.01f) << level;
            EXPECT_LE(pts[i].y, 891.29f + 0.01f) << level;
            for (size_t j = i + 1; j < pts.size(); ++j)
                EXPECT_GE(pts[i].distance(pts[j]), 77.0f) << "level " << level << " bubbles " << i << "," << j;
        }
    }
    // Taken together the boards span the frame exactly.
    EXPECT_NEAR(minX, 46.08f, 0.001f);
    EXPECT_NEAR(maxX, 719.64f, 0.001f);
    EXPECT_NEAR(minY, 216.24f, 0.001f);
    EXPECT_NEAR(maxY, 891.29f, 0.001f);
}

// The median of the nearest distances describes the usual spacing, so a few bubbles set closer or
// farther apart do not fail a board.
TEST(PopItPositionsAsset, NeighboursAreTypicallyAbout93Apart) {
    const auto all = allPositions(parsePopItPositions(readPositionsAsset()));
    for (int level = 0; level < kPopItLevelCount; ++level) {
        const auto& pts = all[level];
        std::vector<float> nearest;
        for (size_t i = 0; i < pts.size(); ++i) {
            float best = 1e9f;
            for (size_t j = 0; j < pts.size(); ++j)
                if (i != j) best = std::min(best, pts[i].distance(pts[j]));
            nearest.push_back(best);
        }
        std::sort(nearest.begin(), nearest.end());
        // With an even count this is the upper of the two middle values, index 14 of 28. The board
        // must not be empty.
        const float median = nearest[nearest.size() / 2];
        EXPECT_GT(median, 85.0f) << "level " << level;
        EXPECT_LT(median, 102.0f) << "level " << level;
    }
}

TEST(PopItPositionsAsset, OneLinePerBubbleWithTwoDecimalsPerValue) {
    std::istringstream in(readPositionsAsset());
    std::string line;
    int lines = 0;
    int expected = 0;
    for (const auto& b : kPopItBoards)
        if (popItUsesPositionsAsset(b.level)) expected += b.bubbleCount;
    while (std::getline(in, line)) {
        ++lines;
        std::istringstream fields(line);
        std::string level, bubble, x, y, extra;
        fields >> level >> bubble >> x >> y;
        // A fifth field on the line is an error, since the four reads above would silently ignore
        // it.
        EXPECT_FALSE(fields >> extra) << line;
        // all_of is true for an empty string, so a missing field would pass the digit checks below
        // without this stop.
        ASSERT_FALSE(level.empty() || bubble.empty()) << "line " << lines << ": " << line;
        EXPECT_TRUE(std::all_of(level.begin(), level.end(), ::isdigit)) << line;
        EXPECT_TRUE(std::all_of(bubble.begin(), bubble.end(), ::isdigit)) << line;
        for (const std::string& v : {x, y}) {
            const auto dot = v.find('.');
            ASSERT_NE(dot, std::string::npos) << line;
            // Counts the characters after the dot: "100.00" has 6, the dot is at 3, and 6 - 3 - 1
            // = 2.
            EXPECT_EQ(v.size() - dot - 1, 2u) << line;
        }
    }
    // Equality also rules out blank and comment lines in the asset, although the parser accepts
    // comments.
    EXPECT_EQ(lines, expected);
    // The four boards with another source have 36, 28, 22 and 15 bubbles, which leaves 1303 lines.
    EXPECT_EQ(expected, 1404 - 36 - 28 - 22 - 15);
}

TEST(PopItPositionsParser, SkipsBadLinesAndKeepsTheRest) {
    const std::string text =
        "# comment\n"
        "2 0 100.00 200.00\n"
        "2 1 not-a-number 5\n"  // malformed
        "2 0 300.00 300.00\n"   // repeated bubble
        "50 0 1.00 1.00\n"      // level out of range
        "2 28 1.00 1.00\n"      // bubble out of range (board 3 has 28)
        "2 2 110.50 220.25\n";
    const PopItPositionSet set = parsePopItPositions(text);
    // The comment line is not a problem; the four marked lines are. For the repeated bubble the
    // first line wins, so its x stays 100.
    EXPECT_EQ(set.problems.size(), 4u);
    EXPECT_TRUE(set.present[2][0]);
    EXPECT_FALSE(set.present[2][1]);
    EXPECT_TRUE(set.present[2][2]);
    EXPECT_FLOAT_EQ(set.points[2][0].x, 100.0f);
    EXPECT_FLOAT_EQ(set.points[2][2].y, 220.25f);
}
