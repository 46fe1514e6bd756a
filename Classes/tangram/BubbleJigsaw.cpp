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
#include "engine/core/Random.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "shell/Setting.h"
#include "tangram/BubbleJigsaw_Detail.h"
#include "tangram/BubbleSolutionTable.h"
#include "tangram/BubbleWinSize.h"

using namespace eng;
using BubbleJigsawDetail::tutorialDone;

namespace {

const char* const kFont = "Jellee-Roman.ttf";

/// Cells of the edge columns, in the order the flags are computed.
const int kColumn7[6] = {7, 15, 23, 31, 39, 47};
const int kColumn0[6] = {0, 8, 16, 24, 32, 40};
const int kColumn6[6] = {6, 14, 22, 30, 38, 46};
const int kColumn1[6] = {1, 9, 17, 25, 33, 41};

/// Horizontal centring shift in half rows (52 units each) from the free edge
/// columns: 7 free, 6 free, 0 free, 1 free.
int halfRowShiftX(bool free7, bool free6, bool free0, bool free1) {
    if (!free7) return free0 ? -1 : 0;
    if (!free6) {
        if (!free0) return 1;
        return free1 ? -1 : 0;
    }
    if (free1) return 0;
    return free0 ? 1 : 2;
}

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

    buildBoardCells();
    funHintPoint();
    buildPieces();
    buildTraySlots();
    centreBoard();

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

void BubbleJigsaw::buildBoardCells() {
    for (int k = 0; k < cellCount; ++k) {
        const int column = k % 8, row = k / 8;
        boardCellPos[k] =
            Vec2(70.0f + 90.0f * column, static_cast<float>((column % 2 == 0 ? 980 : 928) - rowStep * row));
    }
    for (int k = 0; k < cellCount; ++k) {
        boardCell[k] = Sprite::create("b_big_1.png");
        boardCell[k]->setColor(Color3B::black());
        boardCell[k]->setScale(0);
        boardCell[k]->setPosition(boardCellPos[k]);
        addChild(boardCell[k], 0);
    }
}

void BubbleJigsaw::buildPieces() {
    for (int i = 0; i < pieceCount; ++i) {
        const std::string image = format("%s.png", pieceImage[i].c_str());
        for (int j = 0; j < bubbleCount[i]; ++j) {
            pieceBubble[i][j] = Sprite::create(image);
            addChild(pieceBubble[i][j], 1);
            bubbleOffset[i][j] = bubblePos[i][0] - bubblePos[i][j];
            pieceBubble[i][j]->setScale(0.4f);
            pieceBubble[i][j]->setPosition(bubblePos[i][0] - bubbleOffset[i][j] / 2.5f);
            targetSprite[i][j] = Sprite::create(image);
            addChild(targetSprite[i][j], 2);
            targetSprite[i][j]->setPosition(targetPos[i][j]);
            targetSprite[i][j]->setOpacity(0);
            markSilhouetteUnder(targetSprite[i][j]);
        }
    }
}

void BubbleJigsaw::markSilhouetteUnder(const Sprite* target) {
    for (int k = 0; k < cellCount; ++k) {
        if (boardCell[k]->getPosition() == target->getPosition()) {
            boardCell[k]->setOpacity(CellFree);
            boardCell[k]->setScale(1);
        }
    }
}

void BubbleJigsaw::buildTraySlots() {
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            traySlotSprite[i][j] = Sprite::create(format("%s.png", pieceImage[i].c_str()));
            addChild(traySlotSprite[i][j], 0);
            traySlotSprite[i][j]->setScale(pieceBubble[i][j]->getScale());
            traySlotSprite[i][j]->setPosition(pieceBubble[i][j]->getPosition());
            traySlotSprite[i][j]->setColor(Color3B::black());
            traySlotSprite[i][j]->setOpacity(100);
        }
    }
}

void BubbleJigsaw::buildPopupIconAndHand() {
    popupIcon = Sprite::create("hint_1_icon.png");
    popupIcon->setScale(0);
    addChild(popupIcon, 151);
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
    startTutorialHand(bubbleAt(0, 2), bubbleAt(0, 2) ? targetSprite[0][2] : nullptr);
    if (Sprite* locked = bubbleAt(1, 0)) locked->setOpacity(BubbleLocked);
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
    if (pieceCount < 1) {
        // Nothing to place or pop: the level cannot be played or counted.
        eng::logWarning("Bubble tangram: pack %d level %d has no pieces; back to the pack list", whichBblLevel,
                        whichSubLevel);
        Navigation::open(Screen::TangramPacks, 1.0f);
        return;
    }
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
}

void BubbleJigsaw::generateRand() {
    for (int i = 0; i < 8; ++i) {
        int r = 0;
        bool taken = true;
        while (taken) {
            r = static_cast<int>(random32() & 7u);
            taken = std::find(colourOrder, colourOrder + i, r) != colourOrder + i;
        }
        colourOrder[i] = r;
    }
}

void BubbleJigsaw::clickedSound() { ScreenKit::tapSound(); }

void BubbleJigsaw::lvl() {
    setBubbleWinSizeSource([] { return Director::getInstance()->getWinSize(); });
    BubbleLevelRecord::lvl(colourOrder);
    rowStep = gridStep[1];
}

void BubbleJigsaw::funHintPoint() {
    if (const BubbleSolution* solution = bubbleSolution(whichBblLevel, whichSubLevel)) {
        const int pieces = std::min(solution->pieceCount, pieceCount);
        for (int i = 0; i < pieces; ++i) {
            const int cell = solution->cell[i];
            if (cell >= 0 && cell < cellCount) targetPos[i][0] = boardCell[cell]->getPosition();
        }
    }
    for (int i = 0; i < pieceCount; ++i)
        for (int j = 0; j < bubbleCount[i]; ++j) targetPos[i][j] = targetPos[i][0] - bubbleOffset[i][j];

    const auto noTargetWhere = [this](auto onLine) {
        for (int i = 0; i < pieceCount; ++i)
            for (int j = 0; j < bubbleCount[i]; ++j)
                if (onLine(targetPos[i][j])) return false;
        return true;
    };
    const auto inColumn = [this](const int(&cells)[6]) {
        return [this, &cells](const Vec2& p) {
            for (int c : cells)
                if (p.x == boardCell[c]->getPositionX()) return true;
            return false;
        };
    };
    const auto inRow = [this](int first) {
        return [this, first](const Vec2& p) {
            for (int c = first; c < first + 8; ++c)
                if (p.y == boardCell[c]->getPositionY()) return true;
            return false;
        };
    };
    isPointOdd = noTargetWhere(inColumn(kColumn7));
    isPointEven = noTargetWhere(inColumn(kColumn0));
    isPointOdd1 = noTargetWhere(inColumn(kColumn6));
    isPointEven1 = noTargetWhere(inColumn(kColumn1));
    isPointDown = noTargetWhere(inRow(cellCount - 8));
    isPointUp = noTargetWhere(inRow(0));
    log("isPointOdd=%d isPointEven=%d isPointOdd1=%d isPointEven1=%d isPointDown=%d isPointUp=%d", isPointOdd,
        isPointEven, isPointOdd1, isPointEven1, isPointDown, isPointUp);
}

void BubbleJigsaw::centreBoard() {
    // Shifts are half and whole row steps, moving the sprites only.
    const float shiftX = halfRowShiftX(isPointOdd, isPointOdd1, isPointEven, isPointEven1) * (rowStep / 2.0f);
    float shiftY = 0;
    if (isPointDown && !isPointUp) shiftY = -rowStep / 2.0f;
    if (!isPointDown && isPointUp) shiftY = rowStep / 2.0f;
    for (int k = 0; k < cellCount; ++k) boardCell[k]->setPosition(boardCellPos[k] + Vec2(shiftX, shiftY));
    for (int i = 0; i < pieceCount; ++i)
        for (int j = 0; j < bubbleCount[i]; ++j)
            targetSprite[i][j]->setPosition(targetPos[i][j] + Vec2(shiftX, shiftY));
}

Sprite* BubbleJigsaw::bubbleAt(int piece, int bubble) const {
    if (piece < 0 || piece >= pieceCount || bubble < 0 || bubble >= bubbleCount[piece]) return nullptr;
    return pieceBubble[piece][bubble];
}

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
