// Every binding rule of a layout record, checked over all 350 layouts on the
// boards they are built on; and how the lists spread over the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hexasort/HexaSortLevelData.h"
#include "hexasort/HexaSortPlainBoard.h"

namespace {

/// The rules a layout's lists keep; returns one line per broken rule.
std::vector<std::string> layoutFaults(const HexaLayoutRecord& r, int target, const std::set<int>& visible) {
    std::vector<std::string> faults;
    auto fault = [&faults](const std::string& what) { faults.push_back(what); };

    // The three counts are checked before anything else because they bound the loops below.
    if (r.videoLockCount < 0 || r.videoLockCount > kHexaMaxVideoLocks)
        fault("video lock count " + std::to_string(r.videoLockCount));
    // Seven is refused although it lies within the range; eight, as in layout 12, is accepted.
    if (r.progressLockCount < 0 || r.progressLockCount > kHexaMaxProgressLocks || r.progressLockCount == 7)
        fault("progress lock count " + std::to_string(r.progressLockCount));
    if (r.presetStackCount < 0 || r.presetStackCount > kHexaMaxPresetStacks)
        fault("stack count " + std::to_string(r.presetStackCount));
    // Stops here on a bad count, since walking the lists with it could read past the end of their
    // arrays.
    if (!faults.empty()) return faults;

    // Filled in this order, so that each later list can be checked against the cells already taken
    // by the earlier ones.
    std::set<int> video, progress, stacked;
    auto onBoard = [&](int cell, const char* list) {
        if (!visible.count(cell))
            fault(std::string(list) + " on cell " + std::to_string(cell) + ", which the board does not show");
    };
    for (int k = 0; k < r.videoLockCount; ++k) {
        int c = r.videoLockedCells[k];
        onBoard(c, "video lock");
        // insert reports false in second when the cell was already in the set, which is how a
        // duplicate is found.
        if (!video.insert(c).second) fault("video lock twice on cell " + std::to_string(c));
    }
    for (int k = 0; k < r.progressLockCount; ++k) {
        const HexaProgressLock& p = r.progressLocks[k];
        onBoard(p.cell, "progress lock");
        if (!progress.insert(p.cell).second) fault("progress lock twice on cell " + std::to_string(p.cell));
        if (video.count(p.cell)) fault("cell " + std::to_string(p.cell) + " locked both ways");
        if (p.threshold < 9 || p.threshold > 300) fault("threshold " + std::to_string(p.threshold) + " outside 9..300");
        // Equal is refused too: with a target of 100 a threshold of 100 would open only at the
        // moment the level is won, while 99 passes.
        if (p.threshold >= target) fault("threshold " + std::to_string(p.threshold) + " not below the target");
    }
    for (int k = 0; k < r.presetStackCount; ++k) {
        const HexaPresetStack& s = r.presetStacks[k];
        onBoard(s.cell, "stack");
        if (!stacked.insert(s.cell).second) fault("two stacks on cell " + std::to_string(s.cell));
        if (video.count(s.cell) || progress.count(s.cell)) fault("stack on locked cell " + std::to_string(s.cell));
        // A null tile string counts as height 0, which is not an allowed height, so it is reported
        // as a fault and never passed to strlen.
        int height = s.tiles ? static_cast<int>(std::strlen(s.tiles)) : 0;
        if (!std::set<int>{3, 5, 6, 8, 9, 12}.count(height)) fault("stack of " + std::to_string(height) + " tiles");
        for (int t = 0; t < height; ++t) {
            // Tiles are one character each, compared as characters: the last one in "006" is
            // outside the range.
            if (s.tiles[t] < '0' || s.tiles[t] > '5') fault(std::string("colour '") + s.tiles[t] + "' outside 0..5");
        }
    }
    return faults;
}

std::set<int> visibleCellsOf(int layoutId) {
    HexaSortPlainBoard board;
    // The cells come from the board's own builders, so the rules are checked against the shape a
    // layout is really played on.
    if (hexaIsFixedLayout(layoutId)) board.getFixShape(layoutId);
    else board.getHexaShape(layoutId);
    std::vector<int> ids = board.visibleCellIds();
    return {ids.begin(), ids.end()};
}

// Writes the three lists as one string for comparing layouts; layout 10 starts with
// "v20s0:000111222s1:000". The letters v, p and s keep the lists apart. The target is left out on
// purpose, so layouts that differ only in target or board give the same string.
std::string combination(const HexaLayoutRecord& r) {
    std::ostringstream s;
    for (int k = 0; k < r.videoLockCount; ++k) s << 'v' << r.videoLockedCells[k];
    for (int k = 0; k < r.progressLockCount; ++k)
        s << 'p' << r.progressLocks[k].cell << ':' << r.progressLocks[k].threshold;
    for (int k = 0; k < r.presetStackCount; ++k) s << 's' << r.presetStacks[k].cell << ':' << r.presetStacks[k].tiles;
    return s.str();
}

}  // namespace

TEST(HexaLayoutRules, EveryLayoutKeepsEveryRule) {
    std::set<int> seen;
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        const HexaLayoutRecord* r = hexaLayoutRecord(id);
        // Has to end the test on a missing record, because the pointer is dereferenced right
        // after.
        ASSERT_NE(r, nullptr) << "layout " << id << " is missing";
        // Collects the number stored in the record, not the one asked for, so two lookups that
        // return the same record leave the set short of 350.
        seen.insert(r->layoutId);
        for (const std::string& f : layoutFaults(*r, hexaLayoutTarget(id), visibleCellsOf(id)))
            ADD_FAILURE() << "layout " << id << ": " << f;
    }
    EXPECT_EQ(seen.size(), 350u);
    // No layout is listed twice across the two tables.
    std::multiset<int> ids;
    // A multiset keeps repeats. If one layout were listed twice and another left out, the total
    // would still be 350, and only the count of distinct numbers below would drop to 349.
    for (const HexaLayoutRecord& r : kHexaGivenLayouts) ids.insert(r.layoutId);
    for (const HexaLayoutRecord& r : kHexaAuthoredLayouts) ids.insert(r.layoutId);
    EXPECT_EQ(ids.size(), 350u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 350u);
}

TEST(HexaLayoutRules, LayoutsFortySevenAndItsCopiesAreIdentical) {
    for (int id : {127, 177}) {
        EXPECT_EQ(combination(*hexaLayoutRecord(id)), combination(*hexaLayoutRecord(47))) << id;
        EXPECT_EQ(hexaLayoutTarget(id), hexaLayoutTarget(47)) << id;
        // The same last digit means the same board shape, which the combination string does not
        // cover.
        EXPECT_EQ(id % 10, 47 % 10);
        EXPECT_FALSE(hexaIsFixedLayout(id));
    }
}

TEST(HexaLayoutRules, ValidatorCatchesBrokenRecords) {
    // Cell 4 is absent, which makes it the hidden cell of the cases below.
    const std::set<int> board = {0, 1, 2, 3, 5, 7};
    struct Case {
        const char* what;
        HexaLayoutRecord record;
        int target;
    };
    // The other values are kept valid so that the named rule is the one that fails. The threshold
    // of 325, for example, comes with a target of 500, as a target of 100 would be broken by it as
    // well.
    const Case cases[] = {
        {"five video locks", {900, 5, {0, 1, 2, 3}, 0, {}, 0, {}}, 100},
        {"seven progress locks",
         {900, 0, {}, 7, {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {5, 10}, {7, 10}, {0, 10}}, 0, {}},
         100},
        {"threshold at the target", {900, 0, {}, 1, {{1, 100}}, 0, {}}, 100},
        {"threshold under 9", {900, 0, {}, 1, {{1, 5}}, 0, {}}, 100},
        {"threshold over 300", {900, 0, {}, 1, {{1, 325}}, 0, {}}, 500},
        {"hidden cell", {900, 1, {4}, 0, {}, 0, {}}, 100},
        {"locked both ways", {900, 1, {2}, 1, {{2, 50}}, 0, {}}, 100},
        {"stack on a locked cell", {900, 1, {3}, 0, {}, 1, {{3, "000"}}}, 100},
        {"stack of four", {900, 0, {}, 0, {}, 1, {{0, "0000"}}}, 100},
        {"colour 6", {900, 0, {}, 0, {}, 1, {{0, "006"}}}, 100},
        {"two stacks on one cell", {900, 0, {}, 0, {}, 2, {{0, "000"}, {0, "111"}}}, 100},
    };
    for (const Case& c : cases) EXPECT_FALSE(layoutFaults(c.record, c.target, board).empty()) << c.what;
    // The counterpart to the broken records: a validator that refused everything would pass the
    // loop above but fail here.
    const HexaLayoutRecord sound = {900, 1, {0}, 1, {{1, 50}}, 1, {{2, "000111222"}}};
    EXPECT_TRUE(layoutFaults(sound, 100, board).empty());
}

// The authored layouts aim at how the design describes the whole table; the
// figures there are a description, so small drifts are allowed.
TEST(HexaLayoutRules, ListsSpreadOverTheTableAsDescribed) {
    int video[5] = {0, 0, 0, 0, 0}, progress = 0, stacks = 0;
    std::vector<int> none;
    std::set<std::string> combinations;
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        const HexaLayoutRecord& r = *hexaLayoutRecord(id);
        // Entry n counts the layouts with exactly n video locks.
        ++video[r.videoLockCount];
        progress += r.progressLockCount > 0;
        stacks += r.presetStackCount > 0;
        if (r.videoLockCount + r.progressLockCount + r.presetStackCount == 0) none.push_back(id);
        combinations.insert(combination(r));
    }
    // Allows a drift of five either way, so 151 to 161 pass for 156.
    auto near = [](int got, int wanted) { return std::abs(got - wanted) <= 5; };
    EXPECT_TRUE(near(video[1], 156)) << video[1];
    EXPECT_TRUE(near(video[2], 62)) << video[2];
    EXPECT_TRUE(near(video[3], 45)) << video[3];
    EXPECT_TRUE(near(video[4], 8)) << video[4];
    // All layouts less those without a video lock; the four figures above add up to the same 271.
    EXPECT_TRUE(near(350 - video[0], 271)) << video[0];
    EXPECT_TRUE(near(progress, 220)) << progress;
    EXPECT_TRUE(near(stacks, 243)) << stacks;
    EXPECT_TRUE(near(static_cast<int>(combinations.size()), 126)) << combinations.size();
    // This list is exact, with no drift allowed, and ascending because the loop visits the layouts
    // in order.
    EXPECT_EQ(none, (std::vector<int>{2, 96, 132, 202}));

    // Layout 10's locks and stacks return on its whole board, with targets from 140 to 500.
    const std::string tenth = combination(*hexaLayoutRecord(10));
    std::vector<int> targets;
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        // Matches on the lists alone, so layout 10 is found too and supplies the lowest target,
        // 140.
        if (combination(*hexaLayoutRecord(id)) == tenth) {
            EXPECT_TRUE(hexaIsFixedLayout(id)) << id;
            targets.push_back(hexaLayoutTarget(id));
        }
    }
    EXPECT_EQ(targets.size(), 17u);
    EXPECT_EQ(*std::min_element(targets.begin(), targets.end()), 140);
    EXPECT_EQ(*std::max_element(targets.begin(), targets.end()), 500);
}
