#pragma once
// The bubble-tangram solution table: for every level of the six packs, the
// board cell on which bubble 0 of each piece lies when the level is solved.
// Board cells are numbered row by row from the top left, eight to a row.
// Same bounds as the level table.

#include "tangram/BubbleLevelTable.h"

struct BubbleSolution {
    int pieceCount;
    int cell[6];  ///< solved cell of bubble 0, piece 0 first; -1 past pieceCount
};

/// The record of a pack and level, or nullptr outside the table.
const BubbleSolution* bubbleSolution(int pack, int level);
