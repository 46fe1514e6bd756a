// The bubble-tangram play scene: building the level (top bar, board, pieces,
// solution and centring), the input switch-on and the back key.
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
using BubbleJigsawDetail::tutorialDone;

namespace {

const char* const kFont = "Jellee-Roman.ttf";

}  // namespace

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

    buildTopBar();
    buildHintBadge();
    buildLevelLabels();
    placeTopBar();

    lvl();
    matchCount = 0;
    poppedCount = 0;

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
    popIndex = 0;
    matchCount = 0;  // cleared once more, as after lvl: harmless, and the build's order stays as it is
    selectedPiece = -1;
    return true;
}

void BubbleJigsaw::buildTopBar() {
    const Size win = Director::getInstance()->getWinSize();
    background = Sprite::create("bg_pa.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);
    topBar = Sprite::create("b_ui_panel.png");
    topBar->setScale(1.43f, 1.0f);
    addChild(topBar, 0);
    trayPanel = Sprite::create("b_panel.png");
    trayPanel->setScale(1.43f, 1.0f);
    addChild(trayPanel, 0);
    settingsButton = Sprite::create("bbl_setting_btn.png");
    addChild(settingsButton, 0);
    hintButton = Sprite::create("b_hint_icon.png");
    addChild(hintButton, 0);
    replayButton = Sprite::create("replay_btn.png");
    replayButton->setOpacity(ButtonDimmed);
    addChild(replayButton, 0);
    skipButton = Sprite::create("skip_lvl_btn.png");
    addChild(skipButton, 0);
    phaseNode = Sprite::create("b_coin_btn.png");
    phaseNode->setScaleX(0);
    addChild(phaseNode, 0);

    coinLabel = Label::createWithTTF(format("%d", Balance::get("gCoin")), kFont, 35);
    coinLabel->setPosition(110, 28);
    phaseNode->addChild(coinLabel);
}

void BubbleJigsaw::buildHintBadge() {
    hintBadge = Sprite::create("b_hint_round.png");
    hintBadge->setPosition(hintButton->getContentSize().width + 20, 18);
    hintButton->addChild(hintBadge);
    const Size badge = hintBadge->getContentSize();
    const int hints = Balance::get("gBTHint");
    hintCountLabel = Label::createWithTTF(format("%d", hints), kFont, 30);
    hintCountLabel->setPosition(badge.width / 2, badge.height / 2);
    hintBadge->addChild(hintCountLabel);
    hintPlusLabel = Label::createWithTTF("+", kFont, 50);
    hintPlusLabel->setPosition(badge.width / 2, badge.height / 2 + 2);
    hintBadge->addChild(hintPlusLabel);
    if (hints > 0) hintPlusLabel->setScale(0);
    else hintCountLabel->setScale(0);
}

void BubbleJigsaw::buildLevelLabels() {
    levelLabel = Label::createWithTTF(format("LEVEL %d", whichSubLevel + 1), kFont, 33);
    addChild(levelLabel);
    static const char* const kPackNames[6] = {"BEGINNER", "ADVANCE", "MASTER", "EXPERT", "GENIUS", "CHALLENGE"};
    for (int p = 0; p < 6; ++p) packNames[p] = kPackNames[p];
    std::string packName;
    if (whichBblLevel >= 0 && whichBblLevel < 6) {
        packName = packNames[whichBblLevel];
    } else {
        eng::logWarning("Bubble tangram: pack %d has no name", whichBblLevel);
    }
    packLabel = Label::createWithTTF(format("%s", packName.c_str()), kFont, 30);
    addChild(packLabel);
}

void BubbleJigsaw::placeTopBar() {
    // Top bar and tray by device class.
    hintButton->setPosition(668, isiPhoneX ? 1210 : 1130);
    trayPanel->setPosition(384, isiPhoneX ? 115 : 165);
    const float barY = hintButton->getPositionY();
    skipButton->setPosition(hintButton->getPositionX() - 100, barY);
    topBar->setPosition(384, barY + 25);
    settingsButton->setPosition(70, barY);
    replayButton->setPosition(settingsButton->getPositionX() + 110, barY);
    phaseNode->setPosition(484, settingsButton->getPositionY() - 5);
    levelLabel->setPosition(384, phaseNode->getPositionY() - 20);
    packLabel->setPosition(384, levelLabel->getPositionY() + 45);
}

void BubbleJigsaw::buildPopupIconAndHand() {
    popups_.buildPopupIcon(this);
    handSprite = Sprite::create("hand1.png");
    handSprite->setScale(0);
    addChild(handSprite, 4);
    handSprite->setAnchorPoint(Vec2(0, 1));
}

void BubbleJigsaw::startTutorial() {
    if (tutorialDone()) return;
    handSprite->setScale(1);
    replayButton->setScale(0);
    skipButton->setScale(0);
    startTutorialHand(board_.bubbleAt(0, 2), board_.bubbleAt(0, 2) ? board_.targetSprite(0, 2) : nullptr);
    if (Sprite* locked = board_.bubbleAt(1, 0)) locked->setOpacity(BubbleBoard::BubbleLocked);
}

void BubbleJigsaw::buildPopBanner() {
    popBanner = Sprite::create("lc_patti.png");
    popBanner->setScale(0);
    popBanner->setPosition(384, trayPanel->getPositionY() + 180);
    addChild(popBanner, 100);
    popBannerLabel = Label::createWithTTF("Pop it all the bubbles!", kFont, 42);
    const Size banner = popBanner->getContentSize();
    popBannerLabel->setPosition(banner.width / 2, banner.height / 2);
    popBanner->addChild(popBannerLabel);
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
        background->setScaleY(1.1f);
    }
    if (isiPhoneX) {
        setScale(1.0f, 0.63f);
        background->setScaleY(1.32f);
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
    handSprite->stopAllActions();
    handSprite->setScale(1);
    if (!from || !to) return;
    handSprite->runAction(RepeatForever::create(
        Sequence::create(Place::create(from->getPosition()), MoveTo::create(1.0f, to->getPosition()))));
}

// --- Top bar -----------------------------------------------------------------------

void BubbleJigsaw::settingsAction() {
    isPushScene = true;
    addChild(Setting::create(), 100);
}

void BubbleJigsaw::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isPushScene || isRateUsPopup) return;
    settingsAction();
}
