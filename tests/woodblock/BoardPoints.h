#pragma once
// Where a finger goes on the wood-block board: a cell's point, a grid
// position's point (also off the board, for pushing a block into its gate),
// and the first drawn cell of a block's shape.

#include "engine/core/Types.h"
#include "shell/Globals.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/LevelGeometry.h"
#include "woodblock/WoodBlockTables.h"

namespace wood_test {

/// The play layer's point of board cell c (its centre).
inline eng::Vec2 boardCellPoint(int c) { return Square_Point[c] + eng::Vec2(GameLayerPositionX, GameLayerPositionY); }

/// The offset from the anchor to the first drawn cell of the shape, in cells.
inline woodblock::GridCell shapeDrawnCell(int shape) {
    const woodblock::BlockShape& s = woodblock::Block_Shapes[shape - 1];
    for (int dr = 0; dr < s.height; ++dr)
        for (int dc = 0; dc < s.width; ++dc)
            if (woodblock::shapeCovers(s, dc, dr)) return {dc, dr};
    return {0, 0};
}

/// The play-layer point of grid position (column, row), also off the board:
/// the board's pitch continued from a cell of the board.
inline eng::Vec2 boardGridPoint(const woodblock::LevelGeometry& g, int column, int row) {
    if (const int c = g.cellAt(column, row)) return boardCellPoint(c);
    const woodblock::GridCell ref = g.cells[0];
    const float pitch = static_cast<float>(Box_Diff);
    return boardCellPoint(1) + eng::Vec2(-(column - ref.column) * pitch, -(row - ref.row) * pitch);
}

}  // namespace wood_test
