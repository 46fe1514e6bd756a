#pragma once
// A player's hands on the trading table, for the trade tests and the monkey
// soak alike: a family's strip brought up, a toy taken from the panel and
// let go on the table. Every point is derived from the nodes, so the moves
// follow the image sizes of the asset set and the layer's vertical device
// scale. `frame` lets one frame pass (the tests step the stage, the soak
// also keeps its own clocks).

#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "engine/testing/Stage.h"
#include "trade/Trade.h"

namespace trade_test {

inline eng::Vec2 worldCentre(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

/// Waits until a toy's box has finished its press and the player's hands are
/// still (the panel takes no press before).
template <class Frame>
void waitForBox(Trade* t, int f, int o, Frame&& frame) {
    for (int i = 0; i < 200 && (t->boxHit[f][o]->getNumberOfRunningActions() > 0 ||
                                t->youHands[0]->getNumberOfRunningActions() > 0 ||
                                t->youHands[1]->getNumberOfRunningActions() > 0);
         ++i)
        frame();
}

/// Shows the family's strip (tab tap and slide) when it is not shown.
template <class Frame>
void showFamily(eng::Stage& stage, Trade* t, int f, Frame&& frame) {
    if (t->currentTab == f) return;
    stage.tap(worldCentre(t->tabNormal[f]));
    for (int i = 0; i < 36; ++i) frame();
}

/// Takes toy (f, o) from the panel and lets go at `to` (layer space).
template <class Frame>
void dragToy(eng::Stage& stage, Trade* t, int f, int o, eng::Vec2 to, Frame&& frame) {
    showFamily(stage, t, f, frame);
    waitForBox(t, f, o, frame);
    const eng::Vec2 from = worldCentre(t->boxHit[f][o]);
    stage.touchDown(from);
    frame();
    const eng::Vec2 end = t->convertToWorldSpace(to);
    for (int i = 1; i <= 4; ++i) {
        stage.touchMove(from + (end - from) * (i / 4.0f));
        frame();
    }
    stage.touchUp(end);
    frame();
}

}  // namespace trade_test
