#pragma once
// Which cells of a hexa-sort board touch: two cells are neighbours when their
// centres are closer than 110 units. On every board of the game that is
// exactly the staggered grid's adjacency (the next cell of a column, 96 to 99
// apart, or a cell of an adjacent column half a row up or down, at most about
// 105 apart; the nearest cells that do not touch are about 169 apart).

#include <vector>

#include "engine/core/Types.h"

class HexaSortNeighbours {
public:
    /// Centre distance below which two cells touch.
    static constexpr float kReach = 110.0f;

    HexaSortNeighbours() = default;
    /// Builds the table for cells at these centres (index = cell id).
    explicit HexaSortNeighbours(const std::vector<eng::Vec2>& centres);

    /// The neighbours of a cell in id order (empty for an id off the board).
    const std::vector<int>& of(int cell) const;
    int cellCount() const { return static_cast<int>(lists_.size()); }

private:
    std::vector<std::vector<int>> lists_;
};
