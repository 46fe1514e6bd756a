#pragma once
// The wood-block level geometry of data levels 1..250, one row per level, in
// the row notation of the level design sheet (read by LevelGeometry):
//   gates and borders  "T2, B19, R13/19"  a side (Top, Bottom, Right, Left) of
//                      one cell, or of two neighbouring cells n/m;
//   hurdles            "3 (1/1), 18+19 (1/1), 1+2+8+9 (2/2)"  a cell, a pair
//                      or a 2 x 2 group, then (image/body);
//   blocks             "5, 11"  anchor cells in slot order (never sorted).
// An empty string means the level has none. Cells are numbered from 1 row by
// row from the top, each row from its rightmost cell.

namespace woodblock {

struct LevelGeometryRow {
    int level;
    int baseX;    ///< centre x of the top-right cell, design units
    int baseY;    ///< centre y of the top-right cell, design units
    int columns;  ///< board width in cells; 0 for the two irregular boards
    int rows;     ///< board height in cells; 0 for the two irregular boards
    const char* gates;
    const char* borders;
    const char* hurdles;
    const char* blocks;
};

constexpr int Level_Geometry_Row_Count = 250;

/// Row n - 1 belongs to data level n.
extern const LevelGeometryRow Level_Geometry_Rows[Level_Geometry_Row_Count];

}  // namespace woodblock
