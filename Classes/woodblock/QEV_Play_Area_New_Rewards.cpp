// The wood-block play layer's rewards: rewarded videos and what they pay, the
// extra minute, and the coin flights to and from the coin counters.

#include "woodblock/QEV_Play_Area_New.h"

#include <functional>
#include <utility>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"

using namespace eng;
using namespace woodblock::play_area;

// ---- rewarded videos ---------------------------------------------------------------------------

void QEV_Play_Area_New::Video_Button_Tap(Sprite* button, bool online, bool touchOff, int asker) {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(button);
    if (!online) {
        Create_Video_Error();
        if (touchOff) set_touch_off(0.25f);
        return;
    }
    // Recorded before the wait because Request_Video compares it with the asker captured here: a
    // Give_Up_Video during those 0.25 seconds sets it to 0, and the request is then never started.
    Video_Asker = asker;
    // Ends the layer's own actions, so a second tap within the wait replaces the pending request
    // instead of adding one. It also cuts off the sound and label sequence that Diamond_Effets
    // runs on this layer.
    stopAllActions();
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this, asker] { Request_Video(asker); })));
    if (touchOff) set_touch_off(0.25f);
}

void QEV_Play_Area_New::Request_Video(int asker) {
    // The popup was closed during the wait: nothing is asked for.
    if (Video_Asker != asker || !getChildByTag(asker)) return;
    Video_Request.start();
    // Unscheduled first so that one poll runs, whatever an earlier request left behind. The
    // request has to be started before the polling.
    unschedule(&QEV_Play_Area_New::Get_Rewards_Ads);
    schedule(&QEV_Play_Area_New::Get_Rewards_Ads, 0.0f);
}

// An asker of 0 gives up whichever request is pending. Any other value acts only when it is the
// current asker, so closing one popup leaves another popup's video alone.
void QEV_Play_Area_New::Give_Up_Video(int asker) {
    if (asker != 0 && asker != Video_Asker) return;
    Video_Asker = 0;
    Video_Request.cancel();
    unschedule(&QEV_Play_Area_New::Get_Rewards_Ads);
}

// Polled until the request has an answer. The poll is then unscheduled and the asker cleared
// before anything is paid, so one video pays once.
void QEV_Play_Area_New::Get_Rewards_Ads() {
    const RewardRequest::Answer answer = Video_Request.poll();
    if (answer == RewardRequest::Answer::None) return;
    unschedule(&QEV_Play_Area_New::Get_Rewards_Ads);
    // The answer belongs to the popup that asked, and only while it is up.
    const int asker = Video_Asker;
    Video_Asker = 0;
    Layer* popup = asker ? dynamic_cast<Layer*>(getChildByTag(asker)) : nullptr;
    if (!popup) return;
    // At most one of these three is set. An asker with some other tag leaves them all null, and
    // the answer then changes nothing.
    Layer* levelComplete = asker == Tag_Level_Complete ? popup : nullptr;
    Layer* freeCoin = asker == Tag_Free_Coin ? popup : nullptr;
    Layer* outOfTime = asker == Tag_Out_Of_Time ? popup : nullptr;
    if (answer == RewardRequest::Answer::Watched) {
        if (levelComplete) {
            ScreenKit::playEffect("Popup_Close.mp3");
            Video_Bonus_Taken = true;
            // Paid before the coins fly: the last step of Diamond_Effets reads the balance 2.2
            // seconds later and writes it to the counters, so the order here decides what they
            // show.
            Balance::add("Coin_Count", kVideoBonusCoins);
            Diamond_Effets();
            // Shows the level's reward and the bonus as one sum: a reward of 20 with a bonus of 30
            // would read "+ 50".
            Level_Complete_Reward_Label->setString(format("+ %d", Level_Reward + kVideoBonusCoins));
            Level_Complete_Video->stopAllActions();
            // With the button hidden the bonus is not offered again on this popup, and the
            // continue button moves to x 375.
            Level_Complete_Video->setVisible(false);
            Level_Complete_Continue->setPosition(375 * sxf(), 500 * syf());
            set_touch_off(0.25f);
        } else if (freeCoin) {
            ScreenKit::playEffect("Popup_Close.mp3");
            freeCoin->stopAllActions();
            // The popup outlasts the coins that fly to it. It starts to shrink at 2.1 seconds and
            // is removed at 2.35, so the label update at 2.2 still finds it by its tag. Shortening
            // the delay below that would skip the popup's counter.
            freeCoin->runAction(Sequence::create(
                DelayTime::create(2.1f), EaseBackInOut::create(ScaleTo::create(0.25f, 0)), RemoveSelf::create()));
            Balance::add("Coin_Count", Free_Coin_Amount);
            Diamond_Effets();
            // 2.6 seconds lies past the popup's removal at 2.35, so no level time is lost behind
            // it. Touch stays off for the same span.
            Resume_Timers(2.6f, 2.6f);
            set_touch_off(2.6f);
        } else if (outOfTime) {
            if (Out_Of_Time_Backdrop) {
                Out_Of_Time_Backdrop->stopAllActions();
                Out_Of_Time_Backdrop->runAction(FadeOut::create(0.25f));
            }
            ScreenKit::playEffect("Popup_Close.mp3");
            outOfTime->stopAllActions();
            outOfTime->runAction(
                Sequence::create(EaseBackInOut::create(ScaleTo::create(0.35f, 0)), RemoveSelf::create()));
            // The delay of 0.4 lets the popup finish its 0.35 second shrink before the clock image
            // appears.
            Add_Minute(0.4f);
            // Started directly and not through Resume_Timers, which returns at once while the
            // out-of-time popup is still a child, as it is during its shrink.
            Start_Time_Method(1.6f);
            // Its buttons stay out of reach while it scales out.
            set_touch_off(0.35f);
        }
        return;
    }
    if (levelComplete) {
        // The popup is the only way on to the next level: it stays, with its
        // continue button and another go at the video.
        ScreenKit::playEffect("Popup_Close.mp3");
        set_touch_off(0.25f);
        return;
    }
    Layer* asking = freeCoin ? freeCoin : outOfTime;
    if (!asking) return;
    ScreenKit::playEffect("Popup_Close.mp3");
    asking->stopAllActions();
    asking->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0.25f, 0)), RemoveSelf::create()));
    set_touch_off(0.25f);
    // The popup is gone after 0.25 seconds, so the clocks restart at 0.35 with it out of the way.
    if (asking == freeCoin) Resume_Timers(0.35f, 0.35f);
}

void QEV_Play_Area_New::Add_Minute(float flyDelay) {
    // Sets the time to one minute instead of adding to what is left. Total_Time is what
    // Time_Method counts down; the minute and second fields are derived from it, so all three must
    // agree here.
    Total_Time = 60;
    Time_Min = 1;
    Time_Sec = 0;
    if (Time_Label) {
        Time_Label->setString(timeText(Time_Min, Time_Sec));
        // Time_Method turns the outline red on odd seconds near the end; this puts the normal
        // colour back.
        Time_Label->enableOutline(Color4B(22, 86, 126, 255), 3);
    }
    // The flight aims at the panel, or at the bare label when there is no panel. With neither it
    // aims at the origin.
    Node* clock = Timer_Panel ? static_cast<Node*>(Timer_Panel) : static_cast<Node*>(Time_Label);
    const Vec2 clockAt = clock ? clock->getPosition() : Vec2();
    Sprite* flying = Sprite::create("QEV_PA_OOS_Move_Image.png");
    flying->setPosition(375 * sxf(), 667 * syf());
    flying->setScale(0);
    addChild(flying, 14);
    // With a flyDelay of 0.4 the image grows until 0.65, holds until 1.0, reaches the clock at 1.7
    // and has faded by 1.95. It is then parked, not removed, and stays a child of the layer.
    flying->runAction(Sequence::create(DelayTime::create(flyDelay), EaseBackInOut::create(ScaleTo::create(0.25f, 1.0f)),
                                       DelayTime::create(0.35f),
                                       Spawn::create(MoveTo::create(0.7f, clockAt), ScaleTo::create(0.7f, 0.3f)),
                                       FadeOut::create(0.25f), Place::create(crandParkPoint())));
}

// ---- coin flights ------------------------------------------------------------------------------

namespace {

/// Lower-left square of 25 x 25 of an earlier coin holds the point.
bool inSquare(const Vec2& p, const Vec2& corner) {
    // The test is one-sided: a coin 10 to the right of and above the earlier one counts as
    // overlapping, while one 10 to the left does not. The edges belong to the square.
    return corner.x <= p.x && p.x <= corner.x + 25 * sxf() && corner.y <= p.y && p.y <= corner.y + 25 * syf();
}

/// The area drawSpot draws in, on the device.
Rect spotArea(float x0, float x1, float y0, float y1) {
    // Turns two ranges into origin and size: 350 to 390 by 680 to 710 becomes origin (350, 680)
    // and size 40 by 30, before scaling to the device.
    return {x0 * sxf(), y0 * syf(), (x1 - x0) * sxf(), (y1 - y0) * syf()};
}

Vec2 drawSpot(float x0, float x1, float y0, float y1) {
    // Dividing by 2 to the power 32 maps the draw onto 0 to 1. A value of 0.5 over 350 to 390
    // gives x 370 before scaling.
    const float rx = static_cast<float>(random32() / 4294967296.0);
    const float ry = static_cast<float>(random32() / 4294967296.0);
    return {(x0 + rx * (x1 - x0)) * sxf(), (y0 + ry * (y1 - y0)) * syf()};
}

/// The scatter of coin i: drawn until it lies in no earlier coin's square.
void scatter(Sprite* const* coins, int i, bool& overlap, const Rect& area,
             const std::function<Vec2(bool first)>& draw) {
    // The exchange hands true to the first draw and false to each redraw, which lets posCheck use
    // a wider range once.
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
    // Both runs go on the same sprite at once, so their times must not cross. For k = 10 the coin
    // appears at 0.6 seconds, is on its spot at 0.7, leaves at 1.1, lands at 1.3 and has shrunk
    // away at 1.4.
    coin->runAction(Sequence::create(ScaleTo::create(0, 0), Place::create(start), DelayTime::create(0.5f + 0.01f * k),
                                     ScaleTo::create(0, sxf(), syf()), MoveTo::create(0.1f, spot)));
    coin->runAction(
        Sequence::create(DelayTime::create(1.0f + 0.01f * k), MoveTo::create(0.2f, target), ScaleTo::create(0.1f, 0)));
}

}  // namespace

// Coins have to be placed in rising order, since coin i is tested against those before it. Without
// the level-complete popup the first draw starts at x 325, left of the area that the redraws and
// the scatter's own area use.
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
        // The sprites of the last flight stay in the layer at scale 0 until the next one removes
        // them here. Diamond_Effets_Reverse shares the same array, so either kind of flight
        // replaces the other.
        if (Coin_Sprite[k]) Coin_Sprite[k]->removeFromParentAndCleanup(true);
        Coin_Sprite[k] = Sprite::create("Level_Screen_Effts_Coin_2.png");
        Coin_Sprite[k]->setScale(0);
        addChild(Coin_Sprite[k], 25);
        Coin_Sprite[k]->setPosition(375 * sxf(), 681 * syf());
        posCheck(k);
        // Kept aside because flyCoin first places the coin back at the start and needs the
        // scattered spot as its next goal.
        Coin_Spot[k] = Coin_Sprite[k]->getPosition();
    }
    const float e = IS_This_Scale ? 190.0f : 60.0f;
    Vec2 start(375 * sxf(), 681 * syf()), target;
    // The counter's position is relative to its popup, so an offset is added to reach it from this
    // layer. With neither counter present the target stays the origin.
    if (getChildByTag(Tag_Free_Coin) && Free_Coin_Coin) {
        start = {375 * sxf(), 715 * syf()};
        target = Free_Coin_Coin->getPosition() + Vec2(GameLayerPositionX - 35 * sxf(), 3.5f * GameLayerPositionY + e);
    } else if (Level_Complete_Coin) {
        target =
            Level_Complete_Coin->getPosition() + Vec2(GameLayerPositionX - 35 * sxf(), 1.5f * GameLayerPositionY + e);
    }
    for (int k = 0; k < Flight_Coins; ++k) flyCoin(Coin_Sprite[k], k, start, Coin_Spot[k], target);
    // The sound at 0.9 seconds comes just ahead of the first coin leaving at 1.0. The counters
    // change at 2.2, and the popups are looked up again then because one may have closed
    // meanwhile.
    runAction(Sequence::create(
        DelayTime::create(0.9f), CallFunc::create([] { ScreenKit::playEffect("CurrencyMoveSnd.mp3"); }),
        DelayTime::create(1.3f), CallFunc::create([this] {
            const std::string coins = format("%d", Balance::get("Coin_Count"));
            if (getChildByTag(Tag_Free_Coin)) {
                if (Free_Coin_Coin_Label) showCoins(Free_Coin_Coin_Label, coins);
                if (Coin_Label) showCoins(Coin_Label, coins);
            } else if (getChildByTag(Tag_Level_Complete)) {
                if (Level_Complete_Coin_Label) showCoins(Level_Complete_Coin_Label, coins);
                if (Coin_Label) showCoins(Coin_Label, coins);
                // A wide balance shrinks to 0.85 at least, more when the pill needs it.
                if (Level_Complete_Coin_Label && Level_Complete_Coin_Label->getContentSize().width > 75)
                    Level_Complete_Coin_Label->setScale(std::min(0.85f, Level_Complete_Coin_Label->getScale()));
            } else if (Coin_Label) {
                showCoins(Coin_Label, coins);
            }
        })));
}

void QEV_Play_Area_New::Diamond_Effets_2() {
    Layer* popup = Out_Of_Time_Layer;
    if (!popup) return;
    // The coins carry their index as tag, so the previous flight is found in the popup itself and
    // not through the stored pointers. No other child of the popup may use a tag from 0 to
    // Flight_Coins - 1.
    for (int tag = 0; tag < Flight_Coins; ++tag) popup->removeChildByTag(tag, true);
    const Vec2 start(100 * sxf(), 1290 * syf());
    for (int k = 0; k < Flight_Coins; ++k) {
        Panel_Coin_Sprite[k] = Sprite::create("Level_Screen_Effts_Coin_2.png");
        Panel_Coin_Sprite[k]->setScale(0);
        popup->addChild(Panel_Coin_Sprite[k], 25, k);
        Panel_Coin_Sprite[k]->setPosition(start);
        posCheck_2(k);
        Panel_Coin_Spot[k] = Panel_Coin_Sprite[k]->getPosition();
    }
    // The coins are children of the popup, like the start point here, so the buy button's position
    // is used without a layer offset.
    const Vec2 target = (Out_Of_Time_Buy ? Out_Of_Time_Buy->getPosition() : Vec2()) + Vec2(-120 * sxf(), 10 * syf());
    for (int k = 0; k < Flight_Coins; ++k) flyCoin(Panel_Coin_Sprite[k], k, start, Panel_Coin_Spot[k], target);
    // Run on the layer and not on the popup, so the main counter is still updated if the popup
    // goes first.
    runAction(Sequence::create(DelayTime::create(0.9f),
                               CallFunc::create([] { ScreenKit::playEffect("CurrencyMoveSnd.mp3"); }),
                               DelayTime::create(1.3f), CallFunc::create([this] {
                                   const std::string coins = format("%d", Balance::get("Coin_Count"));
                                   if (Coin_Label) showCoins(Coin_Label, coins);
                                   // The popup is gone when the scene closed it early.
                                   if (getChildByTag(Tag_Out_Of_Time) && Out_Of_Time_Coin_Label)
                                       showCoins(Out_Of_Time_Coin_Label, coins);
                               })));
}

// The flight away from the counter, without a scatter: coins leave 0.02 seconds apart, so k = 10
// starts at 0.2, arrives at 0.5 and is gone at 0.6. It changes neither balance nor label; both are
// left to the caller.
void QEV_Play_Area_New::Diamond_Effets_Reverse(Vec2 target) {
    const Vec2 coin = Coin_Panel ? Coin_Panel->getPosition() : Vec2();
    const Vec2 start(coin.x - 70, coin.y);
    for (int k = 0; k < Flight_Coins; ++k) {
        if (Coin_Sprite[k]) Coin_Sprite[k]->removeFromParentAndCleanup(true);
        Coin_Sprite[k] = Sprite::create("Level_Screen_Effts_Coin_2.png");
        Coin_Sprite[k]->setScale(0.9f);
        addChild(Coin_Sprite[k], 40);
        Coin_Sprite[k]->setPosition(start);
        Coin_Sprite[k]->runAction(Sequence::create(DelayTime::create(0.02f * k), ScaleTo::create(0, 0.9f),
                                                   MoveTo::create(0.3f, target), ScaleTo::create(0.1f, 0)));
    }
    runAction(
        Sequence::create(DelayTime::create(0), CallFunc::create([] { ScreenKit::playEffect("CurrencyMoveSnd.mp3"); })));
}
