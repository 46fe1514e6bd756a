#include "tangram/BubbleJigsaw.h"

#include <algorithm>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/Navigation.h"
#include "shell/RateUsPopup.h"
#include "shell/ScreenKit.h"
#include "shell/Setting.h"
#include "tangram/BubbleProgress.h"
#include "tangram/BubbleSolutionTable.h"
#include "tangram/BubbleWinSize.h"
#include "tangram/LCBblTangram.h"

using namespace eng;

namespace {

const char* const kFont = "Jellee-Roman.ttf";
const char* const kDemoKey = "isBblTanDemo";

SettingsStore& store() { return SettingsStore::getInstance(); }

bool tutorialDone() { return store().getBoolForKey(kDemoKey); }

/// A lies over B: the 30 x 30 squares whose lower-left corners are their
/// positions meet (touching edges count).
bool liesOver(const Node* a, const Node* b)
{
    return Rect(a->getPosition(), Size(30, 30)).intersectsRect(Rect(b->getPosition(), Size(30, 30)));
}

bool idle(const Node* n) { return n->getNumberOfRunningActions() == 0; }

/// Waits, then grows to 1.1 and shrinks to 0.
FiniteTimeAction* shrinkAway(float delay, float outTime)
{
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(outTime, 0.0f));
}

/// Cells of the edge columns, in the order the flags are computed.
const int kColumn7[6] = {7, 15, 23, 31, 39, 47};
const int kColumn0[6] = {0, 8, 16, 24, 32, 40};
const int kColumn6[6] = {6, 14, 22, 30, 38, 46};
const int kColumn1[6] = {1, 9, 17, 25, 33, 41};

/// Horizontal centring shift in half rows (52 units each) from the free edge
/// columns: 7 free, 6 free, 0 free, 1 free.
int halfRowShiftX(bool free7, bool free6, bool free0, bool free1)
{
    if (!free7) return free0 ? -1 : 0;
    if (!free6) {
        if (!free0) return 1;
        return free1 ? -1 : 0;
    }
    if (free1) return 0;
    return free0 ? 1 : 2;
}

}  // namespace

Scene* BubbleJigsaw::createScene()
{
    Scene* scene = Scene::create();
    auto* layer = new BubbleJigsaw();
    if (layer->init()) {
        scene->addChild(layer);
    } else {
        log("the bubble-tangram board could not be built");
        delete layer;
    }
    return scene;
}

// --- Building the level -----------------------------------------------------------

bool BubbleJigsaw::init()
{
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
    matchCount = 0;
    selectedPiece = -1;
    return true;
}

void BubbleJigsaw::buildTopBar()
{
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

void BubbleJigsaw::buildHintBadge()
{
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
    if (hints > 0)
        hintPlusLabel->setScale(0);
    else
        hintCountLabel->setScale(0);
}

void BubbleJigsaw::buildLevelLabels()
{
    levelLabel = Label::createWithTTF(format("LEVEL %d", whichSubLevel + 1), kFont, 33);
    addChild(levelLabel);
    static const char* const kPackNames[6] = {"BEGINNER", "ADVANCE", "MASTER", "EXPERT", "GENIUS", "CHALLENGE"};
    for (int p = 0; p < 6; ++p) packNames[p] = kPackNames[p];
    std::string packName;
    if (whichBblLevel >= 0 && whichBblLevel < 6) {
        packName = packNames[whichBblLevel];
    } else {
        log("Bubble tangram: pack %d has no name", whichBblLevel);
    }
    packLabel = Label::createWithTTF(format("%s", packName.c_str()), kFont, 30);
    addChild(packLabel);
}

void BubbleJigsaw::placeTopBar()
{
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

void BubbleJigsaw::buildBoardCells()
{
    for (int k = 0; k < cellCount; ++k) {
        const int column = k % 8, row = k / 8;
        boardCellPos[k] = Vec2(70.0f + 90.0f * column, static_cast<float>((column % 2 == 0 ? 980 : 928) - rowStep * row));
    }
    for (int k = 0; k < cellCount; ++k) {
        boardCell[k] = Sprite::create("b_big_1.png");
        boardCell[k]->setColor(Color3B::black());
        boardCell[k]->setScale(0);
        boardCell[k]->setPosition(boardCellPos[k]);
        addChild(boardCell[k], 0);
    }
}

void BubbleJigsaw::buildPieces()
{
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

void BubbleJigsaw::markSilhouetteUnder(const Sprite* target)
{
    for (int k = 0; k < cellCount; ++k) {
        if (boardCell[k]->getPosition() == target->getPosition()) {
            boardCell[k]->setOpacity(CellFree);
            boardCell[k]->setScale(1);
        }
    }
}

void BubbleJigsaw::buildTraySlots()
{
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

void BubbleJigsaw::buildPopupIconAndHand()
{
    popupIcon = Sprite::create("hint_1_icon.png");
    popupIcon->setScale(0);
    addChild(popupIcon, 151);
    handSprite = Sprite::create("hand1.png");
    handSprite->setScale(0);
    addChild(handSprite, 4);
    handSprite->setAnchorPoint(Vec2(0, 1));
}

void BubbleJigsaw::startTutorial()
{
    if (tutorialDone()) return;
    handSprite->setScale(1);
    replayButton->setScale(0);
    skipButton->setScale(0);
    startTutorialHand(bubbleAt(0, 2), bubbleAt(0, 2) ? targetSprite[0][2] : nullptr);
    if (Sprite* locked = bubbleAt(1, 0)) locked->setOpacity(BubbleLocked);
}

void BubbleJigsaw::buildPopBanner()
{
    popBanner = Sprite::create("lc_patti.png");
    popBanner->setScale(0);
    popBanner->setPosition(384, trayPanel->getPositionY() + 180);
    addChild(popBanner, 100);
    popBannerLabel = Label::createWithTTF("Pop it all the bubbles!", kFont, 42);
    const Size banner = popBanner->getContentSize();
    popBannerLabel->setPosition(banner.width / 2, banner.height / 2);
    popBanner->addChild(popBannerLabel);
}

void BubbleJigsaw::listenForTouches()
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void BubbleJigsaw::fitToDevice()
{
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

void BubbleJigsaw::setTouchOn()
{
    if (pieceCount < 1) {
        // Nothing to place or pop: the level cannot be played or counted.
        log("Bubble tangram: pack %d level %d has no pieces; back to the pack list", whichBblLevel, whichSubLevel);
        Navigation::open(Screen::TangramPacks, 1.0f);
        return;
    }
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
}

void BubbleJigsaw::generateRand()
{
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

void BubbleJigsaw::lvl()
{
    setBubbleWinSizeSource([] { return Director::getInstance()->getWinSize(); });
    BubbleLevelRecord::lvl(colourOrder);
    rowStep = gridStep[1];
}

void BubbleJigsaw::funHintPoint()
{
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
    const auto inColumn = [this](const int (&cells)[6]) {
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

void BubbleJigsaw::centreBoard()
{
    // Shifts are half and whole row steps, moving the sprites only.
    const float shiftX = halfRowShiftX(isPointOdd, isPointOdd1, isPointEven, isPointEven1) * (rowStep / 2.0f);
    float shiftY = 0;
    if (isPointDown && !isPointUp) shiftY = -rowStep / 2.0f;
    if (!isPointDown && isPointUp) shiftY = rowStep / 2.0f;
    for (int k = 0; k < cellCount; ++k) boardCell[k]->setPosition(boardCellPos[k] + Vec2(shiftX, shiftY));
    for (int i = 0; i < pieceCount; ++i)
        for (int j = 0; j < bubbleCount[i]; ++j) targetSprite[i][j]->setPosition(targetPos[i][j] + Vec2(shiftX, shiftY));
}

Sprite* BubbleJigsaw::bubbleAt(int piece, int bubble) const
{
    if (piece < 0 || piece >= pieceCount || bubble < 0 || bubble >= bubbleCount[piece]) return nullptr;
    return pieceBubble[piece][bubble];
}

void BubbleJigsaw::startTutorialHand(Sprite* from, Sprite* to)
{
    handSprite->stopAllActions();
    handSprite->setScale(1);
    if (!from || !to) return;
    handSprite->runAction(
        RepeatForever::create(Sequence::create(Place::create(from->getPosition()), MoveTo::create(1.0f, to->getPosition()))));
}

// --- Top bar -----------------------------------------------------------------------

void BubbleJigsaw::settingsAction()
{
    isPushScene = true;
    addChild(Setting::create(), 100);
}

void BubbleJigsaw::onKeyReleased(KeyCode code, Event*)
{
    if (code != KeyCode::Back || isPushScene || isRateUsPopup) return;
    settingsAction();
}

// --- Touches ------------------------------------------------------------------------

bool BubbleJigsaw::onTouchBegan(Touch* touch, Event*)
{
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return true;
    // An open popup takes its touches through its own menus, one finger at a
    // time; a second finger must not reach the scene under it (on SKIP it
    // would open a second popup whose backdrop outlives the visible one).
    if (popupOpen()) return true;

    if (settingsButton->getBoundingBox().containsPoint(location) && idle(settingsButton)) {
        clickedSound();
        settingsButton->runAction(
            Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] { settingsAction(); }), DelayTime::create(1.0f)));
        return true;
    }
    if (placing() && hintButton->getBoundingBox().containsPoint(location) && idle(hintButton)) {
        hintPress();
        return true;
    }
    if (skipButton->getOpacity() == ButtonActive && skipButton->getBoundingBox().containsPoint(location) && idle(skipButton)) {
        // Once every bubble is popped the level is won: a skip would count it twice.
        if (pieceCount > 0 && poppedCount >= totalBubbles) return true;
        clickedSound();
        funSkipPopup();
        return true;
    }
    if (placing() && replayButton->getOpacity() == ButtonActive && replayButton->getBoundingBox().containsPoint(location) &&
        idle(replayButton)) {
        clickedSound();
        replayButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] { replayReset(); }),
                                                 FadeTo::create(0, ButtonDimmed), DelayTime::create(2.0f)));
        return true;
    }
    if (placing()) {
        pickPiece();
        if (!tutorialDone()) {
            handSprite->stopAllActions();
            handSprite->setScale(0);
        }
        return true;
    }
    popAt(location);
    return true;
}

bool BubbleJigsaw::pickPiece()
{
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            if (selectedPiece != -1 || pieceBubble[i][0]->getOpacity() != BubbleNormal) continue;
            if (!pieceBubble[i][j]->getBoundingBox().containsPoint(location) || !idle(pieceBubble[i][j])) continue;
            clickedSound();
            selectedPiece = i;
            pieceBubble[i][0]->setPosition(location.x, location.y + 80);
            const std::string image = format("%s.png", pieceImage[i].c_str());
            for (int k = 0; k < cellCount; ++k) boardCell[k]->setTexture(image);
            for (int k = 0; k < bubbleCount[i]; ++k) {
                pieceBubble[i][k]->setLocalZOrder(BubbleDraggedZ);
                pieceBubble[i][k]->setPosition(pieceBubble[i][0]->getPosition() - bubbleOffset[i][k]);
                pieceBubble[i][k]->setScale(1);
            }
            return true;
        }
    }
    return false;
}

bool BubbleJigsaw::popAt(const Vec2& point)
{
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            Sprite* b = pieceBubble[i][j];
            if (b->getOpacity() == BubblePoppable && b->getBoundingBox().containsPoint(point) && idle(b)) {
                selectedPiece = i;
                popIndex = j;
                logic();
                return true;
            }
        }
    }
    return false;
}

void BubbleJigsaw::onTouchMoved(Touch* touch, Event*)
{
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return;
    if (!placing()) {
        if (!popupOpen()) popAt(location);
        return;
    }
    if (selectedPiece == -1) return;

    const int p = selectedPiece;
    const int count = bubbleCount[p];
    pieceBubble[p][0]->setPosition(location.x, location.y + 80);
    for (int k = 1; k < count; ++k) pieceBubble[p][k]->setPosition(pieceBubble[p][0]->getPosition() - bubbleOffset[p][k]);

    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < cellCount; ++c) {
            if (!liesOver(boardCell[c], pieceBubble[p][b]) && boardCell[c]->getOpacity() == CellCovered) {
                boardCell[c]->setOpacity(CellFree);
                boardCell[c]->setColor(Color3B::black());
            }
        }
    }
    matchCount = 0;
    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < cellCount; ++c) {
            if (boardCell[c]->getOpacity() == CellFree && liesOver(boardCell[c], pieceBubble[p][b])) {
                boardCell[c]->setOpacity(CellCovered);
                if (++matchCount == count) break;
            }
        }
    }
    for (int b = 0; b < count; ++b) {
        for (int q = 0; q < pieceCount; ++q) {
            if (q == p) continue;
            for (int j = 0; j < bubbleCount[q]; ++j) {
                if (liesOver(pieceBubble[q][j], pieceBubble[p][b])) {
                    matchCount = -1;
                    return;
                }
            }
        }
    }
    if (matchCount == count) {
        for (int c = 0; c < cellCount; ++c) {
            if (boardCell[c]->getOpacity() != CellCovered) continue;
            for (int b = 0; b < count; ++b) {
                if (liesOver(boardCell[c], pieceBubble[p][b])) {
                    boardCell[c]->setColor(Color3B::white());
                    break;
                }
            }
        }
    }
}

void BubbleJigsaw::onTouchEnded(Touch* touch, Event*)
{
    location = convertToNodeSpace(touch->getLocation());
    if (selectedPiece == -1 || !placing()) return;
    const int p = selectedPiece;
    const int count = bubbleCount[p];
    if (matchCount != -1) {
        matchCount = 0;
        for (int b = 0; b < count; ++b) {
            for (int c = 0; c < cellCount; ++c) {
                if (boardCell[c]->getOpacity() == CellCovered && liesOver(boardCell[c], pieceBubble[p][b])) {
                    if (++matchCount == count) break;
                }
            }
        }
    }
    for (int c = 0; c < cellCount; ++c) boardCell[c]->setColor(Color3B::black());
    if (matchCount == count)
        dropOnBoard();
    else if (pieceBubble[p][0]->getLocalZOrder() == BubbleDraggedZ)
        returnToTray();
}

void BubbleJigsaw::dropOnBoard()
{
    const int p = selectedPiece;
    if (VIBRATE) Device::vibrate(0.03f);
    ScreenKit::playEffect("put.mp3");
    if (replayButton->getOpacity() == ButtonDimmed) replayButton->setOpacity(ButtonActive);

    for (int b = 0; b < bubbleCount[p]; ++b) {
        Sprite* bubble = pieceBubble[p][b];
        for (int c = 0; c < cellCount; ++c) {
            if (boardCell[c]->getOpacity() != CellCovered || !liesOver(boardCell[c], bubble)) continue;
            bubble->setPosition(boardCell[c]->getPosition());
            bubble->setLocalZOrder(0);
            Sprite* target = targetSprite[p][b];
            if (target->getNumberOfRunningActions() == 1 && target->getPosition() == bubble->getPosition()) {
                target->setScale(0);
                bubble->setOpacity(BubbleLocked);
            }
        }
    }

    if (!tutorialDone()) {
        startTutorialHand(bubbleAt(1, 1), bubbleAt(1, 1) ? targetSprite[1][1] : nullptr);
        if (Sprite* unlocked = bubbleAt(1, 0)) unlocked->setOpacity(BubbleNormal);
    }

    matchCount = 0;
    for (int q = 0; q < pieceCount && phaseNode->getOpacity() == PhasePlacing; ++q) {
        for (int c = 0; c < cellCount; ++c) {
            if (!liesOver(pieceBubble[q][0], boardCell[c])) continue;
            if (++matchCount == pieceCount) {
                for (int k = 0; k < cellCount; ++k) {
                    boardCell[k]->setOpacity(CellFree);
                    boardCell[k]->setColor(Color3B::black());
                }
                phaseNode->setOpacity(PhasePopping);
                break;
            }
        }
    }
    if (!placing()) enterPopPhase();
    selectedPiece = -1;
}

void BubbleJigsaw::enterPopPhase()
{
    popIndex = 0;
    if (tutorialDone() && !(whichBblLevel == 0 && whichSubLevel == 1)) {
        popBanner->setScale(1);
        popBanner->runAction(Sequence::create(DelayTime::create(1.0f), MoveBy::create(1.0f, Vec2(0, 100)),
                                              FadeOut::create(0.5f)));
        popBannerLabel->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.5f)));
    } else {
        handSprite->stopAllActions();
        handSprite->setScale(1);
        if (Sprite* first = bubbleAt(0, 3)) handSprite->setPosition(first->getPosition());
        handSprite->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.15f), ScaleTo::create(0.3f, 1.0f))));
    }
    replayButton->setOpacity(ButtonDimmed);
    hintButton->setOpacity(ButtonDimmed);
    hintCountLabel->setOpacity(ButtonDimmed);
    hintPlusLabel->setOpacity(ButtonDimmed);
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            pieceBubble[i][j]->setOpacity(BubblePoppable);
            if (targetSprite[i][j]->getNumberOfRunningActions() == 1) targetSprite[i][j]->setScale(0);
        }
    }
}

void BubbleJigsaw::returnToTray()
{
    const int p = selectedPiece;
    for (int k = 0; k < bubbleCount[p]; ++k) {
        pieceBubble[p][k]->setOpacity(BubbleNormal);
        pieceBubble[p][k]->setLocalZOrder(0);
        pieceBubble[p][k]->setScale(0.4f);
        pieceBubble[p][k]->setPosition(traySlotSprite[p][k]->getPosition());
    }
    selectedPiece = -1;

    if (!tutorialDone()) {
        Sprite* second = bubbleAt(1, 0);
        if (second && second->getOpacity() == BubbleNormal)
            startTutorialHand(bubbleAt(1, 1), bubbleAt(1, 1) ? targetSprite[1][1] : nullptr);
        else
            startTutorialHand(bubbleAt(0, 2), bubbleAt(0, 2) ? targetSprite[0][2] : nullptr);
    }

    if (replayButton->getOpacity() == ButtonActive) {
        bool onBoard = false;
        for (int i = 0; i < pieceCount && !onBoard; ++i)
            for (int j = 0; j < bubbleCount[i] && !onBoard; ++j)
                for (int c = 0; c < cellCount && !onBoard; ++c)
                    onBoard = pieceBubble[i][j]->getPosition() == boardCell[c]->getPosition();
        if (!onBoard) replayButton->setOpacity(ButtonDimmed);
    }
}

void BubbleJigsaw::replayReset()
{
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            pieceBubble[i][j]->setLocalZOrder(1);
            pieceBubble[i][j]->setScale(0.4f);
            pieceBubble[i][j]->setPosition(traySlotSprite[i][j]->getPosition());
            pieceBubble[i][j]->setOpacity(BubbleNormal);
            targetSprite[i][j]->stopAllActions();
            targetSprite[i][j]->setOpacity(0);
            targetSprite[i][j]->setScale(1);
            markSilhouetteUnder(targetSprite[i][j]);
        }
    }
}

// --- Pop phase and level clear ---------------------------------------------------------

void BubbleJigsaw::logic()
{
    if (!tutorialDone() || (whichBblLevel == 0 && whichSubLevel == 1)) {
        store().setBoolForKey(kDemoKey, true);
        store().flush();
        handSprite->stopAllActions();
        handSprite->setScale(0);
    }
    poppedCount += 1;
    Sprite* bubble = pieceBubble[selectedPiece][popIndex];
    bubble->setOpacity(BubblePopped);
    bubble->setTexture(format("s_%s.png", pieceImage[selectedPiece].c_str()));
    ScreenKit::playEffect("sfx-pop3.mp3");

    Sprite* blast = Sprite::create("balloon_blast_1.png");
    blast->setPosition(bubble->getPosition());
    blast->setScale(1);
    addChild(blast, 0);
    Animation* frames = Animation::create({"balloon_blast_1.png", "balloon_blast_2.png", "balloon_blast_3.png"}, 0.05f);
    blast->runAction(Sequence::create(Animate::create(frames), RemoveSelf::create()));

    if (VIBRATE) Device::vibrate(0.03f);
    if (poppedCount == totalBubbles && !isPushScene)
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { levelClear(); })));
}

void BubbleJigsaw::levelClear()
{
    log("Level Clear");
    isPushScene = true;
    const bool askRating = store().getIntegerForKey("gRateusCnt") <= 1 && !store().getBoolForKey("FirstTimeRateUs") &&
                           (whichSubLevel == 6 || whichSubLevel == 12);
    if (askRating) {
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { addLevelComplete(); }),
                                   DelayTime::create(1.0f),
                                   CallFunc::create([this] { addChild(RateUsPopup::create(), 2000); })));
    } else {
        addLevelComplete();
    }
}

void BubbleJigsaw::addLevelComplete()
{
    auto* overlay = new LCBblTangram();
    if (overlay->init()) addChild(overlay, 1000);
}

// --- Hints -------------------------------------------------------------------------------

int BubbleJigsaw::findHintCandidate() const
{
    for (int i = 0; i < pieceCount; ++i) {
        if (bubbleCount[i] < 1) continue;
        if (targetSprite[i][0]->getNumberOfRunningActions() > 0) continue;
        // A piece counts as placed only when bubble 0 stands on its target in
        // both coordinates; a tray piece may share one of them by chance.
        if (pieceBubble[i][0]->getPosition() == targetSprite[i][0]->getPosition()) continue;
        return i;
    }
    return -1;
}

void BubbleJigsaw::showHintCount(int hints)
{
    hintCountLabel->setString(format("%d", hints));
    hintPlusLabel->setScale(hints > 0 ? 0 : 1);
    hintCountLabel->setScale(hints > 0 ? 1 : 0);
}

void BubbleJigsaw::hintPress()
{
    if (findHintCandidate() < 0) return;
    if (Balance::get("gBTHint") >= 1) {
        ScreenKit::playEffect("hint1.mp3");
        Balance::spend("gBTHint", 1);
        showHintCount(Balance::get("gBTHint"));
        hintButton->runAction(
            Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] { blinkHint(); }), DelayTime::create(1.0f)));
    } else {
        clickedSound();
        hintButton->runAction(Sequence::create(FadeTo::create(0, ButtonPressed), ScreenKit::pressPulse(0.9f, 0.2f),
                                               CallFunc::create([this] { funHintPopup(); }), FadeTo::create(0, ButtonActive),
                                               DelayTime::create(2.0f)));
    }
}

void BubbleJigsaw::blinkHint()
{
    const int piece = findHintCandidate();
    if (piece < 0) return;
    for (int j = 0; j < bubbleCount[piece]; ++j)
        targetSprite[piece][j]->runAction(
            RepeatForever::create(Sequence::create(FadeIn::create(0.8f), FadeOut::create(0.8f))));
}

// --- Popups ------------------------------------------------------------------------------

void BubbleJigsaw::openPopup(Popup& popup, const char* panelImage, const char* watchImage, Vec2 watchAt, Vec2 closeAt,
                             void (BubbleJigsaw::*watch)(), void (BubbleJigsaw::*close)())
{
    ScreenKit::playEffect("pop open 2.mp3");
    const Size win = Director::getInstance()->getWinSize();
    popup.video.cancel();
    popup.backdrop = MenuItemImage::create("bg_blank.png", "bg_blank.png");
    popup.backdrop->setPosition(win.width / 2, win.height / 2);
    popup.backdrop->setScale(2);
    popup.backdropMenu = Menu::create(popup.backdrop, nullptr);
    popup.backdropMenu->setPosition(0, 0);
    addChild(popup.backdropMenu, 150);

    popup.panel = Sprite::create(panelImage);
    popup.panel->setScale(0);
    popup.panel->setPosition(384, 570);
    addChild(popup.panel, 150);

    popup.watchButton = MenuItemImage::create(watchImage, watchImage, [this, watch](Node*) { (this->*watch)(); });
    popup.watchButton->setScale(0);
    popup.watchButton->setPosition(watchAt);
    popup.closeButton =
        MenuItemImage::create("close_button.png", "close_button.png", [this, close](Node*) { (this->*close)(); });
    popup.closeButton->setScale(0);
    popup.closeButton->setPosition(closeAt);

    popup.panel->runAction(
        Sequence::create(DelayTime::create(0.1f), ScreenKit::pressPulse(1.1f, 0.1f)));
    for (Node* button : {static_cast<Node*>(popup.watchButton), static_cast<Node*>(popup.closeButton)})
        button->runAction(
            Sequence::create(DelayTime::create(0.2f), ScreenKit::pressPulse(1.1f, 0.2f)));

    popup.buttonsMenu = Menu::create(popup.watchButton, popup.closeButton, nullptr);
    popup.buttonsMenu->setPosition(0, 0);
    addChild(popup.buttonsMenu, 250);
    setKeypadEnabled(false);
}

void BubbleJigsaw::removePopup(Popup& popup)
{
    if (popup.backdropMenu) popup.backdropMenu->removeFromParent();
    if (popup.buttonsMenu) popup.buttonsMenu->removeFromParent();
    if (popup.panel) popup.panel->removeFromParent();
    popup = Popup();
}

void BubbleJigsaw::closeByButton(Popup& popup, bool withIcon)
{
    clickedSound();
    popup.closeButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)));
    for (Node* n : {static_cast<Node*>(popup.panel), static_cast<Node*>(popup.watchButton),
                    static_cast<Node*>(popup.closeButton)})
        n->runAction(shrinkAway(0.6f, 0.2f));
    if (withIcon) popupIcon->runAction(shrinkAway(0.6f, 0.1f));
    Popup* which = &popup;
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                               DelayTime::create(0.5f), CallFunc::create([this, which] {
                                   removePopup(*which);
                                   setKeypadEnabled(true);
                                   isPushScene = false;
                               })));
}

bool BubbleJigsaw::hintPopupBusy() const
{
    const Popup& p = hintPopup;
    if (!p.panel || p.video.pending()) return true;
    return p.panel->getNumberOfRunningActions() == 1 || p.watchButton->getNumberOfRunningActions() == 1 ||
           p.closeButton->getNumberOfRunningActions() == 1;
}

bool BubbleJigsaw::skipPopupBusy() const
{
    const Popup& p = skipPopup;
    if (!p.panel || p.video.pending()) return true;
    return p.watchButton->getNumberOfRunningActions() == 1 || p.closeButton->getNumberOfRunningActions() == 1;
}

bool BubbleJigsaw::popupOpen() const { return hintPopup.panel || skipPopup.panel; }

void BubbleJigsaw::funHintPopup()
{
    if (popupOpen()) return;
    openPopup(hintPopup, "free_hint_pop.png", "watch_now_btn.png", Vec2(384, 375), Vec2(670, 840),
              &BubbleJigsaw::ResumeBtnClicked, &BubbleJigsaw::cancleBtnClicked);
    Sprite* panel = hintPopup.panel;
    const Size size = panel->getContentSize();
    Sprite* tag = Sprite::create("free_hints_tag.png");
    tag->setPosition(size.width / 2, size.height - 56);
    panel->addChild(tag);
    Sprite* text = Sprite::create("watch_a_video_tex-.png");
    text->setPosition(size.width / 2, size.height - 190);
    panel->addChild(text);
    Sprite* box = Sprite::create("hint_box.png");
    box->setPosition(size.width / 2, size.height / 2 - 15);
    panel->addChild(box);

    popupIcon->stopAllActions();
    popupIcon->setTexture("hint_1_icon.png");
    popupIcon->setScale(0);
    popupIcon->setPosition(384, hintPopup.watchButton->getPositionY() + 180);
    popupIcon->runAction(Sequence::create(DelayTime::create(0.2f), ScreenKit::pressPulse(1.1f, 0.2f)));
}

void BubbleJigsaw::ResumeBtnClicked()
{
    if (hintPopupBusy()) return;
    if (!Rewards_Ads_Valable) {
        closeByButton(hintPopup, true);
        return;
    }
    clickedSound();
    hintPopup.video.start();
    schedule(&BubbleJigsaw::reward, 0);
}

void BubbleJigsaw::cancleBtnClicked()
{
    // A video that never answers must not hold the player here: closing gives
    // the request up, and a late answer then reaches nothing.
    if (hintPopup.video.pending()) {
        hintPopup.video.cancel();
        unschedule(&BubbleJigsaw::reward);
    }
    if (hintPopupBusy()) return;
    closeByButton(hintPopup, true);
}

void BubbleJigsaw::reward(float)
{
    const RewardRequest::Answer answer = hintPopup.video.poll();
    if (answer == RewardRequest::Answer::None) return;
    const bool watched = answer == RewardRequest::Answer::Watched;
    log(watched ? "Reward Complated" : "Reward UnComplated");
    unschedule(&BubbleJigsaw::reward);
    hintPopup.watchButton->stopAllActions();
    const auto removeLater = [this](float before, float after) {
        phaseNode->runAction(Sequence::create(DelayTime::create(before), CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                                              DelayTime::create(after), CallFunc::create([this] {
                                                  removePopup(hintPopup);
                                                  setKeypadEnabled(true);
                                              })));
    };
    if (watched) {
        Balance::add("gBTHint", 1);
        popupIcon->setTexture("hint_1_collect.png");
        popupIcon->runAction(Sequence::create(ScreenKit::pressPulse(1.1f, 0.1f),
                                              DelayTime::create(0.3f), MoveTo::create(1.0f, hintButton->getPosition()),
                                              ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.0f)));
        phaseNode->runAction(Sequence::create(DelayTime::create(1.6f), CallFunc::create([this] {
                                                  ScreenKit::playEffect("collect.mp3");
                                                  showHintCount(Balance::get("gBTHint"));
                                                  hintPlusLabel->setScale(0);
                                                  hintCountLabel->setScale(1);
                                              }),
                                              DelayTime::create(1.0f)));
        for (Node* n : {static_cast<Node*>(hintPopup.panel), static_cast<Node*>(hintPopup.watchButton),
                        static_cast<Node*>(hintPopup.closeButton)})
            n->runAction(shrinkAway(0.1f, 0.1f));
        removeLater(0.0f, 0.5f);
    } else {
        for (Node* n : {static_cast<Node*>(hintPopup.panel), static_cast<Node*>(hintPopup.watchButton),
                        static_cast<Node*>(hintPopup.closeButton), static_cast<Node*>(popupIcon)})
            n->runAction(shrinkAway(0.5f, 0.1f));
        removeLater(0.4f, 0.3f);
    }
}

void BubbleJigsaw::funSkipPopup()
{
    if (popupOpen()) return;
    openPopup(skipPopup, "skip_lvl_pop.png", "skip_lvl_btn1.png", Vec2(384, 455), Vec2(670, 770),
              &BubbleJigsaw::ResumeSkipClicked, &BubbleJigsaw::cancleSkipClicked);
}

void BubbleJigsaw::ResumeSkipClicked()
{
    if (skipPopupBusy()) return;
    skipPopup.watchButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)));
    if (!Rewards_Ads_Valable) {
        closeByButton(skipPopup, false);
        return;
    }
    clickedSound();
    skipPopup.video.start();
    schedule(&BubbleJigsaw::rewardSkip, 0);
}

void BubbleJigsaw::cancleSkipClicked()
{
    // As with the free-hint popup: closing gives a pending video up.
    if (skipPopup.video.pending()) {
        skipPopup.video.cancel();
        unschedule(&BubbleJigsaw::rewardSkip);
        skipButton->setOpacity(ButtonActive);
    }
    if (skipPopupBusy()) return;
    closeByButton(skipPopup, false);
}

void BubbleJigsaw::rewardSkip(float)
{
    const RewardRequest::Answer answer = skipPopup.video.poll();
    if (answer == RewardRequest::Answer::Watched) {
        log("Reward Complated");
        unschedule(&BubbleJigsaw::rewardSkip);
        skipButton->setOpacity(ButtonDimmed);
        // The watched video always skips; a pack already done keeps its count.
        markBubbleLevelDone(whichBblLevel, whichSubLevel);
        phaseNode->runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([] {
                                                  Navigation::open(nextBubbleLevelScreen(), 1.0f);
                                              })));
    } else if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        unschedule(&BubbleJigsaw::rewardSkip);
        skipButton->setOpacity(ButtonActive);
    }
}
