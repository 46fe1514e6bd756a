/*
 * Measures all ordered pairs of centres once at construction; lookups then only index the finished
 * table.
 */
#include "hexasort/HexaSortNeighbours.h"

HexaSortNeighbours::HexaSortNeighbours(const std::vector<eng::Vec2>& centres) : lists_(centres.size()) {
    const int n = static_cast<int>(centres.size());
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            if (a != b && centres[a].distance(centres[b]) < kReach) lists_[a].push_back(b);
        }
    }
}

const std::vector<int>& HexaSortNeighbours::of(int cell) const {
    // Static, so the returned reference stays valid for an id off the board.
    static const std::vector<int> kNone;
    if (cell < 0 || cell >= cellCount()) return kNone;
    return lists_[cell];
}
