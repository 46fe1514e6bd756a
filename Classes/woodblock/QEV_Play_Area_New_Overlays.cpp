// The wood-block play layer's special blocks: the up/down, key, chain, ice and
// bomb overlays with their markers, and the key flight and the breaking chain and ice.

#include "woodblock/QEV_Play_Area_New.h"

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"

using namespace eng;
using namespace woodblock::play_area;

// ---- overlays ----------------------------------------------------------------------------------

// Each refresh takes off only the overlay it built before (so a block on two
// lists keeps the other list's overlay), then builds it anew and writes its
// marker; the last marker written stays (up/down, key, chain, ice).

namespace {

/// Removes the overlay named by slot when it still hangs on block, and
/// clears the slot either way.
template <class T>
void takeOff(Node* block, T*& slot) {
    if (hasChild(block, slot)) block->removeChild(slot, true);
    slot = nullptr;
}

/// A point of a block's box, in fractions, that its picture covers: the
/// point itself when it falls on a filled cell of the shape, otherwise the
/// centre of the nearest filled cell (an L's box centre lies in its notch,
/// under a neighbouring block).
Vec2 onTheShape(int shapeNumber, float fx, float fy) {
    // A shape number outside the table has no cells to test, so the point comes back unchanged.
    // The numbers start at 1, the table at 0.
    if (shapeNumber < 1 || shapeNumber > woodblock::Block_Shape_Count) return Vec2(fx, fy);
    const woodblock::BlockShape& shape = woodblock::Block_Shapes[shapeNumber - 1];
    const int w = shape.width, h = shape.height;
    // shapeCovers is asked with its column mirrored: in a shape three cells wide, column 0 from
    // the left is passed on as 2. The range test comes first, so a probe beyond the box counts as
    // empty instead of being looked up.
    auto filled = [&](int colFromLeft, int rowFromTop) {
        return colFromLeft >= 0 && colFromLeft < w && rowFromTop >= 0 && rowFromTop < h &&
               woodblock::shapeCovers(shape, w - 1 - colFromLeft, rowFromTop);
    };
    // The label's own extent (about half a cell) must lie on the picture too.
    bool covered = true;
    for (float dx : {-0.25f, 0.25f})
        for (float dy : {-0.25f, 0.25f}) {
            // Fractions run up from the bottom while rows run down from the top, hence 1 - fy. For
            // a box of 2 by 2 cells and the point (0.5, 0.5) the four probes land at 0.75 and 1.25
            // on both axes, so they fall in four different cells and one empty cell is enough to
            // fail.
            const float cx = fx * w + dx, cy = (1.0f - fy) * h + dy;
            // Negative values are refused before the cast: int(-0.2f) is 0 and would pass for the
            // first row or column.
            covered &= cx >= 0 && cy >= 0 && filled(int(cx), int(cy));
        }
    if (covered) return Vec2(fx, fy);
    Vec2 best(fx, fy);
    float bestDistance = 1e9f;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            if (!filled(c, r)) continue;
            const Vec2 centre((c + 0.5f) / w, 1.0f - (r + 0.5f) / h);
            // The distance is taken in cells, not in fractions, so a long narrow box does not
            // favour one axis. The comparison below is strict: of two equally near cells the first
            // one stays, counted from the top row and from the left. With no filled cell the asked
            // point is returned.
            const float d = Vec2((centre.x - fx) * w, (centre.y - fy) * h).length();
            if (d < bestDistance) bestDistance = d, best = centre;
        }
    return best;
}

}  // namespace

// Box_Up_Down and Up_Down_Data run in parallel: entry e of one names the block, entry e of the
// other its arrow. The block's opacity doubles as its state marker, which Start_Drag reads back to
// hold the block to one axis. An arrow kind other than 1 or 2 leaves the marker as it was.
void QEV_Play_Area_New::Create_Up_Down_Obj() {
    for (size_t e = 0; e < Box_Up_Down.size(); ++e) {
        const int b = Box_Up_Down[e];
        Node* block = getChildByTag(kBlockTagBase + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Up_Down_Sprite[b]);
        const int kind = Up_Down_Data[e];
        Sprite* arrow = Sprite::create(format("QEV_PA_Up_Down_%d_%d.png", Box_Shape[size_t(b - 1)], kind));
        Up_Down_Sprite[b] = arrow;
        arrow->setPosition(at(block, 0.5f, 0.5f));
        block->addChild(arrow);
        if (kind == 2) block->setOpacity(Block_Horizontal_Only);
        else if (kind == 1) block->setOpacity(Block_Vertical_Only);
    }
}

// Keys are handled before chains, so a block on both lists ends with the chained marker.
void QEV_Play_Area_New::Create_Key_Chain() {
    for (int b : Box_Key_Grid) {
        Node* block = getChildByTag(kBlockTagBase + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Key_Sprite[b]);
        Sprite* key = Sprite::create("QEV_PA_Key.png");
        Key_Sprite[b] = key;
        block->addChild(key);
        const int shape = Box_Shape[size_t(b - 1)];
        // Shapes 7 and 8 carry the key off centre, to the left and to the right; the rest take it
        // in the middle of their box.
        key->setPosition(shape == 7   ? at(block, 0.28f, 0.68f)
                         : shape == 8 ? at(block, 0.72f, 0.68f)
                                      : at(block, 0.5f, 0.5f));
        block->setOpacity(Block_Carries_Key);
    }
    struct LabelAt {
        float x, y;
    };
    static const LabelAt chainLabelAt[23] = {
        {0.5f, 0.5f},  // (no shape 0)
        {0.51f, 0.48f}, {0.5f, 0.45f}, {0.5f, 0.45f},   {0.5f, 0.405f}, {0.5f, 0.42f}, {0.5f, 0.46f}, {0.46f, 0.5f},
        {0.58f, 0.47f}, {0.5f, 0.36f}, {0.5f, 0.37f},   {0.5f, 0.5f},   {0.5f, 0.5f},  // 11, 12: centred
        {0.5f, 0.38f},  {0.5f, 0.5f},  {0.505f, 0.64f},                                // 13, 14 centred, 15
        {0.5f, 0.5f},   {0.5f, 0.5f},  {0.5f, 0.5f},    {0.5f, 0.5f},   {0.5f, 0.5f},  {0.5f, 0.5f},  {0.5f, 0.5f},
    };
    for (int b : Box_Chain_Grid) {
        Node* block = getChildByTag(kBlockTagBase + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Chain_Sprite[b]);  // its label goes with it
        Chain_Label[b] = nullptr;
        const int shape = Box_Shape[size_t(b - 1)];
        Sprite* chain = Sprite::create(format("QEV_PA_Chain_%d.png", shape));
        Chain_Sprite[b] = chain;
        chain->setPosition(at(block, 0.5f, 0.5f));
        block->addChild(chain);
        // Each chain shows the same count, Keys_Left. The label hangs on the chain sprite rather
        // than on the block, so its spot is a fraction of the chain's box.
        Label* label = ttf(format("%d", Keys_Left), 29);
        Chain_Label[b] = label;
        label->setTextColor(Color4B(255, 255, 255, 255));
        label->enableOutline(Color4B(30, 30, 30, 255), 3);
        chain->addChild(label);
        // The table serves shapes 1 to 10, 13 and 15; another shape gets its spot from onTheShape,
        // so that the number still lies on a filled cell.
        const bool listed = shape <= 10 || shape == 13 || shape == 15;
        const Vec2 spot = listed ? Vec2(chainLabelAt[shape].x, chainLabelAt[shape].y) : onTheShape(shape, 0.5f, 0.5f);
        label->setPosition(at(chain, spot.x, spot.y));
        block->setOpacity(Block_Chained);
    }
}

void QEV_Play_Area_New::Create_Frozen() {
    for (size_t e = 0; e < Box_Ice_Grid.size(); ++e) {
        const int b = Box_Ice_Grid[e];
        Node* block = getChildByTag(kBlockTagBase + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        // A count already used up builds no ice and leaves the block's marker alone, so a second
        // refresh cannot freeze a thawed block again.
        if (Ice_Count_Data[e] < 1) continue;
        takeOff(block, Ice_Sprite[b]);  // its label goes with it
        Ice_Label[b] = nullptr;
        const int shape = Box_Shape[size_t(b - 1)];
        Sprite* ice = Sprite::create(format("QEV_PA_Frozen_%d.png", shape));
        Ice_Sprite[b] = ice;
        ice->setPosition(at(block, 0.5f, 0.5f));
        block->addChild(ice);
        Label* label = ttf(format("%d", Ice_Count_Data[e]), 45);
        Ice_Label[b] = label;
        label->enableOutline(Color4B(22, 103, 187, 255), 3);
        ice->addChild(label);
        // Shapes 7 to 12 have hand-set spots that overwrite the computed one through the two
        // references; for the others the result of onTheShape stands.
        Vec2 spot = onTheShape(shape, 0.5f, 0.5f);
        float& fx = spot.x;
        float& fy = spot.y;
        switch (shape) {
            case 7:
                fx = 0.25f;
                fy = 0.65f;
                break;
            case 8:
                fx = 0.7f;
                fy = 0.65f;
                break;
            case 9:
                fx = 0.3f;
                fy = 0.35f;
                break;
            case 10:
                fx = 0.77f;
                fy = 0.8f;
                break;
            case 11:
                fx = 0.77f;
                fy = 0.82f;
                break;
            case 12:
                fx = 0.23f;
                fy = 0.18f;
                break;
            default: break;
        }
        label->setPosition(at(ice, fx, fy));
        block->setOpacity(Block_Frozen);
    }
}

// Unlike the arrow, key, chain and ice, the bomb writes no opacity marker, so a bomb block keeps
// the marker it has from another list. Bomb and label are both children of the block, which is why
// two slots are taken off.
void QEV_Play_Area_New::Create_Bomb_Timer() {
    struct Place {
        int shape;
        float bombScale, bombX, bombY, labelScale, labelX, labelY;
    };
    static const Place places[] = {
        {1, 0.6f, 0.5f, 0.55f, 0.76f, 0.57f, 0.32f}, {2, 0.7f, 0.5f, 0.6f, 0.8f, 0.54f, 0.38f},
        {3, 0.7f, 0.5f, 0.6f, 0.8f, 0.53f, 0.38f},   {4, 1, 0.43f, 0.5f, 1, 0.53f, 0.33f},
        {6, 1, 0.5f, 0.6f, 1, 0.55f, 0.42f},         {8, 0.8f, 0.68f, 0.45f, 0.8f, 0.72f, 0.32f},
        {13, 1, 0.48f, 0.55f, 1, 0.52f, 0.44f},
    };
    static const Place other{0, 1, 0.43f, 0.5f, 1, 0.53f, 0.38f};
    for (int b : Box_Bomb_Grid) {
        Node* block = getChildByTag(kBlockTagBase + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Bomb_Sprite[b]);
        takeOff(block, Bomb_Label[b]);
        const int shape = Box_Shape[size_t(b - 1)];
        Place placed = other;
        for (const Place& candidate : places)
            if (candidate.shape == shape) placed = candidate;
        if (placed.shape == 0) {
            // Bomb and seconds move together onto the shape's picture.
            const Vec2 spot = onTheShape(shape, placed.bombX, placed.bombY);
            // The label has to move before bombX and bombY are overwritten, since the shift is
            // measured from them: a spot at x 0.75 moves the bomb there from 0.43 and the label
            // from 0.53 to 0.85, keeping them 0.1 apart.
            placed.labelX += spot.x - placed.bombX;
            placed.labelY += spot.y - placed.bombY;
            placed.bombX = spot.x;
            placed.bombY = spot.y;
        }
        const Place* p = &placed;
        Sprite* bomb = Sprite::create("QEV_PA_Bomb_1.png");
        Bomb_Sprite[b] = bomb;
        block->addChild(bomb);
        Label* label = ttf(format("%d", Bomb_Seconds), 35);
        Bomb_Label[b] = label;
        label->setTextColor(Color4B(255, 255, 255, 255));
        block->addChild(label);
        if (p->bombScale != 1) bomb->setScale(p->bombScale);
        bomb->setPosition(at(block, p->bombX, p->bombY));
        if (p->labelScale != 1) label->setScale(p->labelScale);
        label->setPosition(at(block, p->labelX, p->labelY));
    }
}

// ---- keys, chains and ice at play --------------------------------------------------------------

void QEV_Play_Area_New::Key_Move_Effets(int, int, float delay, int, Vec2 from) {
    if (Box_Chain_Grid.empty()) return;
    // A key flies to the first chain on the list, and its goal is fixed at launch: moving the
    // chained block meanwhile does not bend the flight. With no block to find, the key ends where
    // it began.
    const int chained = Box_Chain_Grid.front();
    Node* chainedBlock = getChildByTag(kBlockTagBase + chained);
    const Vec2 to = chainedBlock ? chainedBlock->getPosition() : from;
    Sprite* key = Sprite::create("QEV_PA_Key.png");
    key->setPosition(from);
    key->setScale(0);
    addChild(key, 10);
    key->runAction(Sequence::create(DelayTime::create(delay), EaseBackInOut::create(ScaleTo::create(0.2f, 1.0f)),
                                    CallFunc::create([] { ScreenKit::playEffect("Key_Collect.mp3"); }),
                                    MoveTo::create(0.4f, to), CallFunc::create([this] { Key_Arrived(); }),
                                    Place::create(crandParkPoint())));
    set_touch_off(0.95f);
}

void QEV_Play_Area_New::Key_Arrived() {
    // Keys that arrive after the count has reached zero change nothing. This method does not take
    // the chain off the list, so the count is what keeps a broken chain from breaking twice.
    if (Keys_Left <= 0 || Box_Chain_Grid.empty()) return;
    const int c = Box_Chain_Grid.front();
    --Keys_Left;
    const bool slot = c >= 1 && c < Overlay_Slots;
    if (slot && Chain_Label[c]) Chain_Label[c]->setString(format("%d", Keys_Left));
    if (Keys_Left > 0) return;
    auto breakAway = [](Node* n) {
        if (!n) return;
        n->stopAllActions();
        n->runAction(Spawn::create(ScaleTo::create(0.25f, 1.2f), FadeOut::create(0.25f)));
    };
    if (slot) breakAway(Chain_Sprite[c]);
    ScreenKit::playEffect("Chain_Brocken.mp3");
    if (slot) breakAway(Chain_Label[c]);
    Node* block = getChildByTag(kBlockTagBase + c);
    if (block && Effect_Helper_2) Effect_Helper_2->parti_main_3(block->getPosition(), 0.25f, 0);
    if (block) block->setOpacity(Block_Plain);
}

void QEV_Play_Area_New::Create_Frozen_Counter_Data() {
    // Stops at the end of the shorter list. An entry at 2 shows 1 after the first call, breaks at
    // the second and is passed over from then on.
    for (size_t i = 0; i < Box_Ice_Grid.size() && i < Ice_Count_Data.size(); ++i) {
        if (Ice_Count_Data[i] <= 0) continue;
        const int b = Box_Ice_Grid[i];
        const bool slot = b >= 1 && b < Overlay_Slots;
        --Ice_Count_Data[i];
        if (slot && Ice_Label[b]) Ice_Label[b]->setString(format("%d", Ice_Count_Data[i]));
        if (Ice_Count_Data[i] != 0) continue;
        if (slot && Ice_Sprite[b]) {
            Ice_Sprite[b]->stopAllActions();
            // The sprite is parked out of sight, not removed, so Ice_Sprite[b] still points to a
            // live child for takeOff.
            Ice_Sprite[b]->runAction(Sequence::create(
                DelayTime::create(0.1f), Spawn::create(ScaleTo::create(0.25f, 1.2f), FadeOut::create(0.25f)),
                Place::create(crandParkPoint())));
        }
        ScreenKit::playEffect("Ice_craking.mp3");
        Node* block = getChildByTag(kBlockTagBase + b);
        if (block && Effect_Helper_2) Effect_Helper_2->parti_main(block->getPosition(), 0.25f);
        if (block) block->setOpacity(Block_Plain);
    }
}
