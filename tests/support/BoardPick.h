#pragma once
// Where a finger picks something up on a board: a point of a wood-block
// block the board's own pick answers with that block, or the first tray
// stack of the hexa board.

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "woodblock/QEV_Play_Area_New.h"

namespace board_pick {

/// A point (the play layer's coordinates) on the first block it can pick; false when none.
inline bool woodBlockPoint(QEV_Play_Area_New& play, eng::Vec2& at) {
    for (int tag = QEV_Play_Area_New::kFirstBlockTag; tag <= play.Block_Tag; ++tag) {
        const eng::Node* block = play.getChildByTag(tag);
        if (!block) continue;
        const eng::Rect box = block->getBoundingBox();
        for (float fy = 0.1f; fy < 1; fy += 0.1f)
            for (float fx = 0.1f; fx < 1; fx += 0.1f) {
                const eng::Vec2 p(box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height);
                if (play.Pick_Block(p) == tag) {
                    at = p;
                    return true;
                }
            }
    }
    return false;
}

/// In world coordinates, on whichever board the tree under root shows; false when nothing can be picked.
inline bool worldPoint(eng::Node* root, eng::Vec2& at) {
    QEV_Play_Area_New* wood = nullptr;
    HexaSort_PlayArea* hexa = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        if (!wood) wood = dynamic_cast<QEV_Play_Area_New*>(n);
        if (!hexa) hexa = dynamic_cast<HexaSort_PlayArea*>(n);
        for (eng::Node* c : n->getChildren()) find(c);
    };
    if (root) find(root);
    if (wood) {
        if (!woodBlockPoint(*wood, at)) return false;
        at = wood->convertToWorldSpace(at);
        return true;
    }
    if (hexa && !hexa->trayStacks.empty() && !hexa->trayStacks[0].empty()) {
        at = hexa->boardLayer->convertToWorldSpace(hexa->trayStacks[0].front()->getPosition());
        return true;
    }
    return false;
}

}  // namespace board_pick
