/*
 * Turns fixed level geometry into finished level records and builds the value trees for the level
 * and shape files. The geometry's gates and borders are first stretched along the board's edges,
 * which gives the gate lengths that block shapes are then checked against. designLevel draws
 * shapes, colours and special blocks from a random stream seeded by the level number, and keeps
 * the first layout the solver can finish. Because everything comes from that one stream, adding,
 * removing or reordering a draw changes the later choices of a level. The last part cuts block and
 * hurdle masks into inset rectangles and writes them as physics bodies.
 */
#include "LevelDesign.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "woodblock/BlockShapes.h"

namespace woodblock {

namespace {

// ---------------------------------------------------------------- sides

int directionOf(Side side) {
    switch (side) {
        case Side::Top: return Direction_Top;
        case Side::Right: return Direction_Right;
        case Side::Bottom: return Direction_Bottom;
        case Side::Left: return Direction_Left;
    }
    return 0;
}

// Cell numbers start at 1, and cellAt gives 0 where the board has no cell, so a cell bordering a
// hole counts as an edge too. Columns grow from right to left: the neighbour on the right is
// column - 1.
bool onEdge(const LevelGeometry& g, int cell, Side side) {
    const GridCell c = g.cells[cell - 1];
    switch (side) {
        case Side::Top: return g.cellAt(c.column, c.row - 1) == 0;
        case Side::Bottom: return g.cellAt(c.column, c.row + 1) == 0;
        case Side::Right: return g.cellAt(c.column - 1, c.row) == 0;
        case Side::Left: return g.cellAt(c.column + 1, c.row) == 0;
    }
    return false;
}

/// Straight runs of edge cells of one side, each in order along the side.
std::vector<std::vector<int>> edgeSegments(const LevelGeometry& g, Side side) {
    // Top and bottom edges run along a row, so the row is fixed and the column varies; right and
    // left edges are the reverse.
    const bool across = side == Side::Top || side == Side::Bottom;
    std::map<int, std::vector<std::pair<int, int>>> lines;  // fixed -> (along, cell)
    for (int n = 1; n <= g.cellCount(); ++n) {
        if (!onEdge(g, n, side)) continue;
        const GridCell c = g.cells[n - 1];
        lines[across ? c.row : c.column].push_back({across ? c.column : c.row, n});
    }
    std::vector<std::vector<int>> segments;
    for (auto& [fixed, cells] : lines) {
        std::sort(cells.begin(), cells.end());
        for (size_t i = 0; i < cells.size(); ++i) {
            // A gap in the positions starts a new segment: cells at 1, 2 and 4 of one line give
            // the segments {1, 2} and {4}. The sort before this is what makes neighbours adjacent
            // in the list.
            if (i == 0 || cells[i].first != cells[i - 1].first + 1) segments.emplace_back();
            segments.back().push_back(cells[i].second);
        }
    }
    return segments;
}

// One gate or border on its way to being stretched. Half cells let the middle of a single cell
// (odd) and of a pair (even) both be whole numbers. The run pointer aims into the caller's vector,
// which must not be resized while pieces exist.
struct Piece {
    SideRun* run;
    int centre;  // in half cells from the segment's start
    int extent;  // half-extent of its own cells in half cells: 1 single, 2 pair
};

// Stretches each piece symmetrically about its centre, first trying to fill the whole segment
// without gaps. In a segment of five cells (end 10), a single on cell 1 has centre 3 and a pair on
// cells 3 and 4 has centre 8. The first reaches back to 0, so e = 3 and the next start is 6; the
// second gets e = 2 and ends at 10, an exact fit. The runs become cells 0 to 2 and 3 to 4.
void tileSegment(const std::vector<int>& segment, std::vector<Piece>& pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.centre < b.centre; });
    const int end = 2 * static_cast<int>(segment.size());
    std::vector<int> extents;
    int start = 0;
    bool exact = true;
    for (const Piece& p : pieces) {
        const int e = p.centre - start;
        // A piece that cannot reach its own cells' half-extent means the centres allow no gapless
        // tiling, so the pass is given up.
        if (e < p.extent) {
            exact = false;
            break;
        }
        extents.push_back(e);
        start = 2 * p.centre - start;
    }
    if (!exact || start != end) {
        // Without an exact tiling, pieces grow from left to right in the sorted order, each by the
        // smaller of the room on its two sides, and cells may stay uncovered. A lone single with
        // centre 3 in five cells has 2 half cells before it and 6 after, so e = 1 + 2 = 3 and
        // cells 3 and 4 belong to no run.
        extents.clear();
        int prevEnd = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            // The room ahead ends at the next piece's own cells, not at its stretched extent,
            // which is not known yet.
            const int limit = i + 1 < pieces.size() ? pieces[i + 1].centre - pieces[i + 1].extent : end;
            const int slack = std::max(0, std::min(p.centre - p.extent - prevEnd, limit - p.centre - p.extent));
            // Growing by an even number keeps centre - e even, so that a run begins and ends on
            // cell borders and the halving below loses nothing.
            const int e = p.extent + 2 * (slack / 2);
            extents.push_back(e);
            prevEnd = p.centre + e;
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int e = extents[i];
        SideRun& run = *pieces[i].run;
        // A half-extent of e half cells spans 2e half cells, which is e whole cells, so e is
        // directly the length in cells.
        run.length = e;
        for (int k = (pieces[i].centre - e) / 2; k < (pieces[i].centre + e) / 2; ++k) run.cells.push_back(segment[k]);
    }
}

// ---------------------------------------------------------------- random

/// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // An n of zero or less gives 0 without advancing the stream; otherwise the result lies in 0 to
    // n - 1.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, so p = 0
    // never succeeds, though it still uses up a draw.
    bool chance(double p) { return (next() >> 11) * (1.0 / 9007199254740992.0) < p; }

private:
    uint64_t state_;
};

// ---------------------------------------------------------------- blocks

const int Empty_Top_Right_Shapes[] = {7, 13, 17, 22};

// Counts covered cells, not the bounding box, so hollow corners do not add to the area.
int shapeArea(const BlockShape& s) {
    int area = 0;
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) area += shapeCovers(s, c, r);
    return area;
}

// Compares the shape's bounding box with the gate: its width for top and bottom gates, its height
// for the side ones. Colours play no part here, as they are dealt out later.
bool fitsSomeGate(const BlockShape& s, const std::vector<SideRun>& gates) {
    for (const SideRun& g : gates) {
        const bool across = g.direction == Direction_Top || g.direction == Direction_Bottom;
        if ((across ? s.width : s.height) <= g.length) return true;
    }
    return false;
}

/// Shapes for every block, placed so that none overlaps a hurdle, another
/// block or another block's anchor; false when some block has no place.
bool chooseShapes(const LevelGeometry& g, const std::vector<SideRun>& gates, int maxArea, Random& rnd,
                  std::vector<int>& shapes) {
    const int n = static_cast<int>(g.blocks.size());
    std::set<int> hurdleCells;
    for (const HurdleRef& h : g.hurdles) hurdleCells.insert(h.cells.begin(), h.cells.end());
    // A block is marked when its anchor cell lies under a hurdle or is shared with an earlier
    // block. It may then only take a shape that leaves the anchor corner empty; of two blocks
    // sharing an anchor, the later one is marked.
    std::vector<char> emptyTopRight(n, 0);
    for (int j = 0; j < n; ++j) {
        if (hurdleCells.count(g.blocks[j])) emptyTopRight[j] = 1;
        for (int i = 0; i < j; ++i)
            if (g.blocks[i] == g.blocks[j]) emptyTopRight[j] = 1;
    }
    // Marked blocks are placed first, while the board is still free, because they have just four
    // shapes to choose from.
    std::vector<int> order;
    for (int j = 0; j < n; ++j)
        if (emptyTopRight[j]) order.push_back(j);
    for (int j = 0; j < n; ++j)
        if (!emptyTopRight[j]) order.push_back(j);

    // Starts with the hurdles and grows by each placed block, so the placing order decides what is
    // left for later blocks.
    std::set<int> taken = hurdleCells;
    shapes.assign(n, 0);
    for (int j : order) {
        const GridCell anchor = g.cells[g.blocks[j] - 1];
        std::vector<int> candidates;
        std::vector<int> weights;
        auto consider = [&](int number) {
            const BlockShape& s = Block_Shapes[number - 1];
            // The area limit binds only unmarked blocks; a marked one keeps its whole short list
            // even in the late attempts with small limits.
            if (!emptyTopRight[j] && shapeArea(s) > maxArea) return;
            if (!fitsSomeGate(s, gates)) return;
            for (int r = 0; r < s.height; ++r) {
                for (int c = 0; c < s.width; ++c) {
                    const int cell = g.cellAt(anchor.column + c, anchor.row + r);
                    // This stands before the cover test on purpose: the whole bounding box must
                    // lie on the board, hollow cells included.
                    if (cell == 0) return;
                    if (!shapeCovers(s, c, r)) continue;
                    if (taken.count(cell)) return;
                    for (int o = 0; o < n; ++o)
                        if (o != j && g.blocks[o] == cell && !(cell == g.blocks[j])) return;
                }
            }
            const int area = shapeArea(s);
            candidates.push_back(number);
            // Shapes of two cells are the likeliest, and those of four or more the least likely.
            weights.push_back(area == 1 ? 3 : area == 2 ? 4 : area == 3 ? 3 : 2);
        };
        if (emptyTopRight[j]) {
            for (int number : Empty_Top_Right_Shapes) consider(number);
        } else {
            for (int number = 1; number <= Block_Shape_Count; ++number) consider(number);
        }
        // There is no backtracking: the first block without a place ends the attempt, and shapes
        // is left partly filled with zeros for the caller to drop.
        if (candidates.empty()) return false;
        int total = 0;
        for (int w : weights) total += w;
        // Weighted choice by walking down the list: with weights 3, 4, 2 and a draw of 7, the walk
        // leaves 4, then 0, and stops at the third candidate.
        int pick = rnd.below(total);
        size_t k = 0;
        while (pick >= weights[k]) pick -= weights[k++];
        shapes[j] = candidates[k];
        const BlockShape& s = Block_Shapes[shapes[j] - 1];
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c)
                if (shapeCovers(s, c, r)) taken.insert(g.cellAt(anchor.column + c, anchor.row + r));
    }
    return true;
}

// ---------------------------------------------------------------- specials

/// The share of levels with special blocks, growing with the level.
double specialShare(int level) { return level <= 10 ? 0.0 : std::min(0.75, 0.15 + (level - 10) * 0.0025); }

/// The kinds of special block a level gets (0 keys and a chain, 1 axis
/// locks, 2 ice, 3 a bomb), chosen once per level.
std::vector<int> planSpecials(int level, Random& rnd) {
    std::vector<int> plan;
    // The share is 0.1525 at level 11 and reaches its cap of 0.75 at level 250. Levels up to 10
    // end here, so the list of kinds below is never empty.
    if (!rnd.chance(specialShare(level))) return plan;
    std::vector<int> kinds;
    if (level >= 11) kinds.push_back(0);
    if (level >= 16) kinds.push_back(1);
    if (level >= 21) kinds.push_back(2);
    if (level >= 31) kinds.push_back(3);
    // The second kind is drawn for only from level 120 on; below that the short-circuit skips the
    // draw as well.
    const int howMany = level >= 120 && kinds.size() > 1 && rnd.chance(0.5) ? 2 : 1;
    for (int k = 0; k < howMany && !kinds.empty(); ++k) {
        const size_t which = static_cast<size_t>(rnd.below(static_cast<int>(kinds.size())));
        plan.push_back(kinds[which]);
        // Removing the chosen kind keeps a level from getting the same kind twice.
        kinds.erase(kinds.begin() + static_cast<long>(which));
    }
    return plan;
}

// Deals the planned kinds out to random blocks and writes them into the record by 1-based block
// number. It is called anew for each attempt that uses specials, so the plan stays the same while
// the blocks carrying it change.
void addSpecials(int level, const std::vector<int>& plan, LevelRecord& r, Random& rnd) {
    const int n = r.blockCount();
    if (n < 3) return;
    // Shared by all kinds in the plan, so a block carries at most one special role.
    std::vector<char> marked(n, 0);
    auto pickBlock = [&]() {
        // The tries are bounded because all blocks may be marked already; 0 then tells the caller
        // to leave that special out.
        for (int tries = 0; tries < 50; ++tries) {
            const int b = rnd.below(n);
            if (!marked[b]) {
                marked[b] = 1;
                return b + 1;
            }
        }
        return 0;
    };
    for (int kind : plan) {
        switch (kind) {
            case 0: {
                const int chained = pickBlock();
                const int keyCount = n >= 5 && rnd.chance(0.4) ? 2 : 1;
                std::vector<int> keys;
                for (int i = 0; i < keyCount; ++i)
                    if (const int b = pickBlock()) keys.push_back(b);
                // The chain and its keys are written together or not at all, and the blocks picked
                // for them stay marked either way.
                if (chained && !keys.empty()) {
                    r.chains = {chained};
                    r.keys = keys;
                }
                break;
            }
            case 1: {
                const int count = n >= 6 && rnd.chance(0.5) ? 2 : 1;
                for (int i = 0; i < count; ++i)
                    if (const int b = pickBlock()) r.axisLocks.push_back({b, 1 + rnd.below(2)});
                break;
            }
            case 2: {
                const int count = n >= 6 && rnd.chance(0.5) ? 2 : 1;
                for (int i = 0; i < count; ++i)
                    if (const int b = pickBlock()) r.ice.push_back({b, 1 + rnd.below(std::min(3, n - 2))});
                break;
            }
            case 3:
                if (const int b = pickBlock()) r.bombs.push_back({b, level < 100 ? 60 : 45});
                break;
        }
    }
}

// Fills the parts of the record that depend on geometry alone, which every attempt then copies.
LevelRecord baseRecord(const LevelGeometry& g) {
    LevelRecord r;
    r.level = g.level;
    r.totalSquare = g.cellCount();
    r.boxDiff = Design_Pitch;
    r.squareScale = 1.0f;
    r.thisScale = g.baseY + 0.77 * Design_Pitch > 1200.0;
    tileSides(g, r.gates, r.borders);
    return r;
}

// Derives the covered width and height of each block from its shape number. It clears first, so it
// can run again on the same record, and it needs shape numbers from 1 up, since 0 would index
// before the table.
void finishBlocks(LevelRecord& r) {
    r.coverAcross.clear();
    r.coverAlong.clear();
    for (int s : r.shapes) {
        r.coverAcross.push_back(Block_Shapes[s - 1].width);
        r.coverAlong.push_back(Block_Shapes[s - 1].height);
    }
}

}  // namespace

// Gates and borders of one side are stretched together, since they compete for the same edge
// cells. Each output run keeps the index of its reference in the geometry. A reference whose first
// cell is not on an edge of its side gets a direction but no cells.
void tileSides(const LevelGeometry& g, std::vector<SideRun>& gates, std::vector<SideRun>& borders) {
    // Both vectors get their final size before any pointer into them is taken.
    gates.assign(g.gates.size(), SideRun());
    borders.assign(g.borders.size(), SideRun());
    for (size_t i = 0; i < g.gates.size(); ++i) gates[i].direction = directionOf(g.gates[i].side);
    for (size_t i = 0; i < g.borders.size(); ++i) borders[i].direction = directionOf(g.borders[i].side);
    for (Side side : {Side::Top, Side::Right, Side::Bottom, Side::Left}) {
        for (const std::vector<int>& segment : edgeSegments(g, side)) {
            std::vector<Piece> pieces;
            auto collect = [&](const std::vector<SideRef>& refs, std::vector<SideRun>& runs) {
                for (size_t i = 0; i < refs.size(); ++i) {
                    if (refs[i].side != side) continue;
                    const auto at = std::find(segment.begin(), segment.end(), refs[i].first);
                    if (at == segment.end()) continue;
                    const int k = static_cast<int>(at - segment.begin());
                    const int extent = refs[i].second ? 2 : 1;
                    // For a pair the centre falls on the border between cell k and the next one,
                    // so first has to be the pair's cell with the lower column or row.
                    pieces.push_back({&runs[i], 2 * k + extent, extent});
                }
            };
            collect(g.gates, gates);
            collect(g.borders, borders);
            if (!pieces.empty()) tileSegment(segment, pieces);
        }
    }
}

// Tries up to 80 layouts and returns the first one solved; it throws when a gate has no length or
// no attempt works. solution may be null and is written only on success.
LevelRecord designLevel(const LevelGeometry& g, SolveResult* solution) {
    const LevelRecord base = baseRecord(g);
    // Stretching gives a run at least one cell, so a shorter gate was never matched to an edge
    // segment. Random draws could not mend that, so it ends the design at once.
    for (const SideRun& run : base.gates)
        if (run.length < 1) throw std::runtime_error("level " + std::to_string(g.level) + ": a gate has no length");

    // Seeding by level makes each level independent of the others and repeatable.
    Random rnd(0x5EEDull * 1000003ull + static_cast<uint64_t>(g.level));
    const std::vector<int> plan = planSpecials(g.level, rnd);
    // Levels 1 to 25 use two colours, level 26 starts the third, and the limit of ten is reached
    // at level 201.
    const int nColours = std::min(10, 2 + (g.level - 1) / 25);
    constexpr int Attempts = 80;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        LevelRecord r = base;
        if (g.level == 1) {
            // The tutorial: two single cells, each with a gate of its own colour.
            r.shapes = {1, 1};
            r.colors = {1, 2};
            r.gateColors = {1, 2};
        } else {
            // The demands ease as attempts fail: blocks of up to 9 cells for 25 attempts, then up
            // to 2, and single cells from attempt 50.
            const int maxArea = attempt < 25 ? 9 : attempt < 50 ? 2 : 1;
            if (!chooseShapes(g, r.gates, maxArea, rnd, r.shapes)) continue;
            for (size_t j = 0; j < r.gates.size(); ++j) r.gateColors.push_back(1 + rnd.below(nColours));
            // Each block takes the colour of a gate it fits through, but none
            // that would take it off where it starts.
            r.colors.assign(r.shapes.size(), 0);
            finishBlocks(r);
            bool coloured = true;
            for (size_t b = 0; b < r.shapes.size() && coloured; ++b) {
                const BlockShape& shape = Block_Shapes[r.shapes[b] - 1];
                // Gates of equal colour add it more than once, which makes it likelier to come
                // first after the shuffle. The list is not empty, because chooseShapes accepts
                // only shapes that fit some gate.
                std::vector<int> fitting;
                for (size_t j = 0; j < r.gates.size(); ++j) {
                    const bool across =
                        r.gates[j].direction == Direction_Top || r.gates[j].direction == Direction_Bottom;
                    if ((across ? shape.width : shape.height) <= r.gates[j].length) fitting.push_back(r.gateColors[j]);
                }
                for (size_t k = fitting.size(); k > 1; --k)
                    std::swap(fitting[k - 1], fitting[static_cast<size_t>(rnd.below(static_cast<int>(k)))]);
                coloured = false;
                for (int colour : fitting) {
                    // The colour goes into the record before the test because the solver is built
                    // from the record. Blocks further on still have colour 0 at this point.
                    r.colors[b] = colour;
                    if (!LevelSolver(g, r).startsAtAnExit(static_cast<int>(b) + 1)) {
                        coloured = true;
                        break;
                    }
                }
            }
            if (!coloured) continue;
            // From attempt 40 on the planned specials are dropped, which leaves a plainer layout
            // to solve.
            if (attempt < 40) addSpecials(g.level, plan, r, rnd);
        }
        // Needed here for the tutorial level, which skips the earlier call; for the others it
        // rebuilds the same values.
        finishBlocks(r);
        const LevelSolver solver(g, r);
        SolveResult result = solver.solve(attempt < 10 ? 0 : 1);
        if (!result.solved) continue;
        // The time is 30 plus 10 for each move of the solution found: seven moves give 100.
        r.totalTime = ((30 + 10 * result.moves + 9) / 10) * 10;
        if (solution) *solution = result;
        return r;
    }
    throw std::runtime_error("level " + std::to_string(g.level) + ": no playable layout found");
}

// Designs levels 1 to the table's row count, so level numbers must have no gaps. When solutions is
// given, entry i belongs to level i + 1; a level that fails throws and ends the whole run.
eng::Value levelFileValue(std::vector<SolveResult>* solutions) {
    eng::ValueMap root;
    if (solutions) solutions->clear();
    for (int level = 1; level <= Level_Geometry_Row_Count; ++level) {
        const LevelGeometry* g = findLevelGeometry(level);
        if (!g) throw std::runtime_error("level " + std::to_string(level) + ": no geometry");
        SolveResult solution;
        root["Main_Level_" + std::to_string(level)] = recordToValue(designLevel(*g, &solution));
        if (solutions) solutions->push_back(solution);
    }
    return eng::Value(std::move(root));
}

// ---------------------------------------------------------------- outlines

namespace {

// Edges are relative to the sprite's centre with y pointing up, while mask rows count downwards.
struct Box {
    double left, bottom, right, top;
};

std::string pointText(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{%g,%g}", x, y);
    return buf;
}

/// Convex pieces of a mask (w x h cells, covered(col from left, row from top)),
/// in sprite-centred design units, inset from the outer faces.
std::vector<Box> outline(int w, int h, const std::vector<std::vector<char>>& covered) {
    // Cells outside the mask read as not covered, so callers may probe one step past any side.
    auto at = [&](int c, int r) { return c >= 0 && c < w && r >= 0 && r < h && covered[r][c]; };
    struct Span {
        int row, from, to;
    };  // columns from..to inclusive
    std::vector<Span> spans;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (at(c, r) && !at(c - 1, r)) {
                int e = c;
                while (at(e + 1, r)) ++e;
                spans.push_back({r, c, e});
            }
    // Merge spans of equal columns on consecutive rows into one rectangle.
    struct Rect {
        int c0, c1, r0, r1;
    };
    std::vector<Rect> rects;
    for (const Span& s : spans) {
        bool merged = false;
        // Spans arrive row by row, so a rectangle can grow only from the row directly above. A
        // full 2 x 2 mask becomes one rectangle, while a row of one cell over a row of two stays
        // two.
        for (Rect& q : rects)
            if (q.c0 == s.from && q.c1 == s.to && q.r1 == s.row - 1) {
                q.r1 = s.row;
                merged = true;
                break;
            }
        if (!merged) rects.push_back({s.from, s.to, s.row, s.row});
    }
    std::vector<Box> boxes;
    const double p = Design_Pitch;
    for (const Rect& q : rects) {
        // Only dr matters for a horizontal edge and only dc for a vertical one. An edge that
        // borders the mask along just part of its length is inset along all of it.
        auto open = [&](int dc, int dr, bool horizontalEdge) {
            // inset unless every cell beyond the edge is part of the mask
            if (horizontalEdge) {
                const int r = dr < 0 ? q.r0 - 1 : q.r1 + 1;
                for (int c = q.c0; c <= q.c1; ++c)
                    if (!at(c, r)) return true;
            } else {
                const int c = dc < 0 ? q.c0 - 1 : q.c1 + 1;
                for (int r = q.r0; r <= q.r1; ++r)
                    if (!at(c, r)) return true;
            }
            return false;
        };
        Box b;
        // Subtracting half the mask's size moves the origin to its centre. With two columns and
        // one row, the box runs from -p + inset to p - inset across and from -p/2 + inset to p/2 -
        // inset in height.
        b.left = q.c0 * p - w * p / 2 + (open(-1, 0, false) ? Outline_Inset : 0);
        b.right = (q.c1 + 1) * p - w * p / 2 - (open(1, 0, false) ? Outline_Inset : 0);
        b.top = h * p / 2 - q.r0 * p - (open(0, -1, true) ? Outline_Inset : 0);
        b.bottom = h * p / 2 - (q.r1 + 1) * p + (open(0, 1, true) ? Outline_Inset : 0);
        boxes.push_back(b);
    }
    return boxes;
}

// Puts all boxes into a single fixture, one four-point polygon each, so a concave block is
// described by convex polygons only.
eng::Value body(const std::vector<Box>& boxes) {
    eng::ValueVector polygons;
    for (const Box& b : boxes) {
        // counter-clockwise from the bottom left
        eng::ValueVector points{eng::Value(pointText(b.left, b.bottom)), eng::Value(pointText(b.right, b.bottom)),
                                eng::Value(pointText(b.right, b.top)), eng::Value(pointText(b.left, b.top))};
        polygons.push_back(eng::Value(std::move(points)));
    }
    eng::ValueMap fixture;
    fixture["density"] = eng::Value(1.0);
    fixture["friction"] = eng::Value(0.1);
    fixture["restitution"] = eng::Value(0.0);
    fixture["filter_categoryBits"] = eng::Value(1);
    fixture["filter_maskBits"] = eng::Value(0xFFFF);
    fixture["filter_groupIndex"] = eng::Value(0);
    fixture["isSensor"] = eng::Value(0);
    fixture["fixture_type"] = eng::Value("POLYGON");
    fixture["polygons"] = eng::Value(std::move(polygons));
    eng::ValueMap m;
    // The middle of the sprite, matching the centred coordinates that outline produces.
    m["anchorpoint"] = eng::Value("{0.5,0.5}");
    m["fixtures"] = eng::Value(eng::ValueVector{eng::Value(std::move(fixture))});
    return eng::Value(std::move(m));
}

}  // namespace

// Builds one body for each block shape, shared by all levels, and one for each hurdle body number
// of each level, whose name carries the level as well.
eng::Value shapeFileValue() {
    eng::ValueMap bodies;
    for (const BlockShape& s : Block_Shapes) {
        std::vector<std::vector<char>> covered(s.height, std::vector<char>(s.width, 0));
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) covered[r][c] = s.rows[r][c] == '#';
        bodies["PA_Grid_" + std::to_string(s.number) + "_1"] = body(outline(s.width, s.height, covered));
    }
    for (int level = 1; level <= Level_Geometry_Row_Count; ++level) {
        const LevelGeometry* g = findLevelGeometry(level);
        if (!g) throw std::runtime_error("level " + std::to_string(level) + ": no geometry");
        // Several hurdles of a level may share a body number, counted and uncounted ones alike, so
        // the footprints are gathered first and each body is written once.
        std::map<int, std::pair<int, int>> footprints;  // body -> (w, h)
        for (const auto* list : {&g->uncountedHurdles, &g->hurdles}) {
            for (const HurdleRef& h : *list) {
                std::pair<int, int> size{1, 1};
                // The number of cells gives the footprint: four make a 2 x 2 square, two lie side
                // by side if their rows match and stand upright otherwise, and any other number
                // counts as a single cell.
                if (h.cells.size() == 4) size = {2, 2};
                if (h.cells.size() == 2)
                    size = g->cells[h.cells[1] - 1].row == g->cells[h.cells[0] - 1].row ? std::pair<int, int>{2, 1}
                                                                                        : std::pair<int, int>{1, 2};
                // The insert keeps the first footprint, and a later hurdle with the same number
                // must agree with it, as one body cannot have two outlines.
                const auto [it, fresh] = footprints.insert({h.body, size});
                if (!fresh && it->second != size)
                    throw std::runtime_error("level " + std::to_string(level) + ": hurdle body " +
                                             std::to_string(h.body) + " has two footprints");
            }
        }
        for (const auto& [number, size] : footprints) {
            // A hurdle fills its whole footprint, so its outline is always one rectangle inset on
            // all four sides.
            std::vector<std::vector<char>> covered(size.second, std::vector<char>(size.first, 1));
            bodies["PA_Hardle_" + std::to_string(level) + "_" + std::to_string(number)] =
                body(outline(size.first, size.second, covered));
        }
    }
    eng::ValueMap metadata;
    metadata["format"] = eng::Value(1);
    metadata["ptm_ratio"] = eng::Value(32.0);
    eng::ValueMap root;
    root["metadata"] = eng::Value(std::move(metadata));
    root["bodies"] = eng::Value(std::move(bodies));
    return eng::Value(std::move(root));
}

}  // namespace woodblock
