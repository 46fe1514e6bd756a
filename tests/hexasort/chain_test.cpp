// The merge chain and the run removal as tables of board states: a stack is
// put on the board of level 2 (a fixed shape without locks or pre-placed
// stacks), the cell is checked, and the board is read once every tile has
// landed. Letters are colour ids from the bottom tile up ('a' = 0).
//
// Cell 12 is the grid's centre; its neighbours are 7, 8, 11, 13, 17 and 18.
// Cell 10 touches 11 but not 12.

#include "HexaFixture.h"

using namespace hexa_test;

namespace {

class ChainTest : public HexaTest {
protected:
    // Each call runs a new scene, so table cases do not see each other's tiles or counters. The
    // empty list matters because put adds to a cell's height, and leftovers would change the
    // stacks.
    HexaSort_PlayArea* board2() {
        HexaSort_PlayArea* a = openReady(2);
        EXPECT_TRUE(a->boardTiles.empty());
        return a;
    }
};

// Cells absent from after must end up empty, because board() reports each cell that holds tiles.
struct ChainCase {
    const char* what;
    Board before;
    int checked;
    Board after;
};

}  // namespace

TEST_F(ChainTest, GiverAndReceiverFollowTheRunsOfBothStacks) {
    // In the case with a taker, 11 gives its a to 12, making "baa", and the c uncovered on 11
    // moves on to 10. Without cell 10 that move would gain nothing, so 12 gives its a to 11
    // instead.
    const ChainCase cases[] = {
        {"one colour onto one colour: the checked stack gives all", {{12, "aa"}, {11, "aaa"}}, 12, {{11, "aaaaa"}}},
        {"one colour beside two runs: the partner gives its top run",
         {{12, "aa"}, {11, "bba"}},
         12,
         {{11, "bb"}, {12, "aaa"}}},
        {"two runs beside one colour: the checked stack gives", {{12, "ba"}, {11, "aa"}}, 12, {{11, "aaa"}, {12, "b"}}},
        {"both two runs, the partner's next colour has a taker: the partner gives, then feeds the taker",
         {{12, "ba"}, {11, "ca"}, {10, "c"}},
         12,
         {{10, "cc"}, {12, "baa"}}},
        {"both two runs, no taker: the checked stack gives", {{12, "ba"}, {11, "ca"}}, 12, {{11, "caa"}, {12, "b"}}},
        {"two partners: the lower id gives first, the scan merges the second",
         {{12, "a"}, {11, "ba"}, {13, "ca"}},
         12,
         {{11, "b"}, {12, "aaa"}, {13, "c"}}},
        {"a matching cell 198 away is no partner", {{12, "a"}, {10, "a"}}, 12, {{10, "a"}, {12, "a"}}},
        {"different tops do not merge", {{12, "ab"}, {11, "ba"}}, 12, {{11, "ba"}, {12, "ab"}}},
        {"the scan finds pairs the drop did not touch", {{12, "b"}, {1, "d"}, {2, "d"}}, 12, {{2, "dd"}, {12, "b"}}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        HexaSort_PlayArea* a = board2();
        put(a, c.before);
        a->CheckStack(c.checked);
        // CheckStack only starts the chain. The merges and the later scan run over many frames, so
        // the board is read after settle.
        settle(a);
        EXPECT_EQ(board(a), c.after);
        EXPECT_FALSE(anyBusy(a));
        EXPECT_EQ(a->scanIndex, 0) << "the chain ended in the removal pass";
        // The longest run in the table is five tiles, well short of the ten needed for a removal.
        EXPECT_EQ(a->clearedCount, 0);
    }
}

TEST_F(ChainTest, ABusyNeighbourIsNoPartnerUntilItIsIdle) {
    HexaSort_PlayArea* a = board2();
    put(a, {{12, "a"}, {11, "a"}});
    // A cell's opacity doubles as its busy flag, and a step from 255 to 254 cannot be seen on
    // screen.
    a->cells[11]->setOpacity(254);
    a->CheckStack(12);
    // Nothing sets cell 11 idle again, so settle runs to its limit; one second keeps that wait
    // short.
    settle(a, 1.0);
    EXPECT_EQ(stackOn(a, 12), "a");
    EXPECT_EQ(stackOn(a, 11), "a");
    a->cells[11]->setOpacity(255);
    // Setting the cell idle starts nothing by itself; the pair merges only when a cell is checked
    // again.
    a->CheckStack(12);
    settle(a);
    EXPECT_EQ(board(a), (Board{{11, "aa"}}));
}

TEST_F(ChainTest, TilesLeaveEvenlyAndTheCellsAreBusyUntilTheLastLanding) {
    HexaSort_PlayArea* a = board2();
    put(a, {{12, "aaaa"}, {11, "b"}, {13, "a"}});
    std::vector<eng::Sprite*> run;  // bottom tile first
    for (eng::Sprite* t : a->boardTiles)
        if (t->getName() == "12") run.push_back(t);
    ASSERT_EQ(run.size(), 4u);
    a->CheckStack(12);
    // Heights change at once, both cells are busy.
    EXPECT_EQ(a->cells[12]->getTag(), 0);
    // The receiver counts all four tiles before the first one leaves: 1 + 4 = 5. Tag and visible
    // stack disagree until the last landing, which is why both cells stay busy.
    EXPECT_EQ(a->cells[13]->getTag(), 5);
    EXPECT_EQ(a->cells[12]->getOpacity(), HexaSort_PlayArea::CellBusy);
    EXPECT_EQ(a->cells[13]->getOpacity(), HexaSort_PlayArea::CellBusy);
    const int jumps0 = effectCount("HexaSort_countdown.mp3");
    // Tile m of n = 4 leaves 0.125 m s after the start; the top tile leaves first.
    stage->step(1);
    EXPECT_EQ(effectCount("HexaSort_countdown.mp3"), jumps0 + 1);
    // A flying tile is raised to order 10 and takes the receiver's order only when it lands.
    EXPECT_EQ(run[3]->getLocalZOrder(), 10);
    stage->advance(0.125 * 3);
    EXPECT_EQ(effectCount("HexaSort_countdown.mp3"), jumps0 + 4);
    // The last landing: 0.375 + 0.25 + 0.1 s after the start.
    stage->advance(0.3);
    // About 0.68 s have passed here and the last landing is due at 0.725 s. The next step of 0.1 s
    // goes past it.
    EXPECT_EQ(a->cells[13]->getOpacity(), HexaSort_PlayArea::CellBusy);
    stage->advance(0.1);
    EXPECT_EQ(a->cells[13]->getOpacity(), HexaSort_PlayArea::CellIdle);
    EXPECT_EQ(stackOn(a, 13), "aaaaa");
    // Each tile lands on the next slot up and takes the receiver's order.
    EXPECT_EQ(run[3]->getPosition().y, a->cells[13]->getPositionY() + 7);
    // The run arrives upside down: the old top tile takes the slot at 7, the old bottom tile the
    // one at 4 * 7 = 28.
    EXPECT_EQ(run[0]->getPosition().y, a->cells[13]->getPositionY() + 28);
    EXPECT_EQ(run[0]->getLocalZOrder(), a->cells[13]->getLocalZOrder());
}

TEST_F(ChainTest, VibratesPerTileOnlyWhenSwitchedOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        HexaSort_PlayArea* a = board2();
        VIBRATE = on;
        // Drops the calls recorded in the previous pass, so only this merge is counted: three
        // tiles move, giving three calls of 0.01.
        device().clear();
        put(a, {{12, "aaa"}, {11, "a"}});
        a->CheckStack(12);
        settle(a);
        EXPECT_EQ(device().vibrations(), on ? std::vector<float>(3, 0.01f) : std::vector<float>{});
    }
}

struct RemovalCase {
    const char* what;
    Board before;
    Board after;
    int cleared;
};

// In the uncovered case the ten b tiles go first, then the ten a tiles below them in a following
// chain. clearedCount adds up over both, giving 20.
TEST_F(ChainTest, TopRunsOfTenOrMoreAreRemoved) {
    const RemovalCase cases[] = {
        {"nine on top of another colour stay", {{12, "bbbaaaaaaaaa"}}, {{12, "bbbaaaaaaaaa"}}, 0},
        {"ten of one colour go", {{12, "aaaaaaaaaa"}}, {}, 10},
        {"eleven go, four stay", {{12, "aaaabbbbbbbbbbb"}}, {{12, "aaaa"}}, 11},
        {"a run uncovered below goes in the next chain", {{12, "aaaaaaaaaabbbbbbbbbb"}}, {}, 20},
        {"cells lose runs in the same pass", {{1, "cccccccccc"}, {23, "dddddddddddd"}}, {}, 22},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        HexaSort_PlayArea* a = board2();
        put(a, c.before);
        // Starts at the removal pass, with no cell checked first.
        a->CalculateHexa();
        settle(a);
        EXPECT_EQ(board(a), c.after);
        EXPECT_EQ(a->clearedCount, c.cleared);
        EXPECT_FALSE(anyBusy(a));
    }
}

TEST_F(ChainTest, RemovedTilesAreMarkedParkedAndTrailedToTheTopBar) {
    HexaSort_PlayArea* a = board2();
    put(a, {{12, "aaaabbbbbbbbbbb"}});
    // A copy taken before the removal: put adds tiles from the bottom up, so 0 to 3 are the a
    // tiles that stay and 4 to 14 the eleven b tiles that go.
    std::vector<eng::Sprite*> tiles = a->boardTiles;
    a->CalculateHexa();
    EXPECT_EQ(a->cells[12]->getTag(), 4);
    EXPECT_EQ(a->cells[12]->getOpacity(), HexaSort_PlayArea::CellBusy);
    EXPECT_EQ(effectCount("HexaSort_thiefcrawl.mp3"), 1);
    for (size_t t = 4; t < tiles.size(); ++t) {
        EXPECT_EQ(tiles[t]->getTag(), -1);
        // A tile belongs to a cell through its name. The grid has 25 cells, so "99" matches none
        // of them and the tile no longer counts in any stack.
        EXPECT_EQ(tiles[t]->getName(), "99");
    }
    EXPECT_EQ(a->boardTiles.size(), 15u) << "removed tiles stay in the list";
    // The last callback: 0.5 * 10 / 11 + 0.5 s after the start.
    stage->advance(0.5 * 10 / 11 + 0.5 - 0.03);
    // The last callback is due at about 0.955 s. This looks at 0.925 s and the next check at 0.975
    // s.
    EXPECT_EQ(a->cells[12]->getOpacity(), HexaSort_PlayArea::CellBusy);
    stage->advance(0.05);
    EXPECT_EQ(a->cells[12]->getOpacity(), HexaSort_PlayArea::CellIdle);
    EXPECT_EQ(effectCount("HexaSort_energy_move.mp3"), 1);
    auto streaks = stage->findAll([](eng::Node* n) { return dynamic_cast<eng::MotionStreak*>(n) != nullptr; });
    ASSERT_EQ(streaks.size(), 1u);
    auto* streak = static_cast<eng::MotionStreak*>(streaks[0]);
    EXPECT_EQ(streak->getStroke(), 40);
    EXPECT_EQ(streak->getTextureFile(), "CloseNormal.png");
    EXPECT_EQ(streak->getParent(), a);
    EXPECT_EQ(streak->getLocalZOrder(), 3);
    stage->advance(0.55);
    EXPECT_NEAR(streak->getPositionX(), a->topBar->getPositionX(), 0.01);
    EXPECT_NEAR(streak->getPositionY(), a->topBar->getPositionY() + 38, 0.01);
    // Removed tiles are parked far outside the 640 wide frame instead of being deleted, which is
    // why the list still holds 15.
    for (size_t t = 4; t < tiles.size(); ++t) EXPECT_GE(tiles[t]->getPositionX(), 9000);
}
