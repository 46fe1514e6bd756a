/*
 * Works out the next finger move for a random player on a bubble-tangram play layer. Each call
 * reads the board afresh and nothing is kept between calls: while some piece is off its target the
 * answer is a drag, and after that a tap on a bubble that is not popped. The entry points test the
 * node with dynamic_cast, so another kind of node gives false, an empty list or a move of kind
 * None.
 */
#include "TangramSoakDriver.h"

#include "tangram/BubbleJigsaw.h"

namespace {

eng::Vec2 anchorInWorld(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

bool TangramSoakDriver::isPlayScene(const eng::Node* node) { return dynamic_cast<const BubbleJigsaw*>(node); }

std::vector<TangramSoakDriver::Popup> TangramSoakDriver::popups(const eng::Node* node) {
    const auto* s = dynamic_cast<const BubbleJigsaw*>(node);
    if (!s) return {};
    return {{s->popups().hintPopup().panel, "BubbleJigsaw: free-hint popup"},
            {s->popups().skipPopup().panel, "BubbleJigsaw: skip popup"}};
}

TangramSoakDriver::Move TangramSoakDriver::nextMove(eng::Node* node, std::mt19937_64& rng) {
    auto* s = dynamic_cast<BubbleJigsaw*>(node);
    if (!s) return {};
    const BubbleBoard& board = s->board();
    std::vector<int> unsolved;
    // A piece counts as placed when bubble 0 is exactly on its target; its other bubbles are not
    // compared.
    for (int i = 0; i < board.pieceCount() && i < BubbleBoard::kMaxPieces; ++i)
        if (board.pieceBubble(i, 0) && board.targetSprite(i, 0) &&
            board.pieceBubble(i, 0)->getPosition() != board.targetSprite(i, 0)->getPosition())
            unsolved.push_back(i);
    Move move;
    if (!unsolved.empty()) {
        const int i = unsolved[rng() % unsolved.size()];
        eng::Node* bubble = board.pieceBubble(i, 0);
        // This roll follows the one that picked the piece, so changing the order of draws changes
        // the game a given seed plays.
        const eng::Vec2 at =
            rng() % 6 == 0 ? board.boardCellPos(rng() % BubbleBoard::kCells) : board.targetSprite(i, 0)->getPosition();
        const eng::Vec2 finger = at - eng::Vec2(0, 80);  // the piece rides above the finger
        move.kind = Move::Kind::Drag;
        move.bubble = bubble;
        move.from = anchorInWorld(bubble);
        move.to = bubble->getParent()->convertToWorldSpace(finger);
        move.label = "intent: tangram piece " + std::to_string(i);
        return move;
    }
    // Goes in piece order, then bubble order, without drawing from rng.
    for (int i = 0; i < board.pieceCount() && i < BubbleBoard::kMaxPieces; ++i)
        for (int j = 0; j < board.bubbleCount(i) && j < BubbleBoard::kMaxBubbles; ++j)
            if (board.pieceBubble(i, j) && board.pieceBubble(i, j)->getOpacity() != BubbleBoard::BubblePopped) {
                move.kind = Move::Kind::Tap;
                move.bubble = board.pieceBubble(i, j);
                move.from = anchorInWorld(move.bubble);
                move.label = "intent: tangram pop";
                return move;
            }
    return move;
}
