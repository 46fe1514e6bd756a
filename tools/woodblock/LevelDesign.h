#pragma once
// The authored content of the wood-block level file, derived from the
// geometry table. Conventions (the game reads them; keep them stable):
//
// - Sides: gates and border pieces are numbered 1 top, 2 right, 3 bottom,
//   4 left.
// - Lengths: each straight run of edge cells on one side is tiled by the gates
//   and border pieces that stand on it, each piece centred on its reference
//   (one cell or a pair); a run whose references cannot tile it exactly (only
//   level 175's right side) gives each piece the longest centred length that
//   keeps clear of its neighbours. A gate's "Machine_Data" lists the edge
//   cells of its length, in order along the side.
// - Blocks: "Data_1" and "Data_2" are the width and the height of the shape's
//   box in cells; a block's anchor is the top-right cell of its box. A block
//   whose anchor is a hurdle or shared with another block takes a shape whose
//   top-right cell is empty.
// - "Box_Diff" 100 in every record (the pitch the board walls are laid for),
//   "Square_Scale" 1.0 (cell art drawn at the pitch), "IS_This_Scale" true
//   for the boards whose frame rises above y = 1200 (the nine-row boards),
//   which only fit under the top bar at the reduced layout scale.
// - "Total_Time": 30 s plus 10 s per move of the solution found, rounded up
//   to ten seconds.
// - Special blocks: none up to level 10; from there a share of levels that
//   grows with the level gets one kind (two from level 120): keys and one
//   chained block (from 11), axis locks (from 16), ice (from 21), one bomb
//   (from 31). A block carries at most one of them.
// - Level 1 is the tutorial: block 1 leaves by gate 1, then block 2 by gate 2.

#include <string>
#include <vector>

#include "LevelRecord.h"
#include "LevelSolver.h"
#include "woodblock/LevelGeometry.h"

namespace woodblock {

constexpr int Design_Pitch = 100;

/// Gate and border lengths and cells of a level by tiling its sides.
void tileSides(const LevelGeometry& g, std::vector<SideRun>& gates, std::vector<SideRun>& borders);

/// The record of one level, the same on every run; solution receives the
/// solver's proof. Throws std::runtime_error when no playable record is found.
LevelRecord designLevel(const LevelGeometry& g, SolveResult* solution = nullptr);

/// The whole level file: every data level 1..250.
eng::Value levelFileValue(std::vector<SolveResult>* solutions = nullptr);

/// The shape file: bodies "PA_Grid_%d_1" for the 22 shapes and
/// "PA_Hardle_%d_%d" for every hurdle body of every level.
eng::Value shapeFileValue();

/// Inset of every outline from its cells' footprint, in design units.
constexpr double Outline_Inset = 3.0;

}  // namespace woodblock
