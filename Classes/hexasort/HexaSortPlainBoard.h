#pragma once
// A hexa-sort board model that keeps its cells as plain values instead of
// sprites: the board as the level table builds it, for headless checks and
// tools.

#include <vector>

#include "hexasort/HexaSortBoardModel.h"

/// A cell as the board builder left it.
struct HexaBoardCell {
    eng::Vec2 position;
    int zOrder = 0;
    int tag = 0;
    bool visible = true;
};

/// A closed-cell marker placed in a hole of the board.
struct HexaClosedMarker {
    eng::Vec2 position;
    int zOrder = 0;
};

class HexaSortPlainBoard : public HexaSortBoardModel {
public:
    std::vector<HexaBoardCell> cells;
    std::vector<HexaClosedMarker> closedCellMarkers;

    /// Ids of the cells that show.
    std::vector<int> visibleCellIds() const;

protected:
    void addCellSprite(eng::Vec2 position, int zOrder) override;
    void moveCellSprite(int cellId, eng::Vec2 offset) override;
    void hideCellSprite(int cellId) override;
    void addClosedCellMarker(eng::Vec2 position, int zOrder) override;
};
