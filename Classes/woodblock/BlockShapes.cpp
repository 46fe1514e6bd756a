/*
 * Holds the block shapes as text masks and answers whether a cell, counted from the top-right
 * corner, is filled.
 */
#include "woodblock/BlockShapes.h"

namespace woodblock {

const BlockShape Block_Shapes[Block_Shape_Count] = {
    {1, 1, 1, {"#"}},
    {2, 2, 1, {"##"}},
    {3, 3, 1, {"###"}},
    {4, 1, 2, {"#", "#"}},
    {5, 1, 3, {"#", "#", "#"}},
    {6, 2, 2, {"##", "##"}},
    {7, 2, 2, {"#.", "##"}},
    {8, 2, 2, {".#", "##"}},
    {9, 2, 2, {"##", "#."}},
    {10, 2, 2, {"##", ".#"}},
    {11, 2, 3, {"##", "##", "##"}},
    {12, 2, 3, {".#", "##", ".#"}},
    {13, 3, 3, {".#.", "###", ".#."}},
    {14, 1, 4, {"#", "#", "#", "#"}},
    {15, 3, 2, {"###", "###"}},
    {16, 3, 2, {"###", ".#."}},
    {17, 2, 3, {"#.", "#.", "##"}},
    {18, 2, 3, {".#", ".#", "##"}},
    {19, 2, 3, {"##", "#.", "#."}},
    {20, 2, 3, {"##", ".#", ".#"}},
    {21, 3, 2, {"###", "#.."}},
    {22, 3, 2, {"#..", "###"}},
};

bool shapeCovers(const BlockShape& shape, int columnFromRight, int rowFromTop) {
    // Cells outside the box are empty, which also keeps the indexes below in range.
    if (columnFromRight < 0 || columnFromRight >= shape.width || rowFromTop < 0 || rowFromTop >= shape.height)
        return false;
    // Text runs from the left, so the column is mirrored: in shape 7, row 0, column 1 reads index
    // 0, '#'.
    return shape.rows[rowFromTop][shape.width - 1 - columnFromRight] == '#';
}

}  // namespace woodblock
