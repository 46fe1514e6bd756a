/*
 * Decides whether a block puzzle level can be cleared by playing it out on the grid, and records
 * the moves. The constructor turns the level into cell lists per block and a hurdle map; solve()
 * checks the start layout and calls play() with a growing relocation budget. play() sends off a
 * block for which reach() finds a gate, and branches over resting places only when no block has
 * one. What changes during play lives in State, so the solver itself stays constant. Blocks, gates
 * and cells are numbered from 1, but vectors are indexed from 0.
 */
#include "LevelSolver.h"

#include <algorithm>

#include "woodblock/BlockShapes.h"

namespace woodblock {

// A block that has left keeps its last position, so pos must be read together with present.
struct LevelSolver::State {
    std::vector<Pos> pos;
    std::vector<char> present;
    std::vector<int> ice;  // per block: exits still needed before it thaws
    int keysLeft = 0;
    int moves = 0;
};

// Both arguments are kept by reference and must outlive the solver. Inconsistent input does not
// throw: it is noted in modelError_, a later finding replacing an earlier one, and startIsSound()
// reports it.
LevelSolver::LevelSolver(const LevelGeometry& geometry, const LevelRecord& record) : g_(geometry), r_(record) {
    const int n = record.blockCount();
    shapeCells_.resize(n);
    width_.assign(n, 1);
    height_.assign(n, 1);
    lockKind_.assign(n, 0);
    for (int b = 0; b < n; ++b) {
        const int s = record.shapes[b];
        if (s < 1 || s > Block_Shape_Count) {
            modelError_ = "block " + std::to_string(b + 1) + " has no shape";
            continue;
        }
        const BlockShape& shape = Block_Shapes[s - 1];
        width_[b] = shape.width;
        height_[b] = shape.height;
        for (int dr = 0; dr < shape.height; ++dr)
            for (int dc = 0; dc < shape.width; ++dc)
                if (shapeCovers(shape, dc, dr)) {
                    // Column and row go in as two entries, so readers step by 2; three covered
                    // cells make six numbers.
                    shapeCells_[b].push_back(dc);
                    shapeCells_[b].push_back(dr);
                }
    }
    hurdle_.assign(geometry.cells.size(), 0);
    for (const HurdleRef& h : geometry.hurdles)
        for (int c : h.cells) hurdle_[c - 1] = 1;
    for (const AxisLock& a : record.axisLocks)
        if (a.block >= 1 && a.block <= n) lockKind_[a.block - 1] = a.kind;
    if (!record.bombs.empty()) {
        bomb_ = record.bombs.front().block;
        // Whole-number division rounds down: 63 seconds at 5 a move give 12 moves.
        bombDeadline_ = record.bombs.back().seconds / Seconds_Per_Move;
    }
    if (static_cast<int>(geometry.blocks.size()) != n) modelError_ = "block count differs from the board's";
    if (record.gateColors.size() != record.gates.size()) modelError_ = "gate colours differ from gates";
}

// The whole bounding box must lie on cells, even where the shape leaves it open. Hurdles and other
// blocks are left to shapeFree().
bool LevelSolver::boxOnBoard(int b, Pos p) const {
    for (int dr = 0; dr < height_[b]; ++dr)
        for (int dc = 0; dc < width_[b]; ++dc)
            if (g_.cellAt(p.column + dc, p.row + dr) == 0) return false;
    return true;
}

// Tests covered cells only, so the boxes of two blocks may overlap as long as their shapes do not.
bool LevelSolver::shapeFree(int b, Pos p, const State& s) const {
    const std::vector<int>& cells = shapeCells_[b];
    for (size_t i = 0; i < cells.size(); i += 2) {
        const int col = p.column + cells[i], row = p.row + cells[i + 1];
        const int cell = g_.cellAt(col, row);
        if (cell == 0 || hurdle_[cell - 1]) return false;
        for (size_t o = 0; o < s.pos.size(); ++o) {
            // The block's own present place is no obstacle, or it could not shift by one cell;
            // blocks that have left free their cells.
            if (int(o) == b || !s.present[o]) continue;
            const std::vector<int>& other = shapeCells_[o];
            for (size_t k = 0; k < other.size(); k += 2)
                if (s.pos[o].column + other[k] == col && s.pos[o].row + other[k + 1] == row) return false;
        }
    }
    return true;
}

namespace {

/// A gate's run as a line of the grid: the fixed row (top, bottom) or column
/// (right, left) and the span of columns or rows it covers.
struct GateLine {
    int fixed = 0;
    int from = 0;
    // Below from, so a run without a valid cell has an empty span and overlaps nothing.
    int to = -1;
};

GateLine lineOf(const LevelGeometry& g, const SideRun& run) {
    GateLine line;
    const bool across = run.direction == Direction_Top || run.direction == Direction_Bottom;
    bool first = true;
    for (int c : run.cells) {
        if (c < 1 || c > g.cellCount()) continue;
        const GridCell cell = g.cells[c - 1];
        const int fixed = across ? cell.row : cell.column;
        const int along = across ? cell.column : cell.row;
        // Without this, min would hold from at the default 0 however far along the run starts.
        if (first) line = {fixed, along, along};
        line.from = std::min(line.from, along);
        line.to = std::max(line.to, along);
        first = false;
    }
    return line;
}

}  // namespace

// The first gate in list order that has the block's colour and meets its edge decides alone: if
// the cover is wrong there, the answer is -1 and later gates are not asked.
int LevelSolver::judgedExitGate(int b, Pos p) const {
    const int w = width_[b], h = height_[b];
    for (size_t j = 0; j < r_.gates.size(); ++j) {
        const SideRun& gate = r_.gates[j];
        const GateLine line = lineOf(g_, gate);
        bool meets = false;
        int count = 0, required = 0;
        switch (gate.direction) {
            case Direction_Top:
            case Direction_Bottom: {
                const int edgeRow = gate.direction == Direction_Top ? p.row : p.row + h - 1;
                // Merely touching the end of the gate counts as meeting it. For a gate over
                // columns 3 to 5 and a box 2 wide, column 6 still meets (6 <= 6) but covers 0
                // cells.
                meets = edgeRow == line.fixed && p.column <= line.to + 1 && line.from <= p.column + w;
                // Columns shared by gate and box: with that same gate, column 4 gives min(5, 5) -
                // max(3, 4) + 1 = 2, and column 5 gives 1.
                count = std::max(0, std::min(line.to, p.column + w - 1) - std::max(line.from, p.column) + 1);
                required = r_.coverAcross[b];
                break;
            }
            default: {
                const int edgeColumn = gate.direction == Direction_Right ? p.column : p.column + w - 1;
                meets = edgeColumn == line.fixed && p.row <= line.to + 1 && line.from <= p.row + h;
                count = std::max(0, std::min(line.to, p.row + h - 1) - std::max(line.from, p.row) + 1);
                required = r_.coverAlong[b];
                break;
            }
        }
        if (!meets || r_.gateColors[j] != r_.colors[b]) continue;
        // The cover must match exactly, and a requirement of 0 never lets a block out.
        return count == required && required > 0 ? static_cast<int>(j) + 1 : -1;
    }
    return -1;
}

bool LevelSolver::anyExitGate(int b, Pos p) const {
    // As the judged test, but any gate of the colour will do: a start layout
    // must not offer an exit through any of them.
    const int w = width_[b], h = height_[b];
    for (size_t j = 0; j < r_.gates.size(); ++j) {
        const SideRun& gate = r_.gates[j];
        if (r_.gateColors[j] != r_.colors[b]) continue;
        const GateLine line = lineOf(g_, gate);
        const bool across = gate.direction == Direction_Top || gate.direction == Direction_Bottom;
        int edge = 0, lo = 0, len = 0, required = 0;
        if (across) {
            edge = gate.direction == Direction_Top ? p.row : p.row + h - 1;
            lo = p.column;
            len = w;
            required = r_.coverAcross[b];
        } else {
            edge = gate.direction == Direction_Right ? p.column : p.column + w - 1;
            lo = p.row;
            len = h;
            required = r_.coverAlong[b];
        }
        if (edge != line.fixed) continue;
        const int count = std::max(0, std::min(line.to, lo + len - 1) - std::max(line.from, lo) + 1);
        // A gate with the wrong cover is passed over instead of ending the search, so any place
        // judgedExitGate() accepts is accepted here too.
        if (count > 0 && count == required) return true;
    }
    return false;
}

bool LevelSolver::movable(int b, const State& s) const {
    if (!s.present[b] || s.ice[b] > 0) return false;
    // The first chained block waits for the last key; in a level without keys it is free from the
    // start.
    if (!r_.chains.empty() && r_.chains.front() == b + 1 && s.keysLeft > 0) return false;
    // Chained blocks after the first are never released.
    for (size_t i = 1; i < r_.chains.size(); ++i)
        if (r_.chains[i] == b + 1) return false;
    if (r_.level == 1) {
        // Level 1 lets only block 1 move until it has left, and after that only block 2.
        const int step = s.present[0] ? 0 : 1;
        if (b != step) return false;
    }
    return true;
}

// Breadth-first search by single cells, so the parent links give a shortest path. The start is not
// tested for an exit: startIsSound() rules that out for the layout, and relocations end on places
// already tested here.
std::vector<LevelSolver::Pos> LevelSolver::reach(int b, const State& s, int& exitGate, std::vector<int>* parent) const {
    exitGate = -1;
    std::vector<Pos> seen{s.pos[b]};
    std::vector<Pos> queue{s.pos[b]};
    std::vector<size_t> queueIndex{0};  // index in seen of each queued position
    if (parent) parent->assign(1, -1);
    // Kind 1 keeps the block in its column, kind 2 in its row; other values allow both.
    const bool vertical = lockKind_[b] != 2;
    const bool sideways = lockKind_[b] != 1;
    for (size_t q = 0; q < queue.size(); ++q) {
        const Pos p = queue[q];
        const Pos next[4] = {
            {p.column + 1, p.row}, {p.column - 1, p.row}, {p.column, p.row + 1}, {p.column, p.row - 1}};
        for (int k = 0; k < 4; ++k) {
            if ((k < 2 && !sideways) || (k >= 2 && !vertical)) continue;
            const Pos n = next[k];
            if (std::any_of(seen.begin(), seen.end(), [&](Pos o) { return o.column == n.column && o.row == n.row; }))
                continue;
            if (!boxOnBoard(b, n) || !shapeFree(b, n, s)) continue;
            // seen and parent must grow together so that parent[i] describes seen[i]. Adding the
            // place before the gate test makes an exit the last entry.
            seen.push_back(n);
            if (parent) parent->push_back(static_cast<int>(queueIndex[q]));
            const int gate = judgedExitGate(b, n);
            if (gate > 0) {
                exitGate = gate;
                return seen;
            }
            queue.push_back(n);
            queueIndex.push_back(seen.size() - 1);
        }
    }
    return seen;
}

std::vector<GridCell> LevelSolver::pathTo(const std::vector<Pos>& places, const std::vector<int>& parent,
                                          size_t index) {
    std::vector<GridCell> path;
    // With parent {-1, 0, 0, 1}, index 3 visits 3, 1, 0, which is then reversed into playing
    // order.
    for (int i = static_cast<int>(index); i >= 0; i = parent[static_cast<size_t>(i)])
        path.push_back({places[static_cast<size_t>(i)].column, places[static_cast<size_t>(i)].row});
    std::reverse(path.begin(), path.end());
    return path;
}

// For exits only: a relocation just raises moves in play(), so it neither thaws ice nor uses up a
// key.
void LevelSolver::leave(State& s, int b) const {
    s.present[b] = 0;
    ++s.moves;
    if (std::find(r_.keys.begin(), r_.keys.end(), b + 1) != r_.keys.end() && s.keysLeft > 0) --s.keysLeft;
    for (int& count : s.ice)
        if (count > 0) --count;
}

// Plays s on until the board is empty or no way forward is found. On success s and result hold the
// whole game; on failure they may hold a partly played one.
bool LevelSolver::play(State& s, int relocationsLeft, SolveResult& result) const {
    const int n = r_.blockCount();
    for (;;) {
        if (std::none_of(s.present.begin(), s.present.end(), [](char c) { return c != 0; })) return true;
        // With a deadline of 12 the bomb may still leave as the twelfth move, when moves is 11; if
        // it is on the board at 12, the game is lost.
        if (bomb_ && s.present[bomb_ - 1] && s.moves >= bombDeadline_) {
            result.reason = "the bomb goes off";
            return false;
        }
        // Any block that can leave now can still leave later, so exits are
        // taken greedily: the bomb first, then the keys, then in block order.
        std::vector<int> order;
        if (bomb_) order.push_back(bomb_ - 1);
        for (int k : r_.keys) order.push_back(k - 1);
        // Bomb and key blocks appear twice, which changes nothing: a block that found no exit
        // finds none on the second try either.
        for (int b = 0; b < n; ++b) order.push_back(b);
        int leaving = -1, gate = -1;
        std::vector<Pos> places;
        std::vector<int> parent;
        for (int b : order) {
            if (!movable(b, s)) continue;
            places = reach(b, s, gate, &parent);
            if (gate > 0) {
                leaving = b;
                break;
            }
        }
        if (leaving >= 0) {
            if (r_.level == 1 && gate != leaving + 1) {
                result.reason = "a tutorial block leaves by the wrong gate";
                return false;
            }
            leave(s, leaving);
            result.exitOrder.push_back(leaving + 1);
            result.exitGates.push_back(gate);
            // The scan stopped at the leaving block, so places and parent are still its own, with
            // the exit place last.
            result.steps.push_back({leaving + 1, gate, pathTo(places, parent, places.size() - 1)});
            continue;
        }
        if (relocationsLeft == 0) {
            result.reason = "no block can reach a gate of its colour";
            return false;
        }
        for (int b = 0; b < n; ++b) {
            if (!movable(b, s)) continue;
            int unused = -1;
            std::vector<int> from;
            const std::vector<Pos> reachable = reach(b, s, unused, &from);
            // No movable block has an exit at this point, so these are all resting places; index 0
            // is where the block already stands.
            for (size_t i = 1; i < reachable.size(); ++i) {
                // Each try works on copies of state and result, so a failed branch leaves no moves
                // or steps behind.
                State next = s;
                next.pos[b] = reachable[i];
                ++next.moves;
                SolveResult branch = result;
                branch.steps.push_back({b + 1, 0, pathTo(reachable, from, i)});
                if (play(next, relocationsLeft - 1, branch)) {
                    result = branch;
                    s = next;
                    return true;
                }
            }
        }
        result.reason = "no relocation frees a way out";
        return false;
    }
}

bool LevelSolver::startIsSound(std::string& why) const {
    // Must come first: the loops below index the board's blocks and the gate colours by the
    // record's counts.
    if (!modelError_.empty()) {
        why = modelError_;
        return false;
    }
    State s;
    const int n = r_.blockCount();
    s.present.assign(n, 1);
    for (int b = 0; b < n; ++b) {
        const GridCell anchor = g_.cells[g_.blocks[b] - 1];
        s.pos.push_back({anchor.column, anchor.row});
    }
    for (int b = 0; b < n; ++b) {
        const std::string name = "block " + std::to_string(b + 1);
        if (!boxOnBoard(b, s.pos[b])) {
            why = name + "'s box leaves the board";
            return false;
        }
        if (!shapeFree(b, s.pos[b], s)) {
            why = name + " overlaps a hurdle or another block";
            return false;
        }
        if (anyExitGate(b, s.pos[b])) {
            why = name + " starts in front of a gate of its colour";
            return false;
        }
    }
    return true;
}

// Takes a block number from 1 and does not consult modelError_, so the level's counts must agree.
bool LevelSolver::startsAtAnExit(int block) const {
    const GridCell anchor = g_.cells[g_.blocks[block - 1] - 1];
    return anyExitGate(block - 1, {anchor.column, anchor.row});
}

SolveResult LevelSolver::solve(int maxRelocations) const {
    SolveResult result;
    std::string why;
    if (!startIsSound(why)) {
        result.reason = why;
        return result;
    }
    const int n = r_.blockCount();
    // Small budgets go first, so the first success has the fewest relocations and deeper, costlier
    // searches run only when needed. play() changes the state, hence a new one each round.
    for (int budget = 0; budget <= maxRelocations; ++budget) {
        State s;
        s.present.assign(n, 1);
        s.ice.assign(n, 0);
        for (int b = 0; b < n; ++b) {
            const GridCell anchor = g_.cells[g_.blocks[b] - 1];
            s.pos.push_back({anchor.column, anchor.row});
        }
        for (const IceCover& i : r_.ice) s.ice[i.block - 1] = i.count;
        s.keysLeft = static_cast<int>(r_.keys.size());
        SolveResult attempt;
        if (play(s, budget, attempt)) {
            attempt.solved = true;
            attempt.moves = s.moves;
            // Each exit is one move, so 7 moves with 5 exits mean 2 relocations.
            attempt.relocations = s.moves - static_cast<int>(attempt.exitOrder.size());
            attempt.reason.clear();
            return attempt;
        }
        // The failure at the largest budget is the one returned.
        result = attempt;
    }
    return result;
}

}  // namespace woodblock
