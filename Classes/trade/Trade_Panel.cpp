// The trading table's toy panel: its four family strips and their toys, the
// stock each toy shows, switching tabs, taking a toy up, and buying a locked
// toy with coins or with a rewarded video.
#include "trade/Trade.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/LabelFit.h"
#include "shell/ScreenKit.h"
#include "trade/Trade_Detail.h"

using namespace eng;
using namespace TradeDetail;

// --- Building the panel ------------------------------------------------------------------

void Trade::buildPanel() {
    // The stock read for every toy of the panel is one save.
    const eng::SettingsStore::FlushBatch oneSave(store());
    const float panelY = panel->getPositionY();
    for (int f = 0; f < kToyFamilies; ++f) {
        // The tabs are 192 apart from a first centre at 96, which puts the fourth at 672 and fills
        // the 768 width evenly.
        const Vec2 tabAt(96.0f + 192.0f * f, panelY + 39);
        tabSelected[f] = addSprite("panel_up_obj_select_btn.png");
        tabSelected[f]->setAnchorPoint(Vec2(0.5f, 0));
        tabSelected[f]->setPosition(tabAt);
        // Both tab images lie on the same spot and exactly one is shown. touchPanel reads these
        // opacities as the tab's state, so they must change in pairs.
        tabSelected[f]->setOpacity(f == 0 ? kTabShown : kTabHidden);
        tabNormal[f] = addSprite("panel_up_obj_btn.png");
        tabNormal[f]->setAnchorPoint(Vec2(0.5f, 0));
        tabNormal[f]->setPosition(tabAt);
        tabNormal[f]->setOpacity(f == 0 ? kTabHidden : kTabShown);
        tabIcons[f] = addSprite(format("obj_icon_%d.png", f + 1));
        tabIcons[f]->setPosition(tabAt.x, 210);

        const float width = 147.0f * static_cast<float>(toyObjTotal[f]);
        familyStrips[f] = LayerColor::create(Color4B(255, 255, 0, 0), width, 140);
        familyStrips[f]->setOpacity(0);
        addChild(familyStrips[f], 0);
        // A strip waits at the right edge, scaled to nothing, and switchTab slides it in from
        // there.
        familyStrips[f]->setPosition(768, stripY);
        familyStrips[f]->setScale(0);
        // How far the strip can scroll beyond the 735 taken as its visible width: ten toys make it
        // 1470 wide and leave 735, five fit exactly and leave 0.
        stripScrollRange[f] = width - 735.0f;

        for (int o = 0; o < toyObjTotal[f]; ++o) buildToy(f, o);
    }
}

void Trade::buildToy(int f, int o) {
    LayerColor* strip = familyStrips[f];
    const float x = 76.0f + 148.0f * static_cast<float>(o);
    const int coins = Balance::get("gCoin");

    Sprite* box = Sprite::create("panel_box.png");
    box->setTag(o);
    strip->addChild(box);
    const Size boxSize = box->getContentSize();
    Sprite* toy = Sprite::create(format("toy_%d_pnl_obj_%d.png", f + 1, o + 1));
    toy->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(toy);
    Sprite* badge = Sprite::create(format("obj_no_btn_%d.png", f + 1));
    badge->setPosition(boxSize.width - 10, boxSize.height - 10);
    box->addChild(badge);

    panelBox[f][o] = box;
    panelToy[f][o] = toy;
    countBadge[f][o] = badge;
    // Must come before the count label and the lock state below, which both read objCount.
    readStock(f, o);

    Label* count = Label::createWithTTF(format("%d", objCount[f][o]), kFont, 27);
    count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
    badge->addChild(count);
    countLabel[f][o] = count;

    // An unseen touch area. It is a child of the strip, not of the box, so its bounding box is in
    // strip coordinates, as touchPanel needs. Its running actions also tell whether the toy was
    // pressed a moment ago.
    Sprite* hit = Sprite::create("obj_no_btn_1.png");
    hit->setOpacity(0);
    hit->setScale(1.5f);
    strip->addChild(hit);
    boxHit[f][o] = hit;

    Sprite* lock = Sprite::create("panel_box_lock.png");
    lock->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(lock);
    lockBox[f][o] = lock;

    // A price of 0 marks a toy won by watching a video; a price equal to the coins held still
    // counts as affordable.
    const int price = objPrice[f][o];
    // Owned toys get their image too: it is the one they show once their last copy is on the table.
    Sprite* buy = Sprite::create(price == 0       ? "trade_obj_ad_btn.png"
                                 : coins >= price ? "trade_obj_coin_btn.png"
                                                  : "trade_obj_down_coin_btn.png");
    buy->setPosition(lock->getContentSize().width / 2, -10);
    lock->addChild(buy);
    buyButton[f][o] = buy;

    // A video toy's price text is built at size 0: it never shows.
    Label* priceText = Label::createWithTTF(format("%d", price), kFont, price == 0 ? 0.0f : 19.0f);
    priceText->setPosition(43.5f, 51.5f);
    priceText->setOpacity(0);
    buy->addChild(priceText);
    priceLabel[f][o] = priceText;
    Label* getText = Label::createWithTTF(format("GET %d", objGetCount[f][o]), kFont, 21);
    getText->setPosition(buy->getContentSize().width / 2, 24);
    buy->addChild(getText);
    getLabel[f][o] = getText;

    // The touch area for buying, twice as wide as its image and lying 75 below the box centre,
    // over the buy button. Hidden sprites still have a bounding box, which is all that is used.
    Sprite* buyArea = Sprite::create("obj_no_btn_1.png");
    buyArea->setScaleX(2);
    buyArea->setVisible(false);
    strip->addChild(buyArea);
    buyHit[f][o] = buyArea;

    box->setPosition(x, 100);
    hit->setPosition(x, 100);
    buyArea->setPosition(x, 25);

    // Scaling the lock to nothing hides its child, the buy button, as well. The button's opacity
    // is then only a state: kOwned makes touchPanel pick the toy up instead of selling it.
    if (objCount[f][o] >= 1) {
        lock->setScale(0);
        buy->setOpacity(kOwned);
        buyArea->setOpacity(kOwned);
    } else {
        badge->setScale(0);
        if (price > 0) {
            priceText->setOpacity(255);
            priceText->setTextColor(coins >= price ? kPriceGreen : kPriceGrey);
        } else {
            priceText->setScale(0);
        }
    }
}

void Trade::readStock(int f, int o) {
    // A stock below 0 reads as it is (a locked toy); only the sums below are
    // bounded, so a count at the int limit cannot wrap.
    const std::string key = stockKey(f, o);
    objCount[f][o] = store().getIntegerForKey(key);

    // Copies a trade cut short left on the table go back to the stock first.
    const int onTable = store().getIntegerForKey(tableKey(f, o));
    // A stock of 3 with 2 left on the table becomes 5 and 0. A negative table count is cleared and
    // takes nothing from the stock.
    if (onTable != 0) {
        if (onTable > 0) {
            log("%d of toy %d_%d came back from a trade that was cut short", onTable, f, o);
            Balance::set(key, Balance::saturatingAdd(objCount[f][o], onTable), Balance::Flush::Later);
        } else {
            eng::logWarning("toy %d_%d had a table count of %d; it is cleared", f, o, onTable);
        }
        store().setIntegerForKey(tableKey(f, o), 0);
        objCount[f][o] = store().getIntegerForKey(key);
    }

    // Runs after the table copies are back, so they count towards the refill limit. A stock at or
    // below refillAt is set to the row's minimum, and only the first matching row applies.
    for (const ToyStarter& s : kToyStarters) {
        if (s.family == f && s.object == o && objCount[f][o] <= s.refillAt) {
            store().setIntegerForKey(key, s.minimum);
            break;
        }
    }
    objCount[f][o] = store().getIntegerForKey(key);
    // This is the count a reject writes back, so it has to include the returned copies and the
    // refill.
    objCountSaved[f][o] = objCount[f][o];
}

void Trade::saveStock() {
    // What readStock changed (toys back from a cut-short trade, refills) is
    // saved in one flush once the table has shown: until then the file still
    // holds the old stock beside the old table count, so a kill before it
    // gives the same toys back at the next opening, once.
    store().flush();
}

// --- Tabs, picking up and buying ------------------------------------------------------

bool Trade::touchPanel(Touch* touch) {
    for (int j = 0; j < kToyFamilies; ++j) {
        // The open tab is left out, so a touch on it goes on to the toy and strip tests.
        if (j == currentTab) continue;
        if (tabNormal[j]->getBoundingBox().containsPoint(location) && tabNormal[j]->getOpacity() == kTabShown &&
            tabSelected[j]->getOpacity() == kTabHidden && tabSelected[j]->getNumberOfRunningActions() == 0) {
            switchTab(j);
            return true;
        }
    }

    const int f = currentTab;
    // The toys' areas are children of the strip and need the touch in its coordinates, which also
    // accounts for scrolling; tabs and strips are tested against location.
    const Vec2 inStrip = familyStrips[f]->convertToNodeSpace(touch->getLocation());
    for (int o = 0; o < toyObjTotal[f]; ++o) {
        Sprite* hit = boxHit[f][o];
        // Buying needs kLocked and picking up needs kOwned, so one toy never answers to both. A
        // touch on a locked toy outside its buy area matches neither and can still start a strip
        // drag.
        if (buyHit[f][o]->getBoundingBox().containsPoint(inStrip) && buyButton[f][o]->getOpacity() == kLocked &&
            hit->getNumberOfRunningActions() == 0) {
            stripDrag = false;
            clickedSound();
            // The buy pair is kept beside the selection because pickUp overwrites selFamily and
            // selObject, while buyStep and getReward run later and need to know which toy was
            // pressed.
            selFamily = buyFamily = f;
            selObject = buyObject = o;
            hit->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] { buyStep(); }),
                                            DelayTime::create(1.0f)));
            return true;
        }
        if (hit->getBoundingBox().containsPoint(inStrip) && buyButton[f][o]->getOpacity() == kOwned &&
            hit->getNumberOfRunningActions() == 0) {
            pickUp(o);
            return true;
        }
    }

    if (!stripDrag && familyStrips[f]->getBoundingBox().containsPoint(location)) stripDrag = true;
    // False means that no tab or toy took the touch, even if it has just started a strip drag.
    return false;
}

void Trade::switchTab(int j) {
    const int old = currentTab;
    tabNormal[old]->setOpacity(kTabShown);
    tabSelected[old]->setOpacity(kTabHidden);
    familyStrips[old]->setScale(0);
    familyStrips[old]->setPosition(768, stripY);
    const Vec2 mark = ScreenKit::parkPoint();
    // Both drag points take the same parked value, so nothing from the old tab's drag carries over
    // to the new strip.
    stripTarget = mark;
    stripTouch = mark;

    currentTab = j;
    tabNormal[j]->setOpacity(kTabHidden);
    tabSelected[j]->setOpacity(kTabShown);
    familyStrips[j]->setScale(1);
    // The slide is relative, so the strip has to start at exactly 768 to end at 0.
    familyStrips[j]->setPosition(768, stripY);
    familyStrips[j]->runAction(MoveBy::create(0.3f, Vec2(-768, 0)));
    tabSelected[j]->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.2f)));
}

void Trade::pickUp(int o) {
    const int f = currentTab;
    const int n = youPlacedCount;
    // Checked before anything changes, so a full table leaves the selection and the drag flag as
    // they were.
    if (n >= kTableSlots) {
        log("the table is full: no more toys fit on it");
        return;
    }
    selFamily = f;
    selObject = o;
    if (!store().getBoolForKey("isDemo")) tutorialHand->setOpacity(0);
    boxHit[f][o]->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(1.0f)));
    // While this is set onTouchBegan turns new touches away, so a second finger cannot take up
    // another toy.
    toyDrag = true;

    Sprite* toy = Sprite::create(format("toy_%d_obj_%d.png", f + 1, o + 1));
    const int k = static_cast<int>(random32() % 3);
    static const Vec2 kWobble[3][2] = {{{0.8f, 1}, {1, 0.8f}}, {{1, 0.8f}, {0.8f, 1}}, {{1.1f, 0.9f}, {1, 0.9f}}};
    toy->runAction(Sequence::create(ScaleTo::create(0.1f, kWobble[k][0].x, kWobble[k][0].y),
                                    ScaleTo::create(0.1f, kWobble[k][1].x, kWobble[k][1].y),
                                    ScaleTo::create(0.1f, 1, 1)));
    toy->setPosition(location);
    // The tag is counted from one: family 2, object 3 becomes 44.
    addChild(toy, 0, f * 20 + o + 1);
    // The toy takes the first slot after the placed ones, but youPlacedCount and the stock stay as
    // they are here. Until the count rises, accept's loop over the placed toys does not reach it.
    youTableToys[n] = toy;

    youTableShadows[n] = addShadow(toy, format("toy_%d_obj_%d.png", f + 1, o + 1), 20);
    stripDrag = false;
}

void Trade::ownToy(int f, int o) {
    lockBox[f][o]->setScale(0);
    countBadge[f][o]->setScale(1);
    buyButton[f][o]->setOpacity(kOwned);
    buyHit[f][o]->setOpacity(kOwned);
    // Only the display changes in this method, so objCount must be up to date before the call.
    countLabel[f][o]->setString(format("%d", objCount[f][o]));
}

void Trade::buyStep() {
    const int f = buyFamily, o = buyObject;
    // A toy that became owned since the press is not bought again.
    if (buyButton[f][o]->getOpacity() != kLocked) return;
    const int price = objPrice[f][o];
    if (price == 0) {
        toyDrag = false;
        // A request still under way is left to finish rather than started again.
        if (video_.pending()) return;
        if (Rewards_Ads_Valable) {
            video_.start();
            // Removing any earlier polling first leaves a single getReward schedule, which runs
            // until the request has an answer.
            unschedule(&Trade::getReward);
            schedule(&Trade::getReward, 0);
        }
        return;
    }
    if (price > Balance::get("gCoin")) {
        // Repeated presses restart the message from its first position instead of piling up moves.
        noCoinsLabel->stopAllActions();
        noCoinsLabel->setPosition(384, stripY + 50);
        noCoinsLabel->setOpacity(255);
        noCoinsLabel->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(0, 80)), FadeOut::create(0.5f)));
        return;
    }
    // The payment is held for a later flush, so it is not saved ahead of the stock it pays for.
    Balance::spend("gCoin", price, Balance::Flush::Later);
    coinLabel->setString(format("%d", Balance::get("gCoin")));
    fitLabelWidth(coinLabel, kCoinButtonRoom);
    objCount[f][o] = Balance::set(stockKey(f, o), Balance::saturatingAdd(objCount[f][o], objGetCount[f][o]));
    // The saved count gains the bought copies too, so a later reject keeps
    // both them and the copies on the table.
    objCountSaved[f][o] = Balance::saturatingAdd(objCountSaved[f][o], objGetCount[f][o]);
    ownToy(f, o);
    refreshPrices();
}

void Trade::refreshPrices() {
    const int coins = Balance::get("gCoin");
    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = 0; o < toyObjTotal[f]; ++o) {
            // Only the change to grey is handled, because a purchase can only lower the coins.
            // Video toys are skipped, and a toy costing exactly what is left keeps its look.
            if (objPrice[f][o] <= 0 || objPrice[f][o] <= coins) continue;
            buyButton[f][o]->setTexture("trade_obj_down_coin_btn.png");
            priceLabel[f][o]->setTextColor(kPriceGrey);
        }
    }
}

void Trade::getReward() {
    const RewardRequest::Answer answer = video_.poll();
    // No answer yet: the schedule stays in place and asks again.
    if (answer == RewardRequest::Answer::None) return;
    // Stopped before the answer is used, so one video cannot pay out twice; the drag flag is
    // cleared whether or not it was completed.
    unschedule(&Trade::getReward);
    toyDrag = false;
    if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        return;
    }
    log("Reward Complated");
    const int f = buyFamily, o = buyObject;
    objCount[f][o] = Balance::set(stockKey(f, o), Balance::saturatingAdd(objCount[f][o], objGetCount[f][o]));
    // Raised along with the stock, as in buyStep, so a reject does not take the reward away again.
    objCountSaved[f][o] = Balance::saturatingAdd(objCountSaved[f][o], objGetCount[f][o]);
    ownToy(f, o);
    priceLabel[f][o]->setOpacity(0);
}
