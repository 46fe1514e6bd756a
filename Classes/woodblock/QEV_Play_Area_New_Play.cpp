// The wood-block play layer at play: touch routing, the drag and the snap,
// the frame step with the gate exits and the exit wipe, keys, chains and ice,
// the hints in use, the level-complete, free-coin, video-error and settings
// popups, the buttons of the out-of-time and level-failed popups, rewarded
// videos, coin flights and the board's corner pieces. The scene is built in
// QEV_Play_Area_New.cpp.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "QEV_Play_Area_New.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "woodblock/PixelCollision.h"

using namespace eng;

namespace {

constexpr int Popup_Tags[] = {QEV_Play_Area_New::Tag_Level_Complete, QEV_Play_Area_New::Tag_Level_Failed,
                              QEV_Play_Area_New::Tag_Video_Error,    QEV_Play_Area_New::Tag_Free_Coin,
                              QEV_Play_Area_New::Tag_Setting,        QEV_Play_Area_New::Tag_Out_Of_Time};
constexpr const char* Font = "LILITAONE-REGQEV.TTF";
// At one run a second this lasts more than 27 hours, so the clock and the bomb are stopped by
// unschedule, not by running out.
constexpr unsigned Timer_Repeats = 99999;

float sx() { return designFactorX(); }
float sy() { return designFactorY(); }

/// Out of sight: 9000 plus 0..999 on each axis, drawn anew each time.
Vec2 farPosition() {
    const float x = 9000.0f + static_cast<float>(crand() % 1000);
    const float y = 9000.0f + static_cast<float>(crand() % 1000);
    return {x, y};
}

unsigned playEffect(const std::string& file) { return Audio::getInstance().playEffect(file); }

int displayLevel() { return NativeBridge::GetUserDefaultInt("QEV_Display_Level"); }

/// The box of a node's unscaled content, shrunk to fraction about its position.
Rect centredBox(const Node* node, float fraction) {
    const Size s = node->getContentSize();
    const Vec2 p = node->getPosition();
    // The node's scale and anchor are left out of account: the position is taken as the centre. A
    // 100 by 60 node at (200, 300) with fraction 0.8 gives a box of 80 by 48 from (160, 276).
    return Rect(p.x - 0.5f * fraction * s.width, p.y - 0.5f * fraction * s.height, fraction * s.width,
                fraction * s.height);
}

/// A popup button is hit when its box holds the window point in its layer's space.
bool buttonHit(const Node* layer, const Node* button, const Vec2& window) {
    // The test takes place in the layer's own space because getBoundingBox is in the parent's
    // coordinates; the popup's scale, even while it shrinks, is thereby undone. A missing layer or
    // button is simply no hit.
    return layer && button && button->getBoundingBox().containsPoint(layer->convertToNodeSpace(window));
}

/// Stops what the node runs, sets it to 0 and scales it to 1 after delay.
void scaleIn(Node* node, float delay, float to = 1.0f) {
    node->stopAllActions();
    node->setScale(0);
    node->runAction(Sequence::create(DelayTime::create(delay), EaseBackOut::create(ScaleTo::create(0.1f, to))));
}

Sprite* addSprite(Node* parent, const std::string& file, Vec2 at, int z = 0) {
    Sprite* s = Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

Label* addLabel(Node* parent, const std::string& text, float size, Vec2 at) {
    Label* l = Label::createWithTTF(text, Font, size);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

std::string format(const char* fmt, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

}  // namespace

// ==== Touch routing ===========================================================

bool QEV_Play_Area_New::Any_Popup_Up() const {
    // A closing popup still counts: it keeps its tag among the children until the RemoveSelf at
    // the end of its shrink has run.
    return std::any_of(std::begin(Popup_Tags), std::end(Popup_Tags), [this](int tag) { return getChildByTag(tag); });
}

// Routes a new touch in a fixed order: the touch lock, the end of the level, an open popup, the
// panel buttons, and last the blocks. The first part that takes it returns, so a block under a
// popup or button cannot be picked by the same tap.
void QEV_Play_Area_New::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    // An action running on Bg_Sprite shuts the layer to touches, here and in onTouchesEnded.
    if (Bg_Sprite && Bg_Sprite->getNumberOfRunningActions() > 0) return;
    Touch* touch = touches.front();
    const Vec2 window = touch->getLocation();
    // The same point is needed in four forms: window for the popups, Game_Layer's space for the
    // hint buttons, this layer's space for the blocks, and metres for Box2D.
    const Vec2 gamePoint = Game_Layer ? Game_Layer->convertToNodeSpace(window) : window;
    const Vec2 layerPoint = convertToNodeSpace(window);
    const b2Vec2 metres(layerPoint.x / PTM_Ratio, layerPoint.y / PTM_Ratio);

    // The level is over at its last removal: until the level-complete popup is
    // up nothing takes a touch, and then only it (and an error over it) does.
    if (Level_Over) {
        if (getChildByTag(Tag_Video_Error)) Video_Error_Touch(window);
        else if (getChildByTag(Tag_Level_Complete)) Level_Complete_Touch(window);
        return;
    }
    if (getChildByTag(Tag_Video_Error)) return Video_Error_Touch(window);
    if (getChildByTag(Tag_Free_Coin)) return Free_Coin_Touch(window);
    if (getChildByTag(Tag_Setting)) return Setting_Touch(window);
    if (getChildByTag(Tag_Out_Of_Time)) return Out_Of_Time_Touch(window);
    if (getChildByTag(Tag_Level_Failed)) return Level_Failed_Touch(window);
    if (getChildByTag(Tag_Level_Complete)) return Level_Complete_Touch(window);

    // Only the finger that picked a block drives it: a second finger neither
    // arms a hint nor starts a second drag.
    if (Drag_Touch_Id >= 0 && touch->getID() != Drag_Touch_Id) return;

    // Hint_Panel's opacity serves as a flag: 255 lets the settings and hint buttons work, while
    // 254, set by the purchases, shuts them until the hint hands the panel back.
    if (Setting_Button && Hint_Panel && Hint_Panel->getOpacity() == 255 &&
        Setting_Button->getBoundingBox().containsPoint(layerPoint)) {
        GameHelper::Scale_in_out_once_2(Setting_Button, Popup_Scale_X);
        Setting_Panel();
        return;
    }
    if (Hint_Popup_Close && (Hammer_Mode || Magnet_Mode) &&
        Hint_Popup_Close->getBoundingBox().containsPoint(layerPoint)) {
        Hint_Close_Tap();
        return;
    }
    for (int k = 0; k < 3; ++k) {
        Sprite* button = Hint_Button[k];
        if (!button || !Hint_Panel || Hint_Panel->getOpacity() != 255) break;
        // A button with an action on it does not answer. That is why other methods run a bare
        // DelayTime on a button: it shows nothing and just blocks the tap.
        if (button->getNumberOfRunningActions() > 0) continue;
        if (button->getBoundingBox().containsPoint(gamePoint)) {
            Hint_Button_Tap(k + 1);
            return;
        }
    }

    const int tag = Pick_Block(layerPoint);
    if (tag) {
        Node* block = getChildByTag(tag);
        const int marker = block->getOpacity();
        // Opacity 250 and 251 mark blocks that take neither a drag nor a hint; the magnet passes
        // them over by the same two values.
        if (marker == 251 || marker == 250) return;
        if (Hammer_Mode) {
            GameHelper::Tap_sound();
            // Block numbers run from 1 and tags from 101, so tag 103 is block 3 and sits at index
            // 2 of the box tables.
            Selected_Block = tag - 100;
            Create_Hummer_Hint(tag - 100);
            return;
        }
        GameHelper::Tap_sound();
        if (Magnet_Mode) {
            Selected_Block = tag - 100;
            Create_Magnate_Hint(tag - 100);
            return;
        }
    }
    // Reached with tag 0 as well, when the finger is on no block: Start_Drag still puts down a
    // block left from an earlier drag.
    Start_Drag(tag, layerPoint, metres, touch->getID());
}

int QEV_Play_Area_New::Tutorial_Block() const {
    if (!Tutorial_Marker) return 0;
    // The marker's opacity stores the tutorial step: 255 for the first block, 254 once
    // Create_Progress_Image has moved on to the second.
    switch (Tutorial_Marker->getOpacity()) {
        case 255: return 101;
        case 254: return 102;
        default: return 0;
    }
}

int QEV_Play_Area_New::Pick_Block(const Vec2& layerPoint) {
    if (Block_Tag < 101) return 0;
    // On displayed level 1 only the block of the tutorial step can be picked,
    // and only where the finger is on it.
    const int only = displayLevel() == 1 ? Tutorial_Block() : -1;
    // -1 leaves the choice free, 0 means the tutorial has no block to offer and nothing can be
    // picked, and a tag above 0 narrows the search to that block.
    if (only == 0) return 0;
    // Going down from the highest tag, the later block wins where two pictures overlap.
    for (int tag = Block_Tag; tag >= 101; --tag) {
        if (only > 0 && tag != only) continue;
        Node* node = getChildByTag(tag);
        auto* block = dynamic_cast<Sprite*>(node);
        if (!block || block->getNumberOfRunningActions() > 0) continue;
        const int shape = Box_Shape[tag - 101];
        // For shapes 1 to 6 a hit in the box is enough. The others go by their pixels, so that a
        // finger in the empty part of a box can reach the neighbour lying there.
        if (shape >= 1 && shape <= 6 && block->getBoundingBox().containsPoint(layerPoint)) return tag;
        if (PixelCollision::getInstance()->collidesWithPoint(block, layerPoint)) return tag;
    }
    return 0;
}

// ==== Drag and snap ===========================================================

void QEV_Play_Area_New::Start_Drag(int tag, const Vec2& layerPoint, const b2Vec2& metres, int touchId) {
    Drag.attach(World.get());
    // A drag kept across a popup ends before a new one starts: one joint,
    // one held block.
    if (Selected_Block) Release_Held_Block();
    if (tag) {
        Selected_Block = tag - 100;
        Node* block = getChildByTag(tag);
        const Vec2 at = block->getPosition();
        // Position and scale are read now, because the block is about to be rebuilt with a new
        // dynamic body from these two.
        const float scale = block->getScaleX();
        // The old body has to go first: two bodies for one tag would both push their position into
        // a sprite, and Body[tag] could free just one of them.
        if (Body[tag]) World->DestroyBody(Body[tag]);
        Body[tag] = nullptr;
        Create_Seat_DynamicBody(tag, 0, true, at, scale);
        if (displayLevel() == 1) {
            if (Demo_Label) Demo_Label->setVisible(false);
            if (Demo_Hand) {
                Demo_Hand->setVisible(false);
                Demo_Hand->stopAllActions();
            }
        }
        block = getChildByTag(tag);
        // Markers 254 and 253 hold the block to one axis. The finger's own coordinate is kept, not
        // the block's centre, so the joint target stays level with the point where the block was
        // seized.
        if (block && block->getOpacity() == 254) {
            Lock_X = true;
            Lock_X_Value = layerPoint.x;
        } else if (block && block->getOpacity() == 253) {
            Lock_Y = true;
            Lock_Y_Value = layerPoint.y;
        }
        Drag_Touch_Id = touchId;
    }
    b2Body* grabbed = Drag.grab(Wall_Body, metres, [](b2Body* body) { return body->GetUserData().pointer != 0; });
    // A finger on the picked block's image but off its outline still drags
    // it, rather than leaving it loose to fall under the world's gravity.
    if (tag && !grabbed && Body[tag]) Drag.grabBody(Wall_Body, Body[tag], metres);
}

const Touch* QEV_Play_Area_New::Drag_Touch(const std::vector<Touch*>& touches) const {
    if (touches.empty()) return nullptr;
    // With no finger holding a block the first touch stands in. Otherwise the result is null when
    // the holding finger is not in this batch, and both callers then ignore the event.
    if (Drag_Touch_Id < 0) return touches.front();
    for (const Touch* t : touches)
        if (t->getID() == Drag_Touch_Id) return t;
    return nullptr;
}

void QEV_Play_Area_New::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    const Touch* touch = Drag_Touch(touches);
    if (!touch || Any_Popup_Up() || !Mouse_Joint) return;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    b2Vec2 target(p.x / PTM_Ratio, p.y / PTM_Ratio);
    // The locked axis keeps its starting value however far the finger strays, and the joint
    // follows the free axis. X is looked at first, so the two locks never apply together.
    if (Lock_X) target.x = Lock_X_Value / PTM_Ratio;
    else if (Lock_Y) target.y = Lock_Y_Value / PTM_Ratio;
    Drag.moveTo(target);
}

void QEV_Play_Area_New::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    const Touch* touch = Drag_Touch(touches);
    if (!touch) return;
    if (Bg_Sprite && Bg_Sprite->getNumberOfRunningActions() > 0) return;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    log("Vec2(POSX*%3.0f,POSY*%3.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    // Under a popup the drag is left as it is, with its finger and selection; the next Start_Drag
    // puts the held block down.
    if (Any_Popup_Up()) return;
    Drag_Touch_Id = -1;
    Lock_X = Lock_Y = false;
    const int tag = Selected_Block + 100;
    // Selected_Block 0 gives tag 100, below the first block. In this case, or when the sprite is
    // gone, there is nothing to seat, so the joint alone is let go.
    if (!Selected_Block || tag < 101 || tag > Block_Tag || !getChildByTag(tag)) {
        Drag.release();
        Selected_Block = 0;
        return;
    }
    Release_Held_Block();
    set_touch_off(0.25f);
    Selected_Block = 0;
}

int QEV_Play_Area_New::Check_Grid_Position(int tag) {
    Node* block = getChildByTag(tag);
    if (!block) return 0;
    // Both boxes shrink to 80 percent, so neighbours that merely touch do not count. With cells
    // 100 wide, a one-cell block 75 from a cell's centre still meets it (35 against 40), at 85 it
    // does not (45 against 40). The lowest cell number that meets the block wins; 0 stands for
    // none.
    const Rect box = centredBox(block, 0.8f);
    for (int c = 1; c <= Total_Square && c <= Max_Cells; ++c)
        if (Cell_Sprite[c - 1] && centredBox(Cell_Sprite[c - 1], 0.8f).intersectsRect(box)) return c;
    return 0;
}

// ==== Frame step and gate exits ===============================================

void QEV_Play_Area_New::update(float dt) {
    if (!World) return;
    // The physics moves first and the sprites copy it, so the gate tests below see this frame's
    // positions. Ten velocity and ten position rounds are spent on each step.
    World->Step(dt, 10, 10);
    for (b2Body* b = World->GetBodyList(); b; b = b->GetNext()) {
        auto* node = reinterpret_cast<Node*>(b->GetUserData().pointer);
        if (!node) continue;
        node->setPosition(b->GetPosition().x * PTM_Ratio, b->GetPosition().y * PTM_Ratio);
        // Box2D gives radians counter-clockwise and the node wants degrees clockwise, hence the
        // negative factor: a quarter turn of 1.5708 becomes -90.
        node->setRotation(b->GetAngle() * -57.29578f);
    }
    if (Block_Tag < 101) return;
    Find_Block_Nodes();
    for (int tag = Block_Tag; tag >= 101; --tag) {
        Node* block = Block_Nodes[size_t(tag - 101)];
        // A block the hammer or the magnet took keeps its sprite a while, not its body.
        if (!block || !Body[tag]) continue;
        for (int gate = 1; gate <= Total_Machine; ++gate) {
            // Next sends the block on to the following gate, Stays ends its tests for this frame,
            // and Left means that its sprite and body are gone. After Left no further gate may see
            // the old pointer.
            const GateTest result = Test_Gate_Exit(tag, block, gate);
            if (result == GateTest::Next) continue;
            // A block left: the layer's children changed (the held block may
            // have been rebuilt too), so the lower tags are looked up anew.
            if (result == GateTest::Left) Find_Block_Nodes();
            break;
        }
    }
}

void QEV_Play_Area_New::Find_Block_Nodes() {
    // The first child of each block tag, as a lookup by tag finds it: one
    // walk of the children a frame rather than one per block and gate.
    Block_Nodes.assign(size_t(Block_Tag - 100), nullptr);
    // Slot 0 belongs to tag 101; with Block_Tag at 105 there are five slots. One whose block has
    // left stays null from the reset above, so no stale pointer survives a call.
    for (Node* child : getChildren()) {
        const int tag = child->getTag();
        if (tag >= 101 && tag <= Block_Tag && !Block_Nodes[size_t(tag - 101)]) Block_Nodes[size_t(tag - 101)] = child;
    }
}

// Decides whether a block may leave through one gate, from cheap tests to dear ones, and if so
// carries the whole exit out: bomb, drag, wipe, sprite and body. The caller has made sure that the
// block has a body.
QEV_Play_Area_New::GateTest QEV_Play_Area_New::Test_Gate_Exit(int tag, Node* block, int gate) {
    Sprite* gateSprite = gate <= static_cast<int>(Gate_Sprite.size()) ? Gate_Sprite[gate - 1] : nullptr;
    if (!gateSprite) return GateTest::Next;
    const Rect blockBox = centredBox(block, 1.0f);
    if (!blockBox.intersectsRect(centredBox(gateSprite, 1.0f))) return GateTest::Next;
    // The names pair blocks with gates. A mismatch gives Next rather than Stays, since a
    // neighbouring gate may still fit.
    if (block->getName() != gateSprite->getName()) return GateTest::Next;
    const Size bs = block->getContentSize(), gs = gateSprite->getContentSize();
    // Refused when the block is bigger than the gate both ways. A block 100 by 200 at a gate 200
    // by 60 goes on to the cell count, as its width fits.
    if (bs.width > gs.width && bs.height > gs.height) return GateTest::Stays;

    // The gate's cells under the block, each once, in list order.
    std::vector<int> counted;
    const int cells = std::min(Machine_Data[gate - 1], Gate_Cells);
    for (int k = 0; k < cells; ++k) {
        const int c = Machine_Connected_Data[gate - 1][k];
        if (c < 1 || c > Total_Square || c > Max_Cells || !Cell_Hit_Box[c - 1]) continue;
        if (std::find(counted.begin(), counted.end(), c) != counted.end()) continue;
        if (centredBox(Cell_Hit_Box[c - 1], 1.0f).intersectsRect(blockBox)) counted.push_back(c);
    }
    const int direction = Machine_Direction[gate - 1];
    const int n = tag - 100;
    // Directions 1 and 3 lead out up and down, so the block's extent across counts; 2 and 4 lead
    // sideways and use the other one.
    const int required = (direction == 1 || direction == 3) ? Box_Connected_Data[n - 1][0] : Box_Connected_Data[n - 1][1];
    // The count has to match exactly. A block that needs two cells stays while it covers one, half
    // beside the gate, and also while it reaches over a third.
    if (counted.empty() || static_cast<int>(counted.size()) != required) return GateTest::Stays;
    const int anchor = Check_Grid_Position(tag);
    if (anchor == 0) return GateTest::Stays;

    // Leaving.
    if (IS_Bomb && !Box_Bomb_Grid.empty() && Box_Bomb_Grid.front() == n) {
        // Bomb_Removed is what keeps Freeze_End and Close_Setting_Panel from starting the
        // countdown again.
        Bomb_Removed = true;
        unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
    }
    int total = 0;
    for (int c : counted) {
        const Vec2 centre = Cell_Sprite[c - 1]->getPosition();
        // The sum is cut to a whole number at each step, so centres at 100.5 and 200.5 make 100,
        // then 300, and a mean of 150. The exit point takes this mean along the gate and the
        // anchor cell's centre on the other axis.
        total = static_cast<int>(static_cast<float>(total) + ((direction == 1 || direction == 3) ? centre.x : centre.y));
    }
    const int mean = total / static_cast<int>(counted.size());
    const Vec2 anchorCentre = Cell_Sprite[anchor - 1]->getPosition();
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
        Release_Held_Block();
        Selected_Block = 0;
        Drag_Touch_Id = -1;
    }
    Drag.release();
    // Called while the sprite still exists, because the wipe reads its marker to learn whether a
    // key goes with it.
    Create_Progress_Image(tag, exitAt, gate, direction);
    block = getChildByTag(tag);
    if (block) {
        block->setPosition(farPosition());
        block->removeFromParentAndCleanup(true);
        // The overlays were children of the sprite and went with it, so their slots must not be
        // used again.
        Forget_Overlays(n);
    }
    // update takes a tag without a body for a block out of play, as the magnet does, so the null
    // matters as much as the destruction.
    if (Body[tag]) World->DestroyBody(Body[tag]);
    Body[tag] = nullptr;
    return GateTest::Left;
}

// ==== Exit wipe ===============================================================

void QEV_Play_Area_New::Create_Progress_Image(int tag, Vec2 position, int gate, int direction) {
    const int i = tag - 101;
    const int shape = Box_Shape[i], colour = Box_Color[i];
    Node* block = getChildByTag(tag);
    const bool carriesKey = block && block->getOpacity() == 252;

    // The local format takes one number, so the name is put together from two pieces: shape 3 in
    // colour 2 gives QEV_PA_Grid_3_2.png.
    auto* wipe = ProgressTimer::create(Sprite::create(format("QEV_PA_Grid_%d", shape) + format("_%d.png", colour)));
    wipe->setType(ProgressTimer::Type::Bar);
    wipe->setPercentage(100);
    wipe->setScale(Square_Scale);
    addChild(wipe, 3);
    const int diffIndex = i < static_cast<int>(Point_Diff_Grid_Data.size()) ? Point_Diff_Grid_Data[i] : shape - 1;
    const Vec2 off = diffIndex >= 0 && diffIndex < static_cast<int>(Point_Diff.size()) ? Point_Diff[diffIndex] : Vec2();
    const float half = static_cast<float>(Box_Diff) / 2.0f;
    Vec2 start = position, shift;
    int rotation = 0;
    // For each side the midpoint lies on the edge next to the gate and the change rate picks one
    // axis. As the percentage falls to 0 the picture shrinks towards that edge, while shift
    // carries it half a Box_Diff outwards, so the block seems to be drawn into the gate.
    switch (direction) {
        case 1: start = {position.x, position.y - off.y}; wipe->setMidpoint({0, 1}); wipe->setBarChangeRate({0, 1}); shift = {0, half}; rotation = 0; break;
        case 2: start = {position.x - off.x, position.y}; wipe->setMidpoint({1, 0}); wipe->setBarChangeRate({1, 0}); shift = {half, 0}; rotation = 90; break;
        case 3: start = {position.x, position.y - off.y}; wipe->setMidpoint({0.5f, 0}); wipe->setBarChangeRate({0, 1}); shift = {0, -half}; rotation = 180; break;
        case 4: start = {position.x - off.x, position.y}; wipe->setMidpoint({0, 0}); wipe->setBarChangeRate({1, 0}); shift = {-half, 0}; rotation = 270; break;
        default: break;
    }
    if (direction >= 1 && direction <= 4) {
        wipe->setPosition(start);
        wipe->runAction(Sequence::create(Spawn::create(ProgressFromTo::create(0.25f, 100, 0), MoveTo::create(0.25f, start + shift)),
                                         Place::create(farPosition()), RemoveSelf::create()));
        Sprite* gateSprite = Gate_Sprite[gate - 1];
        const Vec2 g = gateSprite->getPosition();
        const bool across = direction == 1 || direction == 3;
        const float D = static_cast<float>(Box_Diff);
        std::vector<float> along;
        // One burst per gate cell, spread evenly about the gate's centre: with Box_Diff at 80 a
        // two-cell gate gets -40 and 40, a three-cell gate -80, 0 and 80. The longest list has
        // three entries, which matches the three effect layers indexed below; a longer one would
        // need another layer there.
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
        log("wood block: gate %d has no side %d", gate, direction);
        wipe->removeFromParentAndCleanup(true);
    }
    playEffect("Crushing_Sound.mp3");
    // After the last block touches stay off for the same second the popup takes to come; otherwise
    // play goes on after 0.15 s.
    set_touch_off(Count_Removed_Block(1.0f) ? 1.0f : 0.15f);
    if (carriesKey && !Box_Chain_Grid.empty()) Key_Move_Effets(tag, 0, 0.1f, 2, start);
    Create_Frozen_Counter_Data();
    // First tutorial step done: block 102 gets the plain marker, and the tutorial marker drops to
    // 254 at once, so Tutorial_Block offers 102 even before the hint moves over 0.4 s later.
    if (displayLevel() == 1 && Tutorial_Marker && Tutorial_Marker->getOpacity() == 255) {
        if (Node* second = getChildByTag(102)) second->setOpacity(255);
        Tutorial_Marker->stopAllActions();
        Tutorial_Marker->runAction(
            Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] { Create_Hint_Position(11, 2); })));
        Tutorial_Marker->setOpacity(254);
    }
}

bool QEV_Play_Area_New::Count_Removed_Block(float popupDelay) {
    ++Removed_Blocks;
    // Equality, not a limit, so the end of the level fires as the counter reaches the total. The
    // magnet depends on this and sets the counter one short before it calls.
    if (Removed_Blocks != Total_Box) return false;
    // The level is over now: no clock or bomb runs on under the coming popup.
    Level_Over = true;
    Stop_Timers();
    unschedule(&QEV_Play_Area_New::Level_Complated_Popup);
    scheduleOnce(&QEV_Play_Area_New::Level_Complated_Popup, popupDelay);
    return true;
}

// ==== Keys, chains and ice ====================================================

void QEV_Play_Area_New::Key_Move_Effets(int, int, float delay, int, Vec2 from) {
    if (Box_Chain_Grid.empty()) return;
    const int chained = Box_Chain_Grid.front();
    Node* chainedBlock = getChildByTag(100 + chained);
    const Vec2 to = chainedBlock ? chainedBlock->getPosition() : from;
    Sprite* key = Sprite::create("QEV_PA_Key.png");
    key->setPosition(from);
    key->setScale(0);
    addChild(key, 10);
    // Growing and flying take 0.2 and 0.4 s, so the count drops 0.6 s after delay ends: at 0.7 s
    // for a block at a gate, at 2.2 s for one under the hammer. Key_Arrived runs before the key is
    // parked, so the chain reacts as the key reaches it.
    key->runAction(Sequence::create(DelayTime::create(delay), EaseBackInOut::create(ScaleTo::create(0.2f, 1.0f)),
                                    CallFunc::create([] { playEffect("Key_Collect.mp3"); }), MoveTo::create(0.4f, to),
                                    CallFunc::create([this] { Key_Arrived(); }), Place::create(farPosition())));
    set_touch_off(0.95f);
}

void QEV_Play_Area_New::Key_Arrived() {
    // Several keys can be in the air at once, since the magnet starts one for each key block it
    // takes. Each arrival lowers the count by one, and a surplus key stops here.
    if (Keys_Left <= 0 || Box_Chain_Grid.empty()) return;
    const int c = Box_Chain_Grid.front();
    --Keys_Left;
    const bool slot = c >= 1 && c < Overlay_Slots;
    if (slot && Chain_Label[c]) Chain_Label[c]->setString(format("%d", Keys_Left));
    // With two keys left the first arrival merely changes the label to 1; the second writes 0 and
    // goes on to break the chain.
    if (Keys_Left > 0) return;
    auto breakAway = [](Node* n) {
        if (!n) return;
        n->stopAllActions();
        n->runAction(Spawn::create(ScaleTo::create(0.25f, 1.2f), FadeOut::create(0.25f)));
    };
    if (slot) breakAway(Chain_Sprite[c]);
    playEffect("Chain_Brocken.mp3");
    if (slot) breakAway(Chain_Label[c]);
    Node* block = getChildByTag(100 + c);
    if (block && Effect_Helper_2) Effect_Helper_2->parti_main_3(block->getPosition(), 0.25f, 0);
    if (block) block->setOpacity(255);
}

void QEV_Play_Area_New::Create_Frozen_Counter_Data() {
    for (size_t i = 0; i < Box_Ice_Grid.size() && i < Ice_Count_Data.size(); ++i) {
        // One call is one tick for the ice across the board. It comes with each exit at a gate,
        // once per block the magnet takes, and 1.6 s after a hammer stroke starts. An entry that
        // has reached 0 is left out, so its breaking plays once.
        if (Ice_Count_Data[i] <= 0) continue;
        const int b = Box_Ice_Grid[i];
        const bool slot = b >= 1 && b < Overlay_Slots;
        --Ice_Count_Data[i];
        if (slot && Ice_Label[b]) Ice_Label[b]->setString(format("%d", Ice_Count_Data[i]));
        if (Ice_Count_Data[i] != 0) continue;
        if (slot && Ice_Sprite[b]) {
            Ice_Sprite[b]->stopAllActions();
            Ice_Sprite[b]->runAction(Sequence::create(DelayTime::create(0.1f),
                                                      Spawn::create(ScaleTo::create(0.25f, 1.2f), FadeOut::create(0.25f)),
                                                      Place::create(farPosition())));
        }
        playEffect("Ice_craking.mp3");
        Node* block = getChildByTag(100 + b);
        if (block && Effect_Helper_2) Effect_Helper_2->parti_main(block->getPosition(), 0.25f);
        if (block) block->setOpacity(255);
    }
}

// ==== Hint buttons and the freeze =============================================

namespace {

// Facts of one hint, found at hint number less one, in the same order as Hint_Button and
// Hint_Price: freeze, hammer, magnet.
struct HintFacts {
    int unlockLevel;
    const char* lockedText;
    const char* purchaseSound;
};
constexpr HintFacts Hints[3] = {{5, "Open At Level 5", "Hint_Use_Sound.mp3"},
                                {8, "Open At Level 8", "Hint_Use_Sound.mp3"},
                                {12, "Open At Level 12", "hint1.mp3"}};

}  // namespace

void QEV_Play_Area_New::Hint_Button_Tap(int hint) {
    Sprite* button = Hint_Button[hint - 1];
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once_2(button, Popup_Scale_X);
    // Opacity 254 on the button itself means still locked: the tap shows the level text and buys
    // nothing.
    if (button->getOpacity() == 254) {
        Label* text = Label::createWithTTF(Hints[hint - 1].lockedText, Font, 29);
        text->enableOutline(Color4B(113, 53, 23, 255), 2);
        const Vec2 at(button->getPositionX(), button->getPositionY() + 75 * sy());
        text->setPosition(at);
        text->setScale(0);
        Game_Layer->addChild(text, 10);
        text->runAction(Sequence::create(DelayTime::create(0.1f), EaseBackInOut::create(ScaleTo::create(0.15f, 1)),
                                         DelayTime::create(0.25f), MoveTo::create(0.35f, at + Vec2(0, 65 * sy())),
                                         DelayTime::create(0.25f), EaseBackInOut::create(ScaleTo::create(0.15f, 0))));
        button->stopAllActions();
        button->runAction(DelayTime::create(1.0f));
        return;
    }
    const int price = Hint_Price[hint - 1];
    if (Balance::get("Coin_Count") < price) {
        button->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] {
            // A level lost meanwhile (its bomb went off) offers no coins: the
            // offer would sit under the level-failed popup and take its touches.
            if (Level_Over || getChildByTag(Tag_Level_Failed) || isScheduled(&QEV_Play_Area_New::Level_Failed_Popup)) return;
            Create_Free_Coin();
        })));
        set_touch_off(0.25f);
        return;
    }
    switch (hint) {
        case 1: Freeze_Purchase(); break;
        case 2: Hammer_Purchase(); break;
        default: Magnet_Purchase(); break;
    }
}

Vec2 QEV_Play_Area_New::Hint_Coin_Target(int hint) const {
    static const Vec2 tallScaled[3] = {{-15, -65}, {0, -65}, {10, -65}};
    static const Vec2 plain[3] = {{-15, 0}, {0, 0}, {10, 0}};
    const Node* button = Hint_Button[hint - 1];
    Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    if (IS_This_Scale) return isiPhoneX ? at + tallScaled[hint - 1] : at;
    return at + plain[hint - 1];
}

namespace {

/// The common steps of a purchase: the charge, the counter, the sound.
void chargeHint(QEV_Play_Area_New& layer, int hint) {
    // Hint_Button_Tap has already compared the balance with this price, so the result of spend is
    // not looked at; a new caller has to make the same check.
    Balance::spend("Coin_Count", layer.Hint_Price[hint - 1]);
    if (layer.Coin_Label) layer.Coin_Label->setString(format("%d", Balance::get("Coin_Count")));
}

}  // namespace

void QEV_Play_Area_New::Freeze_Purchase() {
    playEffect(Hints[0].purchaseSound);
    chargeHint(*this, 1);
    if (Snow) {
        Snow->setScale(Popup_Scale_X, Popup_Scale_Y);
        Snow->resetSystem();
    }
    Diamond_Effets_Reverse(Hint_Coin_Target(1));
    // Freeze_Running tells Close_Setting_Panel to leave the clock alone, since Freeze_End will
    // start it.
    Freeze_Running = true;
    Hint_Button[1]->runAction(DelayTime::create(4.0f));
    Hint_Button[2]->runAction(DelayTime::create(4.0f));
    // Actions on one node run side by side. This delay alone keeps the button busy for 46.1 s, the
    // sum of 0.25, 45.6 and 0.25 that the frozen bar takes, while the sequence after it shows the
    // popup from 0.6 s and gives the panel back at 3.1 s.
    Hint_Button[0]->runAction(DelayTime::create(46.1f));
    Hint_Button[0]->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { Display_Popup_In(1); }),
                                               DelayTime::create(2.5f), CallFunc::create([this] {
                                                   Hint_Panel->setOpacity(255);
                                                   Display_Popup_Out();
                                               })));
    if (Frozen_Bar) Frozen_Bar->setPercentage(100);
    for (Node* n : {static_cast<Node*>(Frozen_Bg), static_cast<Node*>(Frozen_Panel), static_cast<Node*>(Frozen_Bar_Back)}) {
        if (!n) continue;
        n->stopAllActions();
        n->runAction(Sequence::create(FadeIn::create(0.25f), DelayTime::create(45.6f), FadeOut::create(0.25f)));
    }
    if (Frozen_Bar) {
        Frozen_Bar->stopAllActions();
        // The end of the freeze hangs on this sequence: stopping the bar's actions early also
        // drops Freeze_End, and with it the restart of the clock.
        Frozen_Bar->runAction(Sequence::create(FadeIn::create(0.25f), ProgressFromTo::create(45.6f, 100, 0),
                                               CallFunc::create([this] { Freeze_End(); }), FadeOut::create(0.25f)));
    }
    unschedule(&QEV_Play_Area_New::Time_Method);
    unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
    Hint_Panel->setOpacity(254);
}

void QEV_Play_Area_New::Freeze_End() {
    Freeze_Running = false;
    if (Snow) {
        Snow->stopSystem();
        Snow->setScale(0);
    }
    if (Level_Over) return;
    schedule(&QEV_Play_Area_New::Time_Method, 1.0f, Timer_Repeats, 0.25f);
    if (IS_Bomb && !Bomb_Removed) schedule(&QEV_Play_Area_New::Create_Timer_Bomb, 1.0f, Timer_Repeats, 0.25f);
}

// ==== Hammer and magnet =======================================================

void QEV_Play_Area_New::Hammer_Purchase() {
    playEffect(Hints[1].purchaseSound);
    chargeHint(*this, 2);
    // From here on a tap on a block reaches Create_Hummer_Hint instead of starting a drag, until
    // the blow or Hint_Close_Tap resets the mode.
    Hammer_Mode = true;
    Diamond_Effets_Reverse(Hint_Coin_Target(2));
    Hint_Button[1]->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { Display_Popup_In(2); })));
    Hint_Panel->setOpacity(254);
    set_touch_off(0.6f);
}

void QEV_Play_Area_New::Magnet_Purchase() {
    chargeHint(*this, 3);
    playEffect(Hints[2].purchaseSound);
    Magnet_Mode = true;
    Hint_Panel->setOpacity(254);
    if (Magnate_Image) {
        Magnate_Image->stopAllActions();
        Magnate_Image->setScale(0);
        Animation* frames = Animation::create(
            {"QEV_PA_Magnate_1.png", "QEV_PA_Magnate_2.png", "QEV_PA_Magnate_3.png", "QEV_PA_Magnate_4.png"}, 0.15f);
        Magnate_Image->runAction(Sequence::create(DelayTime::create(0.35f), EaseBackInOut::create(ScaleTo::create(0.25f, 1)),
                                                  Repeat::create(Animate::create(frames), 9999)));
    }
    Sprite* button = Hint_Button[2];
    // Button and magnet change places: the button shrinks away here and comes back in
    // Hint_Close_Tap or at the end of Create_Magnate_Hint.
    button->runAction(Sequence::create(DelayTime::create(0.2f), EaseBackInOut::create(ScaleTo::create(0.25f, 0))));
    Diamond_Effets_Reverse(Hint_Coin_Target(3));
    button->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { Display_Popup_In(3); })));
    set_touch_off(0.9f);
}

void QEV_Play_Area_New::Hint_Close_Tap() {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(Hint_Popup_Close);
    Display_Popup_Out();
    const int coins = Balance::add("Coin_Count", 100);
    if (Coin_Label) Coin_Label->setString(format("%d", coins));
    // Has to be asked before the flags are cleared below; after the hammer there is no magnet to
    // put away.
    if (Magnet_Mode) {
        if (Magnate_Image) {
            Magnate_Image->stopAllActions();
            Magnate_Image->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, 0)));
        }
        Hint_Button[2]->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y)));
    }
    Hammer_Mode = Magnet_Mode = false;
    Hint_Panel->setOpacity(255);
    set_touch_off(0.5f);
}

void QEV_Play_Area_New::Create_Hummer_Hint(int n) {
    // The struck block is no held block: nothing may put it down again.
    Selected_Block = 0;
    Display_Popup_Out();
    const int tag = 100 + n;
    Node* block = getChildByTag(tag);
    // Box2D destroys the joints of a body along with it, so the drag lets go before the body is
    // destroyed. Without a body, update leaves the block alone although its sprite stays for the
    // animation.
    Drag.release();
    if (Body[tag]) World->DestroyBody(Body[tag]);
    Body[tag] = nullptr;
    const Vec2 at = block ? block->getPosition() : Vec2();
    Sprite* hammer = Sprite::create("QEV_PA_Hint_Use_2.png");
    // The pivot near the lower end of the picture makes the rotations below swing the upper end in
    // an arc.
    hammer->setAnchorPoint({0.44f, 0.05f});
    hammer->setPosition(at.x - 80, at.y - hammer->getContentSize().height / 2);
    addChild(hammer, 10);
    auto stroke = [] { return CallFunc::create([] { playEffect("HexaSort_HammerTap.mp3"); }); };
    // The sounds fall at 0.5 and 1.0 s; the third, larger swing comes down at 1.6 s. The effect,
    // the key and the ice tick below wait for that 1.6 s, and the block fades from 1.45 to 1.7 s
    // around it, so a change to these durations has to be carried over.
    hammer->runAction(Sequence::create(
        RotateBy::create(0.3f, -60), RotateBy::create(0.2f, 60), stroke(), RotateBy::create(0.3f, -60),
        RotateBy::create(0.2f, 60), stroke(), Spawn::create(ScaleTo::create(0.4f, 1.4f), RotateBy::create(0.4f, -70)),
        Spawn::create(ScaleTo::create(0.2f, 1.0f), RotateBy::create(0.2f, 70)), RotateBy::create(0.25f, -70),
        Hide::create(), RemoveSelf::create()));
    if (block) {
        block->stopAllActions();
        block->runAction(Sequence::create(DelayTime::create(1.45f), FadeOut::create(0.25f), MoveTo::create(0, farPosition())));
    }
    if (Effect_Helper_2) Effect_Helper_2->parti_main_2(at, 1.6f, Box_Color[n - 1], 0, 0.35f, 0.35f);
    if (IS_Bomb && !Box_Bomb_Grid.empty() && Box_Bomb_Grid.front() == n) {
        Bomb_Removed = true;
        unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
    }
    if (std::find(Box_Key_Grid.begin(), Box_Key_Grid.end(), n) != Box_Key_Grid.end() && !Box_Chain_Grid.empty())
        Key_Move_Effets(tag, 0, 1.6f, 2, at);
    Count_Removed_Block(2.6f);
    set_touch_off(2.6f);
    unschedule(&QEV_Play_Area_New::Create_Frozen_Counter_Data);
    scheduleOnce(&QEV_Play_Area_New::Create_Frozen_Counter_Data, 1.6f);
    Hammer_Mode = false;
    Hint_Panel->setOpacity(255);
}

void QEV_Play_Area_New::Create_Magnate_Hint(int n) {
    Selected_Block = 0;
    Display_Popup_Out();
    const int colour = Box_Color[n - 1];
    std::vector<int> collected;
    std::vector<Sprite*> fliers;
    for (int m = 1; m <= Block_Tag - 100; ++m) {
        if (Box_Color[m - 1] != colour) continue;
        Node* block = getChildByTag(100 + m);
        if (!block || !Body[100 + m]) continue;   // out of play
        // Blocks marked 250 or 251 are spared, but the markers are read as the loop goes.
        // Create_Frozen_Counter_Data below may thaw a block in passing: if taking block 2 brings
        // the ice on block 5 to 0 and the colours match, block 5 is taken in the same sweep, while
        // a lower number already passed stays.
        if (block->getOpacity() == 251 || block->getOpacity() == 250) continue;
        collected.push_back(m);
        // A copy flies to the magnet in place of the block, so the real one can leave play at
        // once.
        Sprite* flier = Sprite::create(format("QEV_PA_Grid_%d", Box_Shape[m - 1]) + format("_%d.png", colour));
        flier->setPosition(block->getPosition());
        addChild(flier, 10);
        fliers.push_back(flier);
        if (std::find(Box_Key_Grid.begin(), Box_Key_Grid.end(), m) != Box_Key_Grid.end() && !Box_Chain_Grid.empty())
            Key_Move_Effets(100 + m, 0, 0, 2, block->getPosition());
        if (IS_Bomb && !Box_Bomb_Grid.empty() && Box_Bomb_Grid.front() == m) {
            Bomb_Removed = true;
            unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
        }
        Create_Frozen_Counter_Data();
    }
    const Vec2 magnet = Magnate_Image ? Magnate_Image->getParent()->convertToWorldSpace(Magnate_Image->getPosition()) : Vec2();
    const Vec2 target = magnet + Vec2(static_cast<float>(Magnate_Diff_X), static_cast<float>(Magnate_Diff_Y / 2));
    // Each flier starts 0.2 s after the one before. With three they start at 0.25, 0.45 and 0.65 s
    // and d ends at 0.85; the magnet then shrinks at 1.35, the button returns at 1.55, and touches
    // come back at 1.85, after the last landing at 1.05.
    float d = 0.25f;
    const int k = static_cast<int>(fliers.size());
    for (int j = 0; j < k; ++j) {
        fliers[j]->stopAllActions();
        fliers[j]->runAction(Sequence::create(
            DelayTime::create(d), Spawn::create(MoveTo::create(0.4f, target), ScaleTo::create(0.4f, 0.2f)),
            CallFunc::create([this, j, k, target] {
                if (j == k - 1) playEffect("Roboat_Sound.mp3");
                if (Effect_Helper_2) Effect_Helper_2->parti_main(target, 0);
            }),
            RemoveSelf::create()));
        // Counted here and not by Count_Removed_Block, which would start the popup with a delay
        // that does not yet cover the remaining flights.
        ++Removed_Blocks;
        d += 0.2f;
    }
    Drag.release();
    for (int m : collected) {
        if (Node* block = getChildByTag(100 + m)) block->setPosition(farPosition());
        if (Body[100 + m]) World->DestroyBody(Body[100 + m]);
        Body[100 + m] = nullptr;
    }
    // Count_Removed_Block adds one itself before it compares, so the counter is set back first:
    // with 8 blocks it goes from 8 to 7 and to 8 again, and the end of the level is handled in one
    // place.
    if (Removed_Blocks == Total_Box) {
        --Removed_Blocks;
        Count_Removed_Block(d + 0.9f);
    }
    if (Magnate_Image)
        Magnate_Image->runAction(Sequence::create(DelayTime::create(d + 0.5f), EaseBackInOut::create(ScaleTo::create(0.25f, 0))));
    Hint_Button[2]->runAction(Sequence::create(DelayTime::create(d + 0.7f),
                                               EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y))));
    set_touch_off(d + 1.0f);
    Magnet_Mode = false;
    Hint_Panel->setOpacity(255);
}

// ==== Level-complete popup ====================================================

void QEV_Play_Area_New::Level_Complated_Popup() {
    Level_Over = true;
    Freeze_Running = false;
    if (Snow) {
        Snow->setScale(0);
        Snow->stopSystem();
    }
    // Hint sequences that are still waiting would open a popup or hand back the panel over the
    // finished level, so they are stopped.
    for (Sprite* button : Hint_Button)
        if (button) button->stopAllActions();
    for (Node* n : {static_cast<Node*>(Frozen_Bg), static_cast<Node*>(Frozen_Panel), static_cast<Node*>(Frozen_Bar_Back),
                    static_cast<Node*>(Frozen_Bar)}) {
        if (!n) continue;
        // For the bar this also drops the pending Freeze_End call.
        n->stopAllActions();
        n->runAction(FadeOut::create(0.05f));
    }
    if (Hint_Popup[0]) {
        Hint_Popup[0]->setOpacity(255);
        Hint_Popup[0]->stopAllActions();
        Hint_Popup[0]->runAction(EaseBackInOut::create(ScaleTo::create(0.05f, 0)));
    }
    unschedule(&QEV_Play_Area_New::Time_Method);
    if (IS_Bomb) unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);

    Balance::add("QEV_Count_Level", 1);

    Level_Complete_Popup = Layer::create();
    addChild(Level_Complete_Popup, 14, Tag_Level_Complete);
    Level_Complete_Popup->setPosition(GameLayerPositionX * sx(), GameLayerPositionY * sy());
    Level_Complete_Popup->setScale(Popup_Scale_X, Popup_Scale_Y);
    Layer* popup = Level_Complete_Popup;
    auto at = [](float x, float y) { return Vec2(x * sx(), y * sy()); };
    Level_Complete_Backdrop = addSprite(popup, "Bg_Transparent.png", at(375, 667));
    Level_Complete_Backdrop->setScale(2.0f);
    Level_Complete_Rays = addSprite(popup, "QEV_PA_Complated_Rayes.png", at(375, 1028));
    Level_Complete_Panel = addSprite(popup, "QEV_PA_Complated_Popup.png", at(375, 969));
    Level_Complete_Level_Panel = addSprite(popup, "QEV_PA_Complated_Level_Panel.png", at(375, 890));
    Level_Complete_Title = addSprite(popup, "QEV_PA_Complated_Text.png", at(375, 785));
    Level_Reward = 0;
    // Read before the counter is raised further down, so label, reward and analytics speak of the
    // level just finished.
    const int completed = displayLevel();
    const int r = static_cast<int>(random32() % 3);
    // r is 0, 1 or 2, which gives 4 to 6 coins below level 50 and 7 to 9 from level 50 on.
    Level_Reward = completed >= 50 ? 7 + r : 4 + r;
    Level_Complete_Reward_Panel = addSprite(popup, "QEV_PA_Complated_Coin_Panel.png", at(375, 678));
    Level_Complete_Video = addSprite(popup, "QEV_PA_Complated_Btn_Coin.png", at(375, 511));
    Level_Complete_Continue = addSprite(popup, "QEV_PA_Complated_Btn_Continue.png", at(375, 337));
    Level_Complete_Coin = addSprite(popup, "QEV_PA_Upper_Coin.png", at(640, 1281));
    const Size lp = Level_Complete_Level_Panel->getContentSize();
    Level_Complete_Level_Label = addLabel(Level_Complete_Level_Panel, format("LVL : %d", completed), 48, {0.5f * lp.width, 0.5f * lp.height});
    const Size rp = Level_Complete_Reward_Panel->getContentSize();
    Level_Complete_Reward_Label = addLabel(Level_Complete_Reward_Panel, format("+%d", Level_Reward), 50, {0.6f * rp.width, 0.5f * rp.height});
    const Size cp = Level_Complete_Coin->getContentSize();
    // Shows the balance without the reward, which is added further down; Diamond_Effets writes the
    // new sum when the coins have landed.
    Level_Complete_Coin_Label =
        addLabel(Level_Complete_Coin, format("%d", Balance::get("Coin_Count")), 42, {0.63f * cp.width, 0.53f * cp.height});
    Level_Complete_Coin_Label->setTextColor(Color4B(155, 81, 55, 255));

    // The parts come in one after another, from 0.15 to 0.5 s, and the last is up at 0.6 s, inside
    // the 0.7 s touch lock at the end.
    scaleIn(Level_Complete_Coin, 0.15f);
    scaleIn(Level_Complete_Panel, 0.25f);
    Level_Complete_Rays->stopAllActions();
    Level_Complete_Rays->setScale(0);
    Level_Complete_Rays->runAction(Sequence::create(DelayTime::create(0.3f), EaseBackOut::create(ScaleTo::create(0.1f, 1)),
                                                    Repeat::create(RotateBy::create(10.0f, -720), 9999)));
    scaleIn(Level_Complete_Level_Panel, 0.3f);
    scaleIn(Level_Complete_Title, 0.35f);
    scaleIn(Level_Complete_Reward_Panel, 0.4f);
    Sprite* video = Level_Complete_Video;
    video->stopAllActions();
    video->setScale(0);
    video->runAction(Sequence::create(DelayTime::create(0.45f), EaseBackOut::create(ScaleTo::create(0.1f, 1)),
                                      CallFunc::create([video] { GameHelper::Scale_in_out_Speed_Scale(video, 0.9f, 0.9f); })));
    scaleIn(Level_Complete_Continue, 0.5f);

    const bool tall = IS_This_Scale && isiPhoneX;
    auto* confetti = ParticleSystem::create("HexaSort_LvlCompConfettiPar.plist");
    confetti->setPosition(at(375, tall ? 1700.0f : 1600.0f));
    confetti->setDuration(-1);
    addChild(confetti, 18);
    auto* left = ParticleSystem::create("HexaSort_lihua.plist");
    left->setPosition(at(50, 200));
    addChild(left, 18);
    auto* right = ParticleSystem::create("HexaSort_lihua.plist");
    right->setPosition(at(710, 200));
    right->setScaleX(-1);
    addChild(right, 18);

    // The reward is paid as the popup opens, not on the continue button, whose coin flight is for
    // show.
    Balance::add("Coin_Count", Level_Reward);
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Dovrin_Wood_Block_LC_%d", completed));
    Balance::add("QEV_Display_Level", 1);
    playEffect("level_complete.mp3");
    set_touch_off(0.7f);
}

void QEV_Play_Area_New::Level_Complete_Touch(const Vec2& window) {
    Layer* popup = Level_Complete_Popup;
    if (buttonHit(popup, Level_Complete_Continue, window)) {
        GameHelper::Tap_sound();
        GameHelper::Scale_in_out_once(Level_Complete_Continue);
        // On to the next level: a video still asked for pays nothing now.
        Give_Up_Video(Tag_Level_Complete);
        auto next = CallFunc::create([] {
            Navigation::open(Screen::WoodBlock, 0.25f, Color3B::black());
        });
        // The wait runs on the coin panel when there is one, so that stopAllActions does not cut
        // off the sound and label steps that Diamond_Effets has just put on this layer.
        Node* waiter = Coin_Panel ? static_cast<Node*>(Coin_Panel) : static_cast<Node*>(this);
        // After a watched video the coins have already flown, so the scene changes after 0.25 s;
        // otherwise it waits 1.75 s for the flight.
        if (Video_Bonus_Taken) {
            waiter->stopAllActions();
            waiter->runAction(Sequence::create(DelayTime::create(0.25f), next));
            set_touch_off(0.25f);
        } else {
            Diamond_Effets();
            waiter->stopAllActions();
            waiter->runAction(Sequence::create(DelayTime::create(1.75f), next));
            set_touch_off(2.0f);
        }
        return;
    }
    // Visibility is tested apart, since a hidden button keeps its box and would still take the
    // tap.
    if (Level_Complete_Video && Level_Complete_Video->isVisible() && buttonHit(popup, Level_Complete_Video, window))
        Video_Button_Tap(Level_Complete_Video, NativeAdNetwork::Is_Network_Connected(), true, Tag_Level_Complete);
}

// ==== Rewarded videos =========================================================

void QEV_Play_Area_New::Video_Button_Tap(Sprite* button, bool online, bool touchOff, int asker) {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(button);
    if (!online) {
        Create_Video_Error();
        if (touchOff) set_touch_off(0.25f);
        return;
    }
    Video_Asker = asker;
    // A second tap within the 0.25 s drops the first wait, so the request is made once. It also
    // drops other actions on this layer, though not those of its children.
    stopAllActions();
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this, asker] { Request_Video(asker); })));
    if (touchOff) set_touch_off(0.25f);
}

void QEV_Play_Area_New::Request_Video(int asker) {
    // The popup was closed during the wait: nothing is asked for.
    if (Video_Asker != asker || !getChildByTag(asker)) return;
    Video_Request.start();
    unschedule(&QEV_Play_Area_New::Get_Rewards_Ads);
    // An interval of 0 polls on each frame until an answer comes or Give_Up_Video stops it.
    schedule(&QEV_Play_Area_New::Get_Rewards_Ads, 0.0f);
}

void QEV_Play_Area_New::Give_Up_Video(int asker) {
    // 0 gives up a request of whatever popup. A tag gives up that popup's own and leaves one made
    // by another popup running.
    if (asker != 0 && asker != Video_Asker) return;
    // Clearing the asker also stops a request that is still in its 0.25 s wait: Request_Video
    // compares the two and goes no further.
    Video_Asker = 0;
    Video_Request.cancel();
    unschedule(&QEV_Play_Area_New::Get_Rewards_Ads);
}

void QEV_Play_Area_New::Get_Rewards_Ads() {
    const RewardRequest::Answer answer = Video_Request.poll();
    if (answer == RewardRequest::Answer::None) return;
    unschedule(&QEV_Play_Area_New::Get_Rewards_Ads);
    // The answer belongs to the popup that asked, and only while it is up.
    const int asker = Video_Asker;
    Video_Asker = 0;
    Layer* popup = asker ? dynamic_cast<Layer*>(getChildByTag(asker)) : nullptr;
    if (!popup) return;
    Layer* levelComplete = asker == Tag_Level_Complete ? popup : nullptr;
    Layer* freeCoin = asker == Tag_Free_Coin ? popup : nullptr;
    Layer* outOfTime = asker == Tag_Out_Of_Time ? popup : nullptr;
    if (answer == RewardRequest::Answer::Watched) {
        if (levelComplete) {
            playEffect("Popup_Close.mp3");
            // Marks the coins as flown, so the continue button leaves without a second flight.
            // With a reward of 5 the label now reads + 105, and the continue button moves up close
            // to where the hidden video button was.
            Video_Bonus_Taken = true;
            Balance::add("Coin_Count", 100);
            Diamond_Effets();
            Level_Complete_Reward_Label->setString(format("+ %d", Level_Reward + 100));
            Level_Complete_Video->stopAllActions();
            Level_Complete_Video->setVisible(false);
            Level_Complete_Continue->setPosition(375 * sx(), 500 * sy());
            set_touch_off(0.25f);
        } else if (freeCoin) {
            playEffect("Popup_Close.mp3");
            freeCoin->stopAllActions();
            // The popup stays 2.1 s for the coins and is gone at 2.35 s; Diamond_Effets finds it
            // by tag to choose its target and, at 2.2 s, its label. Timers and touches come back
            // after that, at 2.6 s.
            freeCoin->runAction(Sequence::create(DelayTime::create(2.1f), EaseBackInOut::create(ScaleTo::create(0.25f, 0)),
                                                 RemoveSelf::create()));
            Balance::add("Coin_Count", Free_Coin_Amount);
            Diamond_Effets();
            Resume_Timers(2.6f, 2.6f);
            set_touch_off(2.6f);
        } else if (outOfTime) {
            if (Out_Of_Time_Backdrop) {
                Out_Of_Time_Backdrop->stopAllActions();
                Out_Of_Time_Backdrop->runAction(FadeOut::create(0.25f));
            }
            playEffect("Popup_Close.mp3");
            outOfTime->stopAllActions();
            outOfTime->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0.35f, 0)), RemoveSelf::create()));
            Add_Minute(0.4f);
            // The clock runs again from 1.6 s on, about when the flying image reaches it at 1.7 s.
            schedule(&QEV_Play_Area_New::Time_Method, 1.0f, Timer_Repeats, 1.6f);
            // Its buttons stay out of reach while it scales out.
            set_touch_off(0.35f);
        }
        return;
    }
    if (levelComplete) {
        // The popup is the only way on to the next level: it stays, with its
        // continue button and another go at the video.
        playEffect("Popup_Close.mp3");
        set_touch_off(0.25f);
        return;
    }
    Layer* asking = freeCoin ? freeCoin : outOfTime;
    if (!asking) return;
    playEffect("Popup_Close.mp3");
    asking->stopAllActions();
    asking->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0.25f, 0)), RemoveSelf::create()));
    set_touch_off(0.25f);
    if (asking == freeCoin) Resume_Timers(0.35f, 0.35f);
}

void QEV_Play_Area_New::Add_Minute(float flyDelay) {
    // Sets the three to the same moment, 60 s being 1 min 0 s. They are set rather than added to,
    // so time left over would be lost. The fixed 0 in the text format suits the single digit in
    // Time_Sec: it prints 1:00.
    Total_Time = 60;
    Time_Min = 1;
    Time_Sec = 0;
    if (Time_Label) {
        char text[16];
        std::snprintf(text, sizeof text, "%d:0%d", Time_Min, Time_Sec);
        Time_Label->setString(text);
        Time_Label->enableOutline(Color4B(22, 86, 126, 255), 3);
    }
    Node* clock = Timer_Panel ? static_cast<Node*>(Timer_Panel) : static_cast<Node*>(Time_Label);
    const Vec2 clockAt = clock ? clock->getPosition() : Vec2();
    Sprite* flying = Sprite::create("QEV_PA_OOS_Move_Image.png");
    flying->setPosition(375 * sx(), 667 * sy());
    flying->setScale(0);
    addChild(flying, 14);
    // Lands 1.3 s after flyDelay: at 1.7 s after a video, and at 4.2 s after a purchase, when the
    // popup has closed.
    flying->runAction(Sequence::create(DelayTime::create(flyDelay), EaseBackInOut::create(ScaleTo::create(0.25f, 1.0f)),
                                       DelayTime::create(0.35f),
                                       Spawn::create(MoveTo::create(0.7f, clockAt), ScaleTo::create(0.7f, 0.3f)),
                                       FadeOut::create(0.25f), Place::create(farPosition())));
}

// ==== Free-coins and video-error popups =======================================

namespace {

/// A popup layer of the play scene: at (1, 1.65) scaled by the popup scale,
/// with its dimmed backdrop shown at once.
Layer* openPopupLayer(QEV_Play_Area_New& play, int tag, Sprite*& backdrop) {
    Layer* layer = Layer::create();
    // Order 15 puts these layers over the level-complete popup at 14, which the video error needs.
    play.addChild(layer, 15, tag);
    layer->setPosition(1 * sx(), 1.65f * sy());
    layer->setScale(play.Popup_Scale_X, play.Popup_Scale_Y);
    backdrop = addSprite(layer, "Bg_Transparent.png", {375, 667});
    backdrop->setScale(2.0f);
    return layer;
}

/// The panel's entry: a 0.3 s fade-in with a 0.3 s scale to 1.
void panelIn(Sprite* panel) {
    panel->stopAllActions();
    panel->setOpacity(0);
    panel->setScale(0);
    panel->runAction(Spawn::create(FadeIn::create(0.3f), EaseBackOut::create(ScaleTo::create(0.3f, 1))));
}

void closePopupLayer(Layer* layer, Sprite* backdrop, float seconds) {
    if (backdrop) {
        backdrop->stopAllActions();
        backdrop->runAction(FadeOut::create(0.25f));
    }
    playEffect("Popup_Close.mp3");
    if (layer) {
        // The layer keeps its tag until the shrink is over, so callers shut touches for the same
        // time or its buttons would still answer. The member pointers are not cleared here, which
        // is why the code asks by tag whether a popup is up.
        layer->stopAllActions();
        layer->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(seconds, 0)), RemoveSelf::create()));
    }
}

}  // namespace

void QEV_Play_Area_New::Create_Free_Coin() {
    Free_Coin_Popup = openPopupLayer(*this, Tag_Free_Coin, Free_Coin_Backdrop);
    // Clock and bomb stand still while the offer is up; whichever way it closes, Resume_Timers has
    // to follow.
    unschedule(&QEV_Play_Area_New::Time_Method);
    if (IS_Bomb) unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
    Free_Coin_Amount = 100;
    Free_Coin_Panel = addSprite(Free_Coin_Popup, "QEV_PA_Video_Popup.png", {375, 667});
    Free_Coin_Video = addSprite(Free_Coin_Popup, "QEV_PA_Video_Btn.png", {375, 446});
    Free_Coin_Close = addSprite(Free_Coin_Popup, "QEV_PA_Popup_Common_Close.png", {647, 965});
    Free_Coin_Coin = addSprite(Free_Coin_Popup, "QEV_PA_Upper_Coin.png", {637, 1286});
    const Size c = Free_Coin_Coin->getContentSize();
    Free_Coin_Coin_Label = addLabel(Free_Coin_Coin, format("%d", Balance::get("Coin_Count")), 42, {0.63f * c.width, 0.53f * c.height});
    Free_Coin_Coin_Label->setTextColor(Color4B(155, 81, 55, 255));
    panelIn(Free_Coin_Panel);
    scaleIn(Free_Coin_Video, 0.35f);
    scaleIn(Free_Coin_Close, 0.4f);
    scaleIn(Free_Coin_Coin, 0.25f);
    set_touch_off(0.45f);
    playEffect("Popup_Open.mp3");
}

void QEV_Play_Area_New::Free_Coin_Touch(const Vec2& window) {
    if (buttonHit(Free_Coin_Popup, Free_Coin_Video, window)) {
        Video_Button_Tap(Free_Coin_Video, NativeAdNetwork::Is_Network_Connected(), true, Tag_Free_Coin);
    } else if (buttonHit(Free_Coin_Popup, Free_Coin_Close, window)) {
        GameHelper::Tap_sound();
        Close_Free_Coin();
    }
}

void QEV_Play_Area_New::Close_Free_Coin() {
    // Comes first, so an answer that arrives during the shrink pays nothing.
    Give_Up_Video(Tag_Free_Coin);
    closePopupLayer(Free_Coin_Popup, Free_Coin_Backdrop, 0.35f);
    Resume_Timers(0.35f, 0.35f);
    set_touch_off(0.35f);
}

// Opens over the popup whose video button was tapped. It stops no timers, and Close_Video_Error
// starts none: the popup below is still up and the clock is its business.
void QEV_Play_Area_New::Create_Video_Error() {
    Video_Error_Popup = openPopupLayer(*this, Tag_Video_Error, Video_Error_Backdrop);
    Video_Error_Panel = addSprite(Video_Error_Popup, "QEV_Level_VE_Popup.png", {375, 667});
    Video_Error_Ok = addSprite(Video_Error_Popup, "QEV_Level_VE_Okay.png", {375, 427});
    panelIn(Video_Error_Panel);
    scaleIn(Video_Error_Ok, 0.25f);
    set_touch_off(0.35f);
    playEffect("Popup_Open.mp3");
}

void QEV_Play_Area_New::Video_Error_Touch(const Vec2& window) {
    if (!buttonHit(Video_Error_Popup, Video_Error_Ok, window)) return;
    GameHelper::Tap_sound();
    Close_Video_Error();
}

void QEV_Play_Area_New::Close_Video_Error() {
    closePopupLayer(Video_Error_Popup, Video_Error_Backdrop, 0.35f);
    set_touch_off(0.35f);
}

// ==== Settings panel ==========================================================

void QEV_Play_Area_New::Setting_Panel() {
    Setting_Popup = openPopupLayer(*this, Tag_Setting, Setting_Backdrop);
    // Stopped here and started again by Close_Setting_Panel; leaving for the hub needs no restart.
    unschedule(&QEV_Play_Area_New::Time_Method);
    if (IS_Bomb) unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
    Layer* panel = Setting_Popup;
    Setting_Panel_Image = addSprite(panel, "QEV_PA_Setting_Popup.png", {375 * sx(), 667 * sy()});
    Setting_Close = addSprite(panel, "QEV_PA_Popup_Common_Close.png", {653 * sx(), 1005 * sy() - 62});
    Setting_Sound = addSprite(panel, SFX ? "QEV_PA_Setting_Sfx_On.png" : "QEV_PA_Setting_Sfx_Off.png", {502 * sx(), 908 * sy() - 55});
    Setting_Music = addSprite(panel, MUSIC ? "QEV_PA_Setting_Music_On.png" : "QEV_PA_Setting_Music_Off.png", {502 * sx(), 826 * sy() - 55});
    Setting_Vibrate =
        addSprite(panel, VIBRATE ? "QEV_PA_Setting_Vibrate_On.png" : "QEV_PA_Setting_Vibrate_Off.png", {502 * sx(), 740 * sy() - 55});
    Setting_Rate = addSprite(panel, "QEV_PA_Setting_Btn_rate_Us.png", {375 * sx(), 489 * sy() + 70});
    Setting_Home = addSprite(panel, "QEV_PA_Setting_Btn_Home.png", {375 * sx(), 367 * sy() + 70});
    scaleIn(Setting_Panel_Image, 0.2f);
    scaleIn(Setting_Close, 0.25f);
    scaleIn(Setting_Sound, 0.35f);
    scaleIn(Setting_Music, 0.4f);
    scaleIn(Setting_Vibrate, 0.45f);
    scaleIn(Setting_Rate, 0.55f);
    scaleIn(Setting_Home, 0.6f);
    set_touch_off(0.7f);
    playEffect("Popup_Open.mp3");
}

void QEV_Play_Area_New::Setting_Touch(const Vec2& window) {
    Layer* panel = Setting_Popup;
    Audio& audio = Audio::getInstance();
    if (buttonHit(panel, Setting_Close, window)) {
        GameHelper::Tap_sound();
        Close_Setting_Panel();
    } else if (buttonHit(panel, Setting_Music, window)) {
        GameHelper::Tap_sound();
        MUSIC = !MUSIC;
        Setting_Music->setTexture(MUSIC ? "QEV_PA_Setting_Music_On.png" : "QEV_PA_Setting_Music_Off.png");
        audio.setBackgroundMusicVolume(MUSIC ? 0.15f : 0.0f);
        NativeBridge::SetUserDefaultBool("isMUSIC", MUSIC);
    } else if (buttonHit(panel, Setting_Sound, window)) {
        if (!SFX) GameHelper::Tap_sound();
        SFX = !SFX;
        Setting_Sound->setTexture(SFX ? "QEV_PA_Setting_Sfx_On.png" : "QEV_PA_Setting_Sfx_Off.png");
        audio.setEffectsVolume(SFX ? 1.0f : 0.001f);
        NativeBridge::SetUserDefaultBool("isSFX", SFX);
    } else if (buttonHit(panel, Setting_Vibrate, window)) {
        GameHelper::Tap_sound();
        VIBRATE = !VIBRATE;
        Setting_Vibrate->setTexture(VIBRATE ? "QEV_PA_Setting_Vibrate_On.png" : "QEV_PA_Setting_Vibrate_Off.png");
        NativeBridge::SetUserDefaultBool("isVIBRATE", VIBRATE);
    } else if (buttonHit(panel, Setting_Rate, window)) {
        GameHelper::Tap_sound();
        GameHelper::Scale_in_out_once(Setting_Rate);
        isAppOpenAdsTrue = true;
        Device::openURL(AppStorePageURL);
    } else if (buttonHit(panel, Setting_Home, window)) {
        GameHelper::Tap_sound();
        GameHelper::Scale_in_out_once(Setting_Home);
        stopAllActions();
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {
                                       Navigation::open(Screen::Hub, 0.2f);
                                   })));
        set_touch_off(0.2f);
    }
}

void QEV_Play_Area_New::Close_Setting_Panel() {
    closePopupLayer(Setting_Popup, Setting_Backdrop, 0.35f);
    // During a freeze the clock stays stopped, as Freeze_End will start it; after the last block
    // it stays stopped for good. A bomb already taken away is not started again.
    if (!Freeze_Running && !Level_Over) {
        schedule(&QEV_Play_Area_New::Time_Method, 1.0f, Timer_Repeats, 0.35f);
        if (IS_Bomb && !Bomb_Removed) schedule(&QEV_Play_Area_New::Create_Timer_Bomb, 1.0f, Timer_Repeats, 0.35f);
    }
    set_touch_off(0.35f);
}

// ==== Out-of-time and level-failed buttons ====================================

void QEV_Play_Area_New::Out_Of_Time_Touch(const Vec2& window) {
    Layer* popup = Out_Of_Time_Layer;
    if (Out_Of_Time_Buy && Out_Of_Time_Buy->getOpacity() == 255 && buttonHit(popup, Out_Of_Time_Buy, window)) {
        GameHelper::Scale_in_out_once(Out_Of_Time_Buy);
        if (!Balance::spend("Coin_Count", Extra_Time_Price)) {
            GameHelper::Tap_sound();
            return;
        }
        // Time is now bought, so a video still asked for must not add another minute.
        Give_Up_Video(Tag_Out_Of_Time);
        const std::string coins = format("%d", Balance::get("Coin_Count"));
        if (Coin_Label) Coin_Label->setString(coins);
        if (Out_Of_Time_Coin_Label) Out_Of_Time_Coin_Label->setString(coins);
        if (Out_Of_Time_Backdrop) {
            Out_Of_Time_Backdrop->stopAllActions();
            Out_Of_Time_Backdrop->runAction(Sequence::create(DelayTime::create(2.1f), FadeOut::create(0.25f)));
        }
        playEffect("Popup_Close.mp3");
        Diamond_Effets_2();
        popup->stopAllActions();
        // Coins fly for 2.1 s, the popup is gone at 2.45 s, the flying image starts at 2.9 s and
        // lands at 4.2 s, and the clock goes on from 5.1 s. Touches are back at 3.5 s, before the
        // clock.
        popup->runAction(Sequence::create(DelayTime::create(2.1f), EaseBackInOut::create(ScaleTo::create(0.35f, 0)),
                                          RemoveSelf::create()));
        Add_Minute(2.9f);
        schedule(&QEV_Play_Area_New::Time_Method, 1.0f, Timer_Repeats, 5.1f);
        set_touch_off(3.5f);
        return;
    }
    if (buttonHit(popup, Out_Of_Time_Video, window)) {
        Video_Button_Tap(Out_Of_Time_Video, NativeBridge::InternetConnected(), false, Tag_Out_Of_Time);
        return;
    }
    if (buttonHit(popup, Out_Of_Time_Close, window)) {
        GameHelper::Tap_sound();
        GameHelper::Scale_in_out_once(Out_Of_Time_Close);
        set_touch_off(0.25f);
        Leave_Level(false);
    }
}

void QEV_Play_Area_New::Level_Failed_Touch(const Vec2& window) {
    Layer* popup = Level_Failed_Layer;
    const bool retry = buttonHit(popup, Level_Failed_Retry, window);
    const bool home = !retry && buttonHit(popup, Level_Failed_Home, window);
    if (!retry && !home) return;
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(retry ? Level_Failed_Retry : Level_Failed_Home);
    Leave_Level(home);
    set_touch_off(0.25f);
}

void QEV_Play_Area_New::Leave_Level(bool toHub) {
    // 0 gives up a video of any popup, so its answer cannot arrive while the scene changes.
    Give_Up_Video(0);
    stopAllActions();
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([toHub] {
                                   Navigation::open(toHub ? Screen::Hub : Screen::WoodBlock, 0.25f, Color3B::black());
                               })));
}

// ==== Coin flights ============================================================

namespace {

/// Lower-left square of 25 x 25 of an earlier coin holds the point.
bool inSquare(const Vec2& p, const Vec2& corner) {
    // The square grows right and up from the earlier coin's position, edges included: for a coin
    // at (100, 100) and factors of 1, (125, 125) is inside and (126, 110) is not.
    return corner.x <= p.x && p.x <= corner.x + 25 * sx() && corner.y <= p.y && p.y <= corner.y + 25 * sy();
}

/// The area drawSpot draws in, on the device.
Rect spotArea(float x0, float x1, float y0, float y1) {
    return {x0 * sx(), y0 * sy(), (x1 - x0) * sx(), (y1 - y0) * sy()};
}

Vec2 drawSpot(float x0, float x1, float y0, float y1) {
    const float rx = static_cast<float>(random32() / 4294967296.0);
    const float ry = static_cast<float>(random32() / 4294967296.0);
    return {(x0 + rx * (x1 - x0)) * sx(), (y0 + ry * (y1 - y0)) * sy()};
}

/// The scatter of coin i: drawn until it lies in no earlier coin's square.
void scatter(Sprite* const* coins, int i, bool& overlap, const Rect& area,
             const std::function<Vec2(bool first)>& draw) {
    // first is true for one draw: std::exchange hands out the old value and leaves false behind.
    // posCheck uses this to give a coin's first try a wider strip outside the level-complete
    // popup.
    bool first = true;
    const CoinScatter::Area a{area, QEV_Play_Area_New::Flight_Coins};
    CoinScatter::place(
        a, i, [&] { coins[i]->setPosition(draw(std::exchange(first, false))); },
        [&](int j) { return inSquare(coins[i]->getPosition(), coins[j]->getPosition()); },
        [&](Vec2 at) { coins[i]->setPosition(at); });
    overlap = false;
}

/// The two side-by-side runs of an earned coin: appear, scatter, fly, vanish.
void flyCoin(Sprite* coin, int k, Vec2 start, Vec2 spot, Vec2 target) {
    // The two sequences run together: the first shows the coin and spreads it, the second waits on
    // its own clock and flies it off. Coin 10 appears at 0.6 s, is in place at 0.7, leaves at 1.1
    // and reaches the target at 1.3. The second wait must outlast the first run, or two moves
    // would pull at the coin.
    coin->runAction(Sequence::create(ScaleTo::create(0, 0), Place::create(start), DelayTime::create(0.5f + 0.01f * k),
                                     ScaleTo::create(0, sx(), sy()), MoveTo::create(0.1f, spot)));
    coin->runAction(Sequence::create(DelayTime::create(1.0f + 0.01f * k), MoveTo::create(0.2f, target), ScaleTo::create(0.1f, 0)));
}

}  // namespace

void QEV_Play_Area_New::posCheck(int i) {
    const bool levelComplete = getChildByTag(Tag_Level_Complete) != nullptr;
    const Rect area = levelComplete ? spotArea(350, 390, 680, 710) : spotArea(350, 390, 700, 730);
    scatter(Coin_Sprite, i, Coin_Overlap, area, [levelComplete](bool first) {
        if (levelComplete) return drawSpot(350, 390, 680, 710);
        return drawSpot(first ? 325.0f : 350.0f, 390, 700, 730);
    });
}

void QEV_Play_Area_New::posCheck_2(int i) {
    scatter(Panel_Coin_Sprite, i, Panel_Coin_Overlap, spotArea(80, 120, 1280, 1300),
            [](bool) { return drawSpot(80, 120, 1280, 1300); });
}

void QEV_Play_Area_New::Diamond_Effets() {
    for (int k = 0; k < Flight_Coins; ++k) {
        // Coins of an earlier flight stay children of this layer, shrunk to nothing, and are
        // removed before their slots are filled again. Diamond_Effets_Reverse uses the same slots.
        if (Coin_Sprite[k]) Coin_Sprite[k]->removeFromParentAndCleanup(true);
        Coin_Sprite[k] = Sprite::create("Level_Screen_Effts_Coin_2.png");
        Coin_Sprite[k]->setScale(0);
        addChild(Coin_Sprite[k], 25);
        Coin_Sprite[k]->setPosition(375 * sx(), 681 * sy());
        posCheck(k);
        // posCheck leaves the coin on its scattered spot. The spot is noted here because flyCoin
        // puts the coin back to the start before it flies there.
        Coin_Spot[k] = Coin_Sprite[k]->getPosition();
    }
    const float e = IS_This_Scale ? 190.0f : 60.0f;
    Vec2 start(375 * sx(), 681 * sy()), target;
    // The tag is asked as well as the pointer, since the pointer outlives the popup.
    if (getChildByTag(Tag_Free_Coin) && Free_Coin_Coin) {
        start = {375 * sx(), 715 * sy()};
        target = Free_Coin_Coin->getPosition() + Vec2(GameLayerPositionX - 35 * sx(), 3.5f * GameLayerPositionY + e);
    } else if (Level_Complete_Coin) {
        target = Level_Complete_Coin->getPosition() + Vec2(GameLayerPositionX - 35 * sx(), 1.5f * GameLayerPositionY + e);
    }
    for (int k = 0; k < Flight_Coins; ++k) flyCoin(Coin_Sprite[k], k, start, Coin_Spot[k], target);
    // The sound comes at 0.9 s and the labels at 2.2 s, when the coins are in. The balance is read
    // at that later point, so the labels show what it holds by then.
    runAction(Sequence::create(DelayTime::create(0.9f), CallFunc::create([] { playEffect("CurrencyMoveSnd.mp3"); }),
                               DelayTime::create(1.3f), CallFunc::create([this] {
                                   const std::string coins = format("%d", Balance::get("Coin_Count"));
                                   if (getChildByTag(Tag_Free_Coin)) {
                                       if (Free_Coin_Coin_Label) Free_Coin_Coin_Label->setString(coins);
                                       if (Coin_Label) Coin_Label->setString(coins);
                                   } else if (getChildByTag(Tag_Level_Complete)) {
                                       if (Level_Complete_Coin_Label) Level_Complete_Coin_Label->setString(coins);
                                       if (Coin_Label) Coin_Label->setString(coins);
                                       if (Level_Complete_Coin_Label && Level_Complete_Coin_Label->getContentSize().width > 75)
                                           Level_Complete_Coin_Label->setScale(0.85f);
                                   } else if (Coin_Label) {
                                       Coin_Label->setString(coins);
                                   }
                               })));
}

void QEV_Play_Area_New::Diamond_Effets_2() {
    Layer* popup = Out_Of_Time_Layer;
    if (!popup) return;
    // These coins hang on the popup and carry the tags from 0 up, so earlier ones are found by
    // tag; the pointers may date from a popup that no longer exists.
    for (int tag = 0; tag < Flight_Coins; ++tag) popup->removeChildByTag(tag, true);
    const Vec2 start(100 * sx(), 1290 * sy());
    for (int k = 0; k < Flight_Coins; ++k) {
        Panel_Coin_Sprite[k] = Sprite::create("Level_Screen_Effts_Coin_2.png");
        Panel_Coin_Sprite[k]->setScale(0);
        popup->addChild(Panel_Coin_Sprite[k], 25, k);
        Panel_Coin_Sprite[k]->setPosition(start);
        posCheck_2(k);
        Panel_Coin_Spot[k] = Panel_Coin_Sprite[k]->getPosition();
    }
    const Vec2 target = (Out_Of_Time_Buy ? Out_Of_Time_Buy->getPosition() : Vec2()) + Vec2(-120 * sx(), 10 * sy());
    for (int k = 0; k < Flight_Coins; ++k) flyCoin(Panel_Coin_Sprite[k], k, start, Panel_Coin_Spot[k], target);
    runAction(Sequence::create(DelayTime::create(0.9f), CallFunc::create([] { playEffect("CurrencyMoveSnd.mp3"); }),
                               DelayTime::create(1.3f), CallFunc::create([this] {
                                   const std::string coins = format("%d", Balance::get("Coin_Count"));
                                   if (Coin_Label) Coin_Label->setString(coins);
                                   // The popup is gone when the scene closed it early.
                                   if (getChildByTag(Tag_Out_Of_Time) && Out_Of_Time_Coin_Label)
                                       Out_Of_Time_Coin_Label->setString(coins);
                               })));
}

void QEV_Play_Area_New::Diamond_Effets_Reverse(Vec2 target) {
    const Vec2 coin = Coin_Panel ? Coin_Panel->getPosition() : Vec2();
    const Vec2 start(coin.x - 70, coin.y);
    for (int k = 0; k < Flight_Coins; ++k) {
        if (Coin_Sprite[k]) Coin_Sprite[k]->removeFromParentAndCleanup(true);
        Coin_Sprite[k] = Sprite::create("Level_Screen_Effts_Coin_2.png");
        Coin_Sprite[k]->setScale(0.9f);
        addChild(Coin_Sprite[k], 40);
        Coin_Sprite[k]->setPosition(start);
        // Spent coins leave the panel 0.02 s apart: coin 10 starts at 0.2 s, arrives at 0.5 s and
        // has vanished at 0.6 s, when the hint popups open.
        Coin_Sprite[k]->runAction(Sequence::create(DelayTime::create(0.02f * k), ScaleTo::create(0, 0.9f),
                                                   MoveTo::create(0.3f, target), ScaleTo::create(0.1f, 0)));
    }
    runAction(Sequence::create(DelayTime::create(0), CallFunc::create([] { playEffect("CurrencyMoveSnd.mp3"); })));
}

// ==== Board corners and level decorations =====================================

void QEV_Play_Area_New::Corner_Images() {
    const Vec2 offset(GameLayerPositionX, GameLayerPositionY);
    for (int i = 0; i < 4; ++i) {
        // Corner_Point is counted from 1 and the pieces from 0, while the picture names run from 1
        // to 4.
        Corner_Sprite[i] = addSprite(this, format("QEV_PA_Machine_TC_%d.png", i + 1), Corner_Point[i + 1] + offset);
        Corner_Sprite[i]->setVisible(true);
    }
    // The eight frame pieces are made on whatever level and parked out of sight; levels 9 and 15
    // bring some of them onto the board.
    for (int i = 0; i < 4; ++i) Frame_Small[i] = addSprite(this, format("QEV_PA_M_AD_S_%d.png", i + 1), farPosition());
    for (int i = 0; i < 4; ++i) Frame_Large[i] = addSprite(this, format("QEV_PA_M_AD_B_%d.png", i + 1), farPosition());
    auto place = [&](Sprite* piece, float x, float y) { piece->setPosition(x * sx() + GameLayerPositionX, y * sy() + GameLayerPositionY); };
    if (QEV_Which_Level == 9) {
        reorderChild(Frame_Small[2], 2);
        place(Frame_Small[2], 590, 453);
        reorderChild(Frame_Small[3], 2);
        place(Frame_Small[3], 160, 453);
        place(Frame_Large[2], 627, 518);
        place(Frame_Large[3], 123, 518);
    } else if (QEV_Which_Level == 15) {
        reorderChild(Frame_Large[0], 2);
        place(Frame_Large[0], 174, 726);
        place(Frame_Large[3], 174, 819);
        // These two extra corners are kept in no member and live as long as the layer holds them.
        Sprite* a = addSprite(this, "QEV_PA_Machine_TC_4.png", {});
        place(a, 98, 854);
        Sprite* b = addSprite(this, "QEV_PA_Machine_TC_1.png", {});
        place(b, 98, 698);
    }
}
