/*
 * Implements the board model's cell hooks on plain vectors: a cell's id is its index in cells,
 * given by the order of the add calls.
 */
#include "hexasort/HexaSortPlainBoard.h"

std::vector<int> HexaSortPlainBoard::visibleCellIds() const {
    std::vector<int> ids;
    for (int k = 0; k < static_cast<int>(cells.size()); ++k) {
        if (cells[k].visible) ids.push_back(k);
    }
    return ids;
}

void HexaSortPlainBoard::addCellSprite(eng::Vec2 position, int zOrder) { cells.push_back({position, zOrder, 0, true}); }

void HexaSortPlainBoard::moveCellSprite(int cellId, eng::Vec2 offset) {
    if (cellId >= 0 && cellId < static_cast<int>(cells.size())) cells[cellId].position += offset;
}

// Only the flag changes; erasing the entry would shift the ids of later cells.
void HexaSortPlainBoard::hideCellSprite(int cellId) {
    if (cellId >= 0 && cellId < static_cast<int>(cells.size())) cells[cellId].visible = false;
}

void HexaSortPlainBoard::addClosedCellMarker(eng::Vec2 position, int zOrder) {
    closedCellMarkers.push_back({position, zOrder});
}
