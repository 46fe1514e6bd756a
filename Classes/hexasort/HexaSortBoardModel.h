#pragma once
// The hexa-sort level record and board builder: the part of the play layer
// that the level table and the board shapes fill. The play layer derives from
// it and backs the four cell hooks with its sprites on `boardLayer`.

#include <vector>

#include "engine/core/Types.h"

class HexaSortBoardModel {
public:
    virtual ~HexaSortBoardModel() = default;

    /// Fills the level record for a level number and builds its board. Levels
    /// from 351 on play a layout from 200 to 350 chosen once and kept in the
    /// settings store under "HexaSort_Level_%i_Rand".
    void getLevelData(int level);
    /// Builds the 25-cell grid with the layout's hidden cells and fills the
    /// layout's level record.
    void getFixShape(int layoutId);
    /// Builds hexa shape layoutId mod 10; leaves the level record alone.
    void getHexaShape(int layoutId);

    // Level record
    int targetCount = 0;                         ///< tiles to clear to win the level
    int clearedCount = 0;                        ///< tiles cleared so far
    std::vector<int> videoLockedCells;           ///< cells closed until a video is watched
    std::vector<int> progressLockedCells;        ///< cells closed until clearedCount reaches a threshold
    std::vector<int> progressLockThresholds;     ///< one threshold per progress-locked cell
    std::vector<int> presetStackCells;           ///< cells holding a stack at level start
    std::vector<std::vector<int>> presetStacks;  ///< colour indices per stack, bottom tile first

    // Board
    std::vector<eng::Vec2> cellPositions;  ///< authored cell centres plus the device offset

protected:
    // Cell nodes, by cell id (the index in the play layer's `cells`).
    /// Creates a cell sprite of "HexaSort_BlockB.png" on the board layer with
    /// tag 0 at `position` and z-order `zOrder`, and appends it to `cells`.
    virtual void addCellSprite(eng::Vec2 position, int zOrder) = 0;
    /// Moves a cell sprite by `offset`.
    virtual void moveCellSprite(int cellId, eng::Vec2 offset) = 0;
    /// Makes a cell sprite invisible (a cell outside the layout's shape).
    virtual void hideCellSprite(int cellId) = 0;
    /// Adds a "HexaSort_BlockCls.png" marker with anchor (0.5, 0.6) to the
    /// board layer at `position` and z-order `zOrder`; it is not a cell.
    virtual void addClosedCellMarker(eng::Vec2 position, int zOrder) = 0;

private:
    int chosenLayoutForLevel(int level);
    void fillLevelRecord(int layoutId);
};
