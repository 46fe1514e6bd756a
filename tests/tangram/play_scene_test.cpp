// The play scene as a player meets it: the level's set-up and layout by
// device class, the tutorial, dragging and snapping, the replay button and
// the completion that starts the pop phase.
#include "tangram/TangramFixture.h"

#include <set>

#include "shell/Setting.h"
#include "tangram/BubbleLevelTable.h"
#include "tangram/BubbleSolutionTable.h"
#include "tangram/LCBblTangram.h"
#include "tangram/LvlBblTangram.h"

using namespace tangram_test;
using eng::Vec2;

namespace {

// Expected positions for one node under both device classes. The name is only a key that the test
// matches as a string against its own list of live nodes.
struct Placement {
    const char* node;
    Vec2 tall, standard;  // isiPhoneX, isIphone
};

}  // namespace

// The states the game keeps in opacities, as the screens store them; the other
// tests compare against these names.
TEST(TangramStates, EachStateKeepsItsOpacity) {
    // The opacity column holds literal numbers and the stored column the game's constants, so
    // changing a constant fails here first. Neighbouring states differ by as little as one step,
    // such as 100 for a free cell and 101 for a covered one, so comparisons have to be exact.
    // Locked and poppable share 254; a bubble's opacity alone cannot tell them apart, while the
    // phase node can, with 255 for placing and 254 for popping.
    const struct {
        const char* state;
        int opacity, stored;
    } cases[] = {
        {"bubble in play", BubbleBoard::BubbleNormal, 255},
        {"bubble locked", BubbleBoard::BubbleLocked, 254},
        {"bubble poppable", BubbleBoard::BubblePoppable, 254},
        {"bubble popped", BubbleBoard::BubblePopped, 253},
        {"cell outside the silhouette", BubbleBoard::CellOutside, 255},
        {"cell free", BubbleBoard::CellFree, 100},
        {"cell covered", BubbleBoard::CellCovered, 101},
        {"placing", BubbleTopBar::PhasePlacing, 255},
        {"popping", BubbleTopBar::PhasePopping, 254},
        {"button active", BubbleTopBar::ButtonActive, 255},
        {"button dimmed", BubbleTopBar::ButtonDimmed, 100},
        {"button pressed", BubbleTopBar::ButtonPressed, 254},
        {"gift video pending", LCBblTangram::VideoPending, 254},
        {"pack face pressed", LvlBblTangram::FacePressed, 254},
    };
    for (const auto& c : cases) EXPECT_EQ(c.opacity, c.stored) << c.state;
}

TEST_F(TangramTest, TopBarTrayAndBannerStandWhereTheDeviceClassPutsThem) {
    // On tall phones the top bar group stands 80 higher (hint 1210 against 1130), while the tray
    // and the banner stand 50 lower (tray 115 against 165).
    const Placement cases[] = {
        {"hint", {668, 1210}, {668, 1130}},  {"tray", {384, 115}, {384, 165}},     {"skip", {568, 1210}, {568, 1130}},
        {"bar", {384, 1235}, {384, 1155}},   {"settings", {70, 1210}, {70, 1130}}, {"replay", {180, 1210}, {180, 1130}},
        {"phase", {484, 1205}, {484, 1125}}, {"level", {384, 1185}, {384, 1105}},  {"pack", {384, 1230}, {384, 1150}},
        {"banner", {384, 295}, {384, 345}},
    };
    for (bool tall : {true, false}) {
        SCOPED_TRACE(tall ? "isiPhoneX" : "isIphone");
        // The device class has to be set before the level opens, because the positions are read
        // straight after the set-up.
        resetGlobals(tall);
        BubbleJigsaw* s = open(1, 3);
        const std::pair<const char*, eng::Node*> nodes[] = {
            {"hint", s->bar().hintButton()},         {"tray", s->bar().trayPanel()},
            {"skip", s->bar().skipButton()},         {"bar", s->bar().topBar()},
            {"settings", s->bar().settingsButton()}, {"replay", s->bar().replayButton()},
            {"phase", s->bar().phaseNode()},         {"level", s->bar().levelLabel()},
            {"pack", s->bar().packLabel()},          {"banner", s->popBanner()}};
        for (const Placement& c : cases) {
            SCOPED_TRACE(c.node);
            // A name without a node in the list leaves n null, and the ASSERT then ends the test
            // instead of letting the row pass unchecked.
            eng::Node* n = nullptr;
            for (auto& [name, node] : nodes)
                if (std::string(name) == c.node) n = node;
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->getPosition(), tall ? c.tall : c.standard);
        }
        EXPECT_FLOAT_EQ(s->getScaleY(), tall ? 0.63f : 0.76f);
        EXPECT_FLOAT_EQ(s->bar().background()->getScaleY(), tall ? 1.32f : 1.1f);
        EXPECT_EQ(s->bar().topBar()->getScaleX(), 1.43f);
        EXPECT_EQ(s->bar().trayPanel()->getScaleX(), 1.43f);
        // The phase node is scaled to nothing across its width. It serves as a store for the
        // phase, which the other tests read from its opacity.
        EXPECT_EQ(s->bar().phaseNode()->getScaleX(), 0.0f);
        // Tray anchors stand 50 lower on tall phones.
        const BubbleAnchorEntry* anchors = bubbleAnchorEntry(1, 3);
        EXPECT_EQ(s->board().trayAnchor(0), Vec2(anchors->anchor[0][0], anchors->anchor[0][1] - (tall ? 50 : 0)));
    }
}

TEST_F(TangramTest, LabelsNameTheLevelOneBasedAndThePack) {
    BubbleJigsaw* s = open(3, 0);
    EXPECT_EQ(s->bar().levelLabel()->getString(), "LEVEL 1");
    EXPECT_EQ(s->bar().packLabel()->getString(), "EXPERT");
    EXPECT_EQ(s->bar().packLabel()->getFontFile(), "Jellee-Roman.ttf");
    EXPECT_EQ(whichLevel, 2);
    // Level numbers count from 0 in the code and from 1 on the label, so index 57 reads LEVEL 58.
    s = open(5, 57);
    EXPECT_EQ(s->bar().levelLabel()->getString(), "LEVEL 58");
    EXPECT_EQ(s->bar().packLabel()->getString(), "CHALLENGE");
}

TEST_F(TangramTest, APackPastTheLastHasNoNameAndLeadsBackToThePackList) {
    BubbleJigsaw* s = open(6, 0);
    EXPECT_EQ(s->bar().packLabel()->getString(), "");
    EXPECT_EQ(s->board().pieceCount(), 0);
    // With no pieces no column or row is occupied, so all six edge flags report free.
    EXPECT_TRUE(s->board().isPointOdd() && s->board().isPointOdd1() && s->board().isPointEven() &&
                s->board().isPointEven1() && s->board().isPointDown() && s->board().isPointUp());
    EXPECT_TRUE(stage->hasLog("isPointOdd=1 isPointEven=1 isPointOdd1=1 isPointEven1=1 isPointDown=1 isPointUp=1"));
    // 1.05 s is just past the second after which input opens in an ordinary level; by then the
    // pack list has replaced play.
    stage->advance(1.05);
    EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
    stage->advance(2.0);
    EXPECT_EQ(store().getIntegerForKey("gCrntBblTan_6"), 0);
}

TEST_F(TangramTest, AnEmptyLevelBeforeTheTutorialHasNoHandToShow) {
    // Written before the level opens, so that the set-up takes the tutorial path with no piece for
    // the hand to point at.
    store().setBoolForKey("isBblTanDemo", false);
    BubbleJigsaw* s = open(0, 41);
    EXPECT_EQ(s->board().pieceCount(), 0);
    EXPECT_EQ(s->handSprite()->getNumberOfRunningActions(), 0u);
    // A touch on a board without pieces, made before the change to the pack list, must leave that
    // change undisturbed.
    stage->touchDown(Vec2(384, 500));
    stage->touchUp(Vec2(384, 500));
    stage->advance(1.05);
    EXPECT_NE(findLayer<LvlBblTangram>(), nullptr);
}

TEST_F(TangramTest, HintBadgeShowsTheCountOrAPlus) {
    // 0 and 1 are the two sides of the switch between plus and number. The count label keeps its
    // text even at 0, where it reads "0" but is scaled away, so scale and not text decides which
    // of the two is seen.
    for (int hints : {0, 1, 7}) {
        SCOPED_TRACE(hints);
        store().setIntegerForKey("gBTHint", hints);
        BubbleJigsaw* s = open(0, 2);
        EXPECT_EQ(s->bar().hintCountLabel()->getString(), eng::format("%d", hints));
        EXPECT_EQ(s->bar().hintCountLabel()->getScale(), hints > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(s->bar().hintPlusLabel()->getScale(), hints > 0 ? 0.0f : 1.0f);
        EXPECT_EQ(s->bar().hintPlusLabel()->getString(), "+");
    }
}

TEST_F(TangramTest, InputOpensOneSecondAfterTheSetUp) {
    BubbleJigsaw* s = open(0, 2);
    // isPushScene is true during the set-up, turns false when input opens and is true again once
    // the settings overlay is up.
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(s->isKeypadEnabled());
    // This back press falls in the closed period. It must be dropped, not kept for later, which
    // the search for a Setting layer after input has opened confirms.
    stage->pressBack();
    stage->advance(0.9);
    EXPECT_FALSE(inputOn());
    // 0.9 s and 0.15 s add up to 1.05 s, so the two checks bracket the one-second mark from both
    // sides.
    stage->advance(0.15);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(s->isKeypadEnabled());
    EXPECT_EQ(findLayer<Setting>(), nullptr);
    stage->pressBack();
    stage->step();
    EXPECT_NE(findLayer<Setting>(), nullptr);
    EXPECT_TRUE(isPushScene);
}

TEST_F(TangramTest, SettingsButtonPulsesThenOpensTheSettingsOverlay) {
    // Tests that touch the scene at once start from openReady instead of open, since touches mean
    // nothing until input has opened.
    BubbleJigsaw* s = openReady(0, 2);
    tapOn(s->bar().settingsButton());
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    // The sound comes with the tap, but the overlay waits for the pulse: absent after 0.3 s,
    // present after 0.45 s.
    stage->advance(0.3);
    EXPECT_EQ(findLayer<Setting>(), nullptr);
    stage->advance(0.15);
    Setting* setting = findLayer<Setting>();
    ASSERT_NE(setting, nullptr);
    // The overlay is a child of the play scene, not a scene of its own, and its order of 100 puts
    // it above the pieces, which use orders 0 to 2.
    EXPECT_EQ(setting->getParent(), s);
    EXPECT_EQ(setting->getLocalZOrder(), 100);
}

TEST_F(TangramTest, ColourOrderIsAPermutationAndPiecesTakeDistinctColours) {
    std::set<std::string> orders;
    for (int run = 0; run < 6; ++run) {
        BubbleJigsaw* s = open(4, 2);
        std::set<int> seen;
        // Eight reads that yield the full set 0 to 7 leave no room for a repeat, which proves the
        // permutation.
        for (int c = 0; c < 8; ++c) seen.insert(s->board().colourOrder(c));
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        std::set<std::string> images;
        for (int i = 0; i < s->board().pieceCount(); ++i) {
            // Piece i takes the i-th entry of the order, and image numbers start at 1: colour 0
            // gives b_big_1 and colour 7 gives b_big_8. Since the order has no repeats, the pieces
            // of a level cannot share an image.
            EXPECT_EQ(s->board().pieceImage(i), eng::format("b_big_%d", s->board().colourOrder(i) + 1));
            images.insert(s->board().pieceImage(i));
        }
        EXPECT_EQ(static_cast<int>(images.size()), s->board().pieceCount());
        std::string key;
        // Packs the order into an eight-digit string so that whole orders can be compared as set
        // members.
        for (int c = 0; c < 8; ++c) key += char('0' + s->board().colourOrder(c));
        orders.insert(key);
    }
    // Passes as soon as two of the six starts differ; a repeated order among them is allowed.
    EXPECT_GT(orders.size(), 1u) << "each start draws a fresh order";
}

TEST_F(TangramTest, TutorialLocksTheSecondPieceAndHidesReplayAndSkip) {
    store().setBoolForKey("isBblTanDemo", false);
    BubbleJigsaw* s = openReady(0, 0);
    EXPECT_EQ(s->bar().replayButton()->getScale(), 0.0f);
    EXPECT_EQ(s->bar().skipButton()->getScale(), 0.0f);
    EXPECT_EQ(s->handSprite()->getScale(), 1.0f);
    // The anchor (0, 1) is the top left corner of the sprite, so that corner, not the centre, sits
    // on the spot the hand points at.
    EXPECT_EQ(s->handSprite()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->board().pieceBubble(1, 0)->getOpacity(), BubbleBoard::BubbleLocked);
    EXPECT_EQ(s->handSprite()->getNumberOfRunningActions(), 1u);

    // Piece 1 cannot be picked while piece 0 is not placed.
    stage->touchDown(worldOf(s->board().pieceBubble(1, 0)));
    stage->step();
    EXPECT_EQ(s->selectedPiece(), -1);
    EXPECT_EQ(s->handSprite()->getScale(), 0.0f) << "any touch hides the hand";
    // The refused touch must end before solvePiece begins one of its own.
    stage->touchUp(worldOf(s->board().pieceBubble(1, 0)));
    stage->step();

    // Placing piece 0 unlocks piece 1 and brings the hand back, so the tutorial enforces the order
    // of the pieces.
    solvePiece(s, 0);
    EXPECT_TRUE(onItsTarget(s, 0));
    EXPECT_EQ(s->board().pieceBubble(1, 0)->getOpacity(), BubbleBoard::BubbleNormal);
    EXPECT_EQ(s->handSprite()->getScale(), 1.0f);
    solvePiece(s, 1);
    // This level has two pieces, so the second one fills the silhouette and the phase changes.
    EXPECT_EQ(s->bar().phaseNode()->getOpacity(), BubbleTopBar::PhasePopping);
    // Tutorial not done: the pulsing hand over piece 0's fourth bubble, no banner.
    EXPECT_EQ(s->handSprite()->getPosition(), s->board().pieceBubble(0, 3)->getPosition());
    EXPECT_EQ(s->popBanner()->getScale(), 0.0f);

    // The first tap on a bubble in the pop phase is what stores the tutorial as done; placing the
    // pieces alone does not.
    tapOn(s->board().pieceBubble(0, 0));
    EXPECT_TRUE(store().getBoolForKey("isBblTanDemo"));
    EXPECT_EQ(s->handSprite()->getScale(), 0.0f);
}

TEST_F(TangramTest, WithTheTutorialDoneTheHandStaysHiddenAndReplayStartsDimmed) {
    BubbleJigsaw* s = openReady(0, 0);
    EXPECT_EQ(s->handSprite()->getScale(), 0.0f);
    EXPECT_EQ(s->bar().replayButton()->getScale(), 1.0f);
    EXPECT_EQ(s->bar().skipButton()->getScale(), 1.0f);
    // Replay is shown at full size but dimmed, because nothing stands on the board yet.
    EXPECT_EQ(s->bar().replayButton()->getOpacity(), BubbleTopBar::ButtonDimmed);
    EXPECT_EQ(s->board().pieceBubble(1, 0)->getOpacity(), BubbleBoard::BubbleNormal);
}

TEST_F(TangramTest, TrayShowsEachPieceAtFortyPercentAroundItsAnchor) {
    BubbleJigsaw* s = open(2, 5);
    for (int i = 0; i < s->board().pieceCount(); ++i) {
        EXPECT_EQ(s->board().pieceBubble(i, 0)->getPosition(), s->board().trayAnchor(i));
        for (int j = 0; j < s->board().bubbleCount(i); ++j) {
            EXPECT_EQ(s->board().pieceBubble(i, j)->getScale(), 0.4f);
            // Offsets point from a bubble back to bubble 0 at full size, hence the subtraction.
            // Dividing by 2.5 is the same as the 0.4 scale: an offset of 104 becomes 41.6, so the
            // small piece keeps its proportions.
            EXPECT_EQ(s->board().pieceBubble(i, j)->getPosition(),
                      s->board().trayAnchor(i) - s->board().bubbleOffset(i, j) / 2.5f);
            EXPECT_EQ(s->board().traySlotSprite(i, j)->getPosition(), s->board().pieceBubble(i, j)->getPosition());
            EXPECT_EQ(s->board().traySlotSprite(i, j)->getColor(), eng::Color3B::black());
            EXPECT_EQ(s->board().traySlotSprite(i, j)->getOpacity(), 100);
            // Target sprites are fully transparent; other tests use their positions as the places
            // where bubbles should land.
            EXPECT_EQ(s->board().targetSprite(i, j)->getOpacity(), 0);
            EXPECT_EQ(s->board().targetSprite(i, j)->getLocalZOrder(), 2);
        }
    }
}

// Every level: the silhouette has exactly totalBubbles cells, the flags say
// which edge columns and rows the solved shape leaves free, and the board
// moves by the centring table.
TEST_F(TangramTest, SilhouetteFlagsAndCentringOfEveryLevel) {
    // One row of the centring rule: the wanted state of columns 7, 6, 0 and 1, and the horizontal
    // shift that follows.
    struct ShiftRow {
        int free7, free6, free0, free1;  // 1 yes, 0 no, -1 any
        float shift;
    };
    // The rows cover all 16 combinations of the four flags without overlap. A shape that reaches
    // column 7 but leaves column 0 free matches the second row and moves 52 to the left. With
    // columns 7 and 6 free and 0 and 1 both used, the last row moves it 104 to the right.
    const ShiftRow table[] = {
        {0, -1, 0, -1, 0}, {0, -1, 1, -1, -52}, {1, 0, 0, -1, 52}, {1, 0, 1, 0, 0},
        {1, 0, 1, 1, -52}, {1, 1, -1, 1, 0},    {1, 1, 1, 0, 52},  {1, 1, 0, 0, 104},
    };
    // A negative want accepts either state; otherwise the flag has to equal it.
    const auto matches = [](int want, bool have) { return want < 0 || (want == 1) == have; };
    std::set<int> rowsSeen;
    for (int pack = 0; pack < kBubblePackCount; ++pack) {
        for (int level = 0; level < kBubblePackEntries[pack]; ++level) {
            SCOPED_TRACE(eng::format("pack %d level %d", pack, level));
            BubbleJigsaw* s = open(pack, level);
            // The expected cells are worked out from the tables and not read from the board, so
            // the board's own calculation is checked against an independent one.
            const BubbleSolution* solution = bubbleSolution(pack, level);
            ASSERT_NE(solution, nullptr);
            ASSERT_EQ(solution->pieceCount, s->board().pieceCount());
            // Solved cells from the table and the shapes alone.
            std::set<int> cells, columns, rows;
            for (int i = 0; i < s->board().pieceCount(); ++i) {
                // Cells are numbered row by row, eight to a row: cell 36 is column 4, row 4. The
                // solution names the cell of bubble 0 only; the others follow from the shape's
                // offsets.
                const int c0 = solution->cell[i] % 8, r0 = solution->cell[i] / 8;
                const BubbleShapePiece& piece = bubbleShapeEntry(pack, level)->piece[i];
                for (int j = 0; j < piece.bubbleCount; ++j) {
                    // Odd columns sit half a row lower, with their top cell at 928 instead of 980,
                    // so vertical offsets count in steps of 52, half a cell. From cell 36, at y
                    // 980 - 416 = 564, an offset of (-1, 1) leads to column 3 and y 616. There the
                    // row is (928 - 616) / 104 = 3, which makes cell 27.
                    const int c = c0 + piece.offset[j][0];
                    // Half rows from bubble 0, counted in whole lattice steps of 52.
                    const int y0 = (c0 % 2 ? 928 : 980) - 104 * r0 + 52 * piece.offset[j][1];
                    const int r = ((c % 2 ? 928 : 980) - y0) / 104;
                    ASSERT_TRUE(c >= 0 && c < 8 && r >= 0 && r < 6) << "piece " << i << " bubble " << j;
                    cells.insert(r * 8 + c);
                    columns.insert(c);
                    rows.insert(r);
                }
            }
            // The set drops duplicates, so two bubbles solved onto one cell would make it smaller
            // than totalBubbles.
            EXPECT_EQ(static_cast<int>(cells.size()), s->board().totalBubbles()) << "distinct target cells";
            int silhouette = 0;
            for (int k = 0; k < 48; ++k) {
                const bool in = cells.count(k) > 0;
                silhouette += in;
                EXPECT_EQ(s->board().boardCell(k)->getOpacity(), in ? BubbleBoard::CellFree : BubbleBoard::CellOutside)
                    << "cell " << k;
                EXPECT_EQ(s->board().boardCell(k)->getScale(), in ? 1.0f : 0.0f) << "cell " << k;
            }
            EXPECT_EQ(silhouette, s->board().totalBubbles());
            // Odd and Odd1 stand for columns 7 and 6, Even and Even1 for columns 0 and 1, Down for
            // row 5 and Up for row 0. A flag is true when the solved shape leaves that line empty.
            const bool free7 = !columns.count(7), free6 = !columns.count(6), free0 = !columns.count(0),
                       free1 = !columns.count(1), freeDown = !rows.count(5), freeUp = !rows.count(0);
            EXPECT_EQ(s->board().isPointOdd(), free7);
            EXPECT_EQ(s->board().isPointOdd1(), free6);
            EXPECT_EQ(s->board().isPointEven(), free0);
            EXPECT_EQ(s->board().isPointEven1(), free1);
            EXPECT_EQ(s->board().isPointDown(), freeDown);
            EXPECT_EQ(s->board().isPointUp(), freeUp);
            float shiftX = 0;
            int row = -1;
            for (int t = 0; t < 8 && row < 0; ++t) {
                const ShiftRow& r = table[t];
                if (matches(r.free7, free7) && matches(r.free6, free6) && matches(r.free0, free0) &&
                    matches(r.free1, free1)) {
                    shiftX = r.shift;
                    row = t;
                }
            }
            // The search stops at the first matching row; a combination the table did not cover
            // would end the test here.
            ASSERT_GE(row, 0);
            rowsSeen.insert(row);
            // Row 0 is the top one and y grows upwards. A shape that uses row 0 but leaves row 5
            // free moves down by 52, the reverse case moves up, and with both free or both used it
            // stays.
            const float shiftY = freeDown && !freeUp ? -52.0f : (!freeDown && freeUp ? 52.0f : 0.0f);
            for (int k = 0; k < 48; ++k)
                EXPECT_EQ(s->board().boardCell(k)->getPosition(), s->board().boardCellPos(k) + Vec2(shiftX, shiftY))
                    << "cell " << k;
            // Target sprites move with the cells, while targetPos and boardCellPos keep the
            // positions before centring.
            EXPECT_EQ(s->board().targetSprite(0, 0)->getPosition(), s->board().targetPos(0, 0) + Vec2(shiftX, shiftY));
        }
    }
    // Guards the coverage: the levels together must exercise at least four different rows of the
    // table.
    EXPECT_GE(rowsSeen.size(), 4u);
}

TEST_F(TangramTest, SolutionTableExamples) {
    BubbleJigsaw* s = open(0, 0);
    // Cells of each bubble, piece by piece. The -1 only fills up the shorter second row and is not
    // reached, as the loop stops at bubbleCount. Both sides of the comparison are positions before
    // centring, so no shift enters.
    const int expected[2][5] = {{36, 27, 19, 11, 34}, {29, 21, 13, 20, -1}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < s->board().bubbleCount(i); ++j)
            EXPECT_EQ(s->board().targetPos(i, j), s->board().boardCellPos(expected[i][j]));
    // The cells above span columns 2 to 5 and rows 1 to 4, so every edge line is free and all six
    // flags log as 1.
    EXPECT_TRUE(stage->hasLog("isPointOdd=1 isPointEven=1 isPointOdd1=1 isPointEven1=1 isPointDown=1 isPointUp=1"));
    s = open(2, 30);
    EXPECT_TRUE(stage->hasLog("isPointOdd=0 isPointEven=0 isPointOdd1=0 isPointEven1=0 isPointDown=0 isPointUp=0"));
    s = open(1, 0);
    EXPECT_TRUE(s->board().isPointOdd() && s->board().isPointOdd1() && s->board().isPointEven() &&
                s->board().isPointEven1());
    EXPECT_FALSE(s->board().isPointDown() || s->board().isPointUp());
}

// --- Dragging and snapping ----------------------------------------------------------

TEST_F(TangramTest, PickingLiftsThePieceEightyAboveTheFingerAtFullSize) {
    BubbleJigsaw* s = openReady(0, 3);
    // Read before the touch, because picking moves the bubble.
    const Vec2 at = s->board().pieceBubble(1, 0)->getPosition();
    stage->touchDown(worldOf(s->board().pieceBubble(1, 0)));
    stage->step();
    EXPECT_EQ(s->selectedPiece(), 1);
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 1);
    EXPECT_NEAR(s->board().pieceBubble(1, 0)->getPositionY(), at.y + 80, 0.01);
    for (int k = 0; k < s->board().bubbleCount(1); ++k) {
        EXPECT_EQ(s->board().pieceBubble(1, k)->getLocalZOrder(), 2);
        EXPECT_EQ(s->board().pieceBubble(1, k)->getScale(), 1.0f);
    }
    // The whole board takes on the picked piece's image, ready to show a landing place in that
    // piece's colour.
    for (int k = 0; k < 48; ++k)
        EXPECT_EQ(s->board().boardCell(k)->getTextureFile(), s->board().pieceImage(1) + ".png");
    // Lifted without a move: back to the tray.
    stage->touchUp(worldOf(s->board().pieceBubble(1, 0)));
    stage->step();
    EXPECT_TRUE(inTray(s, 1));
    EXPECT_EQ(s->selectedPiece(), -1);
}

TEST_F(TangramTest, DragPreviewsTheLandingPlaceInWhite) {
    BubbleJigsaw* s = openReady(0, 3);
    const Vec2 target = s->board().targetSprite(0, 0)->getPosition();
    stage->touchDown(worldOf(s->board().pieceBubble(0, 0)));
    stage->step();
    // The piece floats 80 above the finger, so the finger has to aim 80 below the target to bring
    // bubble 0 onto it.
    stage->touchMove(world(s->board().pieceBubble(0, 0), target - Vec2(0, 80)));
    stage->step();
    // A landing place exists only when the match count reaches the piece's full number of bubbles;
    // a partial match shows no preview and sends the piece back on release.
    EXPECT_EQ(s->matchCount(), s->board().bubbleCount(0));
    int white = 0, covered = 0;
    for (int k = 0; k < 48; ++k) {
        white += s->board().boardCell(k)->getColor() == eng::Color3B::white();
        covered += s->board().boardCell(k)->getOpacity() == 101;
    }
    EXPECT_EQ(white, s->board().bubbleCount(0));
    EXPECT_EQ(covered, s->board().bubbleCount(0)) << "the cells under the piece are marked covered";
    // Moved half off the silhouette: no preview.
    stage->touchMove(world(s->board().pieceBubble(0, 0), target - Vec2(0, 80) + Vec2(0, 400)));
    stage->step();
    EXPECT_LT(s->matchCount(), s->board().bubbleCount(0));
    // Released where the last move ended, so the drop is judged at the place just previewed.
    stage->touchUp(world(s->board().pieceBubble(0, 0), target - Vec2(0, 80) + Vec2(0, 400)));
    stage->step();
    EXPECT_TRUE(inTray(s, 0));
    for (int k = 0; k < 48; ++k) EXPECT_EQ(s->board().boardCell(k)->getColor(), eng::Color3B::black());
}

TEST_F(TangramTest, DropOnFreeCellsSnapsAndLightsReplayReturningDimsIt) {
    BubbleJigsaw* s = openReady(0, 3);
    EXPECT_EQ(s->bar().replayButton()->getOpacity(), 100);
    solvePiece(s, 0);
    EXPECT_TRUE(onItsTarget(s, 0));
    EXPECT_EQ(audio().countEffect("put.mp3"), 1);
    // One vibration of 0.03 s goes with the snap, alongside the put sound.
    ASSERT_EQ(device().events().size(), 1u);
    EXPECT_FLOAT_EQ(device().events()[0].seconds, 0.03f);
    EXPECT_EQ(s->bar().replayButton()->getOpacity(), BubbleTopBar::ButtonActive);
    // The drawing order follows the piece: 2 while held, 0 on the board, 1 in the tray.
    EXPECT_EQ(s->board().pieceBubble(0, 0)->getLocalZOrder(), 0);
    EXPECT_EQ(s->board().pieceBubble(0, 0)->getOpacity(), BubbleBoard::BubbleNormal) << "not locked without a hint";
    EXPECT_EQ(s->bar().phaseNode()->getOpacity(), BubbleTopBar::PhasePlacing);

    // Picked from the board and lifted: back to the tray, replay dimmed again.
    stage->touchDown(worldOf(s->board().pieceBubble(0, 1)));
    stage->step();
    // The touch was on bubble 1, yet the whole piece is picked.
    EXPECT_EQ(s->selectedPiece(), 0);
    stage->touchUp(worldOf(s->board().pieceBubble(0, 1)));
    stage->step();
    EXPECT_TRUE(inTray(s, 0));
    EXPECT_EQ(s->bar().replayButton()->getOpacity(), 100);
}

TEST_F(TangramTest, APieceMayLandOnAnyPlaceItFitsButNeverOnAnother) {
    // Pack 0 level 2: three pieces of the same shape.
    BubbleJigsaw* s = openReady(0, 2);
    // Dropping on each other's targets works only between equal shapes, so the rest relies on this
    // level.
    ASSERT_EQ(s->board().pieceCount(), 3);
    dragPieceTo(s, 0, s->board().targetSprite(1, 0)->getPosition());
    EXPECT_EQ(s->board().pieceBubble(0, 0)->getPosition(), s->board().targetSprite(1, 0)->getPosition());
    // Piece 1 onto the same place: it touches piece 0 and goes back.
    dragPieceTo(s, 1, s->board().targetSprite(1, 0)->getPosition());
    EXPECT_TRUE(inTray(s, 1));
    // Pieces 0 and 1 have now swapped places, and piece 2 closes the last gap on its own target.
    dragPieceTo(s, 1, s->board().targetSprite(0, 0)->getPosition());
    dragPieceTo(s, 2, s->board().targetSprite(2, 0)->getPosition());
    EXPECT_EQ(s->bar().phaseNode()->getOpacity(), BubbleTopBar::PhasePopping)
        << "any arrangement that fills the silhouette completes it";
}

TEST_F(TangramTest, ReplaySendsEveryPieceBackAndDimsItself) {
    BubbleJigsaw* s = openReady(0, 3);
    solvePiece(s, 0);
    // The silhouette must stay unfilled here, since completion would dim replay before it could be
    // tapped.
    solvePiece(s, 1);
    tapOn(s->bar().replayButton());
    // Like the settings button, replay acts after its pulse: the piece is still in place at 0.35 s
    // and back in the tray by 0.45 s.
    stage->advance(0.35);
    EXPECT_TRUE(onItsTarget(s, 0));
    stage->advance(0.1);
    for (int i = 0; i < s->board().pieceCount(); ++i) EXPECT_TRUE(inTray(s, i));
    EXPECT_EQ(s->bar().replayButton()->getOpacity(), 100);
    EXPECT_EQ(s->board().pieceBubble(0, 0)->getLocalZOrder(), 1);
    // The cells the pieces covered are free silhouette cells again.
    for (int k = 0; k < 48; ++k) {
        // Cells at scale 0 lie outside the silhouette and hold 255, not the 100 of a free cell.
        if (s->board().boardCell(k)->getScale() != 0) {
            EXPECT_EQ(s->board().boardCell(k)->getOpacity(), 100) << "cell " << k;
        }
    }
    // Dimmed: a second tap does nothing.
    audio().clear();
    // The sound count was cleared beforehand, so the first tap's effect cannot hide or fake the
    // result.
    tapOn(s->bar().replayButton());
    EXPECT_EQ(audio().countEffect("tap wood level.mp3"), 0);
}

TEST_F(TangramTest, FillingTheSilhouetteStartsThePopPhase) {
    BubbleJigsaw* s = openReady(0, 3);
    solveAll(s);
    EXPECT_EQ(s->bar().phaseNode()->getOpacity(), BubbleTopBar::PhasePopping);
    for (int k = 0; k < 48; ++k) {
        if (s->board().boardCell(k)->getScale() == 0) continue;
        // Completion puts the cells back to free and black although bubbles stand on them, so
        // covered cells are no sign of a finished level.
        EXPECT_EQ(s->board().boardCell(k)->getOpacity(), 100);
        EXPECT_EQ(s->board().boardCell(k)->getColor(), eng::Color3B::black());
    }
    for (eng::Node* n : {(eng::Node*)s->bar().replayButton(), (eng::Node*)s->bar().hintButton(),
                         (eng::Node*)s->bar().hintCountLabel(), (eng::Node*)s->bar().hintPlusLabel()})
        EXPECT_EQ(n->getOpacity(), BubbleTopBar::ButtonDimmed);
    for (int i = 0; i < s->board().pieceCount(); ++i)
        for (int j = 0; j < s->board().bubbleCount(i); ++j)
            EXPECT_EQ(s->board().pieceBubble(i, j)->getOpacity(), BubbleBoard::BubblePoppable);
    EXPECT_EQ(s->popBanner()->getScale(), 1.0f);
    // Banner: waits 1 s, rises 100 in 1 s.
    const float y = s->popBanner()->getPositionY();
    // One second of waiting and one of rising make 2 s; the extra 0.02 s lets the last frame
    // finish.
    stage->advance(2.02);
    EXPECT_NEAR(s->popBanner()->getPositionY(), y + 100, 0.01);
    // The hint button no longer reacts; pieces can no longer be picked.
    tapOn(s->bar().hintButton());
    EXPECT_EQ(audio().countEffect("hint1.mp3"), 0);
}

TEST_F(TangramTest, OnPackZeroLevelTwoThePopPhaseShowsThePulsingHand) {
    // The tutorial flag was not cleared, so here the hand comes from the level itself. It takes
    // the banner's place and stands on the same fourth bubble of piece 0 as in the tutorial.
    BubbleJigsaw* s = openReady(0, 1);
    solveAll(s);
    EXPECT_EQ(s->popBanner()->getScale(), 0.0f);
    // The scale depends on the moment within the pulse, so the tolerance of 0.16 takes in the
    // whole range up to 1.15.
    EXPECT_NEAR(s->handSprite()->getScale(), 1.0f, 0.16f) << "pulsing between 1 and 1.15";
    EXPECT_EQ(s->handSprite()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->handSprite()->getPosition(), s->board().pieceBubble(0, 3)->getPosition());
}
