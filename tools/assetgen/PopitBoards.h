// The pop-it boards as far as their pictures are concerned: the game's own
// board table (board number naming "obj_%d.png", bubble count, the runs of
// bubble keys naming "%s.png" and "tap_%s.png", and the layouts it fixes).
#pragma once

#include "popit/PopItBoardTable.h"

namespace assetgen {

using PopitBoard = PopItBoardRecord;
constexpr int kPopitBoardCount = kPopItLevelCount;
inline const PopItBoardRecord (&kPopitBoards)[kPopItLevelCount] = ::kPopItBoards;

}  // namespace assetgen
