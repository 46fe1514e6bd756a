// The trading table's player side: a toy taken from the panel dragged and
// dropped on the table (landing, totals, balance meter, stock, the trader's
// call, the offer cue), a cancelled drag, and the family strip's scroll.
#include "trade/Trade.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/platform/Device.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/ScreenKit.h"
#include "trade/Trade_Detail.h"

using namespace eng;
using namespace TradeDetail;

namespace {

/// Tag of the meter arrow's running move.
constexpr int kMeterMoveTag = 77;

}  // namespace

// Keeps location current even when it returns early, since update compares it with stripTouch.
// Near the panel a strip drag just records a target for update; otherwise the finger moves the toy
// that waits in the next free slot.
void Trade::onTouchMoved(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return;
    const float panelY = panel->getPositionY();
    if (stripDrag && location.y > panelY - 90 && location.y < panelY + 90) {
        stripTarget = familyStrips[currentTab]->getPosition() + touch->getDelta();
        return;
    }
    // The dragged toy already sits in the slot after the placed ones but is not counted until
    // placeToy raises youPlacedCount. On a full table that index would lie past the end, hence the
    // null.
    Sprite* toy = youPlacedCount < kTableSlots ? youTableToys[youPlacedCount] : nullptr;
    if (!toyDrag || !toy) return;
    Vec2 at = location;
    // A toy dragged past a limit is set 5 units inside it, not on it: with panelY at 100, a y
    // below 130 becomes 135. The other three limits work the same way.
    if (at.y < panelY + 30) at.y = panelY + 35;
    if (at.y > meterBar->getPositionY() + 100) at.y = meterBar->getPositionY() + 95;
    if (at.x < youButtons[0]->getPositionX() - 30) at.x = youButtons[0]->getPositionX() - 25;
    if (at.x > youButtons[2]->getPositionX() + 50) at.x = youButtons[2]->getPositionX() + 45;
    toy->setPosition(at);
}

// Chooses between drop and cancel by the toy's own height, which onTouchMoved has kept within its
// limits, not by the finger's. A toy level with the first button or below it goes back; a higher
// one lands through placeToy.
void Trade::onTouchEnded(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (!toyDrag) {
        stripDrag = toyDrag = false;
        return;
    }
    const int n = youPlacedCount;
    Sprite* toy = n < kTableSlots ? youTableToys[n] : nullptr;
    if (!toy) {
        log("No Sprite found");
        stripDrag = toyDrag = false;
        return;
    }
    if (toy->getPositionY() <= youButtons[0]->getPositionY()) {
        cancelDrag();
        return;
    }
    placeToy();
}

void Trade::onTouchCancelled(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    // A touch the system takes away never drops its toy.
    if (toyDrag) cancelDrag();
    stripDrag = toyDrag = false;
}

// Takes the unplaced toy off the table. Totals, stock and youPlacedCount need no undoing, because
// placeToy is what changes them. Both slot pointers are cleared, so a later touch finds the slot
// empty and not a removed sprite.
void Trade::cancelDrag() {
    const int n = youPlacedCount;
    if (!store().getBoolForKey("isDemo")) tutorialHand->setOpacity(255);
    if (n < kTableSlots && youTableToys[n]) {
        youTableToys[n]->stopAllActions();
        youTableToys[n]->removeFromParent();
        youTableToys[n] = nullptr;
        youTableShadows[n] = nullptr;
    }
    stripDrag = toyDrag = false;
}

// Works out the target when the delay ends, not when the move is queued, so overlapping moves add
// up. With the arrow at 500 and a move of -60 under way, a +40 that starts 0.1 seconds later aims
// at 440 + 40 = 480, not at 40 above the passing position.
void Trade::queueMeterMove(float dy, float delay) {
    meterArrow->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, dy] {
                                               const float bx = meterBar->getPositionX();
                                               const float by = meterBar->getPositionY();
                                               // From where the arrow stands, or, while an earlier
                                               // move still runs, from where that move ends.
                                               if (!meterArrow->getActionByTag(kMeterMoveTag)) {
                                                   meterLevelX = meterArrow->getPositionX();
                                                   meterLevel = meterArrow->getPositionY();
                                               }
                                               Vec2 target(meterLevelX, meterLevel + dy);
                                               // The arrow stops 180 from the bar's centre, and the
                                               // excess is dropped: with the bar at 600, level 770
                                               // and dy 30 the sum 800 passes 779, so the target is
                                               // 780. The next move counts from there.
                                               if (meterLevel + dy > by + 179) target = Vec2(bx, by + 180);
                                               else if (meterLevel + dy < by - 179) target = Vec2(bx, by - 180);
                                               meterLevel = target.y;
                                               meterLevelX = target.x;
                                               // Two moves running at once would both set the
                                               // arrow's position. Stopping by tag leaves the
                                               // untagged sequences that still wait for their delay
                                               // alone.
                                               meterArrow->stopActionByTag(kMeterMoveTag);
                                               Action* move = MoveTo::create(0.25f, target);
                                               move->setTag(kMeterMoveTag);
                                               meterArrow->runAction(move);
                                           })));
}

// Needs a toy in slot youPlacedCount, which onTouchEnded has checked. The old count is kept in n,
// because the slot and the first-toy test still refer to it while the count goes up halfway
// through.
void Trade::placeToy() {
    const int n = youPlacedCount;
    const int f = selFamily, o = selObject;
    Sprite* toy = youTableToys[n];
    // The stored flag reads the other way round: the guided demo runs for as long as "isDemo" is
    // not set.
    const bool demo = !store().getBoolForKey("isDemo");

    toy->stopAllActions();
    toy->setScale(1);
    toy->setPosition(location);
    Sprite* shadow = youTableShadows[n];
    if (shadow) {
        const Size s = shadow->getContentSize();
        shadow->runAction(
            Spawn::create(FadeTo::create(0.3f, 30), MoveTo::create(0.3f, Vec2(s.width / 2 - 10, s.height / 2 - 10))));
    }
    // One of three landing wobbles. Whichever is drawn, the steps take 1.0 second together and
    // leave the toy at scale 0.9.
    const int k = static_cast<int>(random32() % 3);
    toy->runAction(Sequence::create(ScaleTo::create(0.2f, kLandingSteps[k][0].x, kLandingSteps[k][0].y),
                                    ScaleTo::create(0.2f, kLandingSteps[k][1].x, kLandingSteps[k][1].y),
                                    ScaleTo::create(0.2f, kLandingSteps[k][2].x, kLandingSteps[k][2].y),
                                    ScaleTo::create(0.2f, kLandingSteps[k][3].x, kLandingSteps[k][3].y),
                                    ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f)));

    // The landing area is tighter than the drag area, so a toy let go near an edge jumps inward.
    // With the middle button at y 200, a toy below 400 lands at 410. The button limit is tested
    // after the meter limit and wins where both apply.
    Vec2 at = toy->getPosition();
    if (at.y > meterBar->getPositionY() - 20) at.y = meterBar->getPositionY() - 50;
    if (at.y < youButtons[1]->getPositionY() + 200) at.y = youButtons[1]->getPositionY() + 210;
    if (at.x < youButtons[0]->getPositionX()) at.x = youButtons[0]->getPositionX() + 5;
    if (at.x > youButtons[2]->getPositionX() + 10) at.x = youButtons[2]->getPositionX() + 5;
    toy->setPosition(at);

    landParticle->setPosition(at);
    landParticle->resetSystem();

    const int value = objValue[f][o];
    youTotal += value;
    youLabel->setString(format("YOU:%d", youTotal));
    meterStep = static_cast<float>(value);
    // The player's toys push the arrow down by their value, the trader's push it up; half a
    // second's wait lets the toy start its landing first.
    queueMeterMove(-meterStep, 0.5f);

    if (VIBRATE) Device::vibrate(0.05f);

    // The first toy outside the demo blocks input while the table reacts; isPushScene also makes
    // onTouchMoved ignore drags. setTouchOn is due four seconds later.
    if (n == 0 && !demo) {
        isPushScene = true;
        ScreenKit::setInputEnabled(this, false);
        scheduleOnce(&Trade::setTouchOn, 4.0f);
    }
    youPlacedCount += 1;

    if (demo) {
        // In the demo the trader is not called from here. The tutorial hand is hidden and the
        // middle button pulses to ask for the next press.
        youButtons[1]->setTag(kGuidedFirstToy);
        tutorialHand->stopAllActions();
        tutorialHand->setScale(0);
        youButtons[1]->setOpacity(kActive);
        youButtons[1]->runAction(Repeat::create(ScreenKit::pressPulse(1.3f, 0.5f), kRepeatForever));
    } else if (youButtons[1]->getOpacity() == kDimmed) {
        // Only the drop that lights the buttons calls the trader; later drops wait for a press of more.
        scheduleOnce(&Trade::funAI, 1.0f);
        for (int i = 0; i < 3; ++i) {
            youButtons[i]->setOpacity(kActive);
            youButtonCaptions[i]->setOpacity(kActive);
        }
    }

    // A drop moves one copy from the stock to the table, so the sum of the two counts stays the
    // same.
    objCount[f][o] -= 1;
    objOnTable[f][o] += 1;
    countLabel[f][o]->setString(format("%d", objCount[f][o]));
    if (objCount[f][o] < 1) {
        // The buy button keeps the image of the build; a video toy's price
        // text has size 0 and stays out of sight.
        const int coins = Balance::get("gCoin");
        priceLabel[f][o]->setOpacity(255);
        lockBox[f][o]->setScale(1);
        countBadge[f][o]->setScale(0);
        buyButton[f][o]->setOpacity(kLocked);
        buyHit[f][o]->setOpacity(kLocked);
        // Coins equal to the price are enough for green; one coin less gives grey.
        priceLabel[f][o]->setTextColor(coins < objPrice[f][o] ? kPriceGrey : kPriceGreen);
    }
    // The lowered stock and the copy on the table are stored together.
    store().setIntegerForKey(stockKey(f, o), objCount[f][o]);
    store().setIntegerForKey(tableKey(f, o), objOnTable[f][o]);
    store().flush();
    stripDrag = toyDrag = false;

    // The trader complains when the player leads by more than 170, 190 or 210, and then in one
    // case out of four. With r = 1, totals of 400 and 200 pass, as 400 is above 390.
    const int r = static_cast<int>(random32() % 3);
    if (youTotal > aiTotal + 170 + 20 * r && (random32() & 3) == 0) {
        bubbleSays(tradeBubble);
        aiButtons[2]->runAction(Sequence::create(DelayTime::create(2.1f), taps(0.9f, 1.0f)));
        ringAfter(aiButtonRings[2], 1.72f);
        const Vec2 more = aiButtons[1]->getPosition();
        traderPresses(aiHands[0], aiButtons[2]->getPosition(), Vec2(more.x + 120, more.y + 650));
    }
}

// Carries out the strip drag once a frame from what the touch handlers recorded. The strip's x
// stays between minus its scroll range and 0, and its height is forced back to stripY whatever the
// finger does.
void Trade::update(float) {
    if (!stripDrag) return;
    LayerColor* strip = familyStrips[currentTab];
    stripTarget.y = stripY;
    strip->setPosition(stripTarget);
    // A finger that travels more than 30 units since the last frame counts as a flick and sends
    // the strip 147 further the same way: from x 100 to 140 passes, from 100 to 120 does not.
    if (stripTouch.x < location.x - 30) strip->runAction(MoveTo::create(0, Vec2(stripTarget.x + 147, stripY)));
    if (location.x + 30 < stripTouch.x) strip->runAction(MoveTo::create(0, Vec2(stripTarget.x - 147, stripY)));
    // At either end a running move is stopped before the strip is pinned, or it could carry the
    // strip past the end.
    if (strip->getPositionX() >= 0) {
        strip->stopAllActions();
        strip->setPosition(0, stripY);
    }
    if (strip->getPositionX() <= -stripScrollRange[currentTab]) {
        strip->stopAllActions();
        strip->setPosition(-stripScrollRange[currentTab], stripY);
    }
    // Stored last, because the flick tests above need the finger's place in the previous frame.
    stripTouch = location;
}
