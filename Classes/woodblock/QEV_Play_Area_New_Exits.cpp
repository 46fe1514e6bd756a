// The wood-block play layer's exits: the gate exit test, the exit wipe and the
// count of blocks out of play.

#include "woodblock/QEV_Play_Area_New.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"
#include "woodblock/WoodBlockTables.h"

using namespace eng;
using namespace woodblock::play_area;

namespace {

/// The box of a node's unscaled content, shrunk to fraction about its position.
Rect centredBox(const Node* node, float fraction) {
    // Works from the unscaled content size and assumes the position is the node's centre. A 100 by
    // 50 node at (200, 100) with fraction 0.8 gives a box from (160, 80), 80 wide and 40 high.
    const Size s = node->getContentSize();
    const Vec2 p = node->getPosition();
    return Rect(p.x - 0.5f * fraction * s.width, p.y - 0.5f * fraction * s.height, fraction * s.width,
                fraction * s.height);
}

}  // namespace

// Returns the lowest-numbered cell under the block, even if it covers several, and 0 if there is
// no such block or cell.
int QEV_Play_Area_New::Check_Grid_Position(int tag) {
    Node* block = getChildByTag(tag);
    if (!block) return 0;
    // Shrinking both boxes keeps a slight overlap from counting. Two 100-wide boxes with centres
    // 90 apart overlap in full size, but at 0.8 they span -40 to 40 and 50 to 130 and do not meet.
    const Rect box = centredBox(block, 0.8f);
    for (int c = 1; c <= Total_Square && c <= Max_Cells; ++c)
        if (Cell_Sprite[c - 1] && centredBox(Cell_Sprite[c - 1], 0.8f).intersectsRect(box)) return c;
    return 0;
}

// Gives Next when the block does not touch this gate or differs in colour, Stays when a matching
// gate cannot take it, and Left once the block is gone. After Left the caller must not use its
// block pointer again.
QEV_Play_Area_New::GateTest QEV_Play_Area_New::Test_Gate_Exit(int tag, Node* block, int gate) {
    Sprite* gateSprite = gate <= static_cast<int>(Gate_Sprite.size()) ? Gate_Sprite[gate - 1] : nullptr;
    if (!gateSprite) return GateTest::Next;
    const Rect blockBox = centredBox(block, 1.0f);
    if (!blockBox.intersectsRect(centredBox(gateSprite, 1.0f))) return GateTest::Next;
    if (block->getName() != gateSprite->getName()) return GateTest::Next;
    const Size bs = block->getContentSize(), gs = gateSprite->getContentSize();
    // Refuses a block only if it is larger than the gate both ways. A 200 by 100 block at a 150 by
    // 100 gate passes here and is left to the cell count below.
    if (bs.width > gs.width && bs.height > gs.height) return GateTest::Stays;

    // The gate's cells under the block, each once, in list order.
    std::vector<int> counted;
    // The clamp keeps the loop inside the gate's fixed list of cells.
    const int cells = std::min(Machine_Data[gate - 1], Gate_Cells);
    for (int k = 0; k < cells; ++k) {
        const int c = Machine_Connected_Data[gate - 1][k];
        if (c < 1 || c > Total_Square || c > Max_Cells || !Cell_Hit_Box[c - 1]) continue;
        if (std::find(counted.begin(), counted.end(), c) != counted.end()) continue;
        if (centredBox(Cell_Hit_Box[c - 1], 1.0f).intersectsRect(blockBox)) counted.push_back(c);
    }
    const int direction = Machine_Direction[gate - 1];
    const int n = tag - kBlockTagBase;
    // Gates on sides 1 and 3 compare the block's first extent, those on 2 and 4 the second. With
    // extents {2, 3}, a block at side 1 must cover exactly two of the gate's cells; covering one
    // means it is not lined up yet.
    const int required =
        (direction == 1 || direction == 3) ? Box_Connected_Data[n - 1][0] : Box_Connected_Data[n - 1][1];
    if (counted.empty() || static_cast<int>(counted.size()) != required) return GateTest::Stays;
    // The last test that can refuse. From here on state is changed, so a new condition belongs
    // above this point.
    const int anchor = Check_Grid_Position(tag);
    if (anchor == 0) return GateTest::Stays;

    // Leaving.
    Remove_Bomb_With(n);
    int total = 0;
    // The sum is cut to a whole number after each addition: centres at 100.6 and 200.6 add up to
    // 300, and the mean is 150.
    for (int c : counted) {
        const Vec2 centre = Cell_Sprite[c - 1]->getPosition();
        total =
            static_cast<int>(static_cast<float>(total) + ((direction == 1 || direction == 3) ? centre.x : centre.y));
    }
    const int mean = total / static_cast<int>(counted.size());
    const Vec2 anchorCentre = Cell_Sprite[anchor - 1]->getPosition();
    // Along the gate the exit point is the mean of the covered cells; on the other axis it is the
    // anchor cell's centre.
    const Vec2 exitAt = (direction == 1 || direction == 3) ? Vec2(static_cast<float>(mean), anchorCentre.y)
                                                           : Vec2(anchorCentre.x, static_cast<float>(mean));
    // The drag ends before anything else can rebuild the leaving block.
    const bool leavingHeld = Selected_Block == n;
    Lock_X = Lock_Y = false;
    if (leavingHeld) {
        Drag.release();
        Selected_Block = 0;
        Drag_Touch_Id = -1;
    } else if (Selected_Block) {
        // Another block is being held, and Release_Held_Block has to run while Selected_Block
        // still names it.
        Release_Held_Block();
        Selected_Block = 0;
        Drag_Touch_Id = -1;
    }
    Drag.release();
    // Must come before the removal below, because it reads from the block's node whether it
    // carries a key.
    Create_Progress_Image(tag, exitAt, gate, direction);
    // Looked up afresh, so that a node replaced or removed by the calls above is not touched.
    block = getChildByTag(tag);
    if (block) {
        block->setPosition(crandParkPoint());
        block->removeFromParentAndCleanup(true);
        Forget_Overlays(n);
    }
    if (Body[tag]) World->DestroyBody(Body[tag]);
    // A null body marks the block as out of play; Create_Magnate_Hint skips such blocks.
    Body[tag] = nullptr;
    return GateTest::Left;
}

void QEV_Play_Area_New::Create_Progress_Image(int tag, Vec2 position, int gate, int direction) {
    const int i = tag - kFirstBlockTag;
    const int shape = Box_Shape[i], colour = Box_Color[i];
    Node* block = getChildByTag(tag);
    // Read before anything below can change the block's opacity.
    const bool carriesKey = block && block->getOpacity() == Block_Carries_Key;

    auto* wipe = ProgressTimer::create(Sprite::create(format("QEV_PA_Grid_%d", shape) + format("_%d.png", colour)));
    wipe->setType(ProgressTimer::Type::Bar);
    wipe->setPercentage(kFullBar);
    wipe->setScale(Square_Scale);
    addChild(wipe, 3);
    // Falls back to the shape's own index, and then to a zero offset, if the tables are too short.
    const int diffIndex = i < static_cast<int>(Point_Diff_Grid_Data.size()) ? Point_Diff_Grid_Data[i] : shape - 1;
    const Vec2 off = diffIndex >= 0 && diffIndex < static_cast<int>(Point_Diff.size()) ? Point_Diff[diffIndex] : Vec2();
    const float half = static_cast<float>(Box_Diff) / 2.0f;
    Vec2 start = position, shift;
    int rotation = 0;
    // The side sets how the wipe closes and where it drifts: 1 raises y, 2 raises x, 3 lowers y
    // and 4 lowers x, by half of Box_Diff. The shape's offset is taken off on that same axis
    // alone.
    switch (direction) {
        case 1:
            start = {position.x, position.y - off.y};
            wipe->setMidpoint({0, 1});
            wipe->setBarChangeRate({0, 1});
            shift = {0, half};
            rotation = 0;
            break;
        case 2:
            start = {position.x - off.x, position.y};
            wipe->setMidpoint({1, 0});
            wipe->setBarChangeRate({1, 0});
            shift = {half, 0};
            rotation = 90;
            break;
        case 3:
            start = {position.x, position.y - off.y};
            wipe->setMidpoint({0.5f, 0});
            wipe->setBarChangeRate({0, 1});
            shift = {0, -half};
            rotation = 180;
            break;
        case 4:
            start = {position.x - off.x, position.y};
            wipe->setMidpoint({0, 0});
            wipe->setBarChangeRate({1, 0});
            shift = {-half, 0};
            rotation = 270;
            break;
        default: break;
    }
    if (direction >= 1 && direction <= 4) {
        wipe->setPosition(start);
        // Wipe and drift share the same quarter second, after which the sprite removes itself.
        wipe->runAction(Sequence::create(
            Spawn::create(ProgressFromTo::create(0.25f, kFullBar, 0), MoveTo::create(0.25f, start + shift)),
            Place::create(crandParkPoint()), RemoveSelf::create()));
        Sprite* gateSprite = Gate_Sprite[gate - 1];
        const Vec2 g = gateSprite->getPosition();
        const bool across = direction == 1 || direction == 3;
        const float D = static_cast<float>(Box_Diff);
        std::vector<float> along;
        // Spreads the bursts evenly about the gate's centre. With Box_Diff at 80, a gate of two
        // gets -40 and 40, a gate of three -80, 0 and 80. There are at most three, one per helper
        // in layers.
        switch (Machine_Grid[gate - 1]) {
            case 2: along = {-D / 2, D / 2}; break;
            case 3: along = {-D, 0, D}; break;
            default: along = {0}; break;
        }
        GameHelper* layers[3] = {Effect_Helper_2, Effect_Helper_3, Effect_Helper_4};
        for (size_t k = 0; k < along.size(); ++k) {
            const Vec2 at = across ? Vec2(g.x + along[k], g.y) : Vec2(g.x, g.y + along[k]);
            if (layers[k]) layers[k]->parti_main_2(at, 0.1f, colour, rotation, 0.3f, 0.35f);
        }
    } else {
        // A side the board does not have: no wipe to show.
        eng::logWarning("wood block: gate %d has no side %d", gate, direction);
        // Only the wipe and bursts are dropped; the block is still counted below, so the level can
        // be completed.
        wipe->removeFromParentAndCleanup(true);
    }
    ScreenKit::playEffect("Crushing_Sound.mp3");
    // After the last block touches stay off for the full second until the popup; otherwise for
    // just 0.15 s.
    set_touch_off(Count_Removed_Block(1.0f) ? 1.0f : 0.15f);
    if (carriesKey && !Box_Chain_Grid.empty()) Key_Move_Effets(tag, 0, 0.1f, 2, start);
    Create_Frozen_Counter_Data();
    // The marker's opacity holds the tutorial step. It is moved to step 2 below at once, so the
    // next exit does not start this hint again.
    if (displayLevel() == 1 && Tutorial_Marker && Tutorial_Marker->getOpacity() == Tutorial_Step_1) {
        if (Node* second = getChildByTag(kFirstBlockTag + 1)) second->setOpacity(Block_Plain);
        Tutorial_Marker->stopAllActions();
        Tutorial_Marker->runAction(
            Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] { Create_Hint_Position(11, 2); })));
        Tutorial_Marker->setOpacity(Tutorial_Step_2);
    }
}

bool QEV_Play_Area_New::Count_Removed_Block(float popupDelay) {
    ++Removed_Blocks;
    // Tests for equality, so each block must be counted exactly once: a double count could step
    // past Total_Box and the level would not complete.
    if (Removed_Blocks != Total_Box) return false;
    // The level is over now: no clock or bomb runs on under the coming popup.
    Level_Over = true;
    Stop_Timers();
    // Clearing an earlier request first leaves one popup pending, with the new delay.
    unschedule(&QEV_Play_Area_New::Level_Complated_Popup);
    scheduleOnce(&QEV_Play_Area_New::Level_Complated_Popup, popupDelay);
    return true;
}
