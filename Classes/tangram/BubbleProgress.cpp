/*
 * Records finished levels and chooses what to play next, with maxLvl as the level count of each
 * pack for both.
 */
#include "tangram/BubbleProgress.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "tangram/BubbleLevelTable.h"

std::string bubblePackProgressKey(int pack) { return eng::format("gCrntBblTan_%d", pack); }

bool markBubbleLevelDone(int pack, int level) {
    if (pack < 0 || pack >= kBubblePackCount || level < 0 || level >= maxLvl[pack]) {
        eng::logWarning("Bubble tangram: pack %d level %d is not a level of the packs; progress unchanged", pack,
                        level);
        return false;
    }
    const std::string key = bubblePackProgressKey(pack);
    const int done = Balance::get(key);
    // With 5 levels done, replaying level 2 gives max(5, 3) = 5 and nothing is written; the cap
    // keeps an oversized stored count within the pack.
    const int now = std::min(std::max(done, level + 1), maxLvl[pack]);
    if (now != done) Balance::set(key, now);
    return true;
}

Screen nextBubbleLevelScreen() {
    whichSubLevel += 1;
    // A pack index past the table (6 after the last pack) has no levels.
    const int levels = whichBblLevel >= 0 && whichBblLevel < kBubblePackCount ? maxLvl[whichBblLevel] : 0;
    // Zero levels makes this true at once, so an out-of-range pack also moves on.
    if (whichSubLevel >= levels) {
        whichBblLevel += 1;
        whichSubLevel = 0;
    }
    if (whichBblLevel > 5) return Screen::TangramPacks;
    return Screen::TangramLevel;
}
