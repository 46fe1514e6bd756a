// The bubble-tangram play scene: the set-up that builds its parts in order,
// the tutorial hand, the pop banner, the input switch-on and the back key.
#include "tangram/BubbleJigsaw.h"

#include <algorithm>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "shell/Setting.h"
#include "tangram/BubbleJigsaw_Detail.h"

using namespace eng;
using BubbleJigsawDetail::kFont;
using BubbleJigsawDetail::tutorialDone;

Scene* BubbleJigsaw::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new BubbleJigsaw();
    if (layer->init()) {
        scene->addChild(layer);
    } else {
        eng::logWarning("the bubble-tangram board could not be built");
        delete layer;
    }
    return scene;
}

// --- Building the level -----------------------------------------------------------

bool BubbleJigsaw::init() {
    // A failed layer says so: createScene logs it and leaves the scene empty.
    if (!Layer::init()) return false;
    whichLevel = 2;
    setKeypadEnabled(false);
    isPushScene = true;
    generateRand();

    bar_.buildTopBar(this);
    bar_.buildHintBadge();
    bar_.buildLevelLabels(this);
    bar_.placeTopBar();

    lvl();
    matchCount_ = 0;
    poppedCount_ = 0;

    board_.buildBoardCells(this);
    funHintPoint();
    board_.buildPieces(this);
    board_.buildTraySlots(this);
    board_.centreBoard();

    buildPopupIconAndHand();
    startTutorial();
    buildPopBanner();
    listenForTouches();
    fitToDevice();

    getEventDispatcher()->setEnabled(false);
    scheduleOnce(&BubbleJigsaw::setTouchOn, 1.0f);
    popIndex_ = 0;
    matchCount_ = 0;  // cleared once more, as after lvl: harmless, and the build's order stays as it is
    selectedPiece_ = -1;
    return true;
}

void BubbleJigsaw::buildPopupIconAndHand() {
    popups_.buildPopupIcon(this);
    handSprite_ = Sprite::create("hand1.png");
    handSprite_->setScale(0);
    addChild(handSprite_, 4);
    handSprite_->setAnchorPoint(Vec2(0, 1));
}

void BubbleJigsaw::startTutorial() {
    if (tutorialDone()) return;
    handSprite_->setScale(1);
    bar_.replayButton()->setScale(0);
    bar_.skipButton()->setScale(0);
    startTutorialHand(board_.bubbleAt(0, 2), board_.bubbleAt(0, 2) ? board_.targetSprite(0, 2) : nullptr);
    if (Sprite* locked = board_.bubbleAt(1, 0)) locked->setOpacity(BubbleBoard::BubbleLocked);
}

void BubbleJigsaw::buildPopBanner() {
    popBanner_ = Sprite::create("lc_patti.png");
    popBanner_->setScale(0);
    popBanner_->setPosition(384, bar_.trayPanel()->getPositionY() + 180);
    addChild(popBanner_, 100);
    popBannerLabel_ = Label::createWithTTF("Pop it all the bubbles!", kFont, 42);
    const Size banner = popBanner_->getContentSize();
    popBannerLabel_->setPosition(banner.width / 2, banner.height / 2);
    popBanner_->addChild(popBannerLabel_);
}

void BubbleJigsaw::listenForTouches() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void BubbleJigsaw::fitToDevice() {
    // Undo the exact-fit stretch; the layer scales about its centre.
    if (isIphone) {
        setScale(1.0f, 0.76f);
        bar_.background()->setScaleY(1.1f);
    }
    if (isiPhoneX) {
        setScale(1.0f, 0.63f);
        bar_.background()->setScaleY(1.32f);
    }
}

void BubbleJigsaw::setTouchOn() {
    if (board_.pieceCount() < 1) {
        // Nothing to place or pop: the level cannot be played or counted.
        eng::logWarning("Bubble tangram: pack %d level %d has no pieces; back to the pack list", whichBblLevel,
                        whichSubLevel);
        Navigation::open(Screen::TangramPacks, 1.0f);
        return;
    }
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
}

void BubbleJigsaw::generateRand() { board_.generateRand(); }

void BubbleJigsaw::clickedSound() { ScreenKit::tapSound(); }

void BubbleJigsaw::lvl() { board_.lvl(); }

void BubbleJigsaw::funHintPoint() { board_.funHintPoint(); }

void BubbleJigsaw::startTutorialHand(Sprite* from, Sprite* to) {
    handSprite_->stopAllActions();
    handSprite_->setScale(1);
    if (!from || !to) return;
    handSprite_->runAction(RepeatForever::create(
        Sequence::create(Place::create(from->getPosition()), MoveTo::create(1.0f, to->getPosition()))));
}

// --- Top bar -----------------------------------------------------------------------

void BubbleJigsaw::settingsAction() {
    isPushScene = true;
    addChild(Setting::create(), Setting::kZOrder);
}

void BubbleJigsaw::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isPushScene || isRateUsPopup) return;
    settingsAction();
}
