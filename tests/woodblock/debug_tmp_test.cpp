/*
 * Replays a solver's solution for one data level, chosen by the environment variable L, through
 * the real touch handlers, printing each move before it is dragged. At the first gate move whose
 * block is still on the board afterwards, it prints block, gate and cell positions and stops.
 */
#include <cstdlib>
#include "PlayFixture.h"
using namespace wood_test;
TEST_F(WoodPlay, Debug) {
    int level = std::atoi(std::getenv("L"));
    const auto r = woodblock_test::record(level);
    const auto& g = woodblock_test::geometry(level);
    const auto s = woodblock::LevelSolver(g, r).solve(1);
    ASSERT_TRUE(open(level));
    for (const auto& m : s.steps) {
        // Gives up after four seconds by default, so the drag can start with touches still off.
        waitForTouches();
        auto* b = play->getChildByTag(100 + m.block);
        printf("move block %d gate %d shape %d colour %d path:", m.block, m.gate, r.shapes[m.block-1], r.colors[m.block-1]);
        for (auto p : m.path) printf(" (%d,%d)c%d", p.column, p.row, g.cellAt(p.column, p.row));
        printf("\n start pos %.1f,%.1f size %.0fx%.0f\n", b->getPositionX(), b->getPositionY(), b->getContentSize().width, b->getContentSize().height);
        // No gate is passed, so the finger stops at the path's last cell, without the half-cell
        // push that playMoves adds.
        dragAlong(g, m.block, m.path);
        // Looked up again because the block may have left during the drag; null then means it went
        // out.
        b = play->getChildByTag(100 + m.block);
        if (m.gate && b) {
            printf(" stayed at %.1f,%.1f name %s opacity %d\n", b->getPositionX(), b->getPositionY(), b->getName().c_str(), b->getOpacity());
            auto* gs = play->Gate_Sprite[m.gate - 1];
            printf(" gate at %.1f,%.1f size %.0fx%.0f name %s dir %d cells:", gs->getPositionX(), gs->getPositionY(), gs->getContentSize().width, gs->getContentSize().height, gs->getName().c_str(), play->Machine_Direction[m.gate-1]);
            // Cell numbers start at 1 and the arrays at 0, so cell 7 reads Cell_Hit_Box[6].
            for (int k = 0; k < play->Machine_Data[m.gate-1]; ++k) { int c = play->Machine_Connected_Data[m.gate-1][k]; auto* h = play->Cell_Hit_Box[c-1]; printf(" %d@(%.0f,%.0f %0.fx%.0f)", c, h->getPositionX(), h->getPositionY(), h->getContentSize().width, h->getContentSize().height);} 
            printf("\n required %d/%d anchor %d\n", play->Box_Connected_Data[m.block-1][0], play->Box_Connected_Data[m.block-1][1], play->Check_Grid_Position(100+m.block));
            // Subtracting diff from this cell's point gives the position dragAlong waits for.
            auto p0 = m.path.back(); int c = g.cellAt(p0.column, p0.row); printf(" expected anchor cell %d at %.0f,%.0f diff %.0f,%.0f\n", c, cellPoint(c).x, cellPoint(c).y, Point_Diff[r.shapes[m.block-1]-1].x, Point_Diff[r.shapes[m.block-1]-1].y);
            // Later moves were solved with this block gone, so replaying them would tell nothing.
            break;
        }
    }
}
