#pragma once
// The invisible frame walls of the wood-block boards: 24 wall sets, each used
// by one or more data levels. A wall is a straight segment in design units:
// a horizontal one runs along x from a to a + length on the line y = b, a
// vertical one along y from b to b + length on the line x = a; thickness
// across it. The table itself is generated (BoardWallTable.cpp).

namespace woodblock {

struct Wall {
    enum Orientation { Horizontal, Vertical };
    Orientation orientation;
    int a, b, length, thickness;
};

struct WallSet {
    int number;     ///< the set's name in the design table
    Wall walls[8];  ///< top, bottom, left, right, then the extra walls
    int count;
};

constexpr int Wall_Set_Count = 24;
extern const WallSet Wall_Sets[Wall_Set_Count];
/// Index into Wall_Sets of data levels 1..250 (entry 0 unused).
extern const unsigned char Wall_Set_Of_Level[251];

/// The wall set of a data level, or null outside 1..250.
inline const WallSet* wallSetForLevel(int level) {
    if (level < 1 || level > 250) return nullptr;
    return &Wall_Sets[Wall_Set_Of_Level[level]];
}

}  // namespace woodblock
