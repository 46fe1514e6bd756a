#pragma once
// One record of the wood-block level file "Grid_Level_Data.plist" as plain
// data: what the generator writes, what the validators read back and what the
// solver plays.

#include <string>
#include <vector>

#include "engine/core/io/Value.h"

namespace woodblock {

/// Side numbers of gates and border pieces in the level file.
enum Direction { Direction_Top = 1, Direction_Right = 2, Direction_Bottom = 3, Direction_Left = 4 };

/// A gate or border piece: its side, its length in cells and the edge cells
/// in front of it, in order along the side.
struct SideRun {
    int direction = 0;
    int length = 0;
    std::vector<int> cells;
};

struct AxisLock {
    int block = 0;
    int kind = 0;  ///< 1 moves only up and down, 2 only sideways
};

struct IceCover {
    int block = 0;
    int count = 0;  ///< blocks that must leave before this one thaws
};

struct Bomb {
    int block = 0;
    int seconds = 0;
};

struct LevelRecord {
    int level = 0;
    int totalSquare = 0;
    int totalTime = 0;
    int boxDiff = 0;
    float squareScale = 1.0f;
    bool thisScale = false;
    std::vector<int> shapes;       ///< block n at n - 1: shape number 1..22
    std::vector<int> colors;       ///< block n at n - 1: colour number 1..10
    std::vector<int> coverAcross;  ///< "Data_1": gate cells to cover at a top or bottom gate
    std::vector<int> coverAlong;   ///< "Data_2": gate cells to cover at a right or left gate
    std::vector<SideRun> gates;
    std::vector<int> gateColors;
    std::vector<SideRun> borders;
    std::vector<int> keys;    ///< blocks carrying a key
    std::vector<int> chains;  ///< chained blocks (the game releases the first only)
    std::vector<AxisLock> axisLocks;
    std::vector<IceCover> ice;
    std::vector<Bomb> bombs;

    int blockCount() const { return static_cast<int>(shapes.size()); }
};

/// The record as the level file holds it.
eng::Value recordToValue(const LevelRecord& record);

/// Reads a record by the level file's reader rules: every required key
/// present, numbered keys 1..n without gaps or strangers, the counts
/// consistent. False with the first problem in error.
bool recordFromValue(int level, const eng::ValueMap& value, LevelRecord& out, std::string& error);

}  // namespace woodblock
