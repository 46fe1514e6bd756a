// The trading table's touch began and the trade's decisions: the settings
// and pop-it buttons, the player's reject / more / accept with the trader's
// answer to each, and the end of the trade with its overlay.
#include "trade/Trade.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"
#include "shell/RateUsPopup.h"
#include "shell/ScreenKit.h"
#include "shell/Setting.h"
#include "trade/LCTrade.h"
#include "trade/TradeRejct.h"
#include "trade/Trade_Detail.h"

using namespace eng;
using namespace TradeDetail;

// --- Touch began -------------------------------------------------------------------------

bool Trade::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    // A strip drag under way takes the new touch point even when one of the checks below turns the
    // touch away.
    if (stripDrag) stripTouch = location;
    if (isPushScene || isRateUsPopup || toyDrag) return true;
    // A decision sends a hand out for 0.8 s (0.2 to the button, 0.4 of taps, 0.2 away), and no
    // other press is taken until it has finished.
    if (youHands[0]->getNumberOfRunningActions() > 0 || youHands[1]->getNumberOfRunningActions() > 0) return true;

    if (settingsButton->getBoundingBox().containsPoint(location) && settingsButton->getNumberOfRunningActions() == 0) {
        clickedSound();
        // The closing 1 s delay does nothing visible. It keeps the running action count above
        // zero, so the test above refuses a second press until that second is over.
        settingsButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] {
                                                       // Not over an overlay the back key opened meanwhile.
                                                       if (isPushScene || isRateUsPopup) return;
                                                       isPushScene = true;
                                                       auto* settings = new Setting();
                                                       settings->init();
                                                       addChild(settings, Setting::kZOrder);
                                                   }),
                                                   DelayTime::create(1.0f)));
        return true;
    }

    if (popItButton->getBoundingBox().containsPoint(location) && popItButton->getOpacity() == kActive) {
        clickedSound();
        popItButton->setOpacity(kDecided);
        // Timers of a decided trade may still be running; showRejected and logic both read this
        // flag and then open nothing.
        leaving_ = true;
        popItButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(1.0f)));
        ScreenKit::setInputEnabled(this, false);
        whichSubLevel = 0;
        Navigation::open(Screen::PopIt, 1.0f);
        return true;
    }

    // Index 0 rejects, 1 asks for more and 2 accepts; pressDecision relies on the same order.
    for (int i = 0; i < 3; ++i) {
        // After an accept or a reject no decision button takes a press.
        if (isPushScene || tradeDecided) break;
        if (!youButtons[i]->getBoundingBox().containsPoint(location) || youButtons[i]->getOpacity() != kActive)
            continue;
        pressDecision(i);
        return true;
    }

    // The panel comes last, so a touch on an active button never reaches the toys beneath it. It
    // also stays closed while button 1 carries the kGuidedFirstToy tag.
    if (youButtons[0]->getOpacity() != kDecided && youButtons[2]->getOpacity() != kDecided &&
        youHands[0]->getNumberOfRunningActions() == 0 && youButtons[1]->getTag() != kGuidedFirstToy && !tradeDecided)
        touchPanel(touch);
    return true;
}

void Trade::pressDecision(int i) {
    if (VIBRATE) Device::vibrate(0.05f);
    Sprite* button = youButtons[i];
    button->runAction(Sequence::create(DelayTime::create(0.2f), taps(0.9f, 1.0f)));
    ringAfter(youButtonRings[i], 0.3f);

    // Hand 1 presses accept and hand 0 the other two. Each then leaves 650 below the middle
    // button, 120 to the side: left for hand 1, right for hand 0.
    Sprite* hand = youHands[i == 2 ? 1 : 0];
    const Vec2 more = youButtons[1]->getPosition();
    const Vec2 away(more.x + (i == 2 ? -120 : 120), more.y - 650);
    hand->runAction(
        Sequence::create(MoveTo::create(0.2f, button->getPosition()), taps(0.9f, 1.0f), MoveTo::create(0.2f, away)));

    // The decision takes effect at once, while the hand is still moving; the trader's answer is
    // held back by the delays inside each branch.
    if (i == 0) reject();
    else if (i == 1) askMore();
    else accept();
}

void Trade::traderAsksMore(float ringDelay) {
    Sprite* more = aiButtons[1];
    // traderPresses waits 1.52 s and travels for 0.2 s, so a delay of 1.72 s makes the button dip
    // just as the hand's taps begin.
    more->runAction(Sequence::create(DelayTime::create(1.72f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[1], ringDelay);
    const Vec2 at = more->getPosition();
    traderPresses(aiHands[0], at, Vec2(at.x + 120, at.y + 650));
    bubbleSays(addMoreBubble);
}

// --- Decisions ----------------------------------------------------------------------------

void Trade::accept() {
    // The guided trade's end and the exchange are one save.
    const eng::SettingsStore::FlushBatch oneSave(store());
    const int n = youPlacedCount;
    // k is drawn afresh on each press, so the same table can be refused once and accepted the next
    // time.
    const int k = static_cast<int>(random32() % 3);
    // The trader refuses when his side is worth too much more than the player's. With youTotal
    // 500, three toys and k = 1 the limit is 500 + 30 + 30 + 130 = 690: an aiTotal of 690 goes
    // through, 691 makes him ask for more and leaves the trade open.
    if (aiTotal > youTotal + 10 * n + 30 * k + 130) {
        traderAsksMore(1.62f);
        return;
    }
    tradeDecided = true;
    tradeAccepted = true;
    // askMore may have left a trader's move pending; it must not change the table once the trade
    // is decided.
    unschedule(&Trade::funAI);

    endGuidedTrade();

    // A lead of more than 100 pays the difference plus 5 per toy plus 30: 800 against 600 with
    // four toys gives 200 + 20 + 30 = 250. A lead of exactly 100 or less pays a flat 100.
    const int won = aiTotal > youTotal + 100 ? aiTotal - youTotal + 5 * n + 30 : 100;
    youButtons[2]->setOpacity(kDecided);

    for (int i = 0; i < n; ++i) {
        if (!youTableToys[i]) continue;
        // The trader's hand is done after 2.32 s, so the toys set off at 2.5 s. The two moves
        // cancel out sideways and carry the toy 290 up, to the trader's side.
        youTableToys[i]->runAction(Sequence::create(
            DelayTime::create(2.5f), Spawn::create(MoveBy::create(0.4f, Vec2(-150, 145)), ScaleTo::create(0.4f, 0.8f)),
            Spawn::create(MoveBy::create(0.4f, Vec2(150, 145)), ScaleTo::create(0.4f, 0.7f))));
    }

    // The whole exchange is one flush: the trader's toys, the player's toys
    // leaving the table for good, and the coins now owed.
    for (int i = 0; i < aiPlacedCount; ++i) {
        Sprite* toy = aiTableToys[i];
        const int id = toy->getTag();
        // A trader's toy is tagged family * 20 + object, counted from zero: 43 is family 2, object
        // 3. The player's toys are tagged one higher in pickUp, so this split does not fit them.
        const int f = id / 20, o = id % 20;
        objCount[f][o] = Balance::add(stockKey(f, o), 1, Balance::Flush::Later);
        toy->runAction(Sequence::create(
            DelayTime::create(2.5f), Spawn::create(MoveBy::create(0.4f, Vec2(150, -150)), ScaleTo::create(0.4f, 0.8f)),
            Spawn::create(MoveBy::create(0.4f, Vec2(-150, -150)), ScaleTo::create(0.4f, 0.9f))));
    }
    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = 0; o < toyObjTotal[f]; ++o) {
            if (objOnTable[f][o] == 0) continue;
            // The table count is cleared without going back to the stock. Left in place, readStock
            // would return the traded toys to the player at the next opening.
            store().setIntegerForKey(tableKey(f, o), 0);
            objOnTable[f][o] = 0;
        }
    }
    Balance::set("gCoinWon", won, Balance::Flush::Later);
    Balance::set("gCoinWonUnpaid", won, Balance::Flush::Later);
    store().flush();

    Sprite* yes = aiButtons[2];
    yes->runAction(Sequence::create(DelayTime::create(1.72f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[2], 1.62f);
    const Vec2 more = aiButtons[1]->getPosition();
    traderPresses(aiHands[0], yes->getPosition(), Vec2(more.x + 120, more.y + 650));

    // The toys come to rest at 3.3 s (2.5 + 0.4 + 0.4), which leaves the finished exchange in view
    // for 1.2 s.
    scheduleOnce(&Trade::logic, 4.5f);
}

void Trade::reject() {
    // The stock put back and the guided trade's end are one save.
    const eng::SettingsStore::FlushBatch oneSave(store());
    tradeDecided = true;
    unschedule(&Trade::funAI);
    youButtons[0]->setOpacity(kDecided);

    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = 0; o < toyObjTotal[f]; ++o) {
            // The saved count is written back as a whole instead of adding up the table. With 5
            // saved and 2 on the table, 5 is written; had 3 been bought meanwhile, the saved count
            // would be 8 and so would the stock.
            store().setIntegerForKey(stockKey(f, o), objCountSaved[f][o]);
            if (objOnTable[f][o] != 0) store().setIntegerForKey(tableKey(f, o), 0);
            objOnTable[f][o] = 0;
        }
    }
    store().flush();

    // The toys stay where they lie on the table: the overlay covers them.
    Sprite* no = aiButtons[0];
    no->runAction(Sequence::create(DelayTime::create(1.72f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[0], 1.82f);
    traderPresses(aiHands[1], no->getPosition(), Vec2(aiButtons[1]->getPositionX() - 120, no->getPositionY() + 650));

    // The coin button only carries the timer here. At 3.2 s the trader's hand, done at 2.32 s, has
    // left.
    coinButton->runAction(Sequence::create(DelayTime::create(3.2f), CallFunc::create([this] { showRejected(); })));

    endGuidedTrade();
}

void Trade::endGuidedTrade() {
    // Once the flag is set, later trades pass straight through, so accept and reject can both call
    // this unconditionally.
    if (store().getBoolForKey("isDemo")) return;
    store().setBoolForKey("isDemo", true);
    store().flush();
    coinButton->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                               for (int b : {0, 2}) {
                                                   // The pressed button's taps run until 0.6 s and this
                                                   // comes at 0.5 s, so stopping them can leave it
                                                   // part-way through a scale step; the scale is reset
                                                   // for that reason.
                                                   youButtons[b]->stopAllActions();
                                                   youButtons[b]->setScale(1);
                                                   youButtons[b]->setOpacity(kDimmed);
                                               }
                                           })));
}

void Trade::showRejected() {
    if (leaving_) return;
    // The settings overlay is up: the trade ends once it has closed.
    if (isPushScene) {
        // Looks again every half second until the flag clears, then opens the overlay.
        coinButton->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { showRejected(); })));
        return;
    }
    popItButton->setScale(0);
    // Set before the overlay is built, so the table beneath it takes no more presses.
    isPushScene = true;
    auto* overlay = new TradeRejct();
    overlay->init();
    addChild(overlay, ResultOverlay::kZOrder);
}

void Trade::askMore() {
    const int n = youPlacedCount;
    const int k = static_cast<int>(random32() % 3);
    // The trader is stricter here than in accept, with 5 per toy instead of 10. With youTotal 500,
    // four toys and k = 0 he agrees up to 500 + 20 + 130 = 650; above that he asks for more
    // himself.
    if (aiTotal <= youTotal + 5 * n + 30 * k + 130) {
        // A second agreed press before the trader moved replaces the first:
        // the trader still makes one move.
        scheduleOnce(&Trade::funAI, 1.0f);
    } else {
        traderAsksMore(1.82f);
    }
}

void Trade::logic() {
    // The scene is fading out to another game: no overlay opens on it.
    if (leaving_) return;
    // The settings overlay is up: the trade ends once it has closed.
    if (isPushScene) {
        scheduleOnce(&Trade::logic, 0.5f);
        return;
    }
    log("Level Clear");
    isPushScene = true;
    // The trade counted and the overlay's own choices are one save.
    const eng::SettingsStore::FlushBatch oneSave(store());
    coinButton->setScale(0);
    popItButton->setScale(0);

    const int shown = store().getIntegerForKey("gRateusCnt");
    const bool rated = store().getBoolForKey("FirstTimeRateUs");
    const int trades = Balance::get("RateUsShow");
    // The popup comes when the counter stands at 5, 11, 17 and so on, as long as it is not yet
    // rated and gRateusCnt is at most 1. The overlay then opens after 1 s and the popup 1 s later.
    if (shown <= 1 && !rated && trades % 6 == 5) {
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { showAccepted(); }),
                                   DelayTime::create(1.0f), CallFunc::create([this] {
                                       auto* popup = new RateUsPopup();
                                       popup->init();
                                       addChild(popup, RateUsPopup::kZOrder);
                                   })));
        return;
    }
    if (shown <= 1) {
        // A trade that brings up the popup has returned above and is not counted here; counting
        // also stops once gRateusCnt passes 1.
        Balance::add("RateUsShow", 1);
    }
    showAccepted();
}

void Trade::showAccepted() {
    // isPushScene is already set by logic, so unlike showRejected this only has to put the overlay
    // up.
    auto* overlay = new LCTrade();
    overlay->init();
    addChild(overlay, ResultOverlay::kZOrder);
}
