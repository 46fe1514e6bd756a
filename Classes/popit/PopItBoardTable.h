#pragma once
// The 50 pop-it boards: board picture, bubble count, bubble keys in runs,
// shop price and default unlock. Level = tab * 25 + item.
// Level 0's positions follow a grid rule, levels 1, 4 and 12 carry theirs
// here, and the other boards read theirs from the asset "popit_positions.txt".

#include <string>
#include <vector>

#include "engine/core/Types.h"

constexpr int kPopItLevelCount = 50;
constexpr int kPopItItemsPerTab = 25;
constexpr int kPopItMaxBubbles = 51;
constexpr const char* kPopItPositionsFile = "popit_positions.txt";

struct PopItKeyRun {
    const char* key;  // "colour_set", e.g. "1_90"
    int count;
};

struct PopItBoardRecord {
    int level;
    int tab;
    int item;
    int boardNumber;
    int bubbleCount;
    std::vector<PopItKeyRun> runs;
    int price;  // 300 coins, or 0 for a rewarded video
    bool unlockedByDefault;
    const eng::Vec2* points;  // given positions, or nullptr (grid rule / asset file)
};

extern const PopItBoardRecord kPopItBoards[kPopItLevelCount];

/// The key of every bubble of a board, in bubble order.
std::vector<std::string> popItBubbleKeys(const PopItBoardRecord& board);

/// Level 0's 6 x 6 grid, in the table frame.
eng::Vec2 popItGridPoint(int bubble);

/// Bubble positions read from the positions asset: one line per bubble,
/// "level bubble x y". Lines that do not parse, name a level or bubble out of
/// range, or repeat a bubble are skipped and described in `problems`.
struct PopItPositionSet {
    std::vector<std::vector<eng::Vec2>> points;  // [level][bubble]
    std::vector<std::vector<bool>> present;      // [level][bubble]
    std::vector<std::string> problems;
};
PopItPositionSet parsePopItPositions(const std::string& text);

/// One bubble of a loaded board: its key and its centre in the table frame.
struct PopItBubble {
    std::string key;
    eng::Vec2 point;
};

/// The bubbles of a level in bubble order: level 0 by its grid rule, levels
/// with given positions from the table, the others from the positions asset.
/// Bubbles the asset lacks are left out and named in one line of `problems`.
std::vector<PopItBubble> popItBoardBubbles(int level, const PopItPositionSet& asset,
                                           std::vector<std::string>& problems);

/// True for the levels whose positions come from the positions asset.
bool popItUsesPositionsAsset(int level);
