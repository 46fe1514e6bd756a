#pragma once
// Helpers shared by the wood-block geometry tests: a record that agrees with
// a level's row, a shape list of zeros, and a snapshot of every shared table.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/Globals.h"
#include "woodblock/FPLevelsQEV.h"
#include "woodblock/LevelGeometry.h"
#include "woodblock/WoodBlockTables.h"

namespace woodblock_test {

inline const woodblock::LevelGeometry& geometry(int level) {
    const woodblock::LevelGeometry* g = woodblock::findLevelGeometry(level);
    if (!g) throw std::runtime_error("no geometry for level " + std::to_string(level));
    return *g;
}

/// The record of a level whose counts agree with its row.
inline LevelRecordCounts agreeingRecord(int level, int pitch = 100) {
    const woodblock::LevelGeometry& g = geometry(level);
    LevelRecordCounts r;
    r.boxDiff = pitch;
    r.totalSquare = g.cellCount();
    r.totalBox = static_cast<int>(g.blocks.size());
    r.totalMachine = static_cast<int>(g.gates.size());
    r.totalBorder = static_cast<int>(g.borders.size());
    return r;
}

inline std::vector<int> zeroShapes(int level) { return std::vector<int>(geometry(level).blocks.size(), 0); }

constexpr eng::Size Portrait{768.0f, 1024.0f};

/// Lays a level that agrees with its row; fails the test if it does not lay.
inline void lay(int level, int pitch = 100, std::vector<int> shapes = {}) {
    if (shapes.empty()) shapes = zeroShapes(level);
    const LevelGeometryError e = FPLevelsQEV::Lay_Level(level, agreeingRecord(level, pitch), shapes, Portrait);
    if (e != LevelGeometryError::None)
        throw std::runtime_error(std::string("level did not lay: ") + levelGeometryErrorName(e));
}

/// Does the cell look out on the named side of the screen, with no board cell
/// one pitch beyond it? Worked out from where the cells sit on the screen (the
/// top-right cell at the level's base point, each column one pitch further
/// left, each row one pitch lower), not from the grid lookup the generator uses.
inline bool facesOpenSide(const woodblock::LevelGeometry& g, int cell, woodblock::Side side) {
    constexpr int Pitch = 100;
    auto at = [&](const woodblock::GridCell& c) {
        return std::pair<int, int>{g.baseX - c.column * Pitch, g.baseY - c.row * Pitch};
    };
    std::pair<int, int> beyond = at(g.cells[cell - 1]);
    switch (side) {
        case woodblock::Side::Top: beyond.second += Pitch; break;
        case woodblock::Side::Bottom: beyond.second -= Pitch; break;
        case woodblock::Side::Right: beyond.first += Pitch; break;
        case woodblock::Side::Left: beyond.first -= Pitch; break;
    }
    for (const woodblock::GridCell& c : g.cells)
        if (at(c) == beyond) return false;
    return true;
}

/// Every table and list the geometry writes, for before/after comparisons.
struct TablesSnapshot {
    std::vector<eng::Vec2> square, box, machine, border, corner, hardle, pointDiff;
    std::vector<int> image, body;
    int boxDiff = 0, countHardle = 0;

    static TablesSnapshot take() {
        TablesSnapshot s;
        s.square.assign(Square_Point, Square_Point + 500);
        s.box.assign(Box_Point, Box_Point + 500);
        s.machine.assign(Machine_Point, Machine_Point + 500);
        s.border.assign(Border_Point, Border_Point + 100);
        s.corner.assign(Corner_Point, Corner_Point + 100);
        s.hardle.assign(Hardle_Point, Hardle_Point + 100);
        s.pointDiff = Point_Diff;
        s.image = Hardle_Image;
        s.body = Hardle_Image_Body;
        s.boxDiff = Box_Diff;
        s.countHardle = Count_Hardle;
        return s;
    }
    bool operator==(const TablesSnapshot& o) const {
        return square == o.square && box == o.box && machine == o.machine && border == o.border && corner == o.corner &&
               hardle == o.hardle && pointDiff == o.pointDiff && image == o.image && body == o.body &&
               boxDiff == o.boxDiff && countHardle == o.countHardle;
    }
};

}  // namespace woodblock_test
