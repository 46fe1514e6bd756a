#pragma once
// The bubble-tangram level table, compiled in: per pack and level, the shape
// entry (each piece's bubble count and lattice offsets) and the anchor entry
// (each piece's tray anchor in 768 x 1024 design units). Both are selected by
// the same bounds; anything outside them has no entry.

/// Packs, and the entries each pack holds. Packs 4 and 5 hold one entry more
/// than the game counts as playable levels.
constexpr int kBubblePackCount = 6;
constexpr int kBubblePackEntries[kBubblePackCount] = {41, 41, 60, 67, 52, 59};

/// One piece: its bubble count and the offset (a, b) of each bubble from
/// bubble 0, a in columns of 90, b in half rows of 52; bubble 0 is (0, 0).
struct BubbleShapePiece {
    signed char bubbleCount;
    signed char offset[9][2];
};

struct BubbleShapeEntry {
    int pieceCount;
    BubbleShapePiece piece[6];
};

/// Tray anchors (x, y) of bubble 0 of each piece, whole design units.
struct BubbleAnchorEntry {
    int pieceCount;
    short anchor[6][2];
};

/// True when the pack and level lie inside the table. A level outside it is
/// served as the empty level (no pieces), which a play scene must not treat
/// as a cleared level.
bool bubbleLevelInTable(int pack, int level);

/// The shape entry, or nullptr outside the table.
const BubbleShapeEntry* bubbleShapeEntry(int pack, int level);

/// The anchor entry, or nullptr outside the table.
const BubbleAnchorEntry* bubbleAnchorEntry(int pack, int level);
