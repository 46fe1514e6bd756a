// The wood-block play layer's popups: out of time, level failed, level
// complete, free coins, video error and settings, with their buttons.

#include "woodblock/QEV_Play_Area_New.h"

#include <functional>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "shell/Balance.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"

using namespace eng;
using namespace woodblock::play_area;

namespace {

/// A popup button is hit when its box holds the window point in its layer's space.
bool buttonHit(const Node* layer, const Node* button, const Vec2& window) {
    // A null layer or button counts as a miss, so a popup that was not built takes no taps. The
    // bounding box is in the space of the button's parent, so the layer passed in must be that
    // direct parent; a button nested deeper would be tested in the wrong space.
    return layer && button && button->getBoundingBox().containsPoint(layer->convertToNodeSpace(window));
}

// The position is in the parent's own space, which is why callers that centre text on a sprite
// multiply its content size by fractions.
Label* addLabel(Node* parent, const std::string& text, float size, Vec2 at) {
    Label* l = ttf(text, size);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

/// The out-of-time popup's layer: it tells the scene when something other
/// than the scene's own end takes it away.
class OfferLayer : public Layer {
public:
    // May be empty. Level_Failed_Popup clears it to remove the offer without waking the level
    // timer.
    std::function<void()> onClosed;
    void onExit() override {
        // Read before the base class exits. A parent that is no longer running means the whole
        // scene is ending, and then the callback must not start a timer on it.
        const bool sceneGoesOn = getParent() && getParent()->isRunning();
        Layer::onExit();
        if (sceneGoesOn && onClosed) onClosed();
    }
};

}  // namespace

// ---- out-of-time and level-failed popups -------------------------------------------------------

void QEV_Play_Area_New::Create_Out_Of_Time() {
    if (getChildByTag(Tag_Out_Of_Time)) return;  // one at a time
    const float sx = sxf(), sy = syf();
    auto* offer = new OfferLayer();
    offer->init();
    // Closed with the time still out (a video that did not finish): the
    // level timer runs again, so the level is never left without a limit;
    // its next tick is a time-out and brings the offer back.
    offer->onClosed = [this] {
        // The restart is only for a level that is still being played with no time left. It is
        // skipped when time has been added, when the timer is already scheduled, during a freeze,
        // and when the failed or complete popup has settled the level. Without the tag checks the
        // clock would start again behind a final popup.
        if (Total_Time <= 0 && !isScheduled(&QEV_Play_Area_New::Time_Method) && !Is_Freeze_Running() &&
            !getChildByTag(Tag_Level_Failed) && !getChildByTag(Tag_Level_Complete))
            Start_Time_Method(0.25f);
    };
    Out_Of_Time_Layer = offer;
    addChild(Out_Of_Time_Layer, 11, Tag_Out_Of_Time);
    Out_Of_Time_Layer->setPosition(GameLayerPositionX * sx, GameLayerPositionY * sy * 1.7f);
    Out_Of_Time_Layer->setScale(Popup_Scale_X, Popup_Scale_Y);
    Extra_Time_Price = kExtraTimePrice;

    Node* l = Out_Of_Time_Layer;
    Out_Of_Time_Backdrop = addSprite(l, "Bg_Transparent.png", Vec2(375 * sx, 667 * sy));
    Out_Of_Time_Backdrop->setScale(2.0f);
    Out_Of_Time_Panel = addSprite(l, "QEV_PA_OOS_Popup.png", Vec2(375 * sx, 700 * sy));
    Out_Of_Time_Close = addSprite(l, "QEV_PA_Popup_Common_Close.png", Vec2(652 * sx, 1017 * sy));
    Out_Of_Time_Buy = addSprite(l, "QEV_PA_OOS_Btn.png", Vec2(375 * sx, 545 * sy));
    Out_Of_Time_Video = addSprite(l, "QEV_PA_OOS_Btn_Con.png", Vec2(375 * sx, 420 * sy));
    // The opacity doubles as the button's enabled flag: Out_Of_Time_Touch accepts a purchase only
    // at exactly Buy_Button_Ready. The comparison is strict, so a balance equal to the price can
    // buy. An action that fades this button would also disable it.
    Out_Of_Time_Buy->setOpacity(Balance::get("Coin_Count") < Extra_Time_Price ? Buy_Button_Short : Buy_Button_Ready);
    Out_Of_Time_Clock = addSprite(l, "QEV_PA_OOS_Clock.png", Vec2(375 * sx, 866 * sy));
    Out_Of_Time_Sec = addSprite(l, "QEV_PA_OOS_Sec.png", Vec2(375 * sx, 775 * sy));
    Out_Of_Time_Text = ttf("Add extra 60 seconds \nusing 100 Bucks!", 40);
    Out_Of_Time_Text->setAlignment(TextHAlignment::Center);
    Out_Of_Time_Text->setTextColor(Color4B(79, 50, 138, 255));
    Out_Of_Time_Text->setPosition(ScreenKit::parkPoint());
    l->addChild(Out_Of_Time_Text, 0);
    Out_Of_Time_Coin = addSprite(l, "QEV_PA_Upper_Coin.png", Vec2(112 * sx, 1290 * sy));
    Out_Of_Time_Coin_Label = ttf(format("%d", Balance::get("Coin_Count")), 42);
    Out_Of_Time_Coin_Label->setTextColor(Color4B(155, 81, 55, 255));
    fitLabelWidth(Out_Of_Time_Coin_Label, kCoinPillRoom);
    Out_Of_Time_Coin_Label->setPosition(at(Coin_Panel, 0.63f, 0.53f));
    Out_Of_Time_Coin->addChild(Out_Of_Time_Coin_Label, 0);

    scaleIn(Out_Of_Time_Panel, 0.2f);
    scaleIn(Out_Of_Time_Close, 0.3f);
    scaleIn(Out_Of_Time_Clock, 0.4f);
    scaleIn(Out_Of_Time_Sec, 0.5f);
    scaleIn(Out_Of_Time_Buy, 0.6f);
    scaleIn(Out_Of_Time_Video, 0.7f);
    scaleIn(Out_Of_Time_Coin, 0.8f);

    // Slightly longer than the largest scaleIn value above, 0.8. An element added with a later
    // entry needs this raised too, or taps could reach the popup before it has finished opening.
    set_touch_off(0.9f);
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Dovrin_Wood_Block_OOT_%d", displayLevel()));
    ScreenKit::playEffect("Level_Failed.mp3");
}

// Buttons are tried in the order buy, video, close, and the first hit ends the call. A buy button
// that is not ready is skipped, so a tap on it does nothing unless it also falls on one of the
// others.
void QEV_Play_Area_New::Out_Of_Time_Touch(const Vec2& window) {
    Layer* popup = Out_Of_Time_Layer;
    if (Out_Of_Time_Buy && Out_Of_Time_Buy->getOpacity() == Buy_Button_Ready &&
        buttonHit(popup, Out_Of_Time_Buy, window)) {
        GameHelper::Scale_in_out_once(Out_Of_Time_Buy);
        // The opacity reflects the balance at the time it was set, so the spend itself decides.
        // When it fails, nothing has changed: the popup stays open and a requested video stays
        // pending.
        if (!Balance::spend("Coin_Count", Extra_Time_Price)) {
            GameHelper::Tap_sound();
            return;
        }
        // Called only once the coins are gone, so that a video requested earlier from this popup
        // does not pay as well.
        Give_Up_Video(Tag_Out_Of_Time);
        const std::string coins = format("%d", Balance::get("Coin_Count"));
        if (Coin_Label) showCoins(Coin_Label, coins);
        if (Out_Of_Time_Coin_Label) showCoins(Out_Of_Time_Coin_Label, coins);
        if (Out_Of_Time_Backdrop) {
            Out_Of_Time_Backdrop->stopAllActions();
            // The dimming holds while the coin effect plays, then fades from 2.1 s to 2.35 s, just
            // ahead of the popup's own end at 2.45 s.
            Out_Of_Time_Backdrop->runAction(Sequence::create(DelayTime::create(2.1f), FadeOut::create(0.25f)));
        }
        ScreenKit::playEffect("Popup_Close.mp3");
        Diamond_Effets_2();
        popup->stopAllActions();
        // RemoveSelf takes the layer out while the scene is still running, so OfferLayer::onExit
        // calls onClosed about 2.45 s after the purchase. The conditions in that callback must
        // therefore hold for a paid close as well as for an unpaid one.
        popup->runAction(Sequence::create(DelayTime::create(2.1f), EaseBackInOut::create(ScaleTo::create(0.35f, 0)),
                                          RemoveSelf::create()));
        // These times are tuned to follow the popup: it is gone at 2.1 + 0.35 = 2.45 s, before the
        // 2.9 given to Add_Minute, the 3.5 of the touch lock and the 5.1 of the timer. If the
        // closing animation gets longer, move all three along with it.
        Add_Minute(2.9f);
        Start_Time_Method(5.1f);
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
        // Declining the offer ends the attempt: the wood-block screen is opened afresh instead of
        // returning to the board. The popup is not removed here; it goes with the scene.
        Leave_Level(false);
    }
}

void QEV_Play_Area_New::Level_Failed_Popup() {
    if (getChildByTag(Tag_Level_Failed)) return;
    // The level is lost: an out-of-time offer under it no longer sells time.
    if (Node* outOfTime = getChildByTag(Tag_Out_Of_Time)) {
        // Must come before the removal. The scene is running and the level-failed layer is not
        // added until further down, so onClosed would find no Tag_Level_Failed and could start the
        // timer on a lost level. The cast is needed because the tag lookup returns a plain Node.
        if (auto* offer = dynamic_cast<OfferLayer*>(outOfTime)) offer->onClosed = nullptr;
        Give_Up_Video(Tag_Out_Of_Time);
        outOfTime->removeFromParentAndCleanup(true);
        Out_Of_Time_Layer = nullptr;
    }
    const float sx = sxf(), sy = syf();
    Level_Failed_Layer = Layer::create();
    // Order 15 puts this above the out-of-time offer at 11 and the level-complete popup at 14. The
    // tag is what the guard at the top and the offer's onClosed look for.
    addChild(Level_Failed_Layer, 15, Tag_Level_Failed);
    Level_Failed_Layer->setPosition(GameLayerPositionX * sx, GameLayerPositionY * sy);
    Level_Failed_Layer->setScale(Popup_Scale_X, Popup_Scale_Y);

    Node* l = Level_Failed_Layer;
    const int displayed = displayLevel();
    Level_Failed_Backdrop = addSprite(l, "Bg_Transparent.png", Vec2(375 * sx, 667 * sy));
    Level_Failed_Backdrop->setScale(2.0f);
    Level_Failed_Title = addSprite(l, "QEV_PA_Faield_Title.png", Vec2(375 * sx, 1077 * sy));
    Level_Failed_Level = addSprite(l, "QEV_PA_Faield_Level.png", Vec2(375 * sx, 910 * sy));
    Level_Failed_Level_Label = ttf(format("LVL : %d", displayed), 48);
    Level_Failed_Level_Label->setPosition(at(Level_Failed_Level, 0.5f, 0.5f));
    Level_Failed_Level->addChild(Level_Failed_Level_Label);
    Level_Failed_Emoji = addSprite(l, "QEV_PA_Faield_Emoji.png", Vec2(375 * sx, 743 * sy));
    Level_Failed_Text = ttf("Keep Playing To Win!", 48);
    Level_Failed_Text->setPosition(375 * sx, 604 * sy);
    l->addChild(Level_Failed_Text, 0);
    Level_Failed_Retry = addSprite(l, "QEV_PA_Faield_Btn.png", Vec2(375 * sx, 466 * sy));
    Level_Failed_Home = addSprite(l, "QEV_PA_Faield_Home.png", Vec2(375 * sx, 336 * sy));

    scaleIn(Level_Failed_Title, 0.15f);
    scaleIn(Level_Failed_Level, 0.25f);
    scaleIn(Level_Failed_Emoji, 0.3f);
    scaleIn(Level_Failed_Text, 0.35f);
    scaleIn(Level_Failed_Retry, 0.4f);
    scaleIn(Level_Failed_Home, 0.45f);

    set_touch_off(0.6f);
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Brasquel_Wood_Block_LF_%d", displayed));
    ScreenKit::playEffect("Level_Failed.mp3");
}

// Retry is tested first and excludes home, so one tap never counts as both. A tap outside the two
// buttons returns before any sound or change, and the popup stays until one of them is chosen.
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

// Shared exit for the out-of-time and level-failed popups: true opens the hub, false opens the
// wood-block screen again.
void QEV_Play_Area_New::Leave_Level(bool toHub) {
    Give_Up_Video(0);
    // Clears the layer's actions before the exit is queued; the other way round it would cancel
    // the exit. A second call within the 0.25 s replaces the pending one, so the screen is opened
    // once.
    stopAllActions();
    // The flag is captured by value because the callback runs after this method has returned.
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([toHub] {
                                   Navigation::open(toHub ? Screen::Hub : Screen::WoodBlock, 0.25f, Color3B::black());
                               })));
}

// ---- level-complete popup ----------------------------------------------------------------------

void QEV_Play_Area_New::Level_Complated_Popup() {
    // Set before anything else, since Close_Setting_Panel reads it, together with Freeze_Running,
    // to decide whether the timers may start again.
    Level_Over = true;
    Freeze_Running = false;
    if (Snow) {
        // Stopping a particle system only ends emission, and flakes already in the air would live
        // on. The zero scale hides them at once.
        Snow->setScale(0);
        Snow->stopSystem();
    }
    for (Sprite* button : Hint_Button)
        if (button) button->stopAllActions();
    // The casts give the list a single element type. Missing pieces are skipped, and earlier
    // actions are stopped first so that none of them works against the fade.
    for (Node* n : {static_cast<Node*>(Frozen_Bg), static_cast<Node*>(Frozen_Panel),
                    static_cast<Node*>(Frozen_Bar_Back), static_cast<Node*>(Frozen_Bar)}) {
        if (!n) continue;
        n->stopAllActions();
        n->runAction(FadeOut::create(0.05f));
    }
    if (Hint_Popup[0]) {
        Hint_Popup[0]->setOpacity(255);
        Hint_Popup[0]->stopAllActions();
        Hint_Popup[0]->runAction(EaseBackInOut::create(ScaleTo::create(0.05f, 0)));
    }
    Stop_Timers();

    // The level, its reward and the level shown are one save, made with the last of them.
    Balance::add("QEV_Count_Level", 1, Balance::Flush::Later);

    Level_Complete_Popup = Layer::create();
    // Drawn at 14, so the popups from openPopupLayer, at 15, can open over it, for example the
    // video error. The tag also tells the out-of-time offer's onClosed that the level is settled.
    addChild(Level_Complete_Popup, 14, Tag_Level_Complete);
    Level_Complete_Popup->setPosition(GameLayerPositionX * sxf(), GameLayerPositionY * syf());
    Level_Complete_Popup->setScale(Popup_Scale_X, Popup_Scale_Y);
    Layer* popup = Level_Complete_Popup;
    // Inside this method the lambda hides the at() helper used by the earlier popups, which takes
    // a sprite and two fractions. Here the arguments are design coordinates, and fractions of a
    // sprite's size are worked out by hand below.
    auto at = [](float x, float y) { return Vec2(x * sxf(), y * syf()); };
    Level_Complete_Backdrop = addSprite(popup, "Bg_Transparent.png", Vec2(at(375, 667)));
    Level_Complete_Backdrop->setScale(2.0f);
    Level_Complete_Rays = addSprite(popup, "QEV_PA_Complated_Rayes.png", Vec2(at(375, 1028)));
    Level_Complete_Panel = addSprite(popup, "QEV_PA_Complated_Popup.png", Vec2(at(375, 969)));
    Level_Complete_Level_Panel = addSprite(popup, "QEV_PA_Complated_Level_Panel.png", Vec2(at(375, 890)));
    Level_Complete_Title = addSprite(popup, "QEV_PA_Complated_Text.png", Vec2(at(375, 785)));
    Level_Reward = 0;
    // Read once, before QEV_Display_Level is raised near the end, so the label, the reward band
    // and the analytics event all refer to the level just finished.
    const int completed = displayLevel();
    const int r = static_cast<int>(random32() % 3);
    // r is 0, 1 or 2, so the reward is 4 to 6 coins below level 50 and 7 to 9 from level 50 on.
    // Level 49 with r = 2 gives 6; level 50 with r = 0 gives 7.
    Level_Reward = completed >= 50 ? 7 + r : 4 + r;
    Level_Complete_Reward_Panel = addSprite(popup, "QEV_PA_Complated_Coin_Panel.png", Vec2(at(375, 678)));
    Level_Complete_Video = addSprite(popup, "QEV_PA_Complated_Btn_Coin.png", Vec2(at(375, 511)));
    Level_Complete_Continue = addSprite(popup, "QEV_PA_Complated_Btn_Continue.png", Vec2(at(375, 337)));
    Level_Complete_Coin = addSprite(popup, "QEV_PA_Upper_Coin.png", Vec2(at(640, 1281)));
    const Size lp = Level_Complete_Level_Panel->getContentSize();
    Level_Complete_Level_Label =
        addLabel(Level_Complete_Level_Panel, format("LVL : %d", completed), 48, {0.5f * lp.width, 0.5f * lp.height});
    const Size rp = Level_Complete_Reward_Panel->getContentSize();
    Level_Complete_Reward_Label =
        addLabel(Level_Complete_Reward_Panel, format("+%d", Level_Reward), 50, {0.6f * rp.width, 0.5f * rp.height});
    const Size cp = Level_Complete_Coin->getContentSize();
    // Shows the balance before the reward, which is added further down. With 120 coins and a
    // reward of 5 the label reads 120 while the stored balance becomes 125. Moving the credit
    // above this line would show the new total at once.
    Level_Complete_Coin_Label = addLabel(Level_Complete_Coin, format("%d", Balance::get("Coin_Count")), 42,
                                         {0.63f * cp.width, 0.53f * cp.height});
    Level_Complete_Coin_Label->setTextColor(Color4B(155, 81, 55, 255));
    fitLabelWidth(Level_Complete_Coin_Label, kCoinPillRoom);

    scaleIn(Level_Complete_Coin, 0.15f);
    scaleIn(Level_Complete_Panel, 0.25f);
    Level_Complete_Rays->stopAllActions();
    Level_Complete_Rays->setScale(0);
    // The rays pop in at 0.3 s and then turn at 72 degrees a second. 9999 rounds of 10 s are about
    // 27 hours, endless in practice, yet still a finite action that can end a sequence.
    Level_Complete_Rays->runAction(Sequence::create(DelayTime::create(0.3f),
                                                    EaseBackOut::create(ScaleTo::create(0.1f, 1)),
                                                    Repeat::create(RotateBy::create(10.0f, -720), 9999)));
    scaleIn(Level_Complete_Level_Panel, 0.3f);
    scaleIn(Level_Complete_Title, 0.35f);
    scaleIn(Level_Complete_Reward_Panel, 0.4f);
    Sprite* video = Level_Complete_Video;
    video->stopAllActions();
    video->setScale(0);
    // The pulse starts only when the entry has ended, at 0.45 + 0.1 = 0.55 s, because both drive
    // the scale. The callback belongs to the sprite's own action, so the captured pointer is valid
    // whenever it runs.
    video->runAction(
        Sequence::create(DelayTime::create(0.45f), EaseBackOut::create(ScaleTo::create(0.1f, 1)),
                         CallFunc::create([video] { GameHelper::Scale_in_out_Speed_Scale(video, 0.9f, 0.9f); })));
    scaleIn(Level_Complete_Continue, 0.5f);

    const bool tall = IS_This_Scale && isiPhoneX;
    auto* confetti = ParticleSystem::create("HexaSort_LvlCompConfettiPar.plist");
    confetti->setPosition(at(375, tall ? 1700.0f : 1600.0f));
    // A duration of -1 keeps the confetti emitting until it is stopped. All three effects are
    // children of the play layer at 18, not of the popup, so they draw above it and do not take
    // its scale.
    confetti->setDuration(-1);
    addChild(confetti, 18);
    auto* left = ParticleSystem::create("HexaSort_lihua.plist");
    left->setPosition(at(50, 200));
    addChild(left, 18);
    auto* right = ParticleSystem::create("HexaSort_lihua.plist");
    right->setPosition(at(710, 200));
    // Mirrors the effect used on the left, so one particle file serves both sides.
    right->setScaleX(-1);
    addChild(right, 18);

    // The reward is credited when the popup opens, not on Continue, so a player who leaves in any
    // other way still keeps it.
    Balance::add("Coin_Count", Level_Reward, Balance::Flush::Later);
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Dovrin_Wood_Block_LC_%d", completed));
    Balance::add("QEV_Display_Level", 1);
    ScreenKit::playEffect("level_complete.mp3");
    set_touch_off(0.7f);
}

void QEV_Play_Area_New::Level_Complete_Touch(const Vec2& window) {
    Layer* popup = Level_Complete_Popup;
    if (buttonHit(popup, Level_Complete_Continue, window)) {
        GameHelper::Tap_sound();
        GameHelper::Scale_in_out_once(Level_Complete_Continue);
        // On to the next level: a video still asked for pays nothing now.
        Give_Up_Video(Tag_Level_Complete);
        auto next = CallFunc::create([] { Navigation::open(Screen::WoodBlock, 0.25f, Color3B::black()); });
        // The wait runs on the coin panel, or on this layer when there is none. Both branches
        // clear that node's actions first, so a repeated tap restarts the wait instead of opening
        // the next level twice.
        Node* waiter = Coin_Panel ? static_cast<Node*>(Coin_Panel) : static_cast<Node*>(this);
        // With the video bonus already taken, the coin effect is skipped and the next level opens
        // after 0.25 s. Otherwise the move waits 1.75 s for the effect, and the touch lock of 2.0
        // s covers that wait.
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
    // The bounding box takes no account of visibility, so a hidden button would still be hit
    // without the isVisible test.
    if (Level_Complete_Video && Level_Complete_Video->isVisible() && buttonHit(popup, Level_Complete_Video, window))
        Video_Button_Tap(Level_Complete_Video, NativeAdNetwork::Is_Network_Connected(), true, Tag_Level_Complete);
}

// ---- free-coins and video-error popups ---------------------------------------------------------

namespace {

/// A popup layer of the play scene: at (1, 1.65) scaled by the popup scale,
/// with its dimmed backdrop shown at once.
Layer* openPopupLayer(QEV_Play_Area_New& play, int tag, Sprite*& backdrop) {
    Layer* layer = Layer::create();
    play.addChild(layer, 15, tag);
    layer->setPosition(1 * sxf(), 1.65f * syf());
    layer->setScale(play.Popup_Scale_X, play.Popup_Scale_Y);
    // The backdrop is returned through the reference, so the caller's member is set for
    // closePopupLayer to fade later.
    backdrop = addSprite(layer, "Bg_Transparent.png", {375, 667});
    backdrop->setScale(2.0f);
    return layer;
}

/// The panel's entry: a 0.3 s fade-in with a 0.3 s scale to 1.
void panelIn(Sprite* panel) {
    panel->stopAllActions();
    // Both values start at zero so that the panel does not flash at full size before the spawned
    // fade and scale take over.
    panel->setOpacity(0);
    panel->setScale(0);
    panel->runAction(Spawn::create(FadeIn::create(0.3f), EaseBackOut::create(ScaleTo::create(0.3f, 1))));
}

// Either pointer may be null; the sound plays regardless. The layer removes itself when the shrink
// ends, taking its children with it, so the 0.25 s backdrop fade should stay shorter than the
// seconds passed in. Clearing earlier actions lets the close interrupt an entry that is still
// running.
void closePopupLayer(Layer* layer, Sprite* backdrop, float seconds) {
    if (backdrop) {
        backdrop->stopAllActions();
        backdrop->runAction(FadeOut::create(0.25f));
    }
    ScreenKit::playEffect("Popup_Close.mp3");
    if (layer) {
        layer->stopAllActions();
        layer->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(seconds, 0)), RemoveSelf::create()));
    }
}

}  // namespace

void QEV_Play_Area_New::Create_Free_Coin() {
    Free_Coin_Popup = openPopupLayer(*this, Tag_Free_Coin, Free_Coin_Backdrop);
    // Paired with Resume_Timers in Close_Free_Coin: any new way to close this popup must resume
    // them too, or the level stays without a running clock.
    Stop_Timers();
    Free_Coin_Amount = kFreeCoinAmount;
    Free_Coin_Panel = addSprite(Free_Coin_Popup, "QEV_PA_Video_Popup.png", {375, 667});
    Free_Coin_Video = addSprite(Free_Coin_Popup, "QEV_PA_Video_Btn.png", {375, 446});
    Free_Coin_Close = addSprite(Free_Coin_Popup, "QEV_PA_Popup_Common_Close.png", {647, 965});
    Free_Coin_Coin = addSprite(Free_Coin_Popup, "QEV_PA_Upper_Coin.png", {637, 1286});
    const Size c = Free_Coin_Coin->getContentSize();
    Free_Coin_Coin_Label =
        addLabel(Free_Coin_Coin, format("%d", Balance::get("Coin_Count")), 42, {0.63f * c.width, 0.53f * c.height});
    Free_Coin_Coin_Label->setTextColor(Color4B(155, 81, 55, 255));
    fitLabelWidth(Free_Coin_Coin_Label, kCoinPillRoom);
    panelIn(Free_Coin_Panel);
    scaleIn(Free_Coin_Video, 0.35f);
    scaleIn(Free_Coin_Close, 0.4f);
    scaleIn(Free_Coin_Coin, 0.25f);
    set_touch_off(0.45f);
    ScreenKit::playEffect("Popup_Open.mp3");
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
    // Comes first so that a video requested here no longer pays once the popup is closing.
    Give_Up_Video(Tag_Free_Coin);
    closePopupLayer(Free_Coin_Popup, Free_Coin_Backdrop, 0.35f);
    // The same 0.35 as the closing animation and the touch lock, so that play picks up as the
    // popup disappears. Change the three together.
    Resume_Timers(0.35f, 0.35f);
    set_touch_off(0.35f);
}

// Unlike the free-coins and settings popups, this one neither stops the timers on opening nor
// resumes them on closing. It leaves the clock as it found it, so opening it over a popup that has
// paused the level does not end that pause.
void QEV_Play_Area_New::Create_Video_Error() {
    Video_Error_Popup = openPopupLayer(*this, Tag_Video_Error, Video_Error_Backdrop);
    Video_Error_Panel = addSprite(Video_Error_Popup, "QEV_Level_VE_Popup.png", {375, 667});
    Video_Error_Ok = addSprite(Video_Error_Popup, "QEV_Level_VE_Okay.png", {375, 427});
    panelIn(Video_Error_Panel);
    scaleIn(Video_Error_Ok, 0.25f);
    set_touch_off(0.35f);
    ScreenKit::playEffect("Popup_Open.mp3");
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

// ---- settings panel ----------------------------------------------------------------------------

void QEV_Play_Area_New::Setting_Panel() {
    Setting_Popup = openPopupLayer(*this, Tag_Setting, Setting_Backdrop);
    // Close_Setting_Panel starts them again. The home button does not, because it leaves the scene
    // with the panel still open.
    Stop_Timers();
    Layer* panel = Setting_Popup;
    Setting_Panel_Image = addSprite(panel, "QEV_PA_Setting_Popup.png", {375 * sxf(), 667 * syf()});
    // The fixed offset is applied after scaling and does not grow with the screen: the height is
    // 1005 - 62 = 943 at a syf() of 1, and 1206 - 62 = 1144 at 1.2. The same holds for the offsets
    // on the rows below.
    Setting_Close = addSprite(panel, "QEV_PA_Popup_Common_Close.png", {653 * sxf(), 1005 * syf() - 62});
    Setting_Sound = addSprite(panel, SFX ? "QEV_PA_Setting_Sfx_On.png" : "QEV_PA_Setting_Sfx_Off.png",
                              {502 * sxf(), 908 * syf() - 55});
    Setting_Music = addSprite(panel, MUSIC ? "QEV_PA_Setting_Music_On.png" : "QEV_PA_Setting_Music_Off.png",
                              {502 * sxf(), 826 * syf() - 55});
    Setting_Vibrate = addSprite(panel, VIBRATE ? "QEV_PA_Setting_Vibrate_On.png" : "QEV_PA_Setting_Vibrate_Off.png",
                                {502 * sxf(), 740 * syf() - 55});
    Setting_Rate = addSprite(panel, "QEV_PA_Setting_Btn_rate_Us.png", {375 * sxf(), 489 * syf() + 70});
    Setting_Home = addSprite(panel, "QEV_PA_Setting_Btn_Home.png", {375 * sxf(), 367 * syf() + 70});
    scaleIn(Setting_Panel_Image, 0.2f);
    scaleIn(Setting_Close, 0.25f);
    scaleIn(Setting_Sound, 0.35f);
    scaleIn(Setting_Music, 0.4f);
    scaleIn(Setting_Vibrate, 0.45f);
    scaleIn(Setting_Rate, 0.55f);
    scaleIn(Setting_Home, 0.6f);
    set_touch_off(0.7f);
    ScreenKit::playEffect("Popup_Open.mp3");
}

// One tap acts on one button at most. Each switch flips its global flag, swaps its picture and
// saves the flag, so the new state lasts beyond this scene; music and sound also change the volume
// at once.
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
        // Music is switched off by volume alone. The track is not stopped, so switching it on
        // again needs no new start.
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
        // As in Leave_Level, the clearing must precede the new action, and another tap restarts
        // the 0.2 s wait.
        stopAllActions();
        runAction(
            Sequence::create(DelayTime::create(0.2f), CallFunc::create([] { Navigation::open(Screen::Hub, 0.2f); })));
        set_touch_off(0.2f);
    }
}

void QEV_Play_Area_New::Close_Setting_Panel() {
    closePopupLayer(Setting_Popup, Setting_Backdrop, 0.35f);
    // During a freeze the clock is meant to stand still, and after Level_Complated_Popup has set
    // Level_Over it must not run again, so in both cases the panel closes without touching the
    // timers. Otherwise the level timer and the bomb timer restart with the same 0.35 as the
    // closing animation.
    if (!Freeze_Running && !Level_Over) {
        Start_Time_Method(0.35f);
        Start_Timer_Bomb(0.35f);
    }
    set_touch_off(0.35f);
}
