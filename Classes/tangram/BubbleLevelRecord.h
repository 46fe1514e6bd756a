#pragma once
// The level record of the bubble-tangram play layer: the fields that one call
// of lvl() fills for the current pack (whichBblLevel) and level
// (whichSubLevel). The play layer holds these as its own members (it derives
// from this record) and calls lvl() once while it builds a level.

#include <string>

#include "engine/core/Types.h"

struct BubbleLevelRecord {
    /// Tray rest position of each piece's bubble 0.
    eng::Vec2 pieceHome[10];
    /// Each bubble's position: relative to the anchor while the shape entry is
    /// read, its tray position at full size once lvl() returns.
    eng::Vec2 bubblePos[10][10];
    /// Position of bubble 0 minus position of this bubble, design units, unscaled.
    eng::Vec2 bubbleOffset[10][10];
    /// Tray position of each piece's bubble 0, scaled by the window factors and
    /// lowered on tall phones.
    eng::Vec2 trayAnchor[10];
    /// A counter the play layer reuses; 0 when lvl() returns.
    int matchCount = 0;
    /// Column step 90, then row step 104, of the bubble lattice.
    int gridStep[2] = {0, 0};
    /// Board cells the play layer builds: 48.
    int cellCount = 0;
    /// Bubbles of the level, the pop phase's end count.
    int totalBubbles = 0;
    int bubbleCount[10] = {};
    /// Pieces of the level; 0 for the empty level served outside the table.
    /// The empty level has no bubbles to place or pop: a play scene must check
    /// bubbleLevelInTable() (BubbleLevelTable.h) or pieceCount rather than
    /// count it as cleared.
    int pieceCount = 0;
    /// Image base name of each piece, "b_big_%d" of its colour.
    std::string pieceImage[10];

    /// Fill the record for whichBblLevel and whichSubLevel. colourOrder is the
    /// play layer's permutation of the colours 0 to 7; piece i takes colour
    /// colourOrder[i] + 1. Reads isiPhoneX and the window size; writes nothing
    /// but the record.
    void lvl(const int (&colourOrder)[8]);
};
