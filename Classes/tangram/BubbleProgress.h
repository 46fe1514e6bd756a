#pragma once
// Progress through the bubble-tangram packs, shared by the level-complete
// overlay and the skip reward: the stored count of a pack's levels done and
// the move on to the next level.
//
// The count is the furthest level done, not the number of clears: replaying
// an earlier level leaves it alone, so the pack list never starts a pack past
// a level that was never played.

#include <string>

#include "shell/Navigation.h"

/// "gCrntBblTan_%d" of the pack.
std::string bubblePackProgressKey(int pack);

/// Marks level `level` of `pack` done: the stored count becomes at least
/// level + 1 and never more than the pack's level count. A pack or level
/// outside the game's packs changes nothing and returns false.
bool markBubbleLevelDone(int pack, int level);

/// Moves whichSubLevel on by one, into level 0 of the next pack after a pack's
/// last level, and returns the screen to open: the pack list once whichBblLevel
/// has passed the last pack, else a new level.
Screen nextBubbleLevelScreen();
