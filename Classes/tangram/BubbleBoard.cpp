// The board and the pieces of one bubble-tangram level: the colour order, the
// level record, the lattice, the solution and its centring.
#include "tangram/BubbleBoard.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "shell/Globals.h"
#include "tangram/BubbleSolutionTable.h"
#include "tangram/BubbleWinSize.h"

using namespace eng;

namespace {

/// Cells of the edge columns, in the order the flags are computed.
const int kColumn7[6] = {7, 15, 23, 31, 39, 47};
const int kColumn0[6] = {0, 8, 16, 24, 32, 40};
const int kColumn6[6] = {6, 14, 22, 30, 38, 46};
const int kColumn1[6] = {1, 9, 17, 25, 33, 41};

/// Horizontal centring shift in half rows (52 units each) from the free edge
/// columns: 7 free, 6 free, 0 free, 1 free.
int halfRowShiftX(bool free7, bool free6, bool free0, bool free1) {
    // Column 7 is the right edge. If it is used and column 0 is free, -1 moves the board left; if
    // both are used, it stays where it is.
    if (!free7) return free0 ? -1 : 0;
    if (!free6) {
        if (!free0) return 1;
        return free1 ? -1 : 0;
    }
    // Columns 6 and 7 are both free from here on. Targets in columns 0 and 1 give 2, a whole row
    // step to the right; targets in column 1 but not in 0 give 1.
    if (free1) return 0;
    return free0 ? 1 : 2;
}

}  // namespace

// Fills colourOrder_ with a permutation of 0 to 7 by drawing again whenever a value is taken, so
// the number of random32() draws varies from call to call.
void BubbleBoard::generateRand() {
    for (int i = 0; i < 8; ++i) {
        int r = 0;
        bool taken = true;
        while (taken) {
            r = static_cast<int>(random32() & 7u);
            // Only the first i entries are searched, so values left from an earlier call do not
            // matter and the first draw is accepted at once.
            taken = std::find(colourOrder_, colourOrder_ + i, r) != colourOrder_ + i;
        }
        colourOrder_[i] = r;
    }
}

void BubbleBoard::lvl() {
    setBubbleWinSizeSource([] { return Director::getInstance()->getWinSize(); });
    record_.lvl(colourOrder_);
    // Read once the record is laid out. buildBoardCells() and centreBoard() both use it, so lvl()
    // has to run before them.
    rowStep_ = record_.gridStep[1];
}

void BubbleBoard::buildBoardCells(Node* layer) {
    // Eight cells to a row, with odd columns 52 lower than even ones: cell 11 is column 3, row 1,
    // at x = 70 + 270 = 340 and y = 928 - rowStep_.
    for (int k = 0; k < record_.cellCount; ++k) {
        const int column = k % 8, row = k / 8;
        boardCellPos_[k] =
            Vec2(70.0f + 90.0f * column, static_cast<float>((column % 2 == 0 ? 980 : 928) - rowStep_ * row));
    }
    for (int k = 0; k < record_.cellCount; ++k) {
        boardCell_[k] = Sprite::create("b_big_1.png");
        boardCell_[k]->setColor(Color3B::black());
        // Hidden at scale 0 until markSilhouetteUnder() finds a target on the cell.
        boardCell_[k]->setScale(0);
        boardCell_[k]->setPosition(boardCellPos_[k]);
        layer->addChild(boardCell_[k], 0);
    }
}

// Runs after buildBoardCells() and funHintPoint(), whose cells and targets it uses, and before
// centreBoard(), which moves the target sprites made here.
void BubbleBoard::buildPieces(Node* layer) {
    BubbleLevelRecord& r = record_;
    for (int i = 0; i < r.pieceCount; ++i) {
        const std::string image = format("%s.png", r.pieceImage[i].c_str());
        for (int j = 0; j < r.bubbleCount[i]; ++j) {
            pieceBubble_[i][j] = Sprite::create(image);
            layer->addChild(pieceBubble_[i][j], 1);
            // Offsets point from a bubble back to the first one, so positions are found by
            // subtracting them. A bubble 90 to the right has offset -90 and, divided by 2.5 to
            // match the 0.4 scale, lies 36 to the right in the tray.
            r.bubbleOffset[i][j] = r.bubblePos[i][0] - r.bubblePos[i][j];
            pieceBubble_[i][j]->setScale(0.4f);
            pieceBubble_[i][j]->setPosition(r.bubblePos[i][0] - r.bubbleOffset[i][j] / 2.5f);
            targetSprite_[i][j] = Sprite::create(image);
            layer->addChild(targetSprite_[i][j], 2);
            targetSprite_[i][j]->setPosition(targetPos_[i][j]);
            targetSprite_[i][j]->setOpacity(0);
            markSilhouetteUnder(targetSprite_[i][j]);
        }
    }
}

void BubbleBoard::markSilhouetteUnder(const Sprite* target) {
    for (int k = 0; k < record_.cellCount; ++k) {
        // An exact comparison: the target has to land precisely on a lattice point, and both must
        // still be unshifted. A near miss leaves the cell hidden.
        if (boardCell_[k]->getPosition() == target->getPosition()) {
            boardCell_[k]->setOpacity(CellFree);
            boardCell_[k]->setScale(1);
        }
    }
}

void BubbleBoard::buildTraySlots(Node* layer) {
    for (int i = 0; i < record_.pieceCount; ++i) {
        for (int j = 0; j < record_.bubbleCount[i]; ++j) {
            traySlotSprite_[i][j] = Sprite::create(format("%s.png", record_.pieceImage[i].c_str()));
            layer->addChild(traySlotSprite_[i][j], 0);
            // Scale and position are copied from the bubbles, so buildPieces() must have run and
            // the pieces must still lie in the tray.
            traySlotSprite_[i][j]->setScale(pieceBubble_[i][j]->getScale());
            traySlotSprite_[i][j]->setPosition(pieceBubble_[i][j]->getPosition());
            traySlotSprite_[i][j]->setColor(Color3B::black());
            traySlotSprite_[i][j]->setOpacity(100);
        }
    }
}

void BubbleBoard::funHintPoint() {
    const int pieceCount = record_.pieceCount, cellCount = record_.cellCount;
    const int* bubbleCount = record_.bubbleCount;
    // Without a solution, or for a cell out of range, the piece's first target keeps the value it
    // had; the other bubbles are still placed relative to it.
    if (const BubbleSolution* solution = bubbleSolution(whichBblLevel, whichSubLevel)) {
        const int pieces = std::min(solution->pieceCount, pieceCount);
        for (int i = 0; i < pieces; ++i) {
            const int cell = solution->cell[i];
            if (cell >= 0 && cell < cellCount) targetPos_[i][0] = boardCell_[cell]->getPosition();
        }
    }
    for (int i = 0; i < pieceCount; ++i)
        for (int j = 0; j < bubbleCount[i]; ++j) targetPos_[i][j] = targetPos_[i][0] - record_.bubbleOffset[i][j];

    const auto noTargetWhere = [&](auto onLine) {
        for (int i = 0; i < pieceCount; ++i)
            for (int j = 0; j < bubbleCount[i]; ++j)
                if (onLine(targetPos_[i][j])) return false;
        return true;
    };
    // The inner lambda holds a reference to the table, which works because the tables are
    // namespace constants. They reach up to cell 47, so 48 cells have to exist.
    const auto inColumn = [this](const int(&cells)[6]) {
        return [this, &cells](const Vec2& p) {
            for (int c : cells)
                if (p.x == boardCell_[c]->getPositionX()) return true;
            return false;
        };
    };
    // All eight cells are compared because even and odd columns of one row differ in height.
    const auto inRow = [this](int first) {
        return [this, first](const Vec2& p) {
            for (int c = first; c < first + 8; ++c)
                if (p.y == boardCell_[c]->getPositionY()) return true;
            return false;
        };
    };
    isPointOdd_ = noTargetWhere(inColumn(kColumn7));
    isPointEven_ = noTargetWhere(inColumn(kColumn0));
    isPointOdd1_ = noTargetWhere(inColumn(kColumn6));
    isPointEven1_ = noTargetWhere(inColumn(kColumn1));
    // y falls as the row number grows, so the last eight cells are the bottom row: 40 to 47 on a
    // board of 48.
    isPointDown_ = noTargetWhere(inRow(cellCount - 8));
    isPointUp_ = noTargetWhere(inRow(0));
    log("isPointOdd=%d isPointEven=%d isPointOdd1=%d isPointEven1=%d isPointDown=%d isPointUp=%d", isPointOdd_,
        isPointEven_, isPointOdd1_, isPointEven1_, isPointDown_, isPointUp_);
}

void BubbleBoard::centreBoard() {
    // Shifts are half and whole row steps, moving the sprites only.
    const float shiftX = halfRowShiftX(isPointOdd_, isPointOdd1_, isPointEven_, isPointEven1_) * (rowStep_ / 2.0f);
    float shiftY = 0;
    // A free bottom row with a used top row moves the board down by half a row, for example -52
    // for a rowStep_ of 104. With both free or both used it stays.
    if (isPointDown_ && !isPointUp_) shiftY = -rowStep_ / 2.0f;
    if (!isPointDown_ && isPointUp_) shiftY = rowStep_ / 2.0f;
    // Shifts start from the stored positions, not from the sprites' current ones, so a repeated
    // call does not add up.
    for (int k = 0; k < record_.cellCount; ++k) boardCell_[k]->setPosition(boardCellPos_[k] + Vec2(shiftX, shiftY));
    for (int i = 0; i < record_.pieceCount; ++i)
        for (int j = 0; j < record_.bubbleCount[i]; ++j)
            targetSprite_[i][j]->setPosition(targetPos_[i][j] + Vec2(shiftX, shiftY));
}

Sprite* BubbleBoard::bubbleAt(int piece, int bubble) const {
    // The piece index is checked first because bubbleCount[piece] is read later in the same
    // condition.
    if (piece < 0 || piece >= record_.pieceCount || bubble < 0 || bubble >= record_.bubbleCount[piece]) return nullptr;
    return pieceBubble_[piece][bubble];
}
