/*
 * Turns the running play scene into input for the level solver. readWoodBoard checks the level's
 * stored data against the scene, walks the scene's blocks, finds the cell each one rests on and
 * gives those still in play new consecutive numbers. Keys, chains, axis locks, ice and the bomb
 * refer to blocks by number, so mapped rewrites them through the same index once that walk is
 * done.
 */
#include "soak/WoodBoard.h"

#include <stdexcept>

#include "shell/Globals.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/BoardPoints.h"
#include "woodblock/LevelFileSupport.h"
#include "woodblock/QEV_Play_Area_New.h"
#include "woodblock/WoodBlockTables.h"

namespace soak {

namespace {

// Copies the entries whose block is still in play, in their order, with the block number
// rewritten. With index {0, 1, 0, 2}, entries for blocks 1, 2 and 3 come out as 1 and 2: block 2
// has index 0 and is dropped, as is a number outside the index.
template <class T, class F>
std::vector<T> mapped(const std::vector<T>& from, const std::vector<int>& index, F blockOf) {
    std::vector<T> out;
    for (T item : from) {
        int& b = blockOf(item);
        if (b < 1 || b >= static_cast<int>(index.size()) || !index[static_cast<size_t>(b)]) continue;
        b = index[static_cast<size_t>(b)];
        out.push_back(item);
    }
    return out;
}

}  // namespace

// A false return can leave out half filled, so its content counts only after true.
bool readWoodBoard(const QEV_Play_Area_New& play, WoodBoard& out) {
    const woodblock::LevelGeometry* g = woodblock::findLevelGeometry(play.Data_Level);
    if (!g || play.Mouse_Joint) return false;
    woodblock::LevelRecord full;
    try {
        full = woodblock_test::record(play.Data_Level);
    } catch (const std::exception&) {
        return false;
    }
    const int n = full.blockCount();
    // Box_Shape is indexed by b - 1 below, so its size has to match the record's count.
    if (static_cast<int>(play.Box_Shape.size()) != n || static_cast<int>(g->blocks.size()) != n) return false;
    out = WoodBoard{*g, full, {}};
    out.geometry.blocks.clear();
    woodblock::LevelRecord& r = out.record;
    r.shapes.clear();
    r.colors.clear();
    r.coverAcross.clear();
    r.coverAlong.clear();
    std::vector<int> index(static_cast<size_t>(n) + 1, 0);  // scene block -> solver block
    for (int b = 1; b <= n; ++b) {
        const eng::Node* block = play.getChildByTag(100 + b);
        if (!block || !play.Body[100 + b]) continue;  // gone, or struck and on its way out
        if (block->getNumberOfRunningActions() > 0) return false;
        const int shape = play.Box_Shape[static_cast<size_t>(b - 1)];
        if (shape < 1 || shape > woodblock::Block_Shape_Count || shape > static_cast<int>(Point_Diff.size()))
            return false;
        // Cells count from 1, so 0 means no match yet. With a cell point of (100, 200) and a shape
        // offset of (10, 0) the block belongs at (90, 200): at (92, 200) it matches, at (94, 200)
        // it is too far off.
        int anchor = 0;
        for (int c = 1; c <= g->cellCount() && !anchor; ++c)
            if ((wood_test::boardCellPoint(c) - Point_Diff[static_cast<size_t>(shape - 1)])
                    .distance(block->getPosition()) < 3.0f)
                anchor = c;
        if (!anchor) return false;  // still sliding, or pushed off the grid
        out.geometry.blocks.push_back(anchor);
        r.shapes.push_back(full.shapes[static_cast<size_t>(b - 1)]);
        r.colors.push_back(full.colors[static_cast<size_t>(b - 1)]);
        r.coverAcross.push_back(full.coverAcross[static_cast<size_t>(b - 1)]);
        r.coverAlong.push_back(full.coverAlong[static_cast<size_t>(b - 1)]);
        out.gameBlock.push_back(b);
        index[static_cast<size_t>(b)] = static_cast<int>(out.gameBlock.size());
    }
    if (out.gameBlock.empty()) return false;
    auto self = [](int& b) -> int& { return b; };
    r.keys = play.Keys_Left > 0 ? mapped(play.Box_Key_Grid, index, self) : std::vector<int>{};
    // A chain holds while keys are left.
    r.chains = play.Keys_Left > 0 ? mapped(play.Box_Chain_Grid, index, self) : std::vector<int>{};
    r.axisLocks = mapped(full.axisLocks, index, [](woodblock::AxisLock& a) -> int& { return a.block; });
    r.ice.clear();
    // The two lists pair up by position; a count of 0 means no cover is left, so that entry is not
    // passed on.
    for (size_t i = 0; i < play.Box_Ice_Grid.size() && i < play.Ice_Count_Data.size(); ++i)
        if (play.Ice_Count_Data[i] > 0) r.ice.push_back({play.Box_Ice_Grid[i], play.Ice_Count_Data[i]});
    r.ice = mapped(r.ice, index, [](woodblock::IceCover& i) -> int& { return i.block; });
    r.bombs.clear();
    if (play.Is_Bomb_Armed() && !play.Box_Bomb_Grid.empty())
        r.bombs = mapped(std::vector<woodblock::Bomb>{{play.Box_Bomb_Grid[0], play.Bomb_Seconds}}, index,
                         [](woodblock::Bomb& b) -> int& { return b.block; });
    return true;
}

}  // namespace soak
