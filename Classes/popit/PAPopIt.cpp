/*
 * Runs the pop-it scene: a board of bubbles above a two-tab shop of further boards. init loads the
 * board named by whichSubLevel and builds the shop; touches then either pop a bubble through logic
 * or switch, buy, select or scroll in the shop. A round pops every bubble twice, with a flip in
 * between, pays bonuses on the way and ends in the LCPopIt overlay. Opacities of sprites serve as
 * state flags throughout, so changing one for looks can change behaviour. To change boards,
 * removeBoard must run before lvl, with whichSubLevel already set.
 */
#include "popit/PAPopIt.h"

#include <algorithm>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/io/FileUtils.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "popit/LCPopIt.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/Globals.h"
#include "shell/LabelFit.h"
#include "shell/NativeAdNetwork.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "shell/Setting.h"

using namespace eng;

namespace {

SettingsStore& store() { return SettingsStore::getInstance(); }

// Tab and item count from zero here: the second tab's fourth board is "gPnlPopIt_1_3". The icon
// files in buildShop count from one.
std::string unlockKey(int tab, int item) { return format("gPnlPopIt_%d_%d", tab, item); }

}  // namespace

// If init fails the caller still gets a scene, but an empty one.
Scene* PAPopIt::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new PAPopIt();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool PAPopIt::isUnlockedInStore(int tab, int item) { return store().getBoolForKey(unlockKey(tab, item)); }

// --- Building the scene ----------------------------------------------------------

bool PAPopIt::init() {
    if (!Layer::init()) return false;
    sx_ = designFactorX();
    sy_ = designFactorY();
    const Size win = Director::getInstance()->getWinSize();

    setKeypadEnabled(false);
    popCount = 0;
    // Blocks taps, the back key and the end of a round until setTouchOn clears it a second later.
    isPushScene = true;
    // Must be filled before buildShop, which reads the prices to choose between coin and video
    // buttons.
    for (const PopItBoardRecord& board : kPopItBoards) prices[board.tab][board.item] = board.price;
    log("which sub lvl = %d", whichSubLevel);
    if (whichSubLevel < 0 || whichSubLevel >= kPopItLevelCount) {
        // The bubble-tangram game shares this global with levels of its own.
        eng::logWarning("pop-it board %d does not exist; board 0 is loaded", whichSubLevel);
        // The global itself is corrected, not just a local copy, because buildShop derives its tab
        // and item indices from it.
        whichSubLevel = 0;
    }

    bgSprite = Sprite::create("pop_it_bg.png");
    bgSprite->setPosition(win.width / 2, win.height / 2);
    bgSprite->setScale(sx_, sy_);
    addChild(bgSprite, 0);

    homeBtn = Sprite::create("home_btn.png");
    homeBtn->setScale(sx_, sy_);
    addChild(homeBtn, 0);
    homeBtn->setPosition(60 * sx_, (isiPhoneX ? 1200 : 1130) * sy_);

    coinBtn = Sprite::create("coin_btn.png");
    coinBtn->setScale(sx_, sy_);
    addChild(coinBtn, 0);
    coinLabel = Label::createWithTTF(format("%d", Balance::get("gCoin")), "Jellee-Roman.ttf", 32);
    coinLabel->setPosition(57, 30);
    fitLabelWidth(coinLabel, kCoinButtonRoom);
    coinBtn->addChild(coinLabel);

    // Must exist before lvl(), which places it on the first bubble and starts its pulse. At scale
    // 0 it stays hidden unless that pulse runs.
    demoHand = Sprite::create("hand1.png");
    demoHand->setScale(0);
    addChild(demoHand, 4);
    demoHand->setAnchorPoint(Vec2(0, 1));

    lvl();
    buildShop();

    coinBtn->setPosition(678 * sx_, homeBtn->getPositionY());

    // One set of coins is made here and reused for each bonus. Between bonuses they rest at scale
    // 0.
    for (int i = 0; i < kCoinCount; ++i) {
        coinSprites[i] = Sprite::create("coin_partical.png");
        coinSprites[i]->setScale(0, 0);
        addChild(coinSprites[i], 3);
        coinSprites[i]->setPosition(ScreenKit::parkPoint());
        coinSpots[i] = coinSprites[i]->getPosition();
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Undo the exact-fit stretch of the device; the layer scales about its centre.
    if (isiPhoneX) {
        // The background is a child of the layer and shrinks with it, so it is stretched back in
        // part: 0.63 × 1.32 is about 0.83 here, and 0.76 × 1.1 about 0.84 in the other branch.
        setScaleY(getScaleY() * 0.63f);
        bgSprite->setScaleY(bgSprite->getScaleY() * 1.32f);
    } else {
        setScaleY(getScaleY() * 0.76f);
        bgSprite->setScaleY(bgSprite->getScaleY() * 1.1f);
    }

    getEventDispatcher()->setEnabled(false);
    scheduleOnce(&PAPopIt::setTouchOn, 1.0f);
    bonusUnits = 0;
    scheduleUpdate();
    releaseDrag = false;
    return true;
}

// Ends the opening hold by lifting both blocks that init set: the scene's own isPushScene and the
// disabled input.
void PAPopIt::setTouchOn() {
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
}

// --- Loading a board ---------------------------------------------------------------

void PAPopIt::lvl() {
    // Starts a fresh round on the board whichSubLevel names. It overwrites the sprite pointers and
    // the bubble count without removing old sprites, so a board already shown has to go through
    // removeBoard first.
    boardNumber = 0;
    popCount = 0;
    bubbleTotal = 0;
    // Marks a new load, so a flip still waiting from the previous board can tell that it is out of
    // date.
    ++loadSerial_;

    const int level = (whichSubLevel >= 0 && whichSubLevel < kPopItLevelCount) ? whichSubLevel : 0;
    const PopItBoardRecord& board = kPopItBoards[level];
    PopItPositionSet asset;
    std::vector<std::string> problems;
    if (popItUsesPositionsAsset(level)) {
        asset = parsePopItPositions(FileUtils::getInstance().getStringFromFile(kPopItPositionsFile));
        // Problems from the asset and from the layout gather in one list and are only logged; the
        // board is built from whatever bubbles were returned.
        problems = asset.problems;
    }
    const std::vector<PopItBubble> layout = popItBoardBubbles(level, asset, problems);
    for (const std::string& problem : problems) eng::logWarning("%s", problem.c_str());

    // The bubble arrays hold kBubbleSlots entries, so bubbles beyond that are dropped. The pop
    // count and both bonus thresholds follow this capped number.
    bubbleTotal = std::min(static_cast<int>(layout.size()), kBubbleSlots);
    for (int i = 0; i < bubbleTotal; ++i) {
        bubbleKeys[i] = layout[i].key;
        bubblePoint[i] = Vec2(layout[i].point.x * sx_, layout[i].point.y * sy_);
    }
    boardNumber = board.boardNumber;

    boardSprite = Sprite::create(format("obj_%d.png", boardNumber));
    boardSprite->setPosition(384 * sx_, 680 * sy_);
    addChild(boardSprite, 1);

    for (int i = 0; i < bubbleTotal; ++i) {
        bubbles[i] = Sprite::create(format("%s.png", bubbleKeys[i].c_str()));
        bubbles[i]->setScale(sx_, sy_);
        addChild(bubbles[i], 1);
        bubbles[i]->setPosition(bubblePoint[i].x, bubblePoint[i].y + 130 * sy_);
    }
    // Clears slots that a larger earlier board may have used, so no pointer to a removed sprite
    // remains.
    for (int i = bubbleTotal; i < kBubbleSlots; ++i) bubbles[i] = nullptr;

    // An empty layout has no first bubble to point at, so the hand then keeps its place.
    if (bubbleTotal > 0) demoHand->setPosition(bubbles[0]->getPosition());
    if (!store().getBoolForKey("isPopItDemo")) {
        demoHand->runAction(Repeat::create(ScreenKit::pressPulse(0.9f, 0.7f, sx_, sy_), kRepeatForever));
    }
}

void PAPopIt::removeBoard() {
    if (boardSprite) boardSprite->removeFromParent();
    boardSprite = nullptr;
    // Relies on bubbleTotal still being the old board's count, which is why this has to run before
    // lvl() resets it.
    for (int i = 0; i < bubbleTotal; ++i) {
        if (bubbles[i]) bubbles[i]->removeFromParent();
        bubbles[i] = nullptr;
    }
}

// --- Touches -------------------------------------------------------------------------

bool PAPopIt::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup || leaving_) return true;
    // A tab's switch sequence takes 0.2 + 0.1 + 0.3 = 0.6 s and replaces the board halfway
    // through. Taps are ignored for all of it.
    for (Sprite* tab : tabOnBtns)
        if (tab->getNumberOfRunningActions() == 1) return true;

    if (homeBtn->getBoundingBox().containsPoint(location) && homeBtn->getNumberOfRunningActions() == 0) {
        ScreenKit::tapSound();
        // From here on the scene is leaving: no pop, round end, video or
        // overlay may start on it.
        leaving_ = true;
        setKeypadEnabled(false);
        homeBtn->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f, sx_, sy_),
                                            CallFunc::create([this] { homeTapped(); }), DelayTime::create(1.0f)));
        return true;
    }

    // dragOn can outlast a touch, so the reference point moves to the new finger. Otherwise
    // update() would take the gap between two touches for a fast swipe.
    if (dragOn) lastTouch = location;

    for (int i = 0; i < bubbleTotal; ++i) {
        // Popped bubbles, and bubbles faded out during a flip, have another opacity and so cannot
        // be hit. Where boxes overlap, the lowest index wins and only one bubble pops.
        if (bubbles[i]->getOpacity() == BubblePoppable && bubbles[i]->getBoundingBox().containsPoint(location)) {
            popIndex = i;
            logic();
            break;
        }
    }

    // The shop: the other tab's button, the boards, the strip drag.
    const int other = shownTab == 1 ? 0 : 1;
    if (tabOffBtns[other]->getBoundingBox().containsPoint(location) && tabOffBtns[other]->getOpacity() == TabShown &&
        tabOnBtns[other]->getOpacity() == TabHidden) {
        switchTab(shownTab, other);
        return true;
    }

    const int s = shownTab;
    // The tap areas are children of the strip and scroll with it, so the touch has to be converted
    // to strip space before it is compared with their boxes.
    const Vec2 inStrip = strips[s]->convertToNodeSpace(touch->getLocation());
    for (int i = 0; i < itemCount[s]; ++i) {
        Sprite* area = selectAreas[s][i];
        // The price state decides which area answers: a locked board reacts to its buy area and an
        // unlocked one to its select area, so a tap cannot both buy and load.
        if (buyAreas[s][i]->getBoundingBox().containsPoint(inStrip) && priceBtns[s][i]->getOpacity() == PriceLocked &&
            area->getNumberOfRunningActions() == 0) {
            dragOn = false;
            ScreenKit::tapSound();
            pickTab = s;
            pickItem = i;
            // The board of a video already asked for stays the one it unlocks.
            if (!video_.pending()) {
                videoTab = s;
                videoItem = i;
            }
            // The closing one-second delay keeps an action running on the area, and the check
            // above refuses taps while there is one. A quick second tap therefore does not call
            // buyPanel again.
            area->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f),
                                             CallFunc::create([this, s, i] { buyPanel(s, i); }),
                                             DelayTime::create(1.0f)));
            return true;
        }
        if (area->getBoundingBox().containsPoint(inStrip) && priceBtns[s][i]->getOpacity() == PriceCleared &&
            area->getNumberOfRunningActions() == 0) {
            pickTab = s;
            pickItem = i;
            area->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f),
                                             CallFunc::create([this, s, i] { selectPanel(s, i); }),
                                             DelayTime::create(1.0f)));
            return true;
        }
    }

    // Reached only when no shop button or board took the touch, so a drag starts on the free parts
    // of the strip.
    if (!dragOn && strips[s]->getBoundingBox().containsPoint(location)) dragOn = true;
    return true;
}

void PAPopIt::onTouchMoved(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup || !dragOn) return;
    const float panelY = panelSprite->getPositionY();
    // Only the target is set here, and only within 90 design units above or below the panel's
    // position. update() moves the strip on the next frame.
    if (location.y > panelY - 90 * sy_ && location.y < panelY + 90 * sy_)
        stripTarget = strips[shownTab]->getPosition() + touch->getDelta();
}

void PAPopIt::onTouchEnded(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    // Lifting the finger ends the drag only if selectPanel or a video request has set releaseDrag.
    // Otherwise dragOn stays set until a later tap clears it.
    if (releaseDrag) {
        dragOn = false;
        releaseDrag = false;
    }
}

void PAPopIt::onKeyReleased(KeyCode code, Event*) {
    if (isPushScene || code != KeyCode::Back || isRateUsPopup) return;
    // Not while the scene leaves for the hub, nor in the second before the
    // round-complete overlay: it would open over the settings overlay.
    if (leaving_ || roundEnding_) return;
    // Holds this scene's taps and back key while the settings overlay lies on top.
    isPushScene = true;
    auto* settings = new Setting();
    settings->init();
    addChild(settings, Setting::kZOrder);
}

void PAPopIt::homeTapped() { Navigation::open(Screen::Hub, 1.0f); }

// --- Popping ---------------------------------------------------------------------------

void PAPopIt::logic() {
    const eng::SettingsStore::FlushBatch oneSave;  // a pop's bonus and the guide's end
    const int p = popIndex;
    const int n = bubbleTotal;

    // popCount does not include the current pop yet. With 10 bubbles the first bonus comes when it
    // is 6, on the 7th pop, and the second when it is 16, on the 17th. The coin button's opacity
    // records the stage, so each is paid once a round.
    if (coinBtn->getOpacity() == NoBonusPaid && popCount > n / 2) {
        coinBtn->setOpacity(FirstBonusPaid);
        // The remainder is 0 or 1, so the first bonus is 1 or 2 units (25 or 50 coins) and the
        // second 2 or 3 (50 or 75).
        bonusPayout(1 + static_cast<int>(random32() % 2), true);
    } else if (coinBtn->getOpacity() == FirstBonusPaid && popCount > n + n / 2) {
        coinBtn->setOpacity(SecondBonusPaid);
        bonusPayout(2 + static_cast<int>(random32() % 2), false);
    }

    // The first pop ends the guide for good: the stored flag keeps lvl() from starting the hand
    // again.
    if (!store().getBoolForKey("isPopItDemo")) {
        store().setBoolForKey("isPopItDemo", true);
        store().flush();
        demoHand->stopAllActions();
        demoHand->setScale(0);
    }

    Sprite* bubble = bubbles[p];
    // Takes the bubble out of play at once, as onTouchBegan accepts only poppable ones.
    bubble->setOpacity(BubblePopped);
    bubble->setTexture(format("tap_%s.png", bubbleKeys[p].c_str()));
    ScreenKit::playEffect("sfx-pop3.mp3");

    Sprite* blast = Sprite::create("partical_blast_1.png");
    blast->setPosition(bubble->getPosition());
    blast->setScale(sx_, sy_);
    addChild(blast, 2);
    Animation* frames =
        Animation::create({"partical_blast_1.png", "partical_blast_2.png", "partical_blast_3.png"}, 0.05f);
    blast->runAction(Sequence::create(Animate::create(frames), RemoveSelf::create()));

    Sprite* ring = Sprite::create("hand_tap_round.png");
    ring->setPosition(bubble->getPosition());
    ring->setScale(0.5f * sx_, 0.5f * sy_);
    addChild(ring, 2);
    ring->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.3f, 1.1f * sx_, 1.1f * sy_), FadeOut::create(0.3f)), RemoveSelf::create()));

    if (VIBRATE) Device::vibrate(0.02f);

    popCount += 1;
    // Each bubble is popped on both sides, so 10 bubbles make a round of 20 pops, with the flip
    // after the 10th. roundEnding_ keeps the back key from opening settings during the second
    // before the overlay.
    if (popCount == 2 * n && !isPushScene) {
        roundEnding_ = true;
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { showLevelComplete(); })));
    } else if (popCount == n) {
        // A flip belongs to the board that was popped: a board the shop loads
        // in the meantime starts its own round unflipped.
        const int serial = loadSerial_;
        runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this, serial] {
                                       if (serial == loadSerial_) flipBoard();
                                   })));
    }
}

void PAPopIt::bonusPayout(int k, bool first) {
    bonusUnits = k;
    const Vec2 at = bubbles[popIndex]->getPosition();

    Sprite* bonus = Sprite::create(format("coin_bonus_%d.png", k));
    bonus->setPosition(at);
    bonus->setScale(sx_, sy_);
    addChild(bonus, 3);
    bonus->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(0, 60 * sy_)), FadeOut::create(0.5f), RemoveSelf::create()));

    Balance::add("gCoin", 25 * k, Balance::Flush::Later);
    // The first bonus overwrites "gCoinWon" and the second adds to it, so the total starts afresh
    // each round: 50 and then 75 leaves 125 for the overlay to show.
    if (first) Balance::set("gCoinWon", 25 * k);
    else Balance::add("gCoinWon", 25 * k);

    const Vec2 counter(coinBtn->getPositionX() + 50 * sx_, coinBtn->getPositionY());
    for (int i = 0; i < kCoinCount; ++i) {
        // posCheck moves the sprite to its scatter spot just so the spot can be recorded. The
        // action then starts the coin hidden on the bubble and sends it out to that spot.
        posCheck(i);
        coinSpots[i] = coinSprites[i]->getPosition();
        const float lag = 0.01f * static_cast<float>(i);
        coinSprites[i]->runAction(Sequence::create(ScaleTo::create(0, 0), Place::create(at),
                                                   DelayTime::create(0.5f + lag), ScaleTo::create(0, sx_, sy_),
                                                   MoveTo::create(0.1f, coinSpots[i])));
        // Runs alongside the action above, offset by the same lag. Coin 5 (lag 0.05 s) appears at
        // 0.55 s, reaches its spot at 0.65 s, leaves at 1.05 s and is at the counter by 1.15 s.
        coinSprites[i]->runAction(
            Sequence::create(DelayTime::create(1.0f + lag), MoveTo::create(0.1f, counter), ScaleTo::create(0.1f, 0)));
    }

    // The sounds play at 0.3 s and 1.1 s and the label changes at 1.4 s. The balance was raised at
    // once; only the display waits for the coins.
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { playCoinGoSound(); }),
                               DelayTime::create(0.8f), CallFunc::create([this] { playCoinCollectSound(); }),
                               DelayTime::create(0.3f), CallFunc::create([this] { refreshCoinLabel(); })));
}

void PAPopIt::placeCoin(int i, const Vec2& around) {
    // Dividing by 2^32 maps the random value to 0 up to but not including 1. The coin lands within
    // 150 design units of the bubble on each axis: 0.25 gives -150 + 75 = -75.
    const double u1 = random32() * (1.0 / 4294967296.0);
    const double u2 = random32() * (1.0 / 4294967296.0);
    coinSprites[i]->setPosition(around.x - 150 * sx_ + static_cast<float>(u1 * 300.0) * sx_,
                                around.y - 150 * sy_ + static_cast<float>(u2 * 300.0) * sy_);
}

void PAPopIt::posCheck(int i) {
    const Vec2 around = bubbles[popIndex]->getPosition();
    const Size clear(25 * sx_, 25 * sy_);
    // Tests coin i's box against a 25 by 25 design-unit square whose corner is at coin j. Earlier
    // coins still stand on their scatter spots here, because the actions bonusPayout gave them
    // start only after its loop.
    const auto clashes = [&](int j) {
        return coinSprites[i]->getBoundingBox().intersectsRect(Rect(coinSprites[j]->getPosition(), clear));
    };

    const CoinScatter::Area square{Rect(around.x - 150 * sx_, around.y - 150 * sy_, 300 * sx_, 300 * sy_), kCoinCount};
    // Hands over a random try, the clash test and a setter for a spot given directly.
    CoinScatter::place(
        square, i, [&] { placeCoin(i, around); }, clashes, [this, i](Vec2 at) { coinSprites[i]->setPosition(at); });
    spotClash = false;
}

void PAPopIt::playCoinGoSound() { ScreenKit::playEffect("coin go effect.mp3"); }

void PAPopIt::playCoinCollectSound() { ScreenKit::playEffect("buy_dressup_coin.mp3"); }

void PAPopIt::refreshCoinLabel() {
    // Shows the stored balance rather than adding to the text, so it is right after bonuses and
    // purchases alike. The width is fitted again because the number of digits may have changed.
    coinLabel->setString(format("%d", Balance::get("gCoin")));
    fitLabelWidth(coinLabel, kCoinButtonRoom);
}

void PAPopIt::flipBoard() {
    // Puts the unpopped pictures back for the second half of the round; popCount runs on.
    for (int i = 0; i < bubbleTotal; ++i) bubbles[i]->setTexture(format("%s.png", bubbleKeys[i].c_str()));
    boardSprite->runAction(Sequence::create(ScaleTo::create(0.5f, 0, sy_), ScaleTo::create(0.5f, sx_, sy_)));
    // The bubbles stay hidden for the 1.0 s in which the board narrows to nothing and widens
    // again. Their opacity is also the state onTouchBegan reads, so fading back in is what makes
    // them poppable again.
    for (int i = 0; i < bubbleTotal; ++i)
        bubbles[i]->runAction(Sequence::create(FadeOut::create(0), DelayTime::create(1.0f), FadeIn::create(0)));
}

void PAPopIt::showLevelComplete() {
    // The home button may have been tapped during the second this call was delayed.
    if (leaving_) return;
    log("Level Clear");
    // Stops touches and the back key of the scene under the overlay.
    isPushScene = true;
    auto* overlay = new LCPopIt();
    overlay->init();
    addChild(overlay, ResultOverlay::kZOrder);
    roundEnding_ = false;
}

// --- The shop --------------------------------------------------------------------------

void PAPopIt::buildShop() {
    panelSprite = Sprite::create("panel.png");
    panelSprite->setPosition(384 * sx_, 140 * sy_);
    panelSprite->setAnchorPoint(Vec2(0.5f, 0.8f));
    addChild(panelSprite, 0);

    noCoinsLabel = Label::createWithTTF("Not Enough Coins!!!", "Jellee-Roman.ttf", 30);
    noCoinsLabel->setPosition(ScreenKit::parkPoint());
    addChild(noCoinsLabel, 10);

    stripY = panelSprite->getPositionY() - 145 * sy_;
    itemCount[0] = kPopItItemsPerTab;
    itemCount[1] = kPopItItemsPerTab;

    for (int t = 0; t < kTabs; ++t) {
        const Vec2 tabAt((96 + 192 * t) * sx_, panelSprite->getPositionY() + 39 * sy_);
        tabOnBtns[t] = Sprite::create("panel_up_obj_select_btn.png");
        tabOnBtns[t]->setScale(sx_, sy_);
        addChild(tabOnBtns[t], 0);
        tabOnBtns[t]->setPosition(tabAt);
        tabOnBtns[t]->setAnchorPoint(Vec2(0.5f, 0));

        tabOffBtns[t] = Sprite::create("panel_up_obj_btn.png");
        tabOffBtns[t]->setScale(sx_, sy_);
        addChild(tabOffBtns[t], 0);
        tabOffBtns[t]->setPosition(tabAt);
        tabOffBtns[t]->setAnchorPoint(Vec2(0.5f, 0));

        tabIcons[t] = Sprite::create(t == 0 ? "obj_icon_1.png" : "p_obj_icon_2.png");
        tabIcons[t]->setScale(sx_, sy_);
        addChild(tabIcons[t], 0);
        tabIcons[t]->setPosition(tabOnBtns[t]->getPositionX(), tabOnBtns[t]->getPositionY() + 26 * sy_);

        // The row is 147 units per item and 735 of them, five items, show at once, so this is how
        // far the strip can scroll. Eight items would give 1176 - 735 = 441 units.
        stripLimit[t] = sx_ * (147.0f * static_cast<float>(itemCount[t]) - 735.0f);
        strips[t] = LayerColor::create(Color4B(255, 255, 0, 0), 735 * sx_ + stripLimit[t], 140 * sy_);
        // Both strips start folded and to the right of the screen. The shown one is unfolded and
        // slid in; the other waits for switchTab.
        strips[t]->setScale(0);
        addChild(strips[t], 0);
        strips[t]->setPosition(768 * sx_, stripY);

        for (int i = 0; i < itemCount[t]; ++i) {
            const int price = prices[t][i];
            Sprite* box = Sprite::create("panel_box.png");
            strips[t]->addChild(box);
            const Vec2 boxCentre(box->getContentSize().width / 2, box->getContentSize().height / 2);

            Sprite* icon = Sprite::create(format("pnlPopit_%d_%d.png", t + 1, i + 1));
            icon->setPosition(boxCentre);
            box->addChild(icon);

            Sprite* selectArea = Sprite::create("obj_no_btn_1.png");
            strips[t]->addChild(selectArea);
            selectArea->setOpacity(0);
            selectArea->setScale(1.5f);

            Sprite* lock = Sprite::create("panel_box_lock.png");
            lock->setPosition(boxCentre);
            box->addChild(lock);

            // A price of 0 means the board is unlocked by a video rather than coins.
            Sprite* priceBtn = Sprite::create(price != 0 ? "trade_obj_coin_btn.png" : "trade_obj_ad_btn.png");
            priceBtn->setPosition(box->getContentSize().width / 2, -10);
            lock->addChild(priceBtn);

            Label* priceLabel = Label::createWithTTF(format("%d", price), "Jellee-Roman.ttf", 19);
            priceLabel->setPosition(43.5f, 51.5f);
            priceLabel->setTextColor(Color4B(0, 176, 0, 255));
            priceLabel->setOpacity(0);
            priceBtn->addChild(priceLabel);

            Label* getLabel = Label::createWithTTF("GET", "Jellee-Roman.ttf", 28);
            getLabel->setPosition(priceBtn->getContentSize().width / 2, 24);
            priceBtn->addChild(getLabel);

            Sprite* buyArea = Sprite::create("obj_no_btn_1.png");
            strips[t]->addChild(buyArea);
            buyArea->setScaleX(2);
            // Never drawn: only its bounding box is used, to catch taps on the price button.
            buyArea->setVisible(false);

            // Boxes stand 148 units apart: 76, 224, 372 and so on. The select area covers the box
            // and the buy area lies below it at height 25.
            box->setPosition(76.0f + 148.0f * static_cast<float>(i), 100);
            selectArea->setPosition(box->getPosition());
            buyArea->setPosition(box->getPositionX(), 25);

            Sprite* frame = Sprite::create("panel_box_select.png");
            frame->setPosition(boxCentre);
            frame->setOpacity(FrameClear);
            box->addChild(frame);

            boxes[t][i] = box;
            boardIcons[t][i] = icon;
            selectAreas[t][i] = selectArea;
            locks[t][i] = lock;
            priceBtns[t][i] = priceBtn;
            priceLabels[t][i] = priceLabel;
            getLabels[t][i] = getLabel;
            buyAreas[t][i] = buyArea;
            selectFrames[t][i] = frame;

            // An unlocked board folds its lock away, a coin board reveals its price and a video
            // board hides the zero.
            if (isUnlockedInStore(t, i)) {
                showUnlocked(t, i);
            } else if (price != 0) {
                priceLabel->setOpacity(255);
            } else {
                priceLabel->setScale(0);
            }
        }
    }

    // Reverses the kPopItItemsPerTab * tab + item used when a board is selected. With 10 items per
    // tab, board 13 would be tab 1, item 3.
    pickTab = whichSubLevel / kPopItItemsPerTab;
    pickItem = whichSubLevel % kPopItItemsPerTab;
    selectFrames[pickTab][pickItem]->setOpacity(FrameLoaded);
    shownTab = pickTab;
    strips[shownTab]->setScale(1);
    tabOffBtns[shownTab]->setOpacity(TabHidden);
    tabOnBtns[shownTab == 0 ? 1 : 0]->setOpacity(TabHidden);
    // The board being played is open, whatever its key says (the key is left alone).
    showUnlocked(pickTab, pickItem);

    panelSprite->setScale(sx_, sy_);
    strips[shownTab]->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(-768 * sx_, 0))));
}

// Changes the display and the tap state only; callers that unlock a board store its key
// themselves. The price button is a child of the lock and scales with it, while its cleared
// opacity switches taps from buying to selecting.
void PAPopIt::showUnlocked(int tab, int item) {
    locks[tab][item]->setScale(LockFolded);
    priceBtns[tab][item]->setOpacity(PriceCleared);
}

// Clears the frames of both tabs first, since the board loaded before may be in the other one.
void PAPopIt::markLoaded(int tab, int item) {
    for (int t = 0; t < kTabs; ++t)
        for (int i = 0; i < itemCount[t]; ++i) selectFrames[t][i]->setOpacity(FrameClear);
    selectFrames[tab][item]->setOpacity(FrameLoaded);
}

void PAPopIt::switchTab(int from, int to) {
    tabOffBtns[from]->setOpacity(TabShown);
    tabOnBtns[from]->setOpacity(TabHidden);
    strips[from]->setScale(0);
    const Vec2 mark = ScreenKit::parkPoint();
    // Drops the drag values that belonged to the strip being put away.
    stripTarget = mark;
    lastTouch = mark;
    strips[from]->setPosition(768 * sx_, stripY);

    shownTab = to;
    tabOffBtns[to]->setOpacity(TabHidden);
    tabOnBtns[to]->setOpacity(TabShown);
    strips[to]->setScale(1);
    strips[to]->setPosition(768 * sx_, stripY);
    strips[to]->runAction(MoveBy::create(0.3f, Vec2(-768 * sx_, 0)));

    // A tab switch also loads that tab's first board. The index is set now, but the board changes
    // only in tabSwitched, once the 0.3 s button animation is over.
    whichSubLevel = kPopItItemsPerTab * to;
    tabOnBtns[to]->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * sx_, 0.9f * sy_),
                                              ScaleTo::create(0.1f, sx_, sy_),
                                              CallFunc::create([this] { tabSwitched(); }), DelayTime::create(0.3f)));
}

void PAPopIt::tabSwitched() {
    // A new board is a new round, so the bonus stage starts over. removeBoard has to come before
    // lvl(), which resets the count it needs.
    coinBtn->setOpacity(NoBonusPaid);
    removeBoard();
    markLoaded(shownTab, 0);
    lvl();
}

void PAPopIt::buyPanel(int tab, int item) {
    // A board unlocked since the tap is not paid for again.
    if (priceBtns[tab][item]->getOpacity() != PriceLocked) return;
    const int price = prices[tab][item];
    if (price != 0) {
        // A failed spend takes no coins and only floats the message up from the strip. The label
        // is stopped and placed again first, so repeated taps restart it instead of stacking
        // moves.
        if (!Balance::spend("gCoin", price, Balance::Flush::Later)) {
            noCoinsLabel->stopAllActions();
            noCoinsLabel->setPosition(384 * sx_, stripY + 50 * sy_);
            // Shown at once, not a frame later when its fade-in runs.
            noCoinsLabel->setOpacity(255);
            noCoinsLabel->runAction(
                Sequence::create(FadeIn::create(0), MoveBy::create(1.0f, Vec2(0, 80 * sy_)), FadeOut::create(0.5f)));
            return;
        }
        // Paying unlocks the board but does not load it; the next tap selects it. The spend was
        // left unflushed, so the flush below comes after both the payment and the unlock key are
        // set.
        refreshCoinLabel();
        showUnlocked(tab, item);
        store().setBoolForKey(unlockKey(tab, item), true);
        store().flush();
        return;
    }
    if (leaving_ || video_.pending()) return;
    if (Rewards_Ads_Valable) {
        releaseDrag = true;
        // Set again because onTouchBegan leaves the pair alone while a video is pending, and that
        // video may have ended between the tap and this call.
        videoTab = tab;
        videoItem = item;
        video_.start();
        schedule(&PAPopIt::getReward, 0);
    } else {
        releaseDrag = false;
    }
}

void PAPopIt::selectPanel(int tab, int item) {
    dragOn = false;
    releaseDrag = true;
    // Loading a board this way starts a new round, even when it is the one already being played.
    coinBtn->setOpacity(NoBonusPaid);
    removeBoard();
    markLoaded(tab, item);
    whichSubLevel = kPopItItemsPerTab * tab + item;
    lvl();
}

// Polled each frame until the request has an answer. The poll is removed before the answer is
// handled, so one video unlocks one board.
void PAPopIt::getReward() {
    const RewardRequest::Answer answer = video_.poll();
    if (answer == RewardRequest::Answer::None) return;
    unschedule(&PAPopIt::getReward);
    releaseDrag = false;
    if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        return;
    }
    log("Reward Complated");
    // Uses the board stored with the request, not pickTab and pickItem, which may have changed
    // while the video was pending. Unlike a coin purchase, this also loads the board right away.
    showUnlocked(videoTab, videoItem);
    store().setBoolForKey(unlockKey(videoTab, videoItem), true);
    store().flush();
    coinBtn->setOpacity(NoBonusPaid);
    removeBoard();
    markLoaded(videoTab, videoItem);
    whichSubLevel = kPopItItemsPerTab * videoTab + videoItem;
    lvl();
}

// --- Strip scroll ------------------------------------------------------------------------

void PAPopIt::update(float) {
    if (!dragOn) return;
    LayerColor* strip = strips[shownTab];
    // Fixes the height so the strip moves only sideways, however the finger wanders.
    stripTarget.y = stripY;
    strip->setPosition(stripTarget);
    // lastTouch is from the previous frame, so this detects a fast swipe: more than 30 design
    // units in one frame adds a jump of one 147-unit item. With sx_ at 1, going from 300 to 340
    // jumps and 300 to 320 does not.
    if (location.x - 30 * sx_ > lastTouch.x)
        strip->runAction(MoveTo::create(0, Vec2(stripTarget.x + 147 * sx_, stripY)));
    if (location.x + 30 * sx_ < lastTouch.x)
        strip->runAction(MoveTo::create(0, Vec2(stripTarget.x - 147 * sx_, stripY)));
    // Keeps the strip between -stripLimit and 0. Stopping its actions also cancels a jump just
    // queued above, which would otherwise carry it past the end.
    if (strip->getPositionX() >= 0) {
        strip->stopAllActions();
        strip->setPosition(0, stripY);
    }
    if (strip->getPositionX() <= -stripLimit[shownTab]) {
        strip->stopAllActions();
        strip->setPosition(-stripLimit[shownTab], stripY);
    }
    lastTouch = location;
}
