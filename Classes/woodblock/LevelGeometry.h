#pragma once
// The geometry of one wood-block data level in grid terms, read from its row
// of the level table: which grid cell each cell number is, the side
// references of the gates and border pieces, the hurdles and the block
// anchors. No design units here: FPLevelsQEV turns it into points with the
// level's cell pitch. The level-file generator reads it too.

#include <string>
#include <vector>

#include "woodblock/LevelGeometryTable.h"

namespace woodblock {

/// Largest cell pitch in design units: a cell wider than the design's width
/// is no board, and larger pitches overflow the point arithmetic.
constexpr int Max_Cell_Pitch = 768;

/// A grid cell: column counts to the left from the rightmost column (0),
/// row counts downward from the top row (0).
struct GridCell {
    int column = 0;
    int row = 0;
};

enum class Side { Top, Bottom, Right, Left };

/// A gate or border piece against one cell, or against two neighbouring cells
/// (second = the cell left of first on the top and bottom sides, the cell
/// below first on the right and left sides; 0 for a single cell).
struct SideRef {
    Side side = Side::Top;
    int first = 0;
    int second = 0;
};

/// A hurdle on one cell, the midpoint of two neighbouring cells, or the centre
/// of a 2 x 2 group (cells[0] is its top-right cell, then the cell left of it,
/// the cell below it and the cell below-left).
struct HurdleRef {
    std::vector<int> cells;
    int image = 0;
    int body = 0;
};

struct LevelGeometry {
    int level = 0;
    int baseX = 0;
    int baseY = 0;
    int columns = 0;               ///< bounding box width in cells
    int rows = 0;                  ///< bounding box height in cells
    int cornerBottomRow = 0;       ///< the row the two bottom corners frame
    std::vector<GridCell> cells;   ///< cell n at index n - 1
    std::vector<SideRef> gates;    ///< gate slot n at index n - 1
    std::vector<SideRef> borders;  ///< border slot n at index n - 1
    /// Hurdle entries written before the counted ones: their image and body
    /// numbers go into the hurdle lists and their points into the hurdle
    /// slots, but the hurdle count ends at hurdles.size() (data level 41).
    std::vector<HurdleRef> uncountedHurdles;
    std::vector<HurdleRef> hurdles;  ///< hurdle k at index k - 1
    std::vector<int> blocks;         ///< anchor cell of block j at index j - 1

    int cellCount() const { return static_cast<int>(cells.size()); }
    /// Cell number at a grid cell, 0 when the board has no cell there.
    int cellAt(int column, int row) const;
};

/// Reads one row of the table. Returns false with a reason in error when the
/// row does not follow the notation or names a cell the board lacks.
bool parseLevelGeometry(const LevelGeometryRow& row, LevelGeometry& out, std::string& error);

/// The geometry of data level 1..250, read from the table once; nullptr for
/// any other level or for a row that does not read.
const LevelGeometry* findLevelGeometry(int level);

}  // namespace woodblock
