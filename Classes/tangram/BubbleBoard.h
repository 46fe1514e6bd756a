#pragma once
// The board and the pieces of one bubble-tangram level: the level record, the
// colour order it is drawn in, the solved place of every bubble, the 48-cell
// lattice and the sprites of cells, pieces, targets and tray slots. The play
// layer builds it in a fixed order (colours, record, cells, solution, pieces,
// tray slots, centring) and from then on moves the sprites it hands out; the
// tables themselves are written here alone.
//
// A cell's role and a bubble's state live in their opacities (see the tables
// of constants below).

#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "tangram/BubbleLevelRecord.h"

class BubbleBoard {
public:
    static constexpr int kMaxPieces = 10, kMaxBubbles = 10, kCells = 48;

    /// Opacity 255 not in the silhouette (scale 0), 100 free, 101 under the
    /// dragged or last dropped piece; colour black dark, white preview.
    static constexpr uint8_t CellOutside = 255, CellFree = 100, CellCovered = 101;
    /// Opacity 255 normal, 254 locked or poppable, 253 popped; z 2 dragged.
    static constexpr uint8_t BubbleNormal = 255, BubbleLocked = 254, BubblePoppable = 254, BubblePopped = 253;
    static constexpr int BubbleDraggedZ = 2;

    // Building, in the order the play layer runs the steps.
    /// Draws colourOrder, a random permutation of 0..7.
    void generateRand();
    /// Fills the level record for the current pack and level.
    void lvl();
    /// The cellCount board cells on the lattice, children of `layer`, hidden.
    void buildBoardCells(eng::Node* layer);
    /// Solved positions of every bubble (targetPos) and the six edge flags.
    void funHintPoint();
    /// The tray bubbles and the transparent targets; the cells under the
    /// targets become the silhouette.
    void buildPieces(eng::Node* layer);
    /// Black, dimmed copies of the tray bubbles, where a returned piece goes.
    void buildTraySlots(eng::Node* layer);
    /// Moves the cell and target sprites so the silhouette sits in the middle.
    void centreBoard();

    /// The board cells at the target's position join the silhouette (free, shown).
    void markSilhouetteUnder(const eng::Sprite* target);
    /// The bubble, or null past the level's pieces and bubbles.
    eng::Sprite* bubbleAt(int piece, int bubble) const;

    // What the level holds, read by the play layer and the tests.
    const BubbleLevelRecord& record() const { return record_; }
    int pieceCount() const { return record_.pieceCount; }
    int bubbleCount(int piece) const { return record_.bubbleCount[piece]; }
    int cellCount() const { return record_.cellCount; }
    int totalBubbles() const { return record_.totalBubbles; }
    const std::string& pieceImage(int piece) const { return record_.pieceImage[piece]; }
    eng::Vec2 bubbleOffset(int piece, int bubble) const { return record_.bubbleOffset[piece][bubble]; }
    eng::Vec2 trayAnchor(int piece) const { return record_.trayAnchor[piece]; }
    int colourOrder(int slot) const { return colourOrder_[slot]; }

    // The solution.
    eng::Vec2 targetPos(int piece, int bubble) const { return targetPos_[piece][bubble]; }
    bool isPointOdd() const { return isPointOdd_; }
    bool isPointOdd1() const { return isPointOdd1_; }
    bool isPointEven() const { return isPointEven_; }
    bool isPointEven1() const { return isPointEven1_; }
    bool isPointDown() const { return isPointDown_; }
    bool isPointUp() const { return isPointUp_; }
    int rowStep() const { return rowStep_; }

    // The sprites: the play layer moves them, the tables stay as built.
    eng::Vec2 boardCellPos(int cell) const { return boardCellPos_[cell]; }
    eng::Sprite* boardCell(int cell) const { return boardCell_[cell]; }
    eng::Sprite* pieceBubble(int piece, int bubble) const { return pieceBubble_[piece][bubble]; }
    eng::Sprite* targetSprite(int piece, int bubble) const { return targetSprite_[piece][bubble]; }
    eng::Sprite* traySlotSprite(int piece, int bubble) const { return traySlotSprite_[piece][bubble]; }

private:
    BubbleLevelRecord record_;
    int colourOrder_[8] = {};

    eng::Vec2 targetPos_[kMaxPieces][kMaxBubbles];
    bool isPointOdd_ = false;    ///< no target in column 7
    bool isPointOdd1_ = false;   ///< none in column 6
    bool isPointEven_ = false;   ///< none in column 0
    bool isPointEven1_ = false;  ///< none in column 1
    bool isPointDown_ = false;   ///< none in row 5 (the bottom row)
    bool isPointUp_ = false;     ///< none in row 0 (the top row)
    /// Vertical distance of two lattice rows (104), the unit of the centring.
    int rowStep_ = 0;

    eng::Vec2 boardCellPos_[kCells];
    eng::Sprite* boardCell_[kCells] = {};
    eng::Sprite* pieceBubble_[kMaxPieces][kMaxBubbles] = {};
    /// Transparent copies at the solved places; a hint makes them blink.
    eng::Sprite* targetSprite_[kMaxPieces][kMaxBubbles] = {};
    eng::Sprite* traySlotSprite_[kMaxPieces][kMaxBubbles] = {};
};
