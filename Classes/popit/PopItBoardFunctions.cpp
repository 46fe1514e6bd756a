/*
 * Turns the board table and the text of the positions asset into the bubbles a board is built
 * from. The parser sizes its result from the table, so the level and bubble numbers of both match
 * when popItBoardBubbles looks a position up. Bad or absent data stops neither step: the bubble is
 * dropped and a line of text goes to a problems list.
 */
#include <cstdio>
#include <sstream>

#include "popit/PopItBoardTable.h"

std::vector<std::string> popItBubbleKeys(const PopItBoardRecord& board) {
    std::vector<std::string> keys;
    keys.reserve(board.bubbleCount);
    // The run counts must add up to bubbleCount, because popItBoardBubbles reads one key for each
    // bubble number below it.
    for (const PopItKeyRun& run : board.runs)
        for (int i = 0; i < run.count; ++i) keys.emplace_back(run.key);
    return keys;
}

eng::Vec2 popItGridPoint(int bubble) {
    // Bubbles fill a row of six from the left, and y falls with each row: bubble 8 is column 2,
    // row 1, at (337.35, 690.75).
    const int column = bubble % 6;
    const int row = bubble / 6;
    return {150.75f + 93.3f * static_cast<float>(column), 784.05f - 93.3f * static_cast<float>(row)};
}

PopItPositionSet parsePopItPositions(const std::string& text) {
    PopItPositionSet set;
    set.points.resize(kPopItLevelCount);
    set.present.resize(kPopItLevelCount);
    for (int level = 0; level < kPopItLevelCount; ++level) {
        set.points[level].resize(kPopItBoards[level].bubbleCount);
        set.present[level].assign(kPopItBoards[level].bubbleCount, false);
    }
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        const auto problem = [&](const char* what) {
            set.problems.push_back(std::string(kPopItPositionsFile) + ":" + std::to_string(lineNo) + ": " + what);
        };
        int level = -1, bubble = -1;
        float x = 0, y = 0;
        char extra = 0;
        // The trailing %c catches leftovers: "3 7 120.5 640" gives 4, the same line with an x
        // after it gives 5, and trailing blanks still give 4.
        const int got = std::sscanf(line.c_str(), "%d %d %f %f %c", &level, &bubble, &x, &y, &extra);
        if (got != 4) {
            problem("expected 'level bubble x y'");
            continue;
        }
        // The level is tested first, since the last test uses it to index the table.
        if (level < 0 || level >= kPopItLevelCount || bubble < 0 || bubble >= kPopItBoards[level].bubbleCount) {
            problem("level or bubble out of range");
            continue;
        }
        // The first line for a bubble wins.
        if (set.present[level][bubble]) {
            problem("bubble listed twice");
            continue;
        }
        set.points[level][bubble] = {x, y};
        set.present[level][bubble] = true;
    }
    return set;
}

bool popItUsesPositionsAsset(int level) {
    return level > 0 && level < kPopItLevelCount && kPopItBoards[level].points == nullptr;
}

std::vector<PopItBubble> popItBoardBubbles(int level, const PopItPositionSet& asset,
                                           std::vector<std::string>& problems) {
    std::vector<PopItBubble> bubbles;
    if (level < 0 || level >= kPopItLevelCount) return bubbles;
    const PopItBoardRecord& board = kPopItBoards[level];
    const std::vector<std::string> keys = popItBubbleKeys(board);
    const bool fromAsset = popItUsesPositionsAsset(level);
    // A default-constructed set has no levels at all; its bubbles then count as missing and
    // nothing is read past the end.
    const bool assetHasLevel = level < static_cast<int>(asset.present.size());
    bubbles.reserve(board.bubbleCount);
    std::string missing;
    for (int i = 0; i < board.bubbleCount; ++i) {
        if (level == 0) {
            bubbles.push_back({keys[i], popItGridPoint(i)});
        } else if (!fromAsset) {
            bubbles.push_back({keys[i], board.points[i]});
        } else if (assetHasLevel && i < static_cast<int>(asset.present[level].size()) && asset.present[level][i]) {
            bubbles.push_back({keys[i], asset.points[level][i]});
        } else {
            missing += (missing.empty() ? "" : " ") + std::to_string(i);
        }
    }
    if (!missing.empty()) {
        problems.push_back(std::string(kPopItPositionsFile) + ": no position for level " + std::to_string(level) +
                           " bubbles " + missing + "; they are left out");
    }
    // After a gap, an index here is no longer the bubble number.
    return bubbles;
}
