#pragma once
// A discrete player of one wood-block level: blocks move by whole cells
// through free cells, one block per move, and leave when they stand in front
// of a gate of their colour as the game's exit test decides it. It honours
// axis locks, chains until every key has left, ice until its count of other
// blocks has left, the bomb's deadline and the level-one tutorial order.

#include <string>
#include <vector>

#include "LevelRecord.h"
#include "woodblock/LevelGeometry.h"

namespace woodblock {

/// Seconds a move is taken to last when the bomb's countdown is read as a
/// number of moves.
constexpr int Seconds_Per_Move = 5;

/// One move of a solution: a block pushed cell by cell along path (the
/// anchor's grid cells, from where it stood to where it ends), leaving by gate
/// at the end, or staying there when gate is 0.
struct SolveMove {
    int block = 0;
    int gate = 0;
    std::vector<GridCell> path;
};

struct SolveResult {
    bool solved = false;
    int moves = 0;                 ///< moves of the solution (exits and relocations)
    int relocations = 0;           ///< moves that do not take a block off the board
    std::vector<int> exitOrder;    ///< block numbers in the order they leave
    std::vector<int> exitGates;    ///< the gate each of them leaves by
    std::vector<SolveMove> steps;  ///< every move in playing order, with its path
    std::string reason;            ///< why no solution was found
};

class LevelSolver {
public:
    LevelSolver(const LevelGeometry& geometry, const LevelRecord& record);

    /// The start layout is sound: every block's box on board cells, its shape
    /// on free cells, no two shapes or a shape and a hurdle overlapping, and no
    /// block already standing where some gate of its colour would take it.
    bool startIsSound(std::string& why) const;

    /// Would the block, where it starts, already stand where some gate of its
    /// colour takes it?
    bool startsAtAnExit(int block) const;

    /// Searches for a solution using at most maxRelocations moves that do not
    /// take a block off; fewest relocations first.
    SolveResult solve(int maxRelocations) const;

private:
    struct Pos {
        int column;
        int row;
    };
    struct State;

    bool boxOnBoard(int block, Pos p) const;
    bool shapeFree(int block, Pos p, const State& s) const;
    int judgedExitGate(int block, Pos p) const;  ///< the gate it leaves by, or -1
    bool anyExitGate(int block, Pos p) const;
    bool movable(int block, const State& s) const;
    /// Reachable positions; exitGate is set when one of them takes the block
    /// off (it is then the last). parent (when given) receives, per position,
    /// the index of the position it was reached from (-1 for the start).
    std::vector<Pos> reach(int block, const State& s, int& exitGate, std::vector<int>* parent = nullptr) const;
    /// The path from the start to places[index] by the parent links.
    static std::vector<GridCell> pathTo(const std::vector<Pos>& places, const std::vector<int>& parent, size_t index);
    bool play(State& s, int relocationsLeft, SolveResult& result) const;
    void leave(State& s, int block) const;

    const LevelGeometry& g_;
    const LevelRecord& r_;
    std::vector<std::vector<int>> shapeCells_;  // per block: (column offset, row offset) pairs flattened
    std::vector<int> width_, height_;
    std::vector<char> hurdle_;  // per board cell (index cell - 1)
    std::vector<int> lockKind_;
    int bomb_ = 0;
    int bombDeadline_ = 0;
    std::string modelError_;
};

}  // namespace woodblock
