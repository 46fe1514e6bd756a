// The play scene's art does not overlap where nothing is stacked on purpose:
// on both device classes, for every data level, the top bar and the hint bar
// keep clear of the board (cells, gates, border pieces, blocks, hurdles).

#include <gtest/gtest.h>

#include "WoodSceneFixture.h"
#include "engine/core/Log.h"
#include "shell/Globals.h"

namespace {

eng::Rect worldBox(const eng::Node* n) {
    const eng::Rect b = n->getBoundingBox();
    const eng::Vec2 lo = n->getParent()->convertToWorldSpace(b.origin);
    const eng::Vec2 hi = n->getParent()->convertToWorldSpace(eng::Vec2(b.getMaxX(), b.getMaxY()));
    return eng::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

}  // namespace

class LayoutOverlap : public WoodSceneFixture {};

TEST_F(LayoutOverlap, BarsKeepClearOfTheBoardOnBothDevices) {
    eng::setLogToStderr(false);
    for (bool tall : {false, true}) {
        for (int level = 1; level <= 250; ++level) {
            SCOPED_TRACE((tall ? "tall, level " : "level ") + std::to_string(level));
            newStage();
            isiPhoneX = tall;
            ASSERT_NE(openDataLevel(level), nullptr);
            std::vector<eng::Node*> board;
            for (eng::Node* c : play->getChildren()) {
                const int tag = c->getTag();
                if ((tag > 100 && tag <= play->Block_Tag) || (tag > 500 && tag <= play->Hardle_Tag)) board.push_back(c);
            }
            for (eng::Sprite* s : play->Gate_Sprite) board.push_back(s);
            for (eng::Sprite* s : play->Border_Sprite) board.push_back(s);
            for (int i = 0; i < play->Total_Square; ++i) board.push_back(play->Cell_Sprite[i]);
            const eng::Node* bars[] = {play->Setting_Button, play->Coin_Panel, play->Timer_Panel, play->Hint_Panel};
            for (const eng::Node* bar : bars) {
                const eng::Rect a = worldBox(bar);
                for (const eng::Node* piece : board) {
                    const eng::Rect b = worldBox(piece);
                    EXPECT_FALSE(overlaps(a, b)) << "bar at y " << a.getMinY() << ".." << a.getMaxY() << " meets board piece at y "
                                                 << b.getMinY() << ".." << b.getMaxY();
                    if (HasFailure()) return;
                }
            }
        }
    }
    isiPhoneX = false;
}
