#pragma once
// The wood-block globals: the point tables through which the level geometry
// (FPLevelsQEV) hands a level to the play layer, and the play layer's inputs
// to it (the data level and the blocks' shapes). Defined once, in
// WoodBlockTables.cpp, with their load values; resetGlobalsToLoadValues()
// puts them back to those with the shell's globals.

#include <vector>

#include "engine/core/Types.h"

// Counted from index 1
extern int QEV_Which_Level;
extern eng::Vec2 Square_Point[500];
extern eng::Vec2 Box_Point[500];
extern eng::Vec2 Machine_Point[500];
extern eng::Vec2 Border_Point[100];
extern eng::Vec2 Corner_Point[100];
extern eng::Vec2 Hardle_Point[100];
extern std::vector<eng::Vec2> Point_Diff;
extern std::vector<int> Point_Diff_Grid_Data;
extern std::vector<int> Hardle_Image;
extern std::vector<int> Hardle_Image_Body;
extern int Box_Diff;
extern int Count_Hardle;
