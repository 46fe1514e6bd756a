#pragma once
// The rules every bubble-tangram level keeps: on its own (shapes, solution fit,
// tray anchors, the pack's own rules) and against the other levels of the
// table (no repeated set of shapes, no repeated beginner outline). The level
// generator filters its candidates through these; the level-table test runs
// them over the game's whole table.

#include <string>
#include <utility>
#include <vector>

#include "PackFacts.h"

namespace tangram {

struct Piece {
    int bubbles = 0;
    LatticeOffset offsets[kMaxBubbles] = {};
    int anchorX = 0;
    int anchorY = 0;
};

struct Level {
    int pack = 0;
    int level = 0;
    int pieces = 0;
    Piece piece[kMaxPieces];
    int solution[kMaxPieces] = {-1, -1, -1, -1, -1, -1};
};

/// Board geometry: cell k lies in column k % 8 at lattice height
/// -2 * (k / 8) - (column odd); -1 for a lattice point off the board.
int boardCellAt(int a, int b);
LatticeOffset boardCellLattice(int cell);

/// A shape is a piece's set of offsets shifted so its smallest point is the
/// origin, sorted; transform 0 keeps it, 1 mirrors left to right, 2 flips
/// upside down, 3 turns it half round.
using ShapeKey = std::vector<std::pair<int, int>>;
ShapeKey shapeKey(const Piece& piece, int transform = 0);
/// The level's shapes, sorted: equal keys are equal sets of shapes.
std::vector<ShapeKey> levelKey(const Level& level, int transform = 0);
/// Board cells covered with every bubble 0 on its solved cell, sorted; empty
/// when a bubble falls off the board or two bubbles share a cell.
std::vector<int> silhouette(const Level& level);

/// Tray display: a bubble with offset (a, b) waits at the anchor + 0.4 x (90a, 52b).
struct TrayPoint {
    double x;
    double y;
};
TrayPoint trayPoint(const Piece& piece, int bubble);

/// Limits of a pack's tray layout and shapes.
struct PackRules {
    int anchorXMin, anchorXMax, anchorYMin, anchorYMax;
    double trayXMin, trayXMax, trayYMin, trayYMax;
    double minTrayDistance;          ///< between bubbles of different pieces
    int leftmostMin, leftmostMax;    ///< leftmost anchor x; 0, 0 when free
    int rightmostMin, rightmostMax;  ///< rightmost anchor x; 0, 0 when free
    int aMin, aMax, bMin, bMax;      ///< offset ranges
    int maxColumns;                  ///< column span of a piece without a feature
    int maxHeight;                   ///< half row steps a piece spans without a feature
    int maxColumnsFeatured;          ///< the widest a featured piece may be
    int maxHeightFeatured;
    bool mirrorsCount;  ///< a mirrored or turned level counts as a repeat
};
const PackRules& packRules(int pack);

const LevelProfile& profileOf(int pack, int level);
const PieceFeature* featureOf(int pack, int level, int piece, PieceFeature::Kind kind);

/// Everything one level must keep on its own: appends one line per broken rule.
void checkLevel(const Level& level, std::vector<std::string>& faults);
/// The rules of checkLevel that need no tray anchors.
void checkLevelShapes(const Level& level, std::vector<std::string>& faults);
/// Shape rules of one piece alone (used by the generator before anchors exist).
void checkPieceShape(const Level& level, int piece, std::vector<std::string>& faults);
/// Rules between the levels of a table.
void checkAcross(const std::vector<Level>& levels, std::vector<std::string>& faults);
/// True when the two levels count as the same set of shapes.
bool sameShapes(const Level& x, const Level& y);

}  // namespace tangram
