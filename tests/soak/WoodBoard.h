#pragma once
// The wood-block board of a running play scene as the level solver sees it:
// the blocks still in play where they stand now, with what still holds them
// (keys left, ice counts, the bomb's seconds). Solving it gives the moves
// from here, whatever the monkey did to the board before.

#include <vector>

#include "LevelSolver.h"

class QEV_Play_Area_New;

namespace soak {

struct WoodBoard {
    woodblock::LevelGeometry geometry;  ///< the level's, with the anchors of the blocks in play
    woodblock::LevelRecord record;      ///< the level's, with only the blocks in play
    std::vector<int> gameBlock;         ///< solver block b at b - 1: the scene's block number
};

/// Reads the board; false while a block is moving, held, on its way out, or
/// off every cell, or when the level's data does not read.
bool readWoodBoard(const QEV_Play_Area_New& play, WoodBoard& out);

}  // namespace soak
