// The trading table's set-up and lifetime: the scene and its build, step by
// step, the trader's landing markers, the input lock, the back key and leaving.
// The panel, the table, the trader and the decisions have files of their own.
#include "trade/Trade.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/Globals.h"
#include "shell/LabelFit.h"
#include "shell/ScreenKit.h"
#include "shell/Setting.h"
#include "trade/Trade_Detail.h"

using namespace eng;
using namespace TradeDetail;

// Per-toy amounts are stored under two keys: family 1, object 4 has its stock under "gPnlObj_1_4"
// and its copies on an undecided table under "gPnlObjTable_1_4". Both formats name values that are
// already saved on devices, so a changed format would no longer find them.
std::string Trade::stockKey(int family, int object) { return format("gPnlObj_%d_%d", family, object); }

std::string Trade::tableKey(int family, int object) { return format("gPnlObjTable_%d_%d", family, object); }

// The caller gets a scene either way. If init() fails, the layer is deleted here and the scene
// comes back empty, so a failed build shows in the log and not in the return value.
Scene* Trade::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new Trade();
    if (layer->init()) {
        scene->addChild(layer);
    } else {
        eng::logWarning("the trading table could not be built");
        delete layer;
    }
    return scene;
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

    // The order of the build matters from here on. The later steps read the catalogue tables, and
    // several of them place their nodes relative to nodes that earlier steps created.
    fillCatalogue();
    isPushScene = true;
    // Runs before addBoardAndMeter(), which writes the "gCoin" balance into the coin label. Paid
    // any later, the label would show the balance without the owed coins.
    payCoinsOwed();

    addBoardAndMeter();
    addDecisionButtons();
    addMeterEnds();
    addHands();
    addPopItButton();

    // With the panel at y 145 this gives 0. It needs the panel from addBoardAndMeter(), so it
    // can't move above that call.
    stripY = panel->getPositionY() - 145;
    buildPanel();
    startFirstStrip();

    addLabelsAndCues();
    addLandingMarkers();
    addTouchListener();
    fitDeviceHeight();

    // The back key has been off since the start; the touches join it until setTouchOn.
    getEventDispatcher()->setEnabled(false);
    // The lock lasts as long as the first strip's entrance in startFirstStrip(): 0.5 s of delay
    // plus 0.5 s of sliding. If one is changed, check the other.
    scheduleOnce(&Trade::setTouchOn, 1.0f);
    scheduleOnce(&Trade::saveStock, 0.0f);  // in the first frame after the build's
    scheduleUpdate();
    aiPlacedCount = youPlacedCount = 0;
    aiTotal = youTotal = 0;
    toyDrag = false;
    return true;
}

// Copies only the columns a family really has. Family 3 has 14 objects, so its columns 14 to 21
// keep the 0 of their initializers, as does the spare fifth row.
void Trade::fillCatalogue() {
    for (int f = 0; f < kToyFamilies; ++f) {
        toyObjTotal[f] = kToyObjTotal[f];
        for (int o = 0; o < kToyObjTotal[f]; ++o) {
            objPrice[f][o] = kObjPrice[f][o];
            objGetCount[f][o] = kObjGetCount[f][o];
            objValue[f][o] = kObjValue[f][o];
        }
    }
}

void Trade::payCoinsOwed() {
    // Coins of an accepted trade the app did not live to pay.
    const int owed = Balance::get("gCoinWonUnpaid");
    if (owed > 0) {
        log("paying %d coins won by a trade that was cut short", owed);
        Balance::add("gCoin", owed, Balance::Flush::Later);
        // Clearing the debt belongs to the payment: onExit() reads the same key, and a value left
        // here could be paid a second time.
        Balance::set("gCoinWonUnpaid", 0);
    }
}

void Trade::addBoardAndMeter() {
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
    // Anchored at the middle of its right edge, the arrow ends at x 42 whatever the width of its
    // image, and its y is the exact height it points at.
    meterArrow->setAnchorPoint(Vec2(1, 0.5f));
    meterArrow->setPosition(42, 680);
    // The heading has to start at the arrow's real place, since later moves add up from it. The
    // bar's centre is also at 680, so the band of 180 each way runs from 500 to 860.
    meterLevel = meterArrow->getPositionY();
    meterLevelX = meterArrow->getPositionX();
    panel = addSprite("panel.png");
    // The anchor puts the point at 80% of the panel's height on y 145, so a fifth of the panel
    // lies above that line and the rest below it.
    panel->setAnchorPoint(Vec2(0.5f, 0.8f));
    panel->setPosition(384, 145);
    noCoinsLabel = Label::createWithTTF("Not Enough Coins!!!", kFont, 30);
    addChild(noCoinsLabel, 10);
    noCoinsLabel->setPosition(ScreenKit::parkPoint());
}

// The two rows run in opposite directions. The trader's buttons 0, 1, 2 stand at x 560, 390, 220
// and the player's at 170, 380, 590, so trader button 2 is the leftmost of its row; posCheck()
// relies on that. The player's buttons start dimmed and take no press until something raises them
// to kActive. The rings start at scale 0, so they are present but not visible.
void Trade::addDecisionButtons() {
    const float panelY = panel->getPositionY();
    for (int i = 0; i < 3; ++i) {
        aiButtons[i] = addSprite(format("up_btn_%d.png", i));
        aiButtons[i]->setPosition(560.0f - 170.0f * i, 1030);
        youButtons[i] = addSprite(format("down_btn_%d.png", i));
        youButtons[i]->setPosition(170.0f + 210.0f * i, panelY + 210);
        youButtons[i]->setOpacity(kDimmed);
        youButtonCaptions[i] = addSprite(format("down_tex_%d.png", i));
        youButtonCaptions[i]->setPosition(youButtons[i]->getPositionX(), youButtons[i]->getPositionY() + 85);
        youButtonCaptions[i]->setOpacity(kDimmed);
        youButtonRings[i] = addSprite("hand_tap_round.png", 1);
        youButtonRings[i]->setPosition(youButtons[i]->getPositionX(), panelY + 200);
        youButtonRings[i]->setScale(0);
        aiButtonRings[i] = addSprite("hand_tap_round.png", 1);
        aiButtonRings[i]->setPosition(aiButtons[i]->getPosition());
        aiButtonRings[i]->setScale(0);
    }
}

void Trade::addMeterEnds() {
    const Size bar = meterBar->getContentSize();
    for (int i = 0; i < 2; ++i) {
        meterEnds[i] = Sprite::create(format("pGB_%d.png", i));
        meterBar->addChild(meterEnds[i]);
    }
    // The ends are children of the bar, so these are coordinates inside it: one sits 35 above its
    // top edge, the other 35 below its bottom edge, and both follow the bar if it moves.
    meterEnds[0]->setPosition(bar.width / 2, bar.height + 35);
    meterEnds[1]->setPosition(bar.width / 2 - 10, -35);
}

// Hand 0 of each pair stands 120 to the right of the more button and hand 1, mirrored, 120 to the
// left. They wait 650 away from it, the trader's above at y 1680 and the player's below at y -295.
// The trader's pair is also flipped vertically because it comes from the top.
void Trade::addHands() {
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
}

void Trade::addPopItButton() {
    popItButton = addSprite("play_game_1.png");
    // With the anchor on the right edge the button stays flush with x 768, and any change of scale
    // makes it grow or shrink towards the left.
    popItButton->setAnchorPoint(Vec2(1, 0.5f));
    popItButton->setPosition(768, meterBar->getPositionY() + 50);
    popItButton->setScale(0);
    popItButton->runAction(ScreenKit::pressPulse(1.3f, 0.1f));
}

void Trade::startFirstStrip() {
    // The first strip slides in from the right.
    familyStrips[0]->setScale(1);
    // MoveBy is relative, so the strip's resting place depends on where buildPanel() put it: it
    // must start 768 to the right of that place.
    familyStrips[0]->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(-768, 0))));
    currentTab = 0;
}

void Trade::addLabelsAndCues() {
    // The totals' labels are built at scale 0 and never shown; only their text follows the totals.
    youLabel = Label::createWithTTF("YOU:0", kFont, 32);
    youLabel->setPosition(254, settingsButton->getPositionY());
    youLabel->setScale(0);
    addChild(youLabel, 0);
    aiLabel = Label::createWithTTF("AI:0", kFont, 32);
    aiLabel->setPosition(514, settingsButton->getPositionY());
    aiLabel->setScale(0);
    addChild(aiLabel, 0);
    const Vec2 aiMore = aiButtons[1]->getPosition();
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
    landParticle->setPosition(ScreenKit::parkPoint());
    // Keeps the effect from emitting now; the node is only prepared here for later use.
    landParticle->stopSystem();
    tutorialHand = addSprite("hand1.png", 4);
    tutorialHand->setAnchorPoint(Vec2(0, 1));
    tutorialHand->setPosition(ScreenKit::parkPoint());
    if (!store().getBoolForKey("isDemo")) {
        // Place puts the hand back at (80, 145) at the start of each round. Without it the second
        // MoveTo would begin where the first ended, at (384, 680), and the hand would stand still.
        // The loop runs only while "isDemo" is not set.
        auto* loop = Sequence::create(Place::create(Vec2(80, panel->getPositionY())),
                                      MoveTo::create(1.0f, Vec2(384, meterArrow->getPositionY())));
        tutorialHand->runAction(Sequence::create(DelayTime::create(1.0f), Repeat::create(loop, kRepeatForever)));
    }
}

void Trade::addLandingMarkers() {
    for (int i = 0; i < kAiSlots; ++i) {
        // The marker has to exist before posCheck(i) runs, because posCheck moves the sprite
        // itself and tests its bounding box. The markers stay at opacity 0; what counts is the
        // position, copied to aiSlotPos.
        coinSprites[i] = addSprite("coin_partical.png", 3);
        coinSprites[i]->setOpacity(0);
        posCheck(i);
        aiSlotPos[i] = coinSprites[i]->getPosition();
    }
}

void Trade::addTouchListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    // The callbacks hold a bare pointer to this layer, so the listener must not outlive it; it is
    // registered against the layer for that reason.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Trade::fitDeviceHeight() {
    if (isIphone) {
        setScaleY(getScaleY() * 0.76f);
        background->setScaleY(background->getScaleY() * 1.01f);
    } else if (isiPhoneX) {
        setScaleY(getScaleY() * 0.63f);
        background->setScaleY(background->getScaleY() * 1.32f);
    }
}

void Trade::posCheck(int i) {
    // With the buttons at x 220 and 560 the band runs from 160 to 620, and from the meter bar at
    // 680 and the more button at 1030 it runs from y 830 to 930. These are layer coordinates, so
    // the scaling in fitDeviceHeight() does not change them.
    const float xLo = aiButtons[2]->getPositionX() - 60, xHi = aiButtons[0]->getPositionX() + 60;
    const float yLo = meterBar->getPositionY() + 150, yHi = aiButtons[1]->getPositionY() - 100;
    Sprite* marker = coinSprites[i];
    const auto draw = [&] {
        const float x = xLo + static_cast<float>(unit()) * (xHi - xLo);
        const float y = yLo + static_cast<float>(unit()) * (yHi - yLo);
        marker->setPosition(x, y);
    };
    // Tests marker i at the spot draw() has just given it, with its whole bounding box, against a
    // 25 by 25 square at marker j's position. Both lambdas capture locals by reference and are
    // valid only during this call.
    const auto clashes = [&](int j) {
        return marker->getBoundingBox().intersectsRect(Rect(coinSprites[j]->getPosition(), Size(25, 25)));
    };

    const CoinScatter::Area band{Rect(xLo, yLo, xHi - xLo, yHi - yLo), kAiSlots, "landing marker"};
    CoinScatter::place(band, i, draw, clashes, [marker](Vec2 at) { marker->setPosition(at); });
}

// --- Input lock and sound -------------------------------------------------------------

void Trade::setTouchOn() {
    // Enabling input is not enough for the back key: onKeyReleased() also tests this flag, which
    // init() set, and would go on ignoring the key.
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
}

void Trade::clickedSound() { ScreenKit::tapSound(); }

// --- Back key and leaving -------------------------------------------------------------

void Trade::onKeyReleased(KeyCode code, Event*) {
    if (isPushScene || code != KeyCode::Back || isRateUsPopup) return;
    // Not under a finger holding a toy: its drop would lift the input lock
    // of the first toy while the overlay is still up.
    if (toyDrag) return;
    // Set before the overlay is added, so another back press while it is up returns at the first
    // test and no second Setting is stacked on top.
    isPushScene = true;
    auto* settings = new Setting();
    settings->init();
    addChild(settings, Setting::kZOrder);
}

void Trade::onExit() {
    // An undecided trade gives the toys back; an accepted one has only its coins left to settle.
    // The owed amount is read afresh, so if it has already been paid and the key is 0, nothing is
    // added twice.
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
            // With 3 in stock and 2 on the table the stock becomes 5 and the table key 0.
            // saturatingAdd stands in for a plain +, whose overflow would be undefined for int.
            objCount[f][o] = Balance::set(stockKey(f, o), Balance::saturatingAdd(objCount[f][o], objOnTable[f][o]),
                                          Balance::Flush::Later);
            store().setIntegerForKey(tableKey(f, o), 0);
            // Makes a repeated call harmless: the toy is skipped next time and its copies are not
            // returned again.
            objOnTable[f][o] = 0;
            any = true;
        }
    }
    if (any) {
        log("the toys on the table went back to the stock");
        // One flush after the loop writes the raised stocks and the cleared table keys together.
        // Flushing between the two could leave the same copies saved in both places.
        store().flush();
    }
}
