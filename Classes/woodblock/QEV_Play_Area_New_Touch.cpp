// The wood-block play layer's input: the touch routing, the pick, the drag and
// its release, the back key and the input switches.

#include "woodblock/QEV_Play_Area_New.h"

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "woodblock/PixelCollision.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"
#include "woodblock/WoodBlockTables.h"

using namespace eng;
using namespace woodblock::play_area;

namespace {

// Any_Popup_Up reads this list to stop drags and releases under a popup. A new popup needs its tag
// here and its own branch in onTouchesBegan, or blocks would react beneath it.
constexpr int Popup_Tags[] = {QEV_Play_Area_New::Tag_Level_Complete, QEV_Play_Area_New::Tag_Level_Failed,
                              QEV_Play_Area_New::Tag_Video_Error,    QEV_Play_Area_New::Tag_Free_Coin,
                              QEV_Play_Area_New::Tag_Setting,        QEV_Play_Area_New::Tag_Out_Of_Time};

}  // namespace

// ---- touch routing -----------------------------------------------------------------------------

bool QEV_Play_Area_New::Any_Popup_Up() const {
    return std::any_of(std::begin(Popup_Tags), std::end(Popup_Tags), [this](int tag) { return getChildByTag(tag); });
}

void QEV_Play_Area_New::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    if (Bg_Sprite && Bg_Sprite->getNumberOfRunningActions() > 0) return;
    Touch* touch = touches.front();
    // The same touch is needed in three spaces: popups take window coordinates, the hint buttons
    // are tested in Game_Layer's space, and blocks and the settings button in this layer's.
    // Physics uses the layer point divided by PTM_Ratio.
    const Vec2 window = touch->getLocation();
    const Vec2 gamePoint = Game_Layer ? Game_Layer->convertToNodeSpace(window) : window;
    const Vec2 layerPoint = convertToNodeSpace(window);
    const b2Vec2 metres(layerPoint.x / PTM_Ratio, layerPoint.y / PTM_Ratio);

    // The level is over at its last removal: until the level-complete popup is
    // up nothing takes a touch, and then only it (and an error over it) does.
    if (Level_Over) {
        // The error is asked first because it can lie over the level-complete popup.
        if (getChildByTag(Tag_Video_Error)) Video_Error_Touch(window);
        else if (getChildByTag(Tag_Level_Complete)) Level_Complete_Touch(window);
        return;
    }
    // The order is the stacking order: a video error can come up over the popup that asked for the
    // video, so it must take the touch first. Each branch returns, and nothing below a popup sees
    // the touch.
    if (getChildByTag(Tag_Video_Error)) return Video_Error_Touch(window);
    if (getChildByTag(Tag_Free_Coin)) return Free_Coin_Touch(window);
    if (getChildByTag(Tag_Setting)) return Setting_Touch(window);
    if (getChildByTag(Tag_Out_Of_Time)) return Out_Of_Time_Touch(window);
    if (getChildByTag(Tag_Level_Failed)) return Level_Failed_Touch(window);
    if (getChildByTag(Tag_Level_Complete)) return Level_Complete_Touch(window);

    // Only the finger that picked a block drives it: a second finger neither
    // arms a hint nor starts a second drag.
    if (Drag_Touch_Id >= 0 && touch->getID() != Drag_Touch_Id) return;

    // The panel's opacity doubles as a state marker here: settings and the hint buttons respond
    // only while it equals Hint_Panel_Idle.
    if (Setting_Button && Hint_Panel && Hint_Panel->getOpacity() == Hint_Panel_Idle &&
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
        // A missing button or a panel that is not idle ends the whole search, while a button still
        // in its press animation is merely skipped. Hints are numbered from 1, hence k + 1.
        if (!button || !Hint_Panel || Hint_Panel->getOpacity() != Hint_Panel_Idle) break;
        if (button->getNumberOfRunningActions() > 0) continue;
        if (button->getBoundingBox().containsPoint(gamePoint)) {
            Hint_Button_Tap(k + 1);
            return;
        }
    }

    const int tag = Pick_Block(layerPoint);
    if (tag) {
        Node* block = getChildByTag(tag);
        // A block's opacity encodes its kind. Chained and frozen blocks swallow the touch before
        // the hammer, the magnet or a drag can get at them.
        const int marker = block->getOpacity();
        if (marker == Block_Chained || marker == Block_Frozen) return;
        if (Hammer_Mode) {
            GameHelper::Tap_sound();
            // Selected_Block holds the block's number, not its tag: the two differ by
            // kBlockTagBase, and 0 means no block.
            Selected_Block = tag - kBlockTagBase;
            Create_Hummer_Hint(tag - kBlockTagBase);
            return;
        }
        GameHelper::Tap_sound();
        if (Magnet_Mode) {
            Selected_Block = tag - kBlockTagBase;
            Create_Magnate_Hint(tag - kBlockTagBase);
            return;
        }
    }
    // Also called with tag 0, when no block was hit: it then still ends a drag kept from before
    // and lets the grab look for a body under the finger.
    Start_Drag(tag, layerPoint, metres, touch->getID());
}

int QEV_Play_Area_New::Tutorial_Block() const {
    // The tutorial step is read from the marker's opacity. Outside the two steps the answer is 0,
    // which keeps Pick_Block from picking anything on displayed level 1.
    if (!Tutorial_Marker) return 0;
    switch (Tutorial_Marker->getOpacity()) {
        case Tutorial_Step_1: return kFirstBlockTag;
        case Tutorial_Step_2: return kFirstBlockTag + 1;
        default: return 0;
    }
}

int QEV_Play_Area_New::Pick_Block(const Vec2& layerPoint) {
    if (Block_Tag < kFirstBlockTag) return 0;
    // On displayed level 1 only the block of the tutorial step can be picked,
    // and only where the finger is on it.
    const int only = displayLevel() == 1 ? Tutorial_Block() : -1;
    if (only == 0) return 0;
    // Counts down, so where two blocks cover the point the higher tag wins. Blocks with a running
    // action are passed over and cannot be picked mid-animation.
    for (int tag = Block_Tag; tag >= kFirstBlockTag; --tag) {
        if (only > 0 && tag != only) continue;
        Node* node = getChildByTag(tag);
        auto* block = dynamic_cast<Sprite*>(node);
        if (!block || block->getNumberOfRunningActions() > 0) continue;
        const int shape = Box_Shape[tag - kFirstBlockTag];
        // Shapes 1 to 6 accept a touch anywhere in their bounding box. The others need the pixel
        // test, so a touch in an empty corner of the box does not pick them.
        if (shape >= 1 && shape <= 6 && block->getBoundingBox().containsPoint(layerPoint)) return tag;
        if (PixelCollision::getInstance()->collidesWithPoint(block, layerPoint)) return tag;
    }
    return 0;
}

// ---- drag --------------------------------------------------------------------------------------

void QEV_Play_Area_New::Start_Drag(int tag, const Vec2& layerPoint, const b2Vec2& metres, int touchId) {
    Drag.attach(World.get());
    // A drag kept across a popup ends before a new one starts: one joint,
    // one held block.
    if (Selected_Block) Release_Held_Block();
    if (tag) {
        Selected_Block = tag - kBlockTagBase;
        Node* block = getChildByTag(tag);
        // Position and scale are read before the body is rebuilt, and the block is looked up by
        // tag again afterwards, because the rebuild may replace the node.
        const Vec2 at = block->getPosition();
        const float scale = block->getScaleX();
        // The old body is destroyed and its slot cleared before a new one is made for the drag, so
        // that Body[tag] never points at a destroyed body.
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
        if (block && block->getOpacity() == Block_Vertical_Only) {
            // The finger's own coordinate is stored, not the block's. The drag target then keeps
            // the value it had when the block was grabbed, and the block is not pulled sideways.
            Lock_X = true;
            Lock_X_Value = layerPoint.x;
        } else if (block && block->getOpacity() == Block_Horizontal_Only) {
            Lock_Y = true;
            Lock_Y_Value = layerPoint.y;
        }
        Drag_Touch_Id = touchId;
    }
    // Bodies without user data are refused, so a drag cannot take hold of a body that has no node
    // attached.
    b2Body* grabbed = Drag.grab(Wall_Body, metres, [](b2Body* body) { return body->GetUserData().pointer != 0; });
    // A finger on the picked block's image but off its outline still drags
    // it, rather than leaving it loose to fall under the world's gravity.
    if (tag && !grabbed && Body[tag]) Drag.grabBody(Wall_Body, Body[tag], metres);
}

const Touch* QEV_Play_Area_New::Drag_Touch(const std::vector<Touch*>& touches) const {
    if (touches.empty()) return nullptr;
    // With no finger on record the first touch counts. Otherwise an event without the picking
    // finger yields null, and the move or release is ignored.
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
    // The locked axis takes its stored value in place of the finger's: a vertical-only block
    // grabbed at x 200 keeps the target at 200 even when the finger slides to 260.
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
    // Returning before the drag state is cleared keeps the held block across a popup; the next
    // Start_Drag releases it.
    if (Any_Popup_Up()) return;
    Drag_Touch_Id = -1;
    Lock_X = Lock_Y = false;
    const int tag = Selected_Block + kBlockTagBase;
    // Without a valid selected block there is nothing to seat: the joint is dropped and the
    // selection cleared, with no cell search and no pause in input.
    if (!Selected_Block || tag < kFirstBlockTag || tag > Block_Tag || !getChildByTag(tag)) {
        Drag.release();
        Selected_Block = 0;
        return;
    }
    Release_Held_Block();
    set_touch_off(0.25f);
    Selected_Block = 0;
}

// ---- the held block ----------------------------------------------------------------------------

int QEV_Play_Area_New::Drop_Cell_For(eng::Node* block) const {
    if (!block) return 0;
    const Rect box = block->getBoundingBox();
    // Trims 5 percent from each side, so a block 100 wide is tested from 5 to 95 and a slight
    // overhang into a neighbouring cell does not count.
    const Rect inner(box.origin.x + box.size.width * 0.05f, box.origin.y + box.size.height * 0.05f,
                     box.size.width * 0.9f, box.size.height * 0.9f);
    // Cells are numbered from 1 while the hit boxes are stored from 0. If several cells are
    // touched, the lowest number wins; 0 means none.
    for (int c = 1; c <= Total_Square; ++c) {
        const Sprite* hit = Cell_Hit_Box[c - 1];
        if (!hit) continue;
        const Size s = hit->getContentSize();
        // Builds the rectangle around the hit box's position as its centre, from the unscaled
        // content size.
        const Rect cell(hit->getPositionX() - s.width / 2, hit->getPositionY() - s.height / 2, s.width, s.height);
        if (inner.intersectsRect(cell)) return c;
    }
    return 0;
}

void QEV_Play_Area_New::Release_Held_Block() {
    // Without a joint this does nothing, which is why set_touch_off can call it freely.
    if (!Mouse_Joint || !World) return;
    b2Body* body = Mouse_Joint->GetBodyB();
    auto* block = reinterpret_cast<Sprite*>(body->GetUserData().pointer);
    Lock_X = Lock_Y = false;
    // The joint goes before the body: Box2D destroys a body's joints along with it, which would
    // leave Mouse_Joint dangling.
    World->DestroyJoint(Mouse_Joint);
    Mouse_Joint = nullptr;
    const int tag = block ? block->getTag() : 0;
    // If the body is no longer the one registered for a block, dropping the joint was all there is
    // to do.
    if (tag < kFirstBlockTag || tag > Block_Tag || Body[tag] != body) return;
    int cell = Drop_Cell_For(block);
    if (cell == 0) {
        // Off every cell: the nearest one takes it.
        float best = 0;
        for (int c = 1; c <= Total_Square; ++c) {
            // Square_Point is relative to the board, so the board offset is added before measuring
            // against the block's layer position. The first cell seeds the search, and on a tie
            // the lower number stays.
            const float d = (Square_Point[c] + boardOffset()).distance(block->getPosition());
            if (c == 1 || d < best) best = d, cell = c;
        }
    }
    const float scale = block->getScaleX();
    World->DestroyBody(body);
    Body[tag] = nullptr;
    if (displayLevel() == 1) Create_Hint_Position(cell, Tutorial_Marker->getOpacity() == Tutorial_Step_1 ? 1 : 2);
    // Rebuilt as a block that is not held, at the cell's point and with the scale read before the
    // old body was destroyed. The point is passed without boardOffset().
    Create_Seat_DynamicBody(tag, 0, false, Square_Point[cell], scale);
}

// ---- back key and input gating -----------------------------------------------------------------

void QEV_Play_Area_New::enableKeypad() { Key_Listener->setEnabled(true); }

void QEV_Play_Area_New::set_touch_off(float t) {
    // A held block is dropped first, because the disabled listener would not report the finger
    // lifting.
    Release_Held_Block();
    Touch_Listener->setEnabled(false);
    // The latest call decides: after a pause of 2.6 seconds, a new call with 0.25 turns touch back
    // on 0.25 seconds from now.
    unschedule(&QEV_Play_Area_New::set_touch_on);
    scheduleOnce(&QEV_Play_Area_New::set_touch_on, t);
}

void QEV_Play_Area_New::set_touch_on() { Touch_Listener->setEnabled(true); }

void QEV_Play_Area_New::onKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code != KeyCode::Back) return;
    // Disables the key listener until the closing animation is over, so a second press cannot act
    // on a popup that is still shrinking.
    auto keypadOffFor = [this](float t) {
        Key_Listener->setEnabled(false);
        scheduleOnce([this](float) { enableKeypad(); }, t, "enableKeypad");
    };
    auto closePopup = [](Node* popup, Node* backdrop) {
        if (backdrop) {
            backdrop->stopAllActions();
            backdrop->runAction(FadeOut::create(0.25f));
        }
        popup->stopAllActions();
        popup->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0.35f, 0.0f)), RemoveSelf::create()));
    };
    if (Node* popup = getChildByTag(Tag_Video_Error)) {
        ScreenKit::playEffect("Popup_Close.mp3");
        closePopup(popup, Video_Error_Backdrop);
        keypadOffFor(0.35f);
        set_touch_off(0.35f);
    } else if (Node* popup = getChildByTag(Tag_Free_Coin)) {
        // Given up before the popup goes, so an answer that comes late finds no asker and pays
        // nothing.
        Give_Up_Video(Tag_Free_Coin);
        ScreenKit::playEffect("Popup_Close.mp3");
        closePopup(popup, Free_Coin_Backdrop);
        Resume_Timers(0.35f, 0.35f);
        keypadOffFor(0.35f);
        set_touch_off(0.35f);
    } else if (Node* popup = getChildByTag(Tag_Setting)) {
        closePopup(popup, nullptr);
        if (Setting_Backdrop) {
            Setting_Backdrop->stopAllActions();
            Setting_Backdrop->runAction(FadeOut::create(0.25f));
        }
        ScreenKit::playEffect("Popup_Close.mp3");
        // The level timer waits out the 0.35 second shrink; the bomb countdown gets a full second.
        Resume_Timers(0.35f, 1.0f);
        keypadOffFor(0.35f);
        set_touch_off(0.35f);
    } else {
        // 0 gives up a request from any popup, since the whole screen is being left.
        Give_Up_Video(0);
        keypadOffFor(0.18f);
        // Has to come before the next line, or it would cancel the move to the hub as well. It
        // also ends a video request still in its wait.
        stopAllActions();
        runAction(Sequence::create(DelayTime::create(0.2f),
                                   CallFunc::create([] { Navigation::open(Screen::Hub, 0.2f, Color3B::black()); })));
    }
}
