/*
 * Defines the wood-block tables and a reset that returns each of them to the value it is defined
 * with. The reset is registered during static initialisation, through joinGlobalsReset, so no
 * caller has to set it up. A table added here needs its own line in the reset, or its old contents
 * survive into the next run.
 */
#include "woodblock/WoodBlockTables.h"

#include <algorithm>
#include <iterator>

#include "shell/Globals.h"

using eng::Vec2;

namespace {

constexpr int kFirstWoodBlockLevel = 1;

void resetWoodBlockTables() {
    QEV_Which_Level = kFirstWoodBlockLevel;
    std::fill(std::begin(Square_Point), std::end(Square_Point), Vec2());
    std::fill(std::begin(Box_Point), std::end(Box_Point), Vec2());
    std::fill(std::begin(Machine_Point), std::end(Machine_Point), Vec2());
    std::fill(std::begin(Border_Point), std::end(Border_Point), Vec2());
    std::fill(std::begin(Corner_Point), std::end(Corner_Point), Vec2());
    std::fill(std::begin(Hardle_Point), std::end(Hardle_Point), Vec2());
    // Empties the vectors as at load; their capacity stays, so refilling them may not allocate.
    Point_Diff.clear();
    Point_Diff_Grid_Data.clear();
    Hardle_Image.clear();
    Hardle_Image_Body.clear();
    Box_Diff = 0;
    Count_Hardle = 0;
}

// Part of every program that uses the tables, so their reset is too.
[[maybe_unused]] const bool kResetJoined = joinGlobalsReset(&resetWoodBlockTables);

}  // namespace

int QEV_Which_Level = kFirstWoodBlockLevel;
Vec2 Square_Point[500];
Vec2 Box_Point[500];
Vec2 Machine_Point[500];
Vec2 Border_Point[100];
Vec2 Corner_Point[100];
Vec2 Hardle_Point[100];
std::vector<Vec2> Point_Diff;
std::vector<int> Point_Diff_Grid_Data;
std::vector<int> Hardle_Image;
std::vector<int> Hardle_Image_Body;
int Box_Diff = 0;
int Count_Hardle = 0;
