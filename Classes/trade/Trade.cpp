#include "trade/Trade.h"

#include <cstdlib>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/core/ParticleSystem.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/Globals.h"
#include "shell/LabelFit.h"
#include "shell/NativeAdNetwork.h"
#include "shell/Navigation.h"
#include "shell/RateUsPopup.h"
#include "shell/Setting.h"
#include "trade/LCTrade.h"
#include "trade/TradeRejct.h"

using namespace eng;

namespace {

const char* const kFont = "Jellee-Roman.ttf";
/// The endless count the game gives its pulses (the largest unsigned 32-bit value).
constexpr unsigned kEndless = 0xFFFFFFFFu;
const Color4B kPriceGreen(0, 176, 0, 255);
const Color4B kPriceGrey(135, 135, 135, 255);
/// Tag of the meter arrow's running move.
constexpr int kMeterMoveTag = 77;

SettingsStore& store() { return SettingsStore::getInstance(); }

/// A fraction in [0, 1) from the uniform 32-bit source.
double unit() { return random32() * (1.0 / 4294967296.0); }

/// Scale to s in 0.1 s and back to `back` in 0.1 s, twice.
FiniteTimeAction* taps(float s, float back) {
    return Sequence::create(ScaleTo::create(0.1f, s), ScaleTo::create(0.1f, back), ScaleTo::create(0.1f, s),
                            ScaleTo::create(0.1f, back));
}

/// Scale to 0.9 in 0.2 s and back to 1 in 0.2 s.
FiniteTimeAction* pressPulse() { return Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f)); }

/// A tap ring: shown at once, to 0.5 in 0.3 s, then to 1.1 while fading out in 0.3 s.
void ringAfter(Node* ring, float delay) {
    ring->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0, 255), ScaleTo::create(0.3f, 0.5f),
                                     Spawn::create(ScaleTo::create(0.3f, 1.1f), FadeOut::create(0.3f))));
}

/// The four 0.2 s scale steps of a landing wobble, by variant 0..2.
const Vec2 kLandingSteps[3][4] = {
    {{0.8f, 1}, {1, 0.8f}, {0.8f, 1}, {1, 0.8f}},
    {{1, 0.8f}, {0.8f, 1}, {1, 0.8f}, {0.8f, 1}},
    {{1.1f, 0.9f}, {1, 0.9f}, {0.8f, 1.2f}, {0.9f, 1.1f}},
};

}  // namespace

std::string Trade::stockKey(int family, int object) { return format("gPnlObj_%d_%d", family, object); }

std::string Trade::tableKey(int family, int object) { return format("gPnlObjTable_%d_%d", family, object); }

Scene* Trade::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new Trade();
    if (layer->init()) {
        scene->addChild(layer);
    } else {
        log("the trading table could not be built");
        delete layer;
    }
    return scene;
}

Vec2 Trade::farPoint() {
    const float x = 9000.0f + static_cast<float>(random32() % 1000);
    const float y = 9000.0f + static_cast<float>(random32() % 1000);
    return {x, y};
}

Sprite* Trade::addSprite(const std::string& image, int z) {
    Sprite* sprite = Sprite::create(image);
    addChild(sprite, z);
    return sprite;
}

// --- Building the scene ---------------------------------------------------------------

bool Trade::init() {
    if (!Layer::init()) return false;
    whichLevel = 0;
    setKeypadEnabled(false);

    for (int f = 0; f < kToyFamilies; ++f) {
        toyObjTotal[f] = kToyObjTotal[f];
        for (int o = 0; o < kToyObjTotal[f]; ++o) {
            objPrice[f][o] = kObjPrice[f][o];
            objGetCount[f][o] = kObjGetCount[f][o];
            objValue[f][o] = kObjValue[f][o];
        }
    }
    isPushScene = true;

    // Coins of an accepted trade the app did not live to pay.
    const int owed = Balance::get("gCoinWonUnpaid");
    if (owed > 0) {
        log("paying %d coins won by a trade that was cut short", owed);
        Balance::add("gCoin", owed, Balance::Flush::Later);
        Balance::set("gCoinWonUnpaid", 0);
    }

    background = addSprite("bg_1.png");
    background->setPosition(384, 512);
    board = addSprite("board.png");
    board->setPosition(384, 670);
    settingsButton = addSprite("setting_btn.png");
    settingsButton->setPosition(60, isiPhoneX ? 1200 : 1140);
    coinButton = addSprite("coin_btn.png");
    coinButton->setPosition(678, settingsButton->getPositionY());
    coinLabel = Label::createWithTTF(format("%d", Balance::get("gCoin")), kFont, 32);
    coinLabel->setPosition(57, 30);
    fitLabelWidth(coinLabel, kCoinButtonRoom);
    coinButton->addChild(coinLabel);
    meterBar = addSprite("progress.png");
    meterBar->setPosition(50, 680);
    meterArrow = addSprite("arrow.png");
    meterArrow->setAnchorPoint(Vec2(1, 0.5f));
    meterArrow->setPosition(42, 680);
    meterLevel = meterArrow->getPositionY();
    meterLevelX = meterArrow->getPositionX();
    panel = addSprite("panel.png");
    panel->setAnchorPoint(Vec2(0.5f, 0.8f));
    panel->setPosition(384, 145);
    noCoinsLabel = Label::createWithTTF("Not Enough Coins!!!", kFont, 30);
    addChild(noCoinsLabel, 10);
    noCoinsLabel->setPosition(farPoint());

    const float panelY = panel->getPositionY();
    for (int i = 0; i < 3; ++i) {
        aiButtons[i] = addSprite(format("up_btn_%d.png", i));
        aiButtons[i]->setPosition(560.0f - 170.0f * i, 1030);
        youButtons[i] = addSprite(format("down_btn_%d.png", i));
        youButtons[i]->setPosition(170.0f + 210.0f * i, panelY + 210);
        youButtons[i]->setOpacity(100);
        youButtonCaptions[i] = addSprite(format("down_tex_%d.png", i));
        youButtonCaptions[i]->setPosition(youButtons[i]->getPositionX(), youButtons[i]->getPositionY() + 85);
        youButtonCaptions[i]->setOpacity(100);
        youButtonRings[i] = addSprite("hand_tap_round.png", 1);
        youButtonRings[i]->setPosition(youButtons[i]->getPositionX(), panelY + 200);
        youButtonRings[i]->setScale(0);
        aiButtonRings[i] = addSprite("hand_tap_round.png", 1);
        aiButtonRings[i]->setPosition(aiButtons[i]->getPosition());
        aiButtonRings[i]->setScale(0);
    }
    const Size bar = meterBar->getContentSize();
    for (int i = 0; i < 2; ++i) {
        meterEnds[i] = Sprite::create(format("pGB_%d.png", i));
        meterBar->addChild(meterEnds[i]);
    }
    meterEnds[0]->setPosition(bar.width / 2, bar.height + 35);
    meterEnds[1]->setPosition(bar.width / 2 - 10, -35);

    const Vec2 aiMore = aiButtons[1]->getPosition();
    const Vec2 youMore = youButtons[1]->getPosition();
    for (int i = 0; i < 2; ++i) {
        aiHands[i] = addSprite("hand.png", 1);
        aiHands[i]->setScale(0.9f);
        aiHands[i]->setAnchorPoint(Vec2(0.5f, 0.4f));
        aiHands[i]->setFlippedY(true);
        aiHands[i]->setFlippedX(i == 1);
        aiHands[i]->setPosition(aiMore.x + (i == 0 ? 120 : -120), aiMore.y + 650);
        youHands[i] = addSprite("hand.png", 1);
        youHands[i]->setAnchorPoint(Vec2(0.5f, 0.6f));
        youHands[i]->setFlippedX(i == 1);
        youHands[i]->setPosition(youMore.x + (i == 0 ? 120 : -120), youMore.y - 650);
    }
    popItButton = addSprite("play_game_1.png");
    popItButton->setAnchorPoint(Vec2(1, 0.5f));
    popItButton->setPosition(768, meterBar->getPositionY() + 50);
    popItButton->setScale(0);
    popItButton->runAction(Sequence::create(ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.1f, 1.0f)));

    stripY = panelY - 145;
    buildPanel();

    // The first strip slides in from the right.
    familyStrips[0]->setScale(1);
    familyStrips[0]->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(-768, 0))));
    currentTab = 0;

    youLabel = Label::createWithTTF("YOU:0", kFont, 32);
    youLabel->setPosition(254, settingsButton->getPositionY());
    youLabel->setScale(0);
    addChild(youLabel, 0);
    aiLabel = Label::createWithTTF("AI:0", kFont, 32);
    aiLabel->setPosition(514, settingsButton->getPositionY());
    aiLabel->setScale(0);
    addChild(aiLabel, 0);
    addMoreBubble = addSprite("add_more_pop.png", 1);
    addMoreBubble->setAnchorPoint(Vec2(0.5f, 1));
    addMoreBubble->setPosition(aiMore.x, aiMore.y - 50);
    addMoreBubble->setScale(0);
    tradeBubble = addSprite("trade_pop.png", 1);
    tradeBubble->setAnchorPoint(Vec2(0.5f, 1));
    tradeBubble->setPosition(aiButtons[2]->getPositionX(), aiButtons[2]->getPositionY() - 50);
    tradeBubble->setScale(0);
    landParticle = ParticleSystem::create("pzl_star_particle.plist");
    addChild(landParticle, 3);
    landParticle->setPosition(farPoint());
    landParticle->stopSystem();
    tutorialHand = addSprite("hand1.png", 4);
    tutorialHand->setAnchorPoint(Vec2(0, 1));
    tutorialHand->setPosition(farPoint());
    if (!store().getBoolForKey("isDemo")) {
        auto* loop = Sequence::create(Place::create(Vec2(80, panelY)),
                                      MoveTo::create(1.0f, Vec2(384, meterArrow->getPositionY())));
        tutorialHand->runAction(Sequence::create(DelayTime::create(1.0f), Repeat::create(loop, kEndless)));
    }
    for (int i = 0; i < kAiSlots; ++i) {
        coinSprites[i] = addSprite("coin_partical.png", 3);
        coinSprites[i]->setOpacity(0);
        posCheck(i);
        aiSlotPos[i] = coinSprites[i]->getPosition();
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (isIphone) {
        setScaleY(getScaleY() * 0.76f);
        background->setScaleY(background->getScaleY() * 1.01f);
    } else if (isiPhoneX) {
        setScaleY(getScaleY() * 0.63f);
        background->setScaleY(background->getScaleY() * 1.32f);
    }

    getEventDispatcher()->setEnabled(false);
    scheduleOnce(&Trade::setTouchOn, 1.0f);
    scheduleUpdate();
    aiPlacedCount = youPlacedCount = 0;
    aiTotal = youTotal = 0;
    toyDrag = false;
    return true;
}

void Trade::buildPanel() {
    const float panelY = panel->getPositionY();
    for (int f = 0; f < kToyFamilies; ++f) {
        const Vec2 tabAt(96.0f + 192.0f * f, panelY + 39);
        tabSelected[f] = addSprite("panel_up_obj_select_btn.png");
        tabSelected[f]->setAnchorPoint(Vec2(0.5f, 0));
        tabSelected[f]->setPosition(tabAt);
        tabSelected[f]->setOpacity(f == 0 ? 255 : 0);
        tabNormal[f] = addSprite("panel_up_obj_btn.png");
        tabNormal[f]->setAnchorPoint(Vec2(0.5f, 0));
        tabNormal[f]->setPosition(tabAt);
        tabNormal[f]->setOpacity(f == 0 ? 0 : 255);
        tabIcons[f] = addSprite(format("obj_icon_%d.png", f + 1));
        tabIcons[f]->setPosition(tabAt.x, 210);

        const float width = 147.0f * static_cast<float>(toyObjTotal[f]);
        familyStrips[f] = LayerColor::create(Color4B(255, 255, 0, 0), width, 140);
        familyStrips[f]->setOpacity(0);
        addChild(familyStrips[f], 0);
        familyStrips[f]->setPosition(768, stripY);
        familyStrips[f]->setScale(0);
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
    readStock(f, o);

    Label* count = Label::createWithTTF(format("%d", objCount[f][o]), kFont, 27);
    count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
    badge->addChild(count);
    countLabel[f][o] = count;

    Sprite* hit = Sprite::create("obj_no_btn_1.png");
    hit->setOpacity(0);
    hit->setScale(1.5f);
    strip->addChild(hit);
    boxHit[f][o] = hit;

    Sprite* lock = Sprite::create("panel_box_lock.png");
    lock->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(lock);
    lockBox[f][o] = lock;

    const int price = objPrice[f][o];
    Sprite* buy = Sprite::create(price == 0        ? "trade_obj_ad_btn.png"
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

    Sprite* buyArea = Sprite::create("obj_no_btn_1.png");
    buyArea->setScaleX(2);
    buyArea->setVisible(false);
    strip->addChild(buyArea);
    buyHit[f][o] = buyArea;

    box->setPosition(x, 100);
    hit->setPosition(x, 100);
    buyArea->setPosition(x, 25);

    if (objCount[f][o] >= 1) {
        lock->setScale(0);
        buy->setOpacity(0);
        buyArea->setOpacity(0);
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
    if (onTable != 0) {
        if (onTable > 0) {
            log("%d of toy %d_%d came back from a trade that was cut short", onTable, f, o);
            Balance::set(key, Balance::saturatingAdd(objCount[f][o], onTable), Balance::Flush::Later);
        } else {
            log("toy %d_%d had a table count of %d; it is cleared", f, o, onTable);
        }
        store().setIntegerForKey(tableKey(f, o), 0);
        objCount[f][o] = store().getIntegerForKey(key);
    }

    for (const ToyStarter& s : kToyStarters) {
        if (s.family == f && s.object == o && objCount[f][o] <= s.refillAt) {
            store().setIntegerForKey(key, s.minimum);
            break;
        }
    }
    objCount[f][o] = store().getIntegerForKey(key);
    store().flush();
    objCountSaved[f][o] = objCount[f][o];
}

void Trade::posCheck(int i) {
    const float xLo = aiButtons[2]->getPositionX() - 60, xHi = aiButtons[0]->getPositionX() + 60;
    const float yLo = meterBar->getPositionY() + 150, yHi = aiButtons[1]->getPositionY() - 100;
    Sprite* marker = coinSprites[i];
    const auto draw = [&] {
        const float x = xLo + static_cast<float>(unit()) * (xHi - xLo);
        const float y = yLo + static_cast<float>(unit()) * (yHi - yLo);
        marker->setPosition(x, y);
    };
    const auto clashes = [&](int j) {
        return marker->getBoundingBox().intersectsRect(Rect(coinSprites[j]->getPosition(), Size(25, 25)));
    };

    const CoinScatter::Area band{Rect(xLo, yLo, xHi - xLo, yHi - yLo), kAiSlots, "landing marker"};
    CoinScatter::place(band, i, draw, clashes, [marker](Vec2 at) { marker->setPosition(at); });
}

void Trade::setTouchOn() {
    isPushScene = false;
    getEventDispatcher()->setEnabled(true);
    setKeypadEnabled(true);
}

void Trade::clickedSound() { Audio::getInstance().playEffect("tap wood level.mp3", false, 1.0f, 0.0f, 1.0f); }

// --- Leaving ------------------------------------------------------------------------------

void Trade::onExit() {
    if (!tradeDecided) returnTableToys();
    const int owed = Balance::get("gCoinWonUnpaid");
    if (tradeAccepted && owed > 0) {
        log("paying the %d coins won before leaving the trade", owed);
        Balance::add("gCoin", owed, Balance::Flush::Later);
        Balance::set("gCoinWonUnpaid", 0);
    }
    Layer::onExit();
}

void Trade::returnTableToys() {
    bool any = false;
    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = 0; o < toyObjTotal[f]; ++o) {
            if (objOnTable[f][o] == 0) continue;
            objCount[f][o] = Balance::set(stockKey(f, o), Balance::saturatingAdd(objCount[f][o], objOnTable[f][o]),
                                          Balance::Flush::Later);
            store().setIntegerForKey(tableKey(f, o), 0);
            objOnTable[f][o] = 0;
            any = true;
        }
    }
    if (any) {
        log("the toys on the table went back to the stock");
        store().flush();
    }
}

void Trade::onKeyReleased(KeyCode code, Event*) {
    if (isPushScene || code != KeyCode::Back || isRateUsPopup) return;
    // Not under a finger holding a toy: its drop would lift the input lock
    // of the first toy while the overlay is still up.
    if (toyDrag) return;
    isPushScene = true;
    auto* settings = new Setting();
    settings->init();
    addChild(settings, 100);
}

// --- Touch began -------------------------------------------------------------------------

bool Trade::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (stripDrag) stripTouch = location;
    if (isPushScene || isRateUsPopup || toyDrag) return true;
    if (youHands[0]->getNumberOfRunningActions() > 0 || youHands[1]->getNumberOfRunningActions() > 0) return true;

    if (settingsButton->getBoundingBox().containsPoint(location) &&
        settingsButton->getNumberOfRunningActions() == 0) {
        clickedSound();
        settingsButton->runAction(Sequence::create(pressPulse(), CallFunc::create([this] {
                                                       // Not over an overlay the back key opened meanwhile.
                                                       if (isPushScene || isRateUsPopup) return;
                                                       isPushScene = true;
                                                       auto* settings = new Setting();
                                                       settings->init();
                                                       addChild(settings, 100);
                                                   }),
                                                   DelayTime::create(1.0f)));
        return true;
    }

    if (popItButton->getBoundingBox().containsPoint(location) && popItButton->getOpacity() == 255) {
        clickedSound();
        popItButton->setOpacity(254);
        leaving_ = true;
        popItButton->runAction(Sequence::create(pressPulse(), DelayTime::create(1.0f)));
        getEventDispatcher()->setEnabled(false);
        setKeypadEnabled(false);
        whichSubLevel = 0;
        Navigation::open(Screen::PopIt, 1.0f);
        return true;
    }

    for (int i = 0; i < 3; ++i) {
        // After an accept or a reject no decision button takes a press.
        if (isPushScene || tradeDecided) break;
        if (!youButtons[i]->getBoundingBox().containsPoint(location) || youButtons[i]->getOpacity() != 255) continue;
        pressDecision(i);
        return true;
    }

    if (youButtons[0]->getOpacity() != 254 && youButtons[2]->getOpacity() != 254 &&
        youHands[0]->getNumberOfRunningActions() == 0 && youButtons[1]->getTag() != 1 && !tradeDecided)
        touchPanel(touch);
    return true;
}

void Trade::pressDecision(int i) {
    if (VIBRATE) Device::vibrate(0.05f);
    Sprite* button = youButtons[i];
    button->runAction(Sequence::create(DelayTime::create(0.2f), taps(0.9f, 1.0f)));
    ringAfter(youButtonRings[i], 0.3f);

    Sprite* hand = youHands[i == 2 ? 1 : 0];
    const Vec2 more = youButtons[1]->getPosition();
    const Vec2 away(more.x + (i == 2 ? -120 : 120), more.y - 650);
    hand->runAction(Sequence::create(MoveTo::create(0.2f, button->getPosition()), taps(0.9f, 1.0f),
                                     MoveTo::create(0.2f, away)));

    if (i == 0) reject();
    else if (i == 1) askMore();
    else accept();
}

void Trade::traderAsksMore(float ringDelay) {
    Sprite* more = aiButtons[1];
    more->runAction(Sequence::create(DelayTime::create(1.72f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[1], ringDelay);
    const Vec2 at = more->getPosition();
    aiHands[0]->runAction(Sequence::create(DelayTime::create(1.52f), MoveTo::create(0.2f, at), taps(0.8f, 0.9f),
                                           MoveTo::create(0.2f, Vec2(at.x + 120, at.y + 650))));
    addMoreBubble->runAction(Sequence::create(DelayTime::create(1.52f), ScaleTo::create(0.1f, 1.0f),
                                              RotateTo::create(0.2f, 5), RotateTo::create(0.2f, 0),
                                              RotateTo::create(0.2f, 5), RotateTo::create(0.2f, 0),
                                              ScaleTo::create(0.1f, 0.0f)));
}

// --- Decisions ----------------------------------------------------------------------------

void Trade::accept() {
    const int n = youPlacedCount;
    const int k = static_cast<int>(random32() % 3);
    if (aiTotal > youTotal + 10 * n + 30 * k + 130) {
        traderAsksMore(1.62f);
        return;
    }
    tradeDecided = true;
    tradeAccepted = true;
    unschedule(&Trade::funAI);

    if (!store().getBoolForKey("isDemo")) {
        store().setBoolForKey("isDemo", true);
        store().flush();
        coinButton->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                                   for (int b : {0, 2}) {
                                                       youButtons[b]->stopAllActions();
                                                       youButtons[b]->setScale(1);
                                                       youButtons[b]->setOpacity(100);
                                                   }
                                               })));
    }

    const int won = aiTotal > youTotal + 100 ? aiTotal - youTotal + 5 * n + 30 : 100;
    youButtons[2]->setOpacity(254);

    for (int i = 0; i < n; ++i) {
        if (!youTableToys[i]) continue;
        youTableToys[i]->runAction(Sequence::create(
            DelayTime::create(2.5f), Spawn::create(MoveBy::create(0.4f, Vec2(-150, 145)), ScaleTo::create(0.4f, 0.8f)),
            Spawn::create(MoveBy::create(0.4f, Vec2(150, 145)), ScaleTo::create(0.4f, 0.7f))));
    }

    // The whole exchange is one flush: the trader's toys, the player's toys
    // leaving the table for good, and the coins now owed.
    for (int i = 0; i < aiPlacedCount; ++i) {
        Sprite* toy = aiTableToys[i];
        const int id = toy->getTag();
        const int f = id / 20, o = id % 20;
        objCount[f][o] = Balance::add(stockKey(f, o), 1, Balance::Flush::Later);
        toy->runAction(Sequence::create(
            DelayTime::create(2.5f), Spawn::create(MoveBy::create(0.4f, Vec2(150, -150)), ScaleTo::create(0.4f, 0.8f)),
            Spawn::create(MoveBy::create(0.4f, Vec2(-150, -150)), ScaleTo::create(0.4f, 0.9f))));
    }
    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = 0; o < toyObjTotal[f]; ++o) {
            if (objOnTable[f][o] == 0) continue;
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
    aiHands[0]->runAction(Sequence::create(DelayTime::create(1.52f), MoveTo::create(0.2f, yes->getPosition()),
                                           taps(0.8f, 0.9f), MoveTo::create(0.2f, Vec2(more.x + 120, more.y + 650))));

    scheduleOnce(&Trade::logic, 4.5f);
}

void Trade::reject() {
    tradeDecided = true;
    unschedule(&Trade::funAI);
    youButtons[0]->setOpacity(254);

    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = 0; o < toyObjTotal[f]; ++o) {
            store().setIntegerForKey(stockKey(f, o), objCountSaved[f][o]);
            if (objOnTable[f][o] != 0) store().setIntegerForKey(tableKey(f, o), 0);
            objOnTable[f][o] = 0;
        }
    }
    store().flush();

    Sprite* no = aiButtons[0];
    no->runAction(Sequence::create(DelayTime::create(1.72f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[0], 1.82f);
    aiHands[1]->runAction(Sequence::create(
        DelayTime::create(1.52f), MoveTo::create(0.2f, no->getPosition()), taps(0.8f, 0.9f),
        MoveTo::create(0.2f, Vec2(aiButtons[1]->getPositionX() - 120, no->getPositionY() + 650))));

    coinButton->runAction(Sequence::create(DelayTime::create(3.2f), CallFunc::create([this] { showRejected(); })));

    if (!store().getBoolForKey("isDemo")) {
        store().setBoolForKey("isDemo", true);
        store().flush();
        coinButton->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                                   for (int b : {0, 2}) {
                                                       youButtons[b]->stopAllActions();
                                                       youButtons[b]->setScale(1);
                                                       youButtons[b]->setOpacity(100);
                                                   }
                                               })));
    }
}

void Trade::showRejected() {
    if (leaving_) return;
    // The settings overlay is up: the trade ends once it has closed.
    if (isPushScene) {
        coinButton->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { showRejected(); })));
        return;
    }
    popItButton->setScale(0);
    isPushScene = true;
    auto* overlay = new TradeRejct();
    overlay->init();
    addChild(overlay, 1000);
}

void Trade::askMore() {
    const int n = youPlacedCount;
    const int k = static_cast<int>(random32() % 3);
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
    coinButton->setScale(0);
    popItButton->setScale(0);

    const int shown = store().getIntegerForKey("gRateusCnt");
    const bool rated = store().getBoolForKey("FirstTimeRateUs");
    const int trades = Balance::get("RateUsShow");
    if (shown <= 1 && !rated && trades % 6 == 5) {
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { showAccepted(); }),
                                   DelayTime::create(1.0f), CallFunc::create([this] {
                                       auto* popup = new RateUsPopup();
                                       popup->init();
                                       addChild(popup, 2000);
                                   })));
        return;
    }
    if (shown <= 1) {
        Balance::add("RateUsShow", 1);
    }
    showAccepted();
}

void Trade::showAccepted() {
    auto* overlay = new LCTrade();
    overlay->init();
    addChild(overlay, 1000);
}

// --- The panel: tabs, buying, picking up, strip drag ---------------------------------------

bool Trade::touchPanel(Touch* touch) {
    for (int j = 0; j < kToyFamilies; ++j) {
        if (j == currentTab) continue;
        if (tabNormal[j]->getBoundingBox().containsPoint(location) && tabNormal[j]->getOpacity() == 255 &&
            tabSelected[j]->getOpacity() == 0 && tabSelected[j]->getNumberOfRunningActions() == 0) {
            switchTab(j);
            return true;
        }
    }

    const int f = currentTab;
    const Vec2 inStrip = familyStrips[f]->convertToNodeSpace(touch->getLocation());
    for (int o = 0; o < toyObjTotal[f]; ++o) {
        Sprite* hit = boxHit[f][o];
        if (buyHit[f][o]->getBoundingBox().containsPoint(inStrip) && buyButton[f][o]->getOpacity() == 255 &&
            hit->getNumberOfRunningActions() == 0) {
            stripDrag = false;
            clickedSound();
            selFamily = buyFamily = f;
            selObject = buyObject = o;
            hit->runAction(Sequence::create(pressPulse(), CallFunc::create([this] { buyStep(); }),
                                            DelayTime::create(1.0f)));
            return true;
        }
        if (hit->getBoundingBox().containsPoint(inStrip) && buyButton[f][o]->getOpacity() == 0 &&
            hit->getNumberOfRunningActions() == 0) {
            pickUp(o);
            return true;
        }
    }

    if (!stripDrag && familyStrips[f]->getBoundingBox().containsPoint(location)) stripDrag = true;
    return false;
}

void Trade::switchTab(int j) {
    const int old = currentTab;
    tabNormal[old]->setOpacity(255);
    tabSelected[old]->setOpacity(0);
    familyStrips[old]->setScale(0);
    familyStrips[old]->setPosition(768, stripY);
    const Vec2 mark = farPoint();
    stripTarget = mark;
    stripTouch = mark;

    currentTab = j;
    tabNormal[j]->setOpacity(0);
    tabSelected[j]->setOpacity(255);
    familyStrips[j]->setScale(1);
    familyStrips[j]->setPosition(768, stripY);
    familyStrips[j]->runAction(MoveBy::create(0.3f, Vec2(-768, 0)));
    tabSelected[j]->runAction(Sequence::create(pressPulse(), DelayTime::create(0.2f)));
}

void Trade::pickUp(int o) {
    const int f = currentTab;
    const int n = youPlacedCount;
    if (n >= kTableSlots) {
        log("the table is full: no more toys fit on it");
        return;
    }
    selFamily = f;
    selObject = o;
    if (!store().getBoolForKey("isDemo")) tutorialHand->setOpacity(0);
    boxHit[f][o]->runAction(Sequence::create(pressPulse(), DelayTime::create(1.0f)));
    toyDrag = true;

    Sprite* toy = Sprite::create(format("toy_%d_obj_%d.png", f + 1, o + 1));
    const int k = static_cast<int>(random32() % 3);
    static const Vec2 kWobble[3][2] = {{{0.8f, 1}, {1, 0.8f}}, {{1, 0.8f}, {0.8f, 1}}, {{1.1f, 0.9f}, {1, 0.9f}}};
    toy->runAction(Sequence::create(ScaleTo::create(0.1f, kWobble[k][0].x, kWobble[k][0].y),
                                    ScaleTo::create(0.1f, kWobble[k][1].x, kWobble[k][1].y),
                                    ScaleTo::create(0.1f, 1, 1)));
    toy->setPosition(location);
    addChild(toy, 0, f * 20 + o + 1);
    youTableToys[n] = toy;

    Sprite* shadow = Sprite::create(format("toy_%d_obj_%d.png", f + 1, o + 1));
    const Size size = toy->getContentSize();
    shadow->setPosition(size.width / 2 - 20, size.height / 2 - 20);
    shadow->setColor(Color3B::black());
    shadow->setOpacity(70);
    toy->addChild(shadow, toy->getLocalZOrder() - 1);
    youTableShadows[n] = shadow;
    stripDrag = false;
}

void Trade::ownToy(int f, int o) {
    lockBox[f][o]->setScale(0);
    countBadge[f][o]->setScale(1);
    buyButton[f][o]->setOpacity(0);
    buyHit[f][o]->setOpacity(0);
    countLabel[f][o]->setString(format("%d", objCount[f][o]));
}

void Trade::buyStep() {
    const int f = buyFamily, o = buyObject;
    // A toy that became owned since the press is not bought again.
    if (buyButton[f][o]->getOpacity() != 255) return;
    const int price = objPrice[f][o];
    if (price == 0) {
        toyDrag = false;
        if (video_.pending()) return;
        if (Rewards_Ads_Valable) {
            video_.start();
            unschedule(&Trade::getReward);
            schedule(&Trade::getReward, 0);
        }
        return;
    }
    if (price > Balance::get("gCoin")) {
        noCoinsLabel->stopAllActions();
        noCoinsLabel->setPosition(384, stripY + 50);
        noCoinsLabel->setOpacity(255);
        noCoinsLabel->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(0, 80)), FadeOut::create(0.5f)));
        return;
    }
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
            if (objPrice[f][o] <= 0 || objPrice[f][o] <= coins) continue;
            buyButton[f][o]->setTexture("trade_obj_down_coin_btn.png");
            priceLabel[f][o]->setTextColor(kPriceGrey);
        }
    }
}

void Trade::getReward() {
    const RewardRequest::Answer answer = video_.poll();
    if (answer == RewardRequest::Answer::None) return;
    unschedule(&Trade::getReward);
    toyDrag = false;
    if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        return;
    }
    log("Reward Complated");
    const int f = buyFamily, o = buyObject;
    objCount[f][o] = Balance::set(stockKey(f, o), Balance::saturatingAdd(objCount[f][o], objGetCount[f][o]));
    objCountSaved[f][o] = Balance::saturatingAdd(objCountSaved[f][o], objGetCount[f][o]);
    ownToy(f, o);
    priceLabel[f][o]->setOpacity(0);
}

// --- Dragging a toy and the strip ----------------------------------------------------------

void Trade::onTouchMoved(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return;
    const float panelY = panel->getPositionY();
    if (stripDrag && location.y > panelY - 90 && location.y < panelY + 90) {
        stripTarget = familyStrips[currentTab]->getPosition() + touch->getDelta();
        return;
    }
    Sprite* toy = youPlacedCount < kTableSlots ? youTableToys[youPlacedCount] : nullptr;
    if (!toyDrag || !toy) return;
    Vec2 at = location;
    if (at.y < panelY + 30) at.y = panelY + 35;
    if (at.y > meterBar->getPositionY() + 100) at.y = meterBar->getPositionY() + 95;
    if (at.x < youButtons[0]->getPositionX() - 30) at.x = youButtons[0]->getPositionX() - 25;
    if (at.x > youButtons[2]->getPositionX() + 50) at.x = youButtons[2]->getPositionX() + 45;
    toy->setPosition(at);
}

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
                                               if (meterLevel + dy > by + 179) target = Vec2(bx, by + 180);
                                               else if (meterLevel + dy < by - 179) target = Vec2(bx, by - 180);
                                               meterLevel = target.y;
                                               meterLevelX = target.x;
                                               meterArrow->stopActionByTag(kMeterMoveTag);
                                               Action* move = MoveTo::create(0.25f, target);
                                               move->setTag(kMeterMoveTag);
                                               meterArrow->runAction(move);
                                           })));
}

void Trade::placeToy() {
    const int n = youPlacedCount;
    const int f = selFamily, o = selObject;
    Sprite* toy = youTableToys[n];
    const bool demo = !store().getBoolForKey("isDemo");

    toy->stopAllActions();
    toy->setScale(1);
    toy->setPosition(location);
    Sprite* shadow = youTableShadows[n];
    if (shadow) {
        const Size s = shadow->getContentSize();
        shadow->runAction(Spawn::create(FadeTo::create(0.3f, 30), MoveTo::create(0.3f, Vec2(s.width / 2 - 10, s.height / 2 - 10))));
    }
    const int k = static_cast<int>(random32() % 3);
    toy->runAction(Sequence::create(ScaleTo::create(0.2f, kLandingSteps[k][0].x, kLandingSteps[k][0].y),
                                    ScaleTo::create(0.2f, kLandingSteps[k][1].x, kLandingSteps[k][1].y),
                                    ScaleTo::create(0.2f, kLandingSteps[k][2].x, kLandingSteps[k][2].y),
                                    ScaleTo::create(0.2f, kLandingSteps[k][3].x, kLandingSteps[k][3].y),
                                    ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f)));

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
    queueMeterMove(-meterStep, 0.5f);

    if (VIBRATE) Device::vibrate(0.05f);

    if (n == 0 && !demo) {
        isPushScene = true;
        setKeypadEnabled(false);
        getEventDispatcher()->setEnabled(false);
        scheduleOnce(&Trade::setTouchOn, 4.0f);
    }
    youPlacedCount += 1;

    if (demo) {
        youButtons[1]->setTag(1);
        tutorialHand->stopAllActions();
        tutorialHand->setScale(0);
        youButtons[1]->setOpacity(255);
        youButtons[1]->runAction(Repeat::create(
            Sequence::create(ScaleTo::create(0.5f, 1.3f), ScaleTo::create(0.5f, 1.0f)), kEndless));
    } else if (youButtons[1]->getOpacity() == 100) {
        scheduleOnce(&Trade::funAI, 1.0f);
        for (int i = 0; i < 3; ++i) {
            youButtons[i]->setOpacity(255);
            youButtonCaptions[i]->setOpacity(255);
        }
    }

    objCount[f][o] -= 1;
    objOnTable[f][o] += 1;
    countLabel[f][o]->setString(format("%d", objCount[f][o]));
    if (objCount[f][o] < 1) {
        const int coins = Balance::get("gCoin");
        priceLabel[f][o]->setOpacity(255);
        lockBox[f][o]->setScale(1);
        countBadge[f][o]->setScale(0);
        buyButton[f][o]->setOpacity(255);
        buyHit[f][o]->setOpacity(255);
        priceLabel[f][o]->setTextColor(coins < objPrice[f][o] ? kPriceGrey : kPriceGreen);
    }
    // The lowered stock and the copy on the table are stored together.
    store().setIntegerForKey(stockKey(f, o), objCount[f][o]);
    store().setIntegerForKey(tableKey(f, o), objOnTable[f][o]);
    store().flush();
    stripDrag = toyDrag = false;

    const int r = static_cast<int>(random32() % 3);
    if (youTotal > aiTotal + 170 + 20 * r && (random32() & 3) == 0) {
        tradeBubble->runAction(Sequence::create(DelayTime::create(1.52f), ScaleTo::create(0.1f, 1.0f),
                                                RotateTo::create(0.2f, 5), RotateTo::create(0.2f, 0),
                                                RotateTo::create(0.2f, 5), RotateTo::create(0.2f, 0),
                                                ScaleTo::create(0.1f, 0.0f)));
        aiButtons[2]->runAction(Sequence::create(DelayTime::create(2.1f), taps(0.9f, 1.0f)));
        ringAfter(aiButtonRings[2], 1.72f);
        const Vec2 more = aiButtons[1]->getPosition();
        aiHands[0]->runAction(Sequence::create(DelayTime::create(1.52f),
                                               MoveTo::create(0.2f, aiButtons[2]->getPosition()), taps(0.8f, 0.9f),
                                               MoveTo::create(0.2f, Vec2(more.x + 120, more.y + 650))));
    }
}

void Trade::update(float) {
    if (!stripDrag) return;
    LayerColor* strip = familyStrips[currentTab];
    stripTarget.y = stripY;
    strip->setPosition(stripTarget);
    if (stripTouch.x < location.x - 30)
        strip->runAction(MoveTo::create(0, Vec2(stripTarget.x + 147, stripY)));
    if (location.x + 30 < stripTouch.x)
        strip->runAction(MoveTo::create(0, Vec2(stripTarget.x - 147, stripY)));
    if (strip->getPositionX() >= 0) {
        strip->stopAllActions();
        strip->setPosition(0, stripY);
    }
    if (strip->getPositionX() <= -stripScrollRange[currentTab]) {
        strip->stopAllActions();
        strip->setPosition(-stripScrollRange[currentTab], stripY);
    }
    stripTouch = location;
}

// --- The computer trader ----------------------------------------------------------------------

void Trade::funAI() {
    aiCandidateCount = 0;
    aiPick = -1;
    // A move asked for just before the decision comes too late: the deal is done.
    if (tradeDecided) return;
    if (aiPlacedCount >= kTableSlots) {
        log("the trader's half of the table is full");
        return;
    }

    const int d = std::abs(youTotal - aiTotal);
    aiTarget = d >= 240 ? 240 : d <= 50 ? 50 : d;
    if ((random32() & 3) != 0) {
        const double lowered = (random32() & 1) ? aiTarget * 0.5 : aiTarget / 3.0;
        aiTarget = static_cast<int>(lowered);
        if (aiTarget <= 50) aiTarget = 50;
    }

    const auto fits = [this](int f, int o) { return objValue[f][o] >= aiTarget && objValue[f][o] <= aiTarget + 100; };
    if (random32() & 1) {
        const int f = currentTab;
        for (int o = 0; o < toyObjTotal[f] && aiCandidateCount < 10; ++o)
            if (fits(f, o)) aiCandidates[aiCandidateCount++] = f * 20 + o;
    }
    if (aiCandidateCount == 0) {
        for (int f = 0; f < kToyFamilies; ++f)
            for (int o = 0; o < toyObjTotal[f] && aiCandidateCount < kAiCandidatesMax; ++o)
                if (fits(f, o)) aiCandidates[aiCandidateCount++] = f * 20 + o;
    }
    if (aiCandidateCount == 0) {
        log("the trader has no toy worth %d to %d", aiTarget, aiTarget + 100);
        return;
    }
    aiPick = aiCandidates[random32() % static_cast<uint32_t>(aiCandidateCount)];
    const int f = aiPick / 20, o = aiPick % 20;

    Sprite* toy = Sprite::create(format("toy_%d_obj_%d.png", f + 1, o + 1));
    toy->setScale(1, 1);
    toy->setPosition(384, aiHands[1]->getPositionY());
    addChild(toy, 0, aiPick);
    aiTableToys[aiPlacedCount] = toy;

    Sprite* shadow = Sprite::create(format("toy_%d_obj_%d.png", f + 1, o + 1));
    const Size size = toy->getContentSize();
    toy->addChild(shadow, toy->getLocalZOrder() - 1);
    shadow->setPosition(size.width / 2 - 10, size.height / 2 - 10);
    shadow->setColor(Color3B::black());
    shadow->setOpacity(70);
    shadow->runAction(Sequence::create(DelayTime::create(0.8f), FadeTo::create(0.1f, 30)));
    aiTableShadows[aiPlacedCount] = shadow;

    const int v = static_cast<int>(random32() % 3);
    if (aiPlacedCount < kAiSlots) {
        aiDropPos = aiSlotPos[aiPlacedCount];
    } else {
        const double u1 = unit(), u2 = unit();
        const float x0 = aiButtons[2]->getPositionX(), x1 = aiButtons[0]->getPositionX() + 60;
        const float y0 = meterBar->getPositionY() + 140, y1 = aiButtons[1]->getPositionY() - 120;
        aiDropPos = Vec2(x0 + static_cast<float>(u1) * (x1 - x0), y0 + static_cast<float>(u2) * (y1 - y0));
    }

    const Vec2 fifth = v == 0 ? Vec2(0.8f, 1) : Vec2(1, 1);
    toy->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.3f, aiDropPos),
                                    ScaleTo::create(0.2f, kLandingSteps[v][0].x, kLandingSteps[v][0].y),
                                    ScaleTo::create(0.2f, kLandingSteps[v][1].x, kLandingSteps[v][1].y),
                                    ScaleTo::create(0.2f, kLandingSteps[v][2].x, kLandingSteps[v][2].y),
                                    ScaleTo::create(0.2f, kLandingSteps[v][3].x, kLandingSteps[v][3].y),
                                    ScaleTo::create(0.1f, fifth.x, fifth.y), ScaleTo::create(0.1f, 0.75f, 0.75f)));

    landParticle->setPosition(aiDropPos);
    landParticle->runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] {
                                                 landParticle->setPosition(aiDropPos);
                                                 landParticle->resetSystem();
                                             })));

    const int value = objValue[f][o];
    aiTotal += value;
    aiLabel->setString(format("AI:%d", aiTotal));

    const Vec2 more = aiButtons[1]->getPosition();
    aiHands[0]->runAction(Sequence::create(DelayTime::create(1.6f), MoveTo::create(0.5f, more), taps(0.9f, 1.0f),
                                           MoveTo::create(0.5f, Vec2(more.x + 120, more.y + 650))));
    aiButtons[1]->runAction(Sequence::create(DelayTime::create(2.1f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[1], 2.2f);

    meterStep = static_cast<float>(value);
    queueMeterMove(meterStep, 1.0f);
    aiPlacedCount += 1;

    if (!store().getBoolForKey("isDemo")) {
        youButtons[1]->stopAllActions();
        youButtons[1]->setScale(1, 1);
        coinButton->runAction(Sequence::create(DelayTime::create(2.5f), CallFunc::create([this] {
                                                   // A step of an earlier "more" never relights a decided trade.
                                                   if (tradeDecided) return;
                                                   youButtons[1]->setOpacity(100);
                                                   for (int b : {0, 2}) {
                                                       youButtons[b]->setOpacity(255);
                                                       youButtons[b]->runAction(Repeat::create(
                                                           Sequence::create(ScaleTo::create(0.5f, 1.3f),
                                                                            ScaleTo::create(0.5f, 1.0f)),
                                                           kEndless));
                                                   }
                                               })));
    }
}
