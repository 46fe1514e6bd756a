// The wood-block play layer's hints: the hint buttons, the freeze with its
// overlay, the hammer, the magnet and their info popups.

#include "woodblock/QEV_Play_Area_New.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressTimer.h"
#include "shell/Balance.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"

using namespace eng;
using namespace woodblock::play_area;

// ---- hint info popups and freeze overlay -------------------------------------------------------

void QEV_Play_Area_New::Create_Timer_Hint() {
    // Builds the freeze overlay once, hidden through opacity rather than visibility, because
    // Freeze_Purchase fades the parts in and out. Timer_Panel must exist already, since two of the
    // parts hang on it.
    const float sx = sxf(), sy = syf();
    Frozen_Bg = Sprite::create("QEV_PA_Frozen_Hint_Bg.png");
    Frozen_Bg->setPosition(375 * sx, 667 * sy);
    Frozen_Bg->setScale(Popup_Scale_X, 1.22f * Popup_Scale_Y);
    addChild(Frozen_Bg, 20);

    Frozen_Panel = Sprite::create("QEV_PA_Frozen_Hint_Panel.png");
    Frozen_Panel->setPosition(at(Timer_Panel, 0.5f, 0.5f));
    Timer_Panel->addChild(Frozen_Panel, 0);

    Frozen_Bar_Back = Sprite::create("QEV_PA_Frozen_Hint_P_Back.png");
    Frozen_Bar_Back->setPosition(at(Timer_Panel, 0.5f, -0.05f));
    Timer_Panel->addChild(Frozen_Bar_Back, 0);

    Frozen_Bar = ProgressTimer::create(Sprite::create("QEV_PA_Frozen_Hint_P_Front.png"));
    Frozen_Bar->setType(ProgressTimer::Type::Bar);
    Frozen_Bar->setMidpoint(Vec2(0, 0));
    // The bar changes along x only, anchored at its left end.
    Frozen_Bar->setBarChangeRate(Vec2(1, 0));
    Frozen_Bar->setPosition(at(Frozen_Bar_Back, 0.5f, 0.5f));
    Frozen_Bar_Back->addChild(Frozen_Bar, 2);

    Frozen_Bg->setOpacity(0);
    Frozen_Panel->setOpacity(0);
    Frozen_Bar_Back->setOpacity(0);
    Frozen_Bar->setOpacity(0);
    Frozen_Bar->setPercentage(0);
}

// Opens the popup for hint 1 (freeze), 2 (hammer) or 3 (magnet); other values are ignored.
void QEV_Play_Area_New::Display_Popup_In(int i) {
    if (i < 1 || i > 3) return;
    Hint_Popup[0]->setScale(0);
    Hint_Popup[1]->setScale(0);
    Sprite* popup = Hint_Popup[i - 1];
    popup->stopAllActions();
    popup->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y)));
    // The freeze popup gets no close button: it goes away by itself and cannot be refunded.
    if (i == 2 || i == 3) {
        Hint_Popup_Close->stopAllActions();
        Hint_Popup_Close->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y)));
    }
    Sprite* beside = i == 3 ? Hint_Popup[2] : Hint_Popup[1];
    const Size size = beside->getContentSize();
    // The button sits near the popup's upper right. With a width of 400 and a factor of 0.5 it
    // stands 200 right of the popup's centre.
    const float f = IS_This_Scale ? 0.5f : 0.43f;
    Hint_Popup_Close->setPosition(beside->getPositionX() + f * size.width,
                                  beside->getPositionY() + 0.37f * size.height);
}

void QEV_Play_Area_New::Display_Popup_Out() {
    // Closes whichever popup is open by shrinking them together, so callers need not know which
    // one it is.
    Node* nodes[4] = {Hint_Popup[0], Hint_Popup[1], Hint_Popup[2], Hint_Popup_Close};
    for (Node* node : nodes) {
        node->stopAllActions();
        node->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, 0.0f)));
    }
}

// ---- hint buttons and the freeze ---------------------------------------------------------------

namespace {

// The fixed facts of one hint. The level also appears inside lockedText, so a changed unlockLevel
// needs a changed text.
struct HintFacts {
    int unlockLevel;
    const char* lockedText;
    const char* purchaseSound;
};

// Rows follow the button order freeze, hammer, magnet and are read at hint - 1.
constexpr HintFacts Hints[3] = {{5, "Open At Level 5", "Hint_Use_Sound.mp3"},
                                {8, "Open At Level 8", "Hint_Use_Sound.mp3"},
                                {12, "Open At Level 12", "hint1.mp3"}};

}  // namespace

// Expects hint from 1 to 3. A tap ends in one of three ways: a locked notice, the coin offer, or a
// purchase.
void QEV_Play_Area_New::Hint_Button_Tap(int hint) {
    Sprite* button = Hint_Button[hint - 1];
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once_2(button, Popup_Scale_X);
    // The button's opacity is its lock state, so fading a button for looks would change whether it
    // can be used.
    if (button->getOpacity() == Hint_Button_Locked) {
        Label* text = ttf(Hints[hint - 1].lockedText, 29);
        text->enableOutline(Color4B(113, 53, 23, 255), 2);
        const Vec2 at(button->getPositionX(), button->getPositionY() + 75 * syf());
        text->setPosition(at);
        text->setScale(0);
        Game_Layer->addChild(text, 10);
        text->runAction(Sequence::create(DelayTime::create(0.1f), EaseBackInOut::create(ScaleTo::create(0.15f, 1)),
                                         DelayTime::create(0.25f), MoveTo::create(0.35f, at + Vec2(0, 65 * syf())),
                                         DelayTime::create(0.25f), EaseBackInOut::create(ScaleTo::create(0.15f, 0))));
        button->stopAllActions();
        // A bare delay shows nothing; it just keeps an action running on the button for a second.
        button->runAction(DelayTime::create(1.0f));
        return;
    }
    const int price = Hint_Price[hint - 1];
    // A balance equal to the price is enough.
    if (Balance::get("Coin_Count") < price) {
        button->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] {
                                               // A level lost meanwhile (its bomb went off) offers no coins: the
                                               // offer would sit under the level-failed popup and take its touches.
                                               if (Level_Over || getChildByTag(Tag_Level_Failed) ||
                                                   isScheduled(&QEV_Play_Area_New::Level_Failed_Popup))
                                                   return;
                                               Create_Free_Coin();
                                           })));
        // Covers the same quarter second that the offer waits, so no other tap gets in between.
        set_touch_off(0.25f);
        return;
    }
    switch (hint) {
        case 1: Freeze_Purchase(); break;
        case 2: Hammer_Purchase(); break;
        default: Magnet_Purchase(); break;
    }
}

// Where the coins of a purchase fly to, in world coordinates. The button's position belongs to its
// parent, so the parent does the conversion; a small shift per button follows, depending on the
// screen's shape.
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
    // Spends without looking at the balance: Hint_Button_Tap has made that check, and any other
    // caller would have to make it too.
    Balance::spend("Coin_Count", layer.Hint_Price[hint - 1]);
    if (layer.Coin_Label) showCoins(layer.Coin_Label, format("%d", Balance::get("Coin_Count")));
}

}  // namespace

void QEV_Play_Area_New::Freeze_Purchase() {
    ScreenKit::playEffect(Hints[0].purchaseSound);
    chargeHint(*this, 1);
    if (Snow) {
        Snow->setScale(Popup_Scale_X, Popup_Scale_Y);
        Snow->resetSystem();
    }
    Diamond_Effets_Reverse(Hint_Coin_Target(1));
    // The freeze lasts 46.1 s in all: 0.25 s fading in, 45.6 s running and 0.25 s fading out. The
    // first button's delay has the same length, so these numbers must change together.
    Freeze_Running = true;
    Hint_Button[1]->runAction(DelayTime::create(4.0f));
    Hint_Button[2]->runAction(DelayTime::create(4.0f));
    Hint_Button[0]->runAction(DelayTime::create(46.1f));
    // Runs beside the long delay above. The popup opens at 0.6 s and closes at 3.1 s, when the
    // hint panel also turns idle again, although the freeze itself goes on.
    Hint_Button[0]->runAction(Sequence::create(DelayTime::create(0.6f),
                                               CallFunc::create([this] { Display_Popup_In(1); }),
                                               DelayTime::create(2.5f), CallFunc::create([this] {
                                                   Hint_Panel->setOpacity(Hint_Panel_Idle);
                                                   Display_Popup_Out();
                                               })));
    if (Frozen_Bar) Frozen_Bar->setPercentage(kFullBar);
    for (Node* n :
         {static_cast<Node*>(Frozen_Bg), static_cast<Node*>(Frozen_Panel), static_cast<Node*>(Frozen_Bar_Back)}) {
        if (!n) continue;
        n->stopAllActions();
        n->runAction(Sequence::create(FadeIn::create(0.25f), DelayTime::create(45.6f), FadeOut::create(0.25f)));
    }
    if (Frozen_Bar) {
        Frozen_Bar->stopAllActions();
        // This sequence is what ends the freeze, at 45.85 s when the bar is empty. Stopping the
        // bar's actions earlier would leave Freeze_Running set and the clocks standing.
        Frozen_Bar->runAction(Sequence::create(FadeIn::create(0.25f), ProgressFromTo::create(45.6f, kFullBar, 0),
                                               CallFunc::create([this] { Freeze_End(); }), FadeOut::create(0.25f)));
    }
    // The level clock and the bomb clock stand still until Freeze_End starts them again.
    Stop_Timers();
    Hint_Panel->setOpacity(Hint_Panel_Busy);
}

void QEV_Play_Area_New::Freeze_End() {
    Freeze_Running = false;
    if (Snow) {
        Snow->stopSystem();
        Snow->setScale(0);
    }
    // The snow is cleared in any case, but a finished level must not have its clocks started
    // again.
    if (Level_Over) return;
    Start_Time_Method(0.25f);
    Start_Timer_Bomb(0.25f);
}

// ---- hammer and magnet -------------------------------------------------------------------------

void QEV_Play_Area_New::Hammer_Purchase() {
    ScreenKit::playEffect(Hints[1].purchaseSound);
    chargeHint(*this, 2);
    // The charge is taken now; the mode stays on until a block is struck or Hint_Close_Tap cancels
    // it.
    Hammer_Mode = true;
    Diamond_Effets_Reverse(Hint_Coin_Target(2));
    Hint_Button[1]->runAction(
        Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { Display_Popup_In(2); })));
    Hint_Panel->setOpacity(Hint_Panel_Busy);
    // Touches come back as the popup starts to open.
    set_touch_off(0.6f);
}

void QEV_Play_Area_New::Magnet_Purchase() {
    chargeHint(*this, 3);
    ScreenKit::playEffect(Hints[2].purchaseSound);
    Magnet_Mode = true;
    Hint_Panel->setOpacity(Hint_Panel_Busy);
    if (Magnate_Image) {
        Magnate_Image->stopAllActions();
        // Reset first, as an earlier use may have left the picture at another scale or still
        // animating.
        Magnate_Image->setScale(0);
        Animation* frames = Animation::create(
            {"QEV_PA_Magnate_1.png", "QEV_PA_Magnate_2.png", "QEV_PA_Magnate_3.png", "QEV_PA_Magnate_4.png"}, 0.15f);
        // Four frames of 0.15 s make a loop of 0.6 s, so 9999 loops last about 100 minutes;
        // Hint_Close_Tap stops them.
        Magnate_Image->runAction(Sequence::create(DelayTime::create(0.35f),
                                                  EaseBackInOut::create(ScaleTo::create(0.25f, 1)),
                                                  Repeat::create(Animate::create(frames), 9999)));
    }
    Sprite* button = Hint_Button[2];
    // The button shrinks away from 0.2 to 0.45 s while the magnet grows from 0.35 to 0.6 s, so one
    // seems to turn into the other.
    button->runAction(Sequence::create(DelayTime::create(0.2f), EaseBackInOut::create(ScaleTo::create(0.25f, 0))));
    Diamond_Effets_Reverse(Hint_Coin_Target(3));
    button->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { Display_Popup_In(3); })));
    // Just longer than the popup needs, which is fully open at 0.85 s.
    set_touch_off(0.9f);
}

void QEV_Play_Area_New::Hint_Close_Tap() {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(Hint_Popup_Close);
    Display_Popup_Out();
    // Pays back the fixed kHintRefund for either hint, not the price that was charged, so a
    // changed Hint_Price needs a look at this constant.
    const int coins = Balance::add("Coin_Count", kHintRefund);
    if (Coin_Label) showCoins(Coin_Label, format("%d", coins));
    // Has to be tested before the modes are cleared below. Only the magnet hid its button, so only
    // it has to bring the button back.
    if (Magnet_Mode) {
        if (Magnate_Image) {
            Magnate_Image->stopAllActions();
            Magnate_Image->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, 0)));
        }
        Hint_Button[2]->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y)));
    }
    Hammer_Mode = Magnet_Mode = false;
    Hint_Panel->setOpacity(Hint_Panel_Idle);
    set_touch_off(0.5f);
}

// Removes block n, counted from 1. The rules take effect at once, with the body destroyed and the
// block counted, while the picture follows the hammer's strokes.
void QEV_Play_Area_New::Create_Hummer_Hint(int n) {
    // The struck block is no held block: nothing may put it down again.
    Selected_Block = 0;
    Display_Popup_Out();
    const int tag = kBlockTagBase + n;
    Node* block = getChildByTag(tag);
    // The drag lets go before the body it may be holding is destroyed.
    Drag.release();
    if (Body[tag]) World->DestroyBody(Body[tag]);
    Body[tag] = nullptr;
    // Kept now, because the block is parked elsewhere later while the effects still need the place
    // of the strike.
    const Vec2 at = block ? block->getPosition() : Vec2();
    Sprite* hammer = Sprite::create("QEV_PA_Hint_Use_2.png");
    hammer->setAnchorPoint({0.44f, 0.05f});
    hammer->setPosition(at.x - 80, at.y - hammer->getContentSize().height / 2);
    addChild(hammer, 10);
    auto stroke = [] { return CallFunc::create([] { ScreenKit::playEffect("HexaSort_HammerTap.mp3"); }); };
    // Taps sound at 0.5 and 1.0 s. The big swing winds up for 0.4 s and lands at 1.6 s, the delay
    // used below for the burst, the key and the ice counters. A changed duration here must be
    // carried over to them.
    hammer->runAction(Sequence::create(RotateBy::create(0.3f, -60), RotateBy::create(0.2f, 60), stroke(),
                                       RotateBy::create(0.3f, -60), RotateBy::create(0.2f, 60), stroke(),
                                       Spawn::create(ScaleTo::create(0.4f, 1.4f), RotateBy::create(0.4f, -70)),
                                       Spawn::create(ScaleTo::create(0.2f, 1.0f), RotateBy::create(0.2f, 70)),
                                       RotateBy::create(0.25f, -70), Hide::create(), RemoveSelf::create()));
    if (block) {
        block->stopAllActions();
        // The fade begins just before the blow lands. The node is parked and not removed, so
        // getChildByTag still finds it; the null body is what tells it is out of play.
        block->runAction(
            Sequence::create(DelayTime::create(1.45f), FadeOut::create(0.25f), MoveTo::create(0, crandParkPoint())));
    }
    if (Effect_Helper_2) Effect_Helper_2->parti_main_2(at, 1.6f, Box_Color[n - 1], 0, 0.35f, 0.35f);
    Remove_Bomb_With(n);
    // The key is looked up in Box_Key_Grid, and flies only if the level has chained blocks to
    // open.
    if (std::find(Box_Key_Grid.begin(), Box_Key_Grid.end(), n) != Box_Key_Grid.end() && !Box_Chain_Grid.empty())
        Key_Move_Effets(tag, 0, 1.6f, 2, at);
    // The count changes now, but a level-complete popup waits 2.6 s, until the animation is over;
    // touches are off equally long.
    Count_Removed_Block(2.6f);
    set_touch_off(2.6f);
    // Put off to the moment of the blow; dropping an earlier request keeps a single one pending.
    unschedule(&QEV_Play_Area_New::Create_Frozen_Counter_Data);
    scheduleOnce(&QEV_Play_Area_New::Create_Frozen_Counter_Data, 1.6f);
    Hammer_Mode = false;
    Hint_Panel->setOpacity(Hint_Panel_Idle);
}

// Takes the blocks in play that share block n's colour. Copies of them fly to the magnet, while
// the real blocks are parked and lose their bodies in a second pass.
void QEV_Play_Area_New::Create_Magnate_Hint(int n) {
    Selected_Block = 0;
    Display_Popup_Out();
    const int colour = Box_Color[n - 1];
    std::vector<int> collected;
    std::vector<Sprite*> fliers;
    for (int m = 1; m <= Block_Tag - kBlockTagBase; ++m) {
        if (Box_Color[m - 1] != colour) continue;
        Node* block = getChildByTag(kBlockTagBase + m);
        if (!block || !Body[kBlockTagBase + m]) continue;  // out of play
        // Chained and frozen blocks stay on the board, recognised by their opacity. This holds for
        // block n too.
        if (block->getOpacity() == Block_Chained || block->getOpacity() == Block_Frozen) continue;
        collected.push_back(m);
        Sprite* flier = Sprite::create(format("QEV_PA_Grid_%d", Box_Shape[m - 1]) + format("_%d.png", colour));
        flier->setPosition(block->getPosition());
        addChild(flier, 10);
        fliers.push_back(flier);
        if (std::find(Box_Key_Grid.begin(), Box_Key_Grid.end(), m) != Box_Key_Grid.end() && !Box_Chain_Grid.empty())
            Key_Move_Effets(kBlockTagBase + m, 0, 0, 2, block->getPosition());
        Remove_Bomb_With(m);
        // Runs once per collected block, as it does for a block that leaves by a gate or is
        // hammered.
        Create_Frozen_Counter_Data();
    }
    const Vec2 magnet =
        Magnate_Image ? Magnate_Image->getParent()->convertToWorldSpace(Magnate_Image->getPosition()) : Vec2();
    const Vec2 target = magnet + Vec2(static_cast<float>(Magnate_Diff_X), static_cast<float>(Magnate_Diff_Y / 2));
    float d = 0.25f;
    const int k = static_cast<int>(fliers.size());
    // The copies leave 0.2 s apart. Three start at 0.25, 0.45 and 0.65 s, d ends at 0.85, and the
    // last lands at 1.05 s, where the sound plays once. The delays after the loop count from d, so
    // they grow with the number of blocks.
    for (int j = 0; j < k; ++j) {
        fliers[j]->stopAllActions();
        fliers[j]->runAction(Sequence::create(DelayTime::create(d),
                                              Spawn::create(MoveTo::create(0.4f, target), ScaleTo::create(0.4f, 0.2f)),
                                              CallFunc::create([this, j, k, target] {
                                                  if (j == k - 1) ScreenKit::playEffect("Roboat_Sound.mp3");
                                                  if (Effect_Helper_2) Effect_Helper_2->parti_main(target, 0);
                                              }),
                                              RemoveSelf::create()));
        ++Removed_Blocks;
        d += 0.2f;
    }
    // The drag lets go before the loop destroys bodies, one of which it may be holding.
    Drag.release();
    for (int m : collected) {
        if (Node* block = getChildByTag(kBlockTagBase + m)) block->setPosition(crandParkPoint());
        if (Body[kBlockTagBase + m]) World->DestroyBody(Body[kBlockTagBase + m]);
        Body[kBlockTagBase + m] = nullptr;
    }
    if (Removed_Blocks == Total_Box) {
        // The loop above raised the count directly. One step back lets Count_Removed_Block make
        // the final step itself, so that it stops the clocks and schedules the popup.
        --Removed_Blocks;
        Count_Removed_Block(d + 0.9f);
    }
    if (Magnate_Image)
        Magnate_Image->runAction(
            Sequence::create(DelayTime::create(d + 0.5f), EaseBackInOut::create(ScaleTo::create(0.25f, 0))));
    // The button returns after the magnet has begun to shrink. For three blocks the magnet goes at
    // 1.35 s, the button grows from 1.55 to 1.8 s and touches come back at 1.85 s.
    Hint_Button[2]->runAction(Sequence::create(
        DelayTime::create(d + 0.7f), EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y))));
    set_touch_off(d + 1.0f);
    Magnet_Mode = false;
    Hint_Panel->setOpacity(Hint_Panel_Idle);
}
