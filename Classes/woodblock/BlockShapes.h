#pragma once
// The 22 wood-block block shapes as occupancy masks inside their bounding
// boxes. One source for the block images, the physics outlines and the level
// solver. A block's anchor is the top-right cell of its bounding box; the
// box's size is what Point_Diff's offsets follow: ((w - 1) / 2, (h - 1) / 2)
// cell pitches from the block's centre to its anchor.

namespace woodblock {

struct BlockShape {
    int number;           ///< shape number of the level file, 1..22
    int width;            ///< bounding box width in cells
    int height;           ///< bounding box height in cells
    const char* rows[4];  ///< top row first, leftmost column first; '#' filled, '.' empty
};

constexpr int Block_Shape_Count = 22;

/// Shape number n at index n - 1.
extern const BlockShape Block_Shapes[Block_Shape_Count];

/// Is the cell of the shape's box, counted from the top-right like the board
/// (column to the left, row downward), part of the shape?
bool shapeCovers(const BlockShape& shape, int columnFromRight, int rowFromTop);

}  // namespace woodblock
