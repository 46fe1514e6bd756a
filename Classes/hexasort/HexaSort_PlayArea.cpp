#include "hexasort/HexaSort_PlayArea.h"

#include <algorithm>
#include <functional>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/Random.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/core/ParticleSystem.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/LabelFit.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/SoundChoices.h"

using namespace eng;

namespace {

const char* const kFont = "PoetsenOne-Regular.ttf";

// Tools
constexpr int kToolCount = 3;
constexpr int kHammer = 0, kSwap = 1, kRefresh = 2;
constexpr int kNoTool = 5;
constexpr int kToolUnlockLevel[kToolCount] = {3, 5, 8};
constexpr float kToolX[kToolCount] = {170, 470, 320};
constexpr int kToolPrice = 100;
const char* const kToolOpenKeys[kToolCount] = {"Hexa_Is_Hint_Open_1", "Hexa_Is_Hint_Open_2", "Hexa_Is_Hint_Open_3"};

// Board rules
constexpr float kTileStep = 7.0f;       // a stack's tiles stand this far apart
constexpr float kSlotReach = 5.0f;      // a tile within this of a slot stands in it
constexpr float kHeldLift = 60.0f;      // a held stack floats this far above the finger
constexpr int kRemovableRun = 10;
constexpr uint8_t kIdle = 255, kBusy = 254;

// Level-end rewards
constexpr int kBonusCoins = 100;
constexpr int kContinueClears = 5;

// Reward codes of a video request.
constexpr int kRewardTool = 1, kRewardContinue = 2, kRewardLevelCoins = 4, kRewardLockedCell = 5;

constexpr int kFlightCoins = 12;

void playEffect(const std::string& file, float pitch = 1.0f) {
    Audio::getInstance().playEffect(file, false, pitch, 0.0f, 1.0f);
}

std::string toolCountKey(int tool) { return format("total_hint%i", tool); }

bool namedAfter(const Node* tile, int cell) { return tile->getName() == std::to_string(cell); }

/// The label's width fits 80 units: wider texts are scaled down to 80.
void fitCoinLabel(Label* label) { fitLabelWidth(label, 80); }

Label* makeLabel(const std::string& text, float size) { return Label::createWithTTF(text, kFont, size); }

void outline(Label* label, Color3B c, float width) { label->enableOutline(Color4B(c.r, c.g, c.b, 255), width); }

void textColour(Label* label, Color3B c) { label->setTextColor(Color4B(c.r, c.g, c.b, 255)); }

/// True when the point, taken into parent's space, lies in child's box.
bool hits(const Node* parent, const Node* child, Vec2 world) {
    return child->getBoundingBox().containsPoint(parent->convertToNodeSpace(world));
}

}  // namespace

// --- Scene ---------------------------------------------------------------------------

Scene* HexaSort_PlayArea::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new HexaSort_PlayArea();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

HexaSort_PlayArea::~HexaSort_PlayArea() = default;

Vec2 HexaSort_PlayArea::parkPoint() const {
    const float a = static_cast<float>(random32() % 1000);
    const float b = static_cast<float>(random32() % 1000);
    return {9000.0f + a, 9000.0f + b};
}

void HexaSort_PlayArea::enableKeypad() { keyboardListener->setEnabled(true); }

void HexaSort_PlayArea::onKeyReleased(KeyCode, Event*) {}

bool HexaSort_PlayArea::init() {
    if (!Layer::init()) return false;

    // First run of the game.
    if (NativeBridge::GetUserDefaultInt("HexaSort_Level_No") <= 0) {
        NativeBridge::SetUserDefaultInt("HexaSort_Level_No", 1);
        for (int i = 0; i < kToolCount; ++i) Balance::set(toolCountKey(i), 1);
    }

    scheduleOnce([this](float) { enableKeypad(); }, 1.5f, "enableKeypad");

    keyboardListener = EventListenerKeyboard::create();
    keyboardListener->onKeyReleased = [this](KeyCode code, Event* e) { onKeyReleased(code, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboardListener, this);
    keyboardListener->setEnabled(false);

    touchListener = EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    touchListener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    touchListener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    // A cancelled touch lets go of the stack as a lifted one does.
    touchListener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    touchListener->setEnabled(true);

    tileColours = {Color3B(255, 32, 50),  Color3B(255, 42, 161), Color3B(164, 62, 60), Color3B(0, 130, 249),
                   Color3B(255, 191, 71), Color3B(0, 179, 38),   Color3B(255, 87, 33), Color3B(116, 160, 36),
                   Color3B(192, 25, 248), Color3B(0, 230, 212),  Color3B(118, 147, 118)};
    toolTexts = {"You can clear whole\nstack by just tap on it", "You can replace any\ntile stack to anywhere\nby drag it",
                 "Refresh tray tiles and get\nnew tiles stack options"};

    levelNo = NativeBridge::GetUserDefaultInt("HexaSort_Level_No");
    skinNo = 1;

    colourPermutation.clear();
    while (colourPermutation.size() < 11) {
        const int c = randomInt(0, 10);
        if (std::find(colourPermutation.begin(), colourPermutation.end(), c) == colourPermutation.end())
            colourPermutation.push_back(c);
    }

    bgSprite = Sprite::create(format("HexaSort_BG%i.png", skinNo));
    bgSprite->setPosition(320, 568);
    addChild(bgSprite);

    buildTopBar();
    buildToolBar();

    heldTraySlot = -1;
    const float trayY = isiPhoneX ? 305.0f : 290.0f;
    traySlotPositions = {Vec2(170, trayY), Vec2(320, trayY), Vec2(470, trayY)};

    boardLayer = Layer::create();
    boardLayer->setPosition(GameLayerPositionX, GameLayerPositionY + 25);
    addChild(boardLayer, 1);
    for (const Vec2& slot : traySlotPositions) {
        Sprite* panel = Sprite::create("HexaSort_BlockPnl.png");
        panel->setAnchorPoint({0.5f, 0.6f});
        panel->setPosition(slot);
        boardLayer->addChild(panel);
    }

    buildToolInfoPopup();
    getLevelData(levelNo);
    {
        std::vector<Vec2> centres;
        for (Sprite* cell : cells) centres.push_back(cell->getPosition());
        neighbours = HexaSortNeighbours(centres);
    }
    buildBoardDecor();
    buildPopups();

    rewardCode = 0;
    activeTool = kNoTool;
    trayStackHeld = true;
    scanIndex = 0;
    levelOver = false;
    swapCellA = -1;

    scheduleOnce(&HexaSort_PlayArea::GenerateNumber, 0.5f);
    NativeAdNetwork::addAnalyticsData1(format("Dovrin_HexaSort_B_%i", levelNo));
    Set_This_Scale();
    return true;
}

void HexaSort_PlayArea::buildTopBar() {
    topBar = Sprite::create(format("HexaSort_TopBar%i.png", skinNo));
    topBar->setPosition(320, 1075);
    addChild(topBar);
    const Size bar = topBar->getContentSize();

    settingsButton = Sprite::create(format("HexaSort_SettingBtn%i.png", skinNo));
    settingsButton->setPosition(0.1f * bar.width, 0.6f * bar.height);
    topBar->addChild(settingsButton);

    coinPanel = Sprite::create(format("HexaSort_CoinPnl%i.png", skinNo));
    coinPanel->setPosition(0.85f * bar.width, settingsButton->getPositionY());
    topBar->addChild(coinPanel);

    coinAddIcon = Sprite::create("HexaSort_CoinPnlAdd.png");
    coinAddIcon->setPosition(coinPanel->getPositionX() + 70, coinPanel->getPositionY());
    coinAddIcon->setVisible(false);
    topBar->addChild(coinAddIcon);

    coinLabel = makeLabel(format("%i", Balance::get("Coin_Count")), 30);
    coinLabel->setPosition(100, 0.47f * coinPanel->getContentSize().height);
    textColour(coinLabel, Color3B(124, 65, 15));
    coinPanel->addChild(coinLabel, 1);
    fitCoinLabel(coinLabel);

    levelLabel = makeLabel(format("Level : %i", levelNo), 25);
    levelLabel->setPosition(0.5f * bar.width, 0.225f * bar.height);
    outline(levelLabel, Color3B(145, 19, 19), 2);
    topBar->addChild(levelLabel);

    progressBarBack = Sprite::create(format("HexaSort_TopBarProB%i.png", skinNo));
    progressBarBack->setPosition(0.5f * bar.width, settingsButton->getPositionY() - 5);
    topBar->addChild(progressBarBack);
    const Size frame = progressBarBack->getContentSize();
    const Vec2 centre(frame.width / 2, frame.height / 2);

    progressBarTop = Sprite::create(format("HexaSort_TopBarProT%i.png", skinNo));
    progressBarTop->setPosition(centre);
    progressBarTop->setVisible(false);
    progressBarBack->addChild(progressBarTop, 2);

    progressBar = ProgressTimer::create(Sprite::create(format("HexaSort_TopBarProF%i.png", skinNo)));
    progressBar->setType(ProgressTimer::Type::Bar);
    progressBar->setMidpoint({0, 1});
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPosition(centre);
    progressBar->setPercentage(0);
    progressBarBack->addChild(progressBar);

    progressLabel = makeLabel(format("0/%i", targetCount), 25);
    progressLabel->setPosition(centre);
    progressLabel->setTag(0);
    outline(progressLabel, Color3B(5, 71, 161), 2);
    progressBarBack->addChild(progressLabel);
}

void HexaSort_PlayArea::buildToolBar() {
    toolPanel = Sprite::create(format("HexaSort_HintPnl%i.png", skinNo));
    toolPanel->setPosition(320, 185);
    toolPanel->setAnchorPoint({0.5f, 0.55f});
    toolPanel->setVisible(false);
    addChild(toolPanel);

    for (int i = 0; i < kToolCount; ++i) {
        Sprite* button = Sprite::create(format("HexaSort_HintBtn%i%i.png", skinNo, i + 1));
        button->setPosition(kToolX[i], toolPanel->getPositionY());
        addChild(button);
        toolButtons[i] = button;
        const Size b = button->getContentSize();

        Sprite* badge = Sprite::create("HexaSort_HintBtnNum.png");
        badge->setPosition(100, 85);
        badge->setTag(Balance::get(toolCountKey(i)));
        button->addChild(badge);
        toolCountBadges[i] = badge;
        Label* count = makeLabel(format("%i", badge->getTag()), 25);
        count->setPosition(0.5f * badge->getContentSize().width, 0.55f * badge->getContentSize().height);
        outline(count, Color3B(121, 15, 15), 2);
        badge->addChild(count);
        toolCountLabels[i] = count;

        Sprite* price = Sprite::create("HexaSort_HintBtnRate.png");
        price->setPosition(0.5f * b.width, -10);
        price->setTag(kToolPrice);
        button->addChild(price);
        toolPriceTags[i] = price;
        Label* priceText = makeLabel(format("%i", price->getTag()), 20);
        priceText->setPosition(57, 20);
        outline(priceText, Color3B(7, 79, 4), 2);
        priceText->setVisible(false);
        price->addChild(priceText);
        toolPriceLabels[i] = priceText;

        Sprite* lock = Sprite::create("HexaSort_HintBtnLock.png");
        lock->setPosition(b.width / 2, b.height / 2);
        lock->setVisible(levelNo < kToolUnlockLevel[i]);
        button->addChild(lock, 5);
        toolLocks[i] = lock;
        Sprite* caption = Sprite::create("HexaSort_HintBtnLockB.png");
        caption->setPosition(0.5f * b.width, -10);
        lock->addChild(caption);
        Label* captionText = makeLabel(format("Level %i", kToolUnlockLevel[i]), 24);
        captionText->setPosition(0.53f * caption->getContentSize().width, 0.57f * caption->getContentSize().height);
        outline(captionText, Color3B(31, 30, 30), 2);
        caption->addChild(captionText);

        badge->setVisible(badge->getTag() >= 1 && !lock->isVisible());
        price->setVisible(!badge->isVisible() && !lock->isVisible());
        button->setOpacity(lock->isVisible() ? 0 : 255);
    }

    for (int i = 0; i < kToolCount; ++i) {
        if (levelNo == kToolUnlockLevel[i] && !NativeBridge::GetUserDefaultBool(kToolOpenKeys[i])) addUnlockEffect(i);
    }
}

void HexaSort_PlayArea::addUnlockEffect(int tool) {
    ParticleSystem* burst = ParticleSystem::create("Rocket_Block_Parti.plist");
    burst->setPosition(toolButtons[tool]->getPositionX(), toolButtons[tool]->getPositionY() + 20);
    burst->setTotalParticles(240);
    addChild(burst, 10);
    burst->stopSystem();
    burst->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncN::create([](Node* n) {
                                          static_cast<ParticleSystem*>(n)->resetSystem();
                                          playEffect("tool_particle.mp3");
                                      })));
    NativeBridge::SetUserDefaultBool(kToolOpenKeys[tool], true);
}

void HexaSort_PlayArea::buildToolInfoPopup() {
    boardBackdrop = Sprite::create("Bg_Transparent.png");
    boardBackdrop->setPosition(320, 568);
    boardBackdrop->setOpacity(0);
    boardLayer->addChild(boardBackdrop, 1);

    toolInfoPopup = Sprite::create("HexaSort_HintInfo1.png");
    toolInfoPopup->setPosition(320, isiPhoneX ? 225 : 250);
    toolInfoPopup->setScale(0);
    boardLayer->addChild(toolInfoPopup, 5);

    toolInfoTitle = makeLabel("", 30);
    outline(toolInfoTitle, Color3B(255, 171, 112), 2);
    textColour(toolInfoTitle, Color3B(123, 48, 5));
    toolInfoTitle->setPosition(180, 140);
    toolInfoTitle->setVisible(false);
    toolInfoPopup->addChild(toolInfoTitle);

    toolInfoText = makeLabel(toolTexts[kSwap], 30);
    textColour(toolInfoText, Color3B(127, 55, 3));
    toolInfoText->setAlignment(TextHAlignment::Center);
    toolInfoText->setPosition(365, 100);
    toolInfoPopup->addChild(toolInfoText);

    toolInfoClose = Sprite::create("HexaSort_HintInfoCls.png");
    toolInfoClose->setPosition(535, 180);
    toolInfoPopup->addChild(toolInfoClose);
}

// The board model's cell hooks: cells are sprites on the board layer.
void HexaSort_PlayArea::addCellSprite(Vec2 position, int zOrder) {
    Sprite* cell = Sprite::create("HexaSort_BlockB.png");
    boardLayer->addChild(cell);
    cells.push_back(cell);
    cell->setTag(0);
    cell->setPosition(position);
    cell->setLocalZOrder(zOrder);
}

void HexaSort_PlayArea::moveCellSprite(int cellId, Vec2 offset) {
    if (cellId >= 0 && cellId < static_cast<int>(cells.size()))
        cells[cellId]->setPosition(cells[cellId]->getPosition() + offset);
}

void HexaSort_PlayArea::hideCellSprite(int cellId) {
    if (cellId >= 0 && cellId < static_cast<int>(cells.size())) cells[cellId]->setVisible(false);
}

void HexaSort_PlayArea::addClosedCellMarker(Vec2 position, int zOrder) {
    Sprite* marker = Sprite::create("HexaSort_BlockCls.png");
    marker->setAnchorPoint({0.5f, 0.6f});
    marker->setPosition(position);
    boardLayer->addChild(marker, zOrder);
}

void HexaSort_PlayArea::buildBoardDecor() {
    dropHighlight = Sprite::create("HexaSort_BlockF.png");
    dropHighlight->setAnchorPoint({0.5f, 0.6f});
    dropHighlight->setPosition(parkPoint());
    boardLayer->addChild(dropHighlight);

    const int cellCount = static_cast<int>(cells.size());
    for (int id = 0; id < cellCount; ++id) {
        Sprite* cell = cells[id];
        if (id == 12 && !cell->isVisible()) {
            Sprite* marker = Sprite::create("HexaSort_BlockCls.png");
            marker->setPosition(cell->getPosition());
            marker->setAnchorPoint({0.5f, 0.6f});
            boardLayer->addChild(marker, cell->getLocalZOrder());
        }
        cell->setTexture("HexaSort_BlockB.png");
        cell->setAnchorPoint({0.5f, 0.6f});
    }

    auto cellOk = [cellCount](int id) { return id >= 0 && id < cellCount; };
    for (int id : videoLockedCells) {
        Sprite* lock = Sprite::create("HexaSort_BlockVid.png");
        if (cellOk(id)) {
            lock->setPosition(cells[id]->getPosition());
            boardLayer->addChild(lock, cells[id]->getLocalZOrder());
            cells[id]->setVisible(false);
        } else {
            log("hexa sort: video lock on cell %i, which the board does not have", id);
            lock->setPosition(parkPoint());
            boardLayer->addChild(lock);
        }
        lock->setAnchorPoint({0.5f, 0.6f});
        videoLockSprites.push_back(lock);
    }
    for (size_t k = 0; k < progressLockedCells.size(); ++k) {
        const int id = progressLockedCells[k];
        Sprite* lock = Sprite::create("HexaSort_BlockLock.png");
        if (cellOk(id)) {
            lock->setPosition(cells[id]->getPosition());
            boardLayer->addChild(lock, cells[id]->getLocalZOrder());
            cells[id]->setVisible(false);
        } else {
            log("hexa sort: progress lock on cell %i, which the board does not have", id);
            lock->setPosition(parkPoint());
            boardLayer->addChild(lock);
        }
        progressLockSprites.push_back(lock);
        lock->setAnchorPoint({0.5f, 0.6f});
        const int threshold = k < progressLockThresholds.size() ? progressLockThresholds[k] : 0;
        Label* text = makeLabel(format("%i", threshold), 24);
        text->setPosition(0.51f * lock->getContentSize().width, 0.3f * lock->getContentSize().height);
        outline(text, Color3B::black(), 1);
        lock->addChild(text);
    }
    for (size_t k = 0; k < presetStackCells.size() && k < presetStacks.size(); ++k) {
        const int c = presetStackCells[k];
        if (!cellOk(c)) continue;
        const std::vector<int>& stack = presetStacks[k];
        for (size_t j = 0; j < stack.size(); ++j) {
            const int colourId = colourPermutation[std::clamp(stack[j], 0, 10)];
            Sprite* tile = Sprite::create(format("HexaSort_Block%i.png", colourId));
            tile->setPosition(cells[c]->getPositionX(), cells[c]->getPositionY() + kTileStep * j);
            boardLayer->addChild(tile, cells[c]->getLocalZOrder());
            tile->setTag(colourId);
            tile->setName(std::to_string(c));
            boardTiles.push_back(tile);
        }
        cells[c]->setTag(static_cast<int>(stack.size()));
    }

    progressLabel->setString(format("0/%i", targetCount));

    if (levelNo == 1) {
        tutorialLabel = makeLabel("Place Tray Hexa Near To Same\nColor Hexa On The Board", 30);
        tutorialLabel->setPosition(320, 920);
        outline(tutorialLabel, Color3B::black(), 2);
        tutorialLabel->setAlignment(TextHAlignment::Center);
        tutorialLabel->setScale(0);
        boardLayer->addChild(tutorialLabel);
        tutorialLabel->runAction(
            Sequence::create(DelayTime::create(1.0f), EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));

        tutorialHand = Sprite::create("HandInd1.png");
        tutorialHand->setAnchorPoint({0.4f, 0.9f});
        tutorialHand->setScale(0.8f);
        tutorialHand->setPosition(parkPoint());
        boardLayer->addChild(tutorialHand, 15);

        for (int i = 0; i < kToolCount; ++i) toolButtons[i]->setPosition(parkPoint());
        toolPanel->setPosition(parkPoint());
    } else {
        applyToolDimming();
    }
}

void HexaSort_PlayArea::applyToolDimming() {
    for (int i : {kHammer, kSwap}) {
        Sprite* button = toolButtons[i];
        if (!boardTiles.empty() && button->getOpacity() == 100 && !toolLocks[i]->isVisible()) button->setOpacity(255);
        else if (boardTiles.empty() && button->getOpacity() == 255) button->setOpacity(100);
    }
}

void HexaSort_PlayArea::buildPopups() {
    popupBackdrop = Sprite::create("Bg_Transparent.png");
    popupBackdrop->setPosition(320, 568);
    popupBackdrop->setOpacity(0);
    addChild(popupBackdrop, 4);

    popupCoinPanel = Sprite::create(format("HexaSort_CoinPnl%i.png", skinNo));
    popupCoinPanel->setPosition(convertToNodeSpace(topBar->convertToWorldSpace(coinPanel->getPosition())));
    popupCoinPanel->setVisible(false);
    addChild(popupCoinPanel, 5);
    popupCoinLabel = makeLabel(format("%i", Balance::get("Coin_Count")), 30);
    textColour(popupCoinLabel, Color3B(124, 65, 15));
    fitCoinLabel(popupCoinLabel);
    popupCoinLabel->setPosition(100, 0.47f * popupCoinPanel->getContentSize().height);
    popupCoinPanel->addChild(popupCoinLabel, 1);

    auto child = [](Sprite* parent, const std::string& file, float x, float y) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    };
    auto halfW = [](Sprite* s) { return 0.5f * s->getContentSize().width; };

    unlockPopup = Sprite::create("HexaSort_UnlockPop.png");
    unlockPopup->setPosition(320, 650);
    unlockPopup->setVisible(false);
    unlockPopup->setScale(0);
    addChild(unlockPopup, 5);
    unlockPopupClose = child(unlockPopup, "HexaSort_PopCloseBtn.png", 500, 545);
    unlockPopupButton = child(unlockPopup, "HexaSort_UnlockBtn.png", halfW(unlockPopup), 95);

    settingsPopup = Sprite::create("HexaSort_SetPopB.png");
    settingsPopup->setPosition(320, isiPhoneX ? 640 : 568);
    settingsPopup->setVisible(false);
    settingsPopup->setScale(0);
    addChild(settingsPopup, 5);
    const float sw = settingsPopup->getContentSize().width;
    settingsClose = child(settingsPopup, "HexaSort_PopCloseBtn.png", 510, 560);
    soundToggle = child(settingsPopup, SFX ? "HexaSort_SetSndOn.png" : "HexaSort_SetSndOff.png", 0.21f * sw, 360);
    musicToggle = child(settingsPopup, MUSIC ? "HexaSort_SetMscOn.png" : "HexaSort_SetMscOff.png", 0.5f * sw,
                        soundToggle->getPositionY());
    vibrateToggle = child(settingsPopup, VIBRATE ? "HexaSort_SetHepOn.png" : "HexaSort_SetHepOff.png", 0.79f * sw,
                          soundToggle->getPositionY());
    settingsRate = child(settingsPopup, "HexaSort_SetPopRateUs.png", 0.5f * sw, 210);
    settingsHome = child(settingsPopup, "HexaSort_SetPopHome.png", 0.5f * sw, 90);

    const Color3B gold(255, 255, 53);
    winBack = Sprite::create("HexaSort_LvlCompB.png");
    winBack->setPosition(320, isiPhoneX ? 830 : 800);
    winBack->setOpacity(0);
    winBack->setVisible(false);
    addChild(winBack, 5);

    winBanner = Sprite::create("HexaSort_LvlCompF.png");
    winBanner->setPosition(320, 900);
    winBanner->setScale(2);
    winBanner->setVisible(false);
    addChild(winBanner, 5);
    Sprite* rays = Sprite::create("HexaSort_LvlCompRays.png");
    rays->setPosition(winBanner->getContentSize().width / 2, winBanner->getContentSize().height / 2);
    winBanner->addChild(rays, -1);
    rays->runAction(RepeatForever::create(RotateBy::create(0.5f, 10)));

    winLevelHolder = Sprite::create();
    winLevelHolder->setPosition(320, 725);
    winLevelHolder->setOpacity(0);
    winLevelHolder->setScale(2);
    winLevelHolder->setVisible(false);
    addChild(winLevelHolder, 5);
    winLevelLabel = makeLabel(format("Level %i", levelNo), 45);
    textColour(winLevelLabel, gold);
    winLevelLabel->setPosition(winLevelHolder->getContentSize().width / 2, winLevelHolder->getContentSize().height / 2);
    winLevelHolder->addChild(winLevelLabel);

    winTitleLabel = makeLabel("Your Reward", 50);
    textColour(winTitleLabel, gold);
    winTitleLabel->setPosition(320, 635);
    winTitleLabel->setScale(2);
    winTitleLabel->setVisible(false);
    addChild(winTitleLabel, 5);

    winCoin = Sprite::create("HexaSort_LvlCompCoin.png");
    winCoin->setPosition(280, 550);
    winCoin->setScale(2);
    winCoin->setVisible(false);
    addChild(winCoin, 5);
    winRewardLabel = makeLabel("+100", 45);
    textColour(winRewardLabel, gold);
    winRewardLabel->setAnchorPoint({0, 0.5f});
    winRewardLabel->setPosition(105, 0.55f * winCoin->getContentSize().height);
    winCoin->addChild(winRewardLabel);

    winGetCoin = Sprite::create("HexaSort_LvlCompGetCoin.png");
    winGetCoin->setPosition(320, 420);
    winGetCoin->setTag(kBonusCoins);
    winGetCoin->setOpacity(254);
    winGetCoin->setScale(2);
    winGetCoin->setVisible(false);
    addChild(winGetCoin, 5);

    winContinue = Sprite::create("HexaSort_LvlCompContinue.png");
    winContinue->setPosition(320, 290);
    winContinue->setOpacity(254);
    winContinue->setScale(2);
    winContinue->setVisible(false);
    addChild(winContinue, 5);

    const Color3B brown(127, 55, 3);
    failedPopup = Sprite::create("HexaSort_FailedPop.png");
    failedPopup->setPosition(320, 645);
    failedPopup->setVisible(false);
    failedPopup->setScale(0);
    addChild(failedPopup, 5);
    const float fw = halfW(failedPopup);
    failedPopupArt = child(failedPopup, "HexaSort_FailedPopOb0.png", fw, 450);
    failedPopupArt->setAnchorPoint({0.5f, 0.1f});
    const float t1 = randomReal(0.3f, 0.4f);
    const float t2 = randomReal(0.3f, 0.4f);
    failedPopupArt->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(t1, 0.95f), ScaleTo::create(t2, 1.0f))));
    failedLevelLabel = makeLabel(format("Level %i", levelNo), 40);
    textColour(failedLevelLabel, brown);
    failedLevelLabel->setPosition(fw, 375);
    failedPopup->addChild(failedLevelLabel);
    failedReasonLabel = makeLabel("No more valid Moves", 45);
    textColour(failedReasonLabel, brown);
    failedReasonLabel->setPosition(fw, 270);
    failedReasonLabel->setVisible(false);
    failedPopup->addChild(failedReasonLabel);
    failedContinue = child(failedPopup, "HexaSort_FailedPopContinue.png", fw, 200);
    failedReplay = child(failedPopup, "HexaSort_FailedPopReplay.png", fw, 85);

    boostPopup = Sprite::create("HexaSort_BoostPop0.png");
    boostPopup->setPosition(320, 668);
    boostPopup->setVisible(false);
    boostPopup->setScale(0);
    addChild(boostPopup, 5);
    const float bw = halfW(boostPopup);
    boostClose = child(boostPopup, "HexaSort_PopCloseBtn.png", 480, 515);
    boostArt = child(boostPopup, "HexaSort_BoostPopOb0.png", bw, 370);
    child(boostPopup, "HexaSort_BoostPopObAdd.png", 380, 365);
    boostText = makeLabel("Watch a video ad\nand earn one hint.", 35);
    textColour(boostText, brown);
    boostText->setAlignment(TextHAlignment::Center);
    boostText->setPosition(bw, 205);
    boostPopup->addChild(boostText);
    boostWatchAd = child(boostPopup, "HexaSort_BoostPopWatchAd.png", bw, 80);

    noNetworkPopup = Sprite::create("HexaSort_NoNetworkPop.png");
    noNetworkPopup->setPosition(320, isiPhoneX ? 640 : 600);
    noNetworkPopup->setVisible(false);
    noNetworkPopup->setScale(0);
    addChild(noNetworkPopup, 7);
    noNetworkOk = child(noNetworkPopup, "HexaSort_NoNetworkBtn.png", halfW(noNetworkPopup), 95);
}

void HexaSort_PlayArea::Set_This_Scale() {
    if (isiPhoneX) {
        setScale(1.17f, Is_Target_Above ? 0.7f : 0.72f);
        setPosition(75, -60);
        bgSprite->setScale(1.25f, 1.15f);
        topBar->setPosition(320, Is_Target_Above ? 1175 : 1185);
        if (levelNo >= 2) {
            toolPanel->setPosition(320, 145);
            for (int i = 0; i < kToolCount; ++i) toolButtons[i]->setPositionY(toolPanel->getPositionY());
        }
        layerOffsetX = 75;
        layerOffsetY = -60;
    } else {
        setScale(1.17f, 0.87f);
        setPosition(75, -45);
        bgSprite->setScale(1.25f, 1.1f);
        layerOffsetX = 75;
        layerOffsetY = -45;
    }
}

// --- Input switch ------------------------------------------------------------------------

void HexaSort_PlayArea::set_touch_off(float seconds) {
    touchListener->setEnabled(false);
    unschedule(&HexaSort_PlayArea::set_touch_on);
    scheduleOnce(&HexaSort_PlayArea::set_touch_on, seconds);
}

void HexaSort_PlayArea::set_touch_on() { touchListener->setEnabled(true); }

// --- Merge chain -------------------------------------------------------------------------

Vec2 HexaSort_PlayArea::slotOf(int cell, int level) const {
    const Vec2& c = cells[cell]->getPosition();
    return {c.x, c.y + kTileStep * (level - 1)};
}

int HexaSort_PlayArea::tileAt(int cell, int level) const {
    const Vec2 slot = slotOf(cell, level);
    for (size_t t = 0; t < boardTiles.size(); ++t) {
        const Sprite* tile = boardTiles[t];
        if (namedAfter(tile, cell) && tile->getPosition().distance(slot) < kSlotReach) return static_cast<int>(t);
    }
    return -1;
}

int HexaSort_PlayArea::topColour(int cell) const {
    const int h = cells[cell]->getTag();
    if (h < 1) return -1;
    const int t = tileAt(cell, h);
    return t < 0 ? -1 : boardTiles[t]->getTag();
}

std::vector<std::vector<int>> HexaSort_PlayArea::readRuns(int cell) const {
    std::vector<std::vector<int>> runs;
    const Sprite* c = cells[cell];
    const int h = c->getTag();
    if (h < 1 || c->getOpacity() != kIdle) return runs;
    for (int level = h; level >= 1; --level) {
        const int t = tileAt(cell, level);
        if (t < 0) break;  // an idle stack always has a tile per level
        if (runs.empty() || boardTiles[runs.back().front()]->getTag() != boardTiles[t]->getTag()) runs.push_back({});
        runs.back().push_back(t);
    }
    return runs;
}

void HexaSort_PlayArea::CheckStack(int cell) {
    if (cell < 0 || cell >= static_cast<int>(cells.size())) {
        scanOn();
        return;
    }
    const std::vector<std::vector<int>> checked = readRuns(cell);
    if (checked.empty()) {
        scanOn();
        return;
    }
    const int colour = boardTiles[checked.front().front()]->getTag();

    std::vector<int> partners;
    for (int j : neighbours.of(cell)) {
        const Sprite* n = cells[j];
        if (n->getTag() >= 1 && n->getOpacity() == kIdle && topColour(j) == colour) partners.push_back(j);
    }
    if (partners.empty()) {
        scanOn();
        return;
    }

    const int first = partners.front();
    const std::vector<std::vector<int>> partner = readRuns(first);
    bool partnerGives;
    if (partners.size() >= 2) {
        partnerGives = true;
    } else if (checked.size() == 1) {
        partnerGives = partner.size() >= 2;
    } else if (partner.size() == 1) {
        partnerGives = false;
    } else {
        // Both stacks show more below: the partner gives when its next colour
        // already has a taker beside it.
        const int nextColour = boardTiles[partner[1].front()]->getTag();
        partnerGives = false;
        for (int k : neighbours.of(first)) {
            const Sprite* n = cells[k];
            if (n->getTag() >= 1 && n->getOpacity() == kIdle && topColour(k) == nextColour) {
                partnerGives = true;
                break;
            }
        }
    }
    if (partnerGives) startTransfer(first, cell, partner.front());
    else startTransfer(cell, first, checked.front());
}

void HexaSort_PlayArea::startTransfer(int giver, int receiver, const std::vector<int>& run) {
    Sprite* g = cells[giver];
    Sprite* r = cells[receiver];
    g->setOpacity(kBusy);
    r->setOpacity(kBusy);
    const int n = static_cast<int>(run.size());
    for (int m = 0; m < n; ++m) {
        g->setTag(g->getTag() - 1);
        r->setTag(r->getTag() + 1);
        const int h = r->getTag();
        Sprite* tile = boardTiles[run[m]];
        const Vec2 target = slotOf(receiver, h);
        const bool last = m == n - 1;
        tile->runAction(Sequence::create(
            DelayTime::create(0.5f * m / n), CallFuncN::create([](Node* t) {
                if (VIBRATE) Device::vibrate(0.01f);
                t->setLocalZOrder(10);
                playEffect("HexaSort_countdown.mp3");
            }),
            JumpTo::create(0.25f, target, 50, 1), DelayTime::create(0.1f),
            CallFuncN::create([this, giver, receiver, last](Node* t) {
                t->setLocalZOrder(cells[receiver]->getLocalZOrder());
                t->setName(std::to_string(receiver));
                if (!last) return;
                cells[giver]->setOpacity(kIdle);
                cells[receiver]->setOpacity(kIdle);
                CheckStack(giver);
            })));
    }
}

void HexaSort_PlayArea::scanOn() {
    const int count = static_cast<int>(cells.size());
    if (scanIndex >= count) {
        CalculateHexa();
        return;
    }
    for (int x = scanIndex; x < count; ++x) {
        scanIndex = x + 1;
        if (cells[x]->getTag() >= 1) {
            CheckStack(x);
            return;
        }
        if (x == count - 1) CalculateHexa();
    }
}

// --- Run removal and level end -----------------------------------------------------------

void HexaSort_PlayArea::CalculateHexa() {
    scanIndex = 0;
    bool removed = false;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        if (cells[i]->getTag() < kRemovableRun) continue;
        for (size_t t = 0; t < boardTiles.size(); ++t) {
            const int h = cells[i]->getTag();
            if (h < 1) break;
            Sprite* top = boardTiles[t];
            if (!namedAfter(top, i) || top->getPosition().distance(slotOf(i, h)) >= kSlotReach) continue;
            std::vector<int> run = {static_cast<int>(t)};
            for (int level = h - 1; level >= 1; --level) {
                const int below = tileAt(i, level);
                if (below < 0 || boardTiles[below]->getTag() != top->getTag()) break;
                run.push_back(below);
            }
            if (static_cast<int>(run.size()) >= kRemovableRun) {
                removeRun(i, run);
                removed = true;
            }
        }
    }
    if (!removed) {
        unschedule(&HexaSort_PlayArea::CheckLevelComp);
        scheduleOnce(&HexaSort_PlayArea::CheckLevelComp, 0);
    }
}

void HexaSort_PlayArea::removeRun(int cell, const std::vector<int>& run) {
    const int n = static_cast<int>(run.size());
    Sprite* top = boardTiles[run.front()];
    const int colourId = top->getTag();
    if (levelNo == 1 && tutorialLabel && tutorialLabel->getOpacity() == 254) {
        tutorialLabel->setOpacity(253);
        tutorialLabel->setString("Excellent !\nKeep Playing To Win.");
        tutorialLabel->runAction(Sequence::create(ScaleTo::create(0, 0), DelayTime::create(0.5f),
                                                  EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
    }
    clearedCount += n;
    Sprite* c = cells[cell];
    c->setTag(c->getTag() - n);
    c->setOpacity(kBusy);
    playEffect("HexaSort_thiefcrawl.mp3");

    ParticleSystem* bucket = ParticleSystem::create("HexaSort_bucketParticles.plist");
    bucket->setPosition(top->getPosition());
    boardLayer->addChild(bucket, top->getLocalZOrder());

    for (int m = 0; m < n; ++m) {
        Sprite* tile = boardTiles[run[m]];
        tile->setTag(-1);
        tile->setName("99");
        const bool last = m == n - 1;
        auto* wobble = Repeat::create(
            Sequence::create(RotateTo::create(0.1f, 60), CallFuncN::create([](Node* t) { t->setRotation(0); })), 5);
        tile->runAction(Sequence::create(
            DelayTime::create(0.5f * m / n),
            Spawn::create(Sequence::create(MoveBy::create(0.25f, Vec2(0, 25)), ScaleTo::create(0.25f, 0)), wobble),
            CallFunc::create([this, cell, colourId, last] {
                if (last) removalDone(cell, colourId);
            }),
            Place::create(parkPoint())));
    }
    if (clearedCount >= targetCount || c->getTag() == 0) {
        unschedule(&HexaSort_PlayArea::CheckLevelComp);
        scheduleOnce(&HexaSort_PlayArea::CheckLevelComp, 0.85f);
    }
}

void HexaSort_PlayArea::removalDone(int cell, int colourId) {
    Sprite* c = cells[cell];
    auto* streak = MotionStreak::create(0.2f, 3, 40, tileColours[std::clamp(colourId, 0, 10)], "CloseNormal.png");
    addChild(streak, 3);
    const Vec2 world = c->getParent()->convertToWorldSpace(c->getPosition());
    const Vec2 start(world.x - layerOffsetX, world.y - layerOffsetY);
    streak->setPosition(start);
    const Vec2 end(topBar->getPositionX(), topBar->getPositionY() + 38);
    streak->runAction(Sequence::create(
        Show::create(),
        BezierTo::create(0.5f, Vec2(start.x - 75, start.y + 50), Vec2(start.x + 75, start.y + 100), end),
        DelayTime::create(0.5f), Hide::create()));
    if (VIBRATE) Device::vibrate(0.03f);
    c->setOpacity(kIdle);
    playEffect("HexaSort_energy_move.mp3");
    if (clearedCount < targetCount && c->getTag() >= 1) CheckStack(cell);
}

bool HexaSort_PlayArea::boardStuck() const {
    if (cells.empty()) return false;
    for (const Sprite* c : cells) {
        if (c->getOpacity() == kBusy) return false;
        if (c->isVisible() && c->getTag() <= 0) return false;
    }
    return true;
}

void HexaSort_PlayArea::updateProgress() {
    const int d = clearedCount - progressLabel->getTag();
    if (d < 1) return;
    progressBar->stopAllActions();
    progressLabel->stopAllActions();
    const float percent = targetCount > 0 ? 100.0f * clearedCount / targetCount : 100.0f;
    progressBar->runAction(Sequence::create(DelayTime::create(0.6f), ProgressTo::create(0.3f, percent)));
    auto* step = CallFuncN::create([this](Node* n) {
        n->setTag(n->getTag() + 1);
        static_cast<Label*>(n)->setString(format("%i/%i", n->getTag(), targetCount));
    });
    progressLabel->runAction(Sequence::create(
        DelayTime::create(0.6f), Repeat::create(Sequence::create(step, DelayTime::create(0.3f / d)), d)));
}

void HexaSort_PlayArea::CheckLevelComp() {
    const bool stuck = boardStuck();
    updateProgress();
    // Once the level is won nothing decides it again: no failed popup over the win.
    if (levelOver) return;
    if (clearedCount >= targetCount) {
        winLevel();
    } else if (stuck) {
        loseLevel();
    } else {
        applyToolDimming();
        openProgressLocks();
    }
}

void HexaSort_PlayArea::winLevel() {
    if (levelNo == 1 && tutorialLabel) tutorialLabel->setString("");
    levelOver = true;
    NativeAdNetwork::addAnalyticsData1(format("Dovrin_HexaSort_S_%i", levelNo));
    Balance::add("HexaSort_Level_No", 1);
    popupBackdrop->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { revealWinPopup(); }),
                                              DelayTime::create(0.2f), FadeTo::create(0.2f, 220)));
}

void HexaSort_PlayArea::loseLevel() {
    NativeAdNetwork::addAnalyticsData1(format("Dovrin_HexaSort_F_%i", levelNo));
    for (Sprite* b : {failedReplay, failedContinue}) {
        b->setVisible(false);
        b->setScale(2);
    }
    popupBackdrop->runAction(Sequence::create(FadeIn::create(0.25f), CallFunc::create([] {
                                                  playEffect("HexaSort_LevelFailSnd.mp3");
                                              })));
    auto appear = [](Sprite* b, float delay) {
        b->runAction(Sequence::create(DelayTime::create(delay), Show::create(),
                                      EaseBackIn::create(ScaleTo::create(0.15f, 1.0f))));
    };
    failedPopup->runAction(Sequence::create(DelayTime::create(0.25f), Show::create(),
                                            EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                            CallFunc::create([this, appear] {
                                                appear(failedContinue, 0.9f);
                                                appear(failedReplay, 1.0f);
                                            })));
}

void HexaSort_PlayArea::revealWinPopup() {
    const int reward = levelNo <= 25 ? randomInt(4, 7) : randomInt(6, 10);
    winRewardLabel->setTag(reward);
    winRewardLabel->setString(format("+%i", reward));
    winBanner->runAction(Sequence::create(DelayTime::create(0.4f), Show::create(),
                                          CallFunc::create([] { playEffect("Popup_Open.mp3"); }),
                                          EaseBackOut::create(ScaleTo::create(0.25f, 1.05f))));
    winBack->runAction(Sequence::create(Show::create(), DelayTime::create(0.4f), FadeIn::create(0.25f),
                                        CallFunc::create([this] { celebrate(); })));
}

void HexaSort_PlayArea::celebrate() {
    playEffect("HexaSort_LevelCompSnd.mp3");
    ParticleSystem* confetti = ParticleSystem::create("HexaSort_LvlCompConfettiPar.plist");
    confetti->setPosition(320, isiPhoneX ? 1300 : 1136);
    confetti->setDuration(-1);
    addChild(confetti, 10);
    for (int side = 0; side < 2; ++side) {
        ParticleSystem* burst = ParticleSystem::create("HexaSort_lihua.plist");
        burst->setPosition(side == 0 ? 50 : 600, 250);
        if (side == 1) burst->setScaleX(-1);
        addChild(burst, 10);
    }
    auto appear = [](Node* n, float delay, FiniteTimeAction* then) {
        n->runAction(Sequence::create(DelayTime::create(delay), Show::create(), ScaleTo::create(0.1f, 1.0f), then));
    };
    appear(winLevelHolder, 0, nullptr);
    appear(winTitleLabel, 0.3f, nullptr);
    appear(winCoin, 0.5f, nullptr);
    appear(winGetCoin, 0.7f, CallFuncN::create([](Node* n) {
               n->setOpacity(255);
               n->runAction(RepeatForever::create(
                   Sequence::create(ScaleTo::create(0.4f, 1.05f), ScaleTo::create(0.4f, 1.0f))));
           }));
    appear(winContinue, 0.9f, CallFuncN::create([](Node* n) { n->setOpacity(255); }));
}

void HexaSort_PlayArea::openProgressLocks() {
    for (size_t j = 0; j < progressLockSprites.size() && j < progressLockedCells.size(); ++j) {
        Sprite* lock = progressLockSprites[j];
        const int threshold = j < progressLockThresholds.size() ? progressLockThresholds[j] : 0;
        if (clearedCount < threshold || lock->getOpacity() != 255) continue;
        playEffect("HexaSort_HexaUnlockSnd.mp3", 0.7f);
        lock->setOpacity(254);
        lock->runAction(
            Sequence::create(Spawn::create(ScaleTo::create(0.3f, 1.2f), FadeOut::create(0.3f)), Hide::create()));
        const int id = progressLockedCells[j];
        if (id >= 0 && id < static_cast<int>(cells.size())) {
            cells[id]->setVisible(true);
            cells[id]->setTag(0);
        }
    }
}

// --- Tray deal ---------------------------------------------------------------------------

void HexaSort_PlayArea::GenerateNumber() {
    // The colour ceiling grows with the cleared share of the target. Past the
    // target it could run beyond the colour table: it stops at its last entry.
    int ceiling;
    if (levelNo <= 8) {
        ceiling = clearedCount >= targetCount / 2 ? 3 : 2;
    } else {
        const int percent = levelNo <= 20 ? 24 : levelNo <= 75 ? 20 : 19;
        const int step = levelNo > 20 && levelNo <= 75 ? targetCount / 5 : targetCount * percent / 100;
        ceiling = step > 0 ? 2 + clearedCount / step : 2;
    }
    const int lastColour = static_cast<int>(colourPermutation.size()) - 1;
    ceiling = std::clamp(ceiling, 0, lastColour);

    for (int s = 0; s < 3; ++s) {
        const int height = clearedCount >= 200 ? randomInt(3, 6) : randomInt(2, 6);
        std::vector<Sprite*> stack;
        int index = 0;
        for (int j = 0; j < height; ++j) {
            if (j % 2 == 0) index = levelNo == 1 ? randomInt(0, 1) : randomInt(0, ceiling);
            const int colourId = colourPermutation[std::clamp(index, 0, lastColour)];
            Sprite* tile = Sprite::create(format("HexaSort_Block%i.png", colourId));
            tile->setPosition(traySlotPositions[s].x, traySlotPositions[s].y + kTileStep * j);
            tile->setTag(colourId);
            tile->setOpacity(0);
            boardLayer->addChild(tile, 10);
            stack.push_back(tile);
        }
        trayStacks.push_back(stack);
    }

    Vec2 handStart;
    if (!trayStacks.empty() && !trayStacks.front().empty())
        handStart = trayStacks.front().back()->getPosition() - Vec2(0, 50);
    for (const auto& stack : trayStacks) {
        for (Sprite* tile : stack) {
            tile->setPosition(tile->getPosition() - Vec2(0, 50));
            tile->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(0, 50)), FadeIn::create(0.2f)));
        }
    }
    bgSprite->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { trayStackHeld = false; })));

    if (levelNo == 1 && tutorialHand && tutorialHand->getOpacity() == 255 && cells.size() > 12) {
        tutorialHand->setOpacity(254);
        tutorialHand->runAction(Sequence::create(
            DelayTime::create(0.5f),
            Repeat::create(Sequence::create(Place::create(handStart), MoveTo::create(0.75f, cells[12]->getPosition()),
                                            DelayTime::create(0.25f)),
                           4294967295u)));
    }
}

// --- Touches ------------------------------------------------------------------------------

bool HexaSort_PlayArea::anyCellBusy() const {
    return std::any_of(cells.begin(), cells.end(), [](const Sprite* c) { return c->getOpacity() == kBusy; });
}

void HexaSort_PlayArea::press(Node* button) {
    GameHelper::Scale_in_out_once(button);
    GameHelper::Tap_sound();
}

void HexaSort_PlayArea::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 world = touches.front()->getLocation();
    const Vec2 boardPoint = boardLayer->convertToNodeSpace(world);
    const Vec2 layerPoint = convertToNodeSpace(world);
    touchStartPoint = layerPoint;
    const int touchId = touches.front()->getID();

    if (getNumberOfRunningActions() > 0) return;
    if (noNetworkPopup->isVisible()) return touchPopupNoNetwork(world);
    if (winBack->isVisible()) return touchPopupLevelComplete(layerPoint);
    if (unlockPopup->isVisible()) return touchPopupUnlock(world);
    if (failedPopup->isVisible()) return touchPopupFailed(world);
    if (boostPopup->isVisible()) return touchPopupBoost(world);
    if (settingsPopup->isVisible()) return touchPopupSettings(world);
    if (boardBackdrop->getOpacity() == 255) return touchArmedTool(world, boardPoint, touchId);
    if (hits(topBar, settingsButton, world)) return openSettings();
    if (boardBackdrop->getOpacity() != 0) return;

    if (touchTray(boardPoint, touchId)) return;
    if (touchVideoLocks(boardPoint)) return;
    touchToolButtons(layerPoint);
}

bool HexaSort_PlayArea::touchTray(Vec2 boardPoint, int touchId) {
    if (trayStackHeld) return false;
    for (size_t s = 0; s < trayStacks.size(); ++s) {
        std::vector<Sprite*>& stack = trayStacks[s];
        if (stack.empty() || !stack.front()->getBoundingBox().containsPoint(boardPoint)) continue;
        heldTraySlot = static_cast<int>(s);
        heldTouchId = touchId;
        dropCell = -1;
        trayStackHeld = true;
        heldStackOrigin = stack.front()->getPosition();
        for (size_t k = 0; k < stack.size(); ++k) {
            stack[k]->setLocalZOrder(11);
            stack[k]->setPosition(boardPoint.x, boardPoint.y + kTileStep * k + kHeldLift);
        }
        if (levelNo == 1 && tutorialHand) {
            tutorialHand->stopAllActions();
            tutorialHand->setPosition(parkPoint());
        }
        playEffect("HexaSort_click.mp3");
        return true;
    }
    return false;
}

bool HexaSort_PlayArea::touchVideoLocks(Vec2 boardPoint) {
    for (size_t k = 0; k < videoLockSprites.size(); ++k) {
        Sprite* lock = videoLockSprites[k];
        if (trayStackHeld || !lock->isVisible() || lock->getOpacity() != 255 ||
            !lock->getBoundingBox().containsPoint(boardPoint))
            continue;
        press(lock);
        unlockPopup->setTag(static_cast<int>(k));
        set_touch_off(0.45f);
        popupBackdrop->runAction(FadeIn::create(0.25f));
        unlockPopup->runAction(Sequence::create(Show::create(), DelayTime::create(0.2f),
                                                EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
        return true;
    }
    return false;
}

void HexaSort_PlayArea::showToolCount(int tool, int count) {
    toolCountBadges[tool]->setTag(count);
    toolCountLabels[tool]->setString(format("%i", count));
    toolCountBadges[tool]->setVisible(count >= 1 && !toolLocks[tool]->isVisible());
    toolPriceTags[tool]->setVisible(!toolCountBadges[tool]->isVisible() && !toolLocks[tool]->isVisible());
}

void HexaSort_PlayArea::touchToolButtons(Vec2 layerPoint) {
    for (int i = 0; i < kToolCount; ++i) {
        Sprite* button = toolButtons[i];
        Sprite* lock = toolLocks[i];
        if (!button->getBoundingBox().containsPoint(layerPoint) || trayStackHeld) continue;
        if (button->getOpacity() == 255 && !lock->isVisible()) {
            // Tools wait while a merge runs: no tool is ever armed over a busy cell.
            if (anyCellBusy()) return;
            const int count = toolCountBadges[i]->getTag();
            if (count >= 1) {
                press(button);
                if (i == kRefresh) useRefresh();
                else armTool(i);
            } else {
                const int coins = Balance::get("Coin_Count");
                press(button);
                if (coins >= toolPriceTags[i]->getTag()) buyTool(i);
                else openBoostPopup(i);
            }
            return;
        }
        if (lock->isVisible() && lock->getNumberOfRunningActions() == 0) {
            press(button);
            lock->runAction(DelayTime::create(1.0f));
            Label* note = makeLabel(format("Unlock at\nLevel %i", kToolUnlockLevel[i]), 25);
            outline(note, Color3B::black(), 1);
            note->setAlignment(TextHAlignment::Center);
            note->setPosition(button->getPosition());
            addChild(note, 5);
            note->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(0, 30)), FadeOut::create(0.2f), RemoveSelf::create()));
            return;
        }
        return;  // dimmed: nothing
    }
}

void HexaSort_PlayArea::setTrayVisible(bool visible) {
    for (const auto& stack : trayStacks)
        for (Sprite* tile : stack) tile->setVisible(visible);
}

void HexaSort_PlayArea::armTool(int tool) {
    heldTraySlot = -1;
    boardBackdrop->runAction(FadeIn::create(0.4f));
    activeTool = tool;
    toolInfoPopup->setTexture(format("HexaSort_HintInfo%i.png", tool));
    toolInfoPopup->runAction(Sequence::create(DelayTime::create(0.4f), ScaleTo::create(0.2f, 0.9f)));
    toolInfoText->setString(toolTexts[tool]);
    setTrayVisible(false);
}

void HexaSort_PlayArea::useRefresh() {
    for (const auto& stack : trayStacks) {
        if (stack.empty()) continue;
        const Vec2 bottom = stack.front()->getPosition();
        stack.front()->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.1f, 0), Hide::create()));
        for (size_t k = 1; k < stack.size(); ++k)
            stack[k]->runAction(Sequence::create(MoveTo::create(0.1f, bottom), Hide::create()));
    }
    playEffect("HexaSort_SwapSnd.mp3");
    showToolCount(kRefresh, Balance::add(toolCountKey(kRefresh), -1));
    trayStacks.clear();
    scheduleOnce(&HexaSort_PlayArea::GenerateNumber, 0.25f);
}

void HexaSort_PlayArea::buyTool(int tool) {
    Diamond_Effets_Reverse(toolButtons[tool]->getPosition());
    CoinManage(0, toolPriceTags[tool]->getTag(), 0.25f);
    Balance::set(toolCountKey(tool), 1);
    showToolCount(tool, 1);
}

void HexaSort_PlayArea::openBoostPopup(int tool) {
    boostArt->setTexture(format("HexaSort_BoostPopOb%i.png", tool));
    boostPopup->setTexture(format("HexaSort_BoostPop%i.png", tool));
    boostPopup->setVisible(true);
    popupBackdrop->runAction(FadeIn::create(0.2f));
    set_touch_off(0.25f);
    boostPopup->setTag(tool);
    popupCoinLabel->setString(coinLabel->getString());
    fitCoinLabel(popupCoinLabel);
    popupCoinPanel->setVisible(true);
    boostPopup->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                           CallFuncN::create([](Node* n) { n->setOpacity(255); })));
}

void HexaSort_PlayArea::touchArmedTool(Vec2 world, Vec2 boardPoint, int touchId) {
    if (hits(toolInfoPopup, toolInfoClose, world) && toolInfoPopup->getNumberOfRunningActions() == 0) {
        press(toolInfoClose);
        boardBackdrop->runAction(Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.2f)));
        activeTool = kNoTool;
        toolInfoPopup->runAction(Sequence::create(DelayTime::create(0.2f), EaseBackIn::create(ScaleTo::create(0.2f, 0)),
                                                  CallFunc::create([this] { setTrayVisible(true); })));
        return;
    }
    if (activeTool != kHammer && activeTool != kSwap) return;
    const int cell = touchedStack(boardPoint);
    if (cell < 0) return;
    if (activeTool == kHammer) hammer(cell);
    else pickForSwap(cell, boardPoint, touchId);
}

int HexaSort_PlayArea::touchedStack(Vec2 boardPoint) const {
    for (const Sprite* tile : boardTiles) {
        if (!tile->getBoundingBox().containsPoint(boardPoint)) continue;
        for (int n = 0; n < static_cast<int>(cells.size()); ++n) {
            const int h = cells[n]->getTag();
            if (namedAfter(tile, n) && tile->getPosition().distance(slotOf(n, h)) < kSlotReach) return n;
        }
    }
    return -1;
}

void HexaSort_PlayArea::hammer(int cell) {
    Sprite* c = cells[cell];
    std::vector<int> stack;
    for (int level = c->getTag(); level >= 1; --level) {
        const Vec2 slot = slotOf(cell, level);
        for (size_t t = 0; t < boardTiles.size(); ++t)
            if (namedAfter(boardTiles[t], cell) && boardTiles[t]->getPosition().distance(slot) < kSlotReach)
                stack.push_back(static_cast<int>(t));
    }
    const Vec2 top = stack.empty() ? c->getPosition() : boardTiles[stack.front()]->getPosition();

    Sprite* hammerSprite = Sprite::create("HexaSort_HammerUse.png");
    hammerSprite->setAnchorPoint({0.2f, 0.19f});
    hammerSprite->setRotation(30);
    hammerSprite->setPosition(top.x - 115, top.y + 25);
    boardLayer->addChild(hammerSprite, 15);
    const Vec2 centre = c->getPosition();
    auto* blow = Sequence::create(RotateBy::create(0.3f, -50), RotateBy::create(0.2f, 50),
                                  CallFunc::create([] { playEffect("HexaSort_HammerTap.mp3"); }));
    hammerSprite->runAction(Sequence::create(
        Repeat::create(blow, 2), Spawn::create(ScaleTo::create(0.4f, 1.5f), RotateBy::create(0.4f, -60)),
        Spawn::create(ScaleTo::create(0.2f, 1.0f), RotateBy::create(0.2f, 60)), CallFunc::create([this, centre] {
            ParticleSystem* dust = ParticleSystem::create("HexaSort_HammerBreakPar.plist");
            dust->setPosition(centre);
            boardLayer->addChild(dust, 10);
            playEffect("HexaSort_HammerTap.mp3");
        }),
        DelayTime::create(0.2f), CallFunc::create([] { playEffect("HexaSort_vanish.mp3"); }), Hide::create(),
        RemoveSelf::create()));

    for (int t : stack) {
        boardTiles[t]->runAction(Sequence::create(DelayTime::create(1.6f),
                                                  Spawn::create(MoveTo::create(0.3f, centre), ScaleTo::create(0.3f, 1.3f)),
                                                  CallFuncN::create([](Node* n) { n->setScale(0); })));
    }
    std::vector<int> order = stack;
    std::sort(order.rbegin(), order.rend());
    for (int t : order) boardTiles.erase(boardTiles.begin() + t);
    c->setTag(0);
    showToolCount(kHammer, Balance::add(toolCountKey(kHammer), -1));
    activeTool = kNoTool;

    boardBackdrop->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.4f)));
    toolInfoPopup->runAction(Sequence::create(DelayTime::create(2.0f), EaseBackIn::create(ScaleTo::create(0.2f, 0)),
                                              CallFunc::create([this] { setTrayVisible(true); })));
}

void HexaSort_PlayArea::pickForSwap(int cell, Vec2 boardPoint, int touchId) {
    Sprite* c = cells[cell];
    heldTraySlot = cell;
    heldTouchId = touchId;
    dropCell = -1;
    trayStackHeld = true;
    heldStackOrigin = c->getPosition();
    swapTilesA.clear();
    for (int k = 0; k < c->getTag(); ++k) {
        const Vec2 slot = slotOf(cell, k + 1);
        for (size_t t = 0; t < boardTiles.size(); ++t) {
            Sprite* tile = boardTiles[t];
            if (!namedAfter(tile, cell) || tile->getPosition().distance(slot) >= kSlotReach) continue;
            swapTilesA.push_back(static_cast<int>(t));
            tile->setLocalZOrder(11);
            tile->setPosition(boardPoint.x, boardPoint.y + kTileStep * k + kHeldLift);
        }
    }
}

// --- Dragging and dropping ----------------------------------------------------------------

Touch* HexaSort_PlayArea::heldTouch(const std::vector<Touch*>& touches) const {
    for (Touch* t : touches)
        if (t->getID() == heldTouchId) return t;
    return nullptr;
}

void HexaSort_PlayArea::clearSwapPreview() {
    for (Node* marker : swapMarkers) {
        marker->setVisible(false);
        marker->removeFromParent();
    }
    swapMarkers.clear();
    for (int t : swapTilesB) boardTiles[t]->setVisible(true);
    swapTilesB.clear();
}

void HexaSort_PlayArea::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // Only the finger that picked the stack moves it.
    Touch* touch = heldTouch(touches);
    if (!touch) return;
    const Vec2 finger = boardLayer->convertToNodeSpace(touch->getLocation());
    if (heldTraySlot == -1 || stackInMotion || levelOver) return;
    dropCell = -1;

    const bool swapping = !swapTilesA.empty();
    std::vector<Sprite*> held;
    if (swapping) {
        for (int t : swapTilesA) held.push_back(boardTiles[t]);
    } else if (heldTraySlot < static_cast<int>(trayStacks.size())) {
        held = trayStacks[heldTraySlot];
    }
    if (held.empty()) return;
    for (size_t k = 0; k < held.size(); ++k) held[k]->setPosition(finger.x, finger.y + kTileStep * k + kHeldLift);
    const Rect bottom = held.front()->getBoundingBox();

    const int count = static_cast<int>(cells.size());
    for (int n = 0; n < count; ++n) {
        Sprite* c = cells[n];
        const bool over = bottom.containsPoint(c->getPosition()) && c->isVisible();
        if (!swapping) {
            if (over && c->getTag() <= 0 && c->getOpacity() == kIdle) {
                dropCell = n;
                dropHighlight->setPosition(c->getPosition());
                dropHighlight->setLocalZOrder(c->getLocalZOrder());
                return;
            }
            dropHighlight->setPosition(parkPoint());
            continue;
        }
        if (!over || n == heldTraySlot) continue;
        clearSwapPreview();
        dropCell = n;
        dropHighlight->setPosition(c->getPosition());
        dropHighlight->setLocalZOrder(c->getLocalZOrder());
        for (int level = 1; level <= c->getTag(); ++level) {
            const Vec2 slot = slotOf(n, level);
            for (size_t t = 0; t < boardTiles.size(); ++t) {
                Sprite* tile = boardTiles[t];
                if (!namedAfter(tile, n) || tile->getPosition().distance(slot) >= kSlotReach) continue;
                tile->setVisible(false);
                swapTilesB.push_back(static_cast<int>(t));
            }
        }
        const Sprite* source = cells[heldTraySlot];
        for (size_t m = 0; m < swapTilesB.size(); ++m) {
            Sprite* marker = Sprite::create(boardTiles[swapTilesB[m]]->getTextureFile());
            marker->setPosition(source->getPositionX(), source->getPositionY() + kTileStep * m);
            marker->setOpacity(150);
            boardLayer->addChild(marker, source->getLocalZOrder());
            swapMarkers.push_back(marker);
        }
        return;
    }
    if (swapping) {
        clearSwapPreview();
        dropHighlight->setPosition(parkPoint());
    }
}

void HexaSort_PlayArea::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    // A second finger lifting leaves the held stack in hand.
    Touch* touch = heldTouch(touches);
    if (!touch) return;
    const Vec2 endPoint = convertToNodeSpace(touch->getLocation());
    if (!trayStackHeld || heldTraySlot == -1 || stackInMotion || levelOver) return;
    heldTouchId = -1;
    stackInMotion = true;
    dropHighlight->setPosition(parkPoint());

    if (!swapTilesA.empty()) {
        if (dropCell == -1 || dropCell == heldTraySlot) {
            const Sprite* source = cells[heldTraySlot];
            for (size_t k = 0; k < swapTilesA.size(); ++k) {
                Sprite* tile = boardTiles[swapTilesA[k]];
                tile->setPosition(heldStackOrigin.x, heldStackOrigin.y + kTileStep * k);
                tile->setLocalZOrder(source->getLocalZOrder());
            }
            swapTilesA.clear();
            heldTraySlot = -1;
            stackInMotion = false;
            trayStackHeld = false;
            return;
        }
        finishSwap();
        return;
    }
    if (dropCell == -1) returnToTray(endPoint);
    else dropOnCell(dropCell);
}

void HexaSort_PlayArea::finishSwap() {
    playEffect("HexaSort_SwapSnd.mp3");
    const int source = heldTraySlot;
    Sprite* from = cells[source];
    Sprite* to = cells[dropCell];
    for (size_t k = 0; k < swapTilesB.size(); ++k) {
        Sprite* tile = boardTiles[swapTilesB[k]];
        tile->setPosition(from->getPositionX(), from->getPositionY() + kTileStep * k);
        tile->setLocalZOrder(from->getLocalZOrder());
        tile->setName(std::to_string(source));
        tile->setVisible(true);
    }
    for (size_t k = 0; k < swapTilesA.size(); ++k) {
        Sprite* tile = boardTiles[swapTilesA[k]];
        tile->setPosition(to->getPositionX(), to->getPositionY() + kTileStep * k);
        tile->setLocalZOrder(to->getLocalZOrder());
        tile->setName(std::to_string(dropCell));
    }
    for (Node* marker : swapMarkers) {
        marker->setVisible(false);
        marker->removeFromParent();
    }
    from->setTag(static_cast<int>(swapTilesB.size()));
    to->setTag(static_cast<int>(swapTilesA.size()));
    heldTraySlot = -1;
    swapTilesA.clear();
    swapTilesB.clear();
    swapMarkers.clear();
    showToolCount(kSwap, Balance::add(toolCountKey(kSwap), -1));
    swapCellA = dropCell;
    activeTool = kNoTool;
    boardBackdrop->runAction(FadeOut::create(0.2f));
    toolInfoPopup->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.2f, 0)), CallFunc::create([this] {
                                                  const int target = swapCellA;
                                                  swapCellA = -1;
                                                  stackInMotion = false;
                                                  trayStackHeld = false;
                                                  setTrayVisible(true);
                                                  CheckStack(target);
                                              })));
}

void HexaSort_PlayArea::returnToTray(Vec2 endPoint) {
    const std::vector<Sprite*> stack = trayStacks[heldTraySlot];
    const Vec2 origin = heldStackOrigin;
    const bool dragged = endPoint.distance(touchStartPoint) > 15;
    for (size_t k = 0; k < stack.size(); ++k) {
        const bool top = k + 1 == stack.size();
        stack[k]->runAction(Sequence::create(
            MoveTo::create(0.25f, Vec2(origin.x, origin.y + kTileStep * k)), CallFuncN::create([this, top, dragged, origin](Node* t) {
                t->setLocalZOrder(10);
                if (!top) return;
                stackInMotion = false;
                trayStackHeld = false;
                heldTraySlot = -1;
                if (dragged) playEffect("HexaSort_HexaPutSnd.mp3");
                if (levelNo == 1 && tutorialLabel && tutorialHand && tutorialLabel->getOpacity() == 255 && cells.size() > 12) {
                    const Vec2 centre = cells[12]->getPosition();
                    tutorialHand->runAction(Sequence::create(
                        DelayTime::create(0.25f), CallFuncN::create([origin, centre](Node* hand) {
                            hand->runAction(RepeatForever::create(Sequence::create(
                                Place::create(origin), MoveTo::create(0.75f, centre), DelayTime::create(0.25f))));
                        })));
                }
            })));
    }
}

void HexaSort_PlayArea::dropOnCell(int cell) {
    const int slot = heldTraySlot;
    const std::vector<Sprite*> stack = trayStacks[slot];
    const Vec2 at = cells[cell]->getPosition();
    for (size_t k = 0; k < stack.size(); ++k) {
        const bool top = k + 1 == stack.size();
        stack[k]->runAction(Sequence::create(
            MoveTo::create(0.1f, Vec2(at.x, at.y + kTileStep * k)), CallFuncN::create([this, cell, slot, top](Node* t) {
                t->setName(std::to_string(cell));
                t->setLocalZOrder(cells[cell]->getLocalZOrder());
                if (!top) return;
                if (levelNo == 1 && tutorialLabel && tutorialLabel->getOpacity() == 255) {
                    tutorialLabel->setOpacity(254);
                    tutorialLabel->setString("Make Same Color Stack Upto 10 Height\nTo Remove From Board");
                    tutorialLabel->runAction(Sequence::create(ScaleTo::create(0, 0), DelayTime::create(0.5f),
                                                              EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
                }
                std::vector<Sprite*> placed = trayStacks[slot];
                cells[cell]->setTag(static_cast<int>(placed.size()));
                boardTiles.insert(boardTiles.end(), placed.begin(), placed.end());
                trayStacks.erase(trayStacks.begin() + slot);
                playEffect("HexaSort_HexaPlacedSnd.mp3");
                heldTraySlot = -1;
                CheckStack(cell);
                stackInMotion = false;
                if (trayStacks.empty()) GenerateNumber();
                else trayStackHeld = false;
            })));
    }
}

// --- Popup buttons and rewarded videos -----------------------------------------------------

void HexaSort_PlayArea::touchPopupNoNetwork(Vec2 world) {
    if (!hits(noNetworkPopup, noNetworkOk, world)) return;
    press(noNetworkOk);
    set_touch_off(0.5f);
    if (popupBackdrop->getLocalZOrder() == 6) {
        scheduleOnce([this](float) { reorderChild(popupBackdrop, 4); }, 0.25f, "backdropDown");
    } else {
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
    }
    noNetworkPopup->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([] { playEffect("Popup_Close.mp3"); }),
                                               EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
}

void HexaSort_PlayArea::touchPopupLevelComplete(Vec2 layerPoint) {
    if (winContinue->isVisible() && winContinue->getOpacity() == 255 &&
        winContinue->getBoundingBox().containsPoint(layerPoint)) {
        // One payment per level: the bonus video may already have paid.
        if (levelRewardPaid) return;
        levelRewardPaid = true;
        giveUpVideo(kRewardLevelCoins);
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
        press(winContinue);
        set_touch_off(0.5f);
        winGetCoin->stopAllActions();
        winGetCoin->setPosition(parkPoint());
        winContinue->runAction(Sequence::create(DelayTime::create(0.25f), Hide::create(),
                                                CallFunc::create([this] { collectLevelCoins(); }), ScaleTo::create(0.2f, 0),
                                                DelayTime::create(1.5f), CallFunc::create([this] { replaceWithNewGame(); })));
        return;
    }
    if (winGetCoin->isVisible() && winGetCoin->getOpacity() == 255 &&
        winGetCoin->getBoundingBox().containsPoint(layerPoint)) {
        if (levelRewardPaid) return;
        press(winGetCoin);
        set_touch_off(0.5f);
        // The offer goes only once the video is really asked for: without a
        // connection it stays for another try.
        winGetCoin->runAction(Sequence::create(DelayTime::create(0.25f), CallFuncN::create([this](Node* n) {
                                                   if (requestVideo(kRewardLevelCoins))
                                                       n->runAction(Sequence::create(
                                                           EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
                                               })));
    }
}

void HexaSort_PlayArea::collectLevelCoins() {
    const int reward = winRewardLabel->getTag();
    Diamond_Effets(popupBackdrop->getPosition());
    Balance::add("Coin_Count", reward);
    countCoinLabel(reward, 0.3f / reward, 1.35f, true, false);
}

void HexaSort_PlayArea::touchPopupUnlock(Vec2 world) {
    if (hits(unlockPopup, unlockPopupButton, world)) {
        if (unlockPopupButton->getNumberOfRunningActions() > 0) return;
        press(unlockPopupButton);
        set_touch_off(0.25f);
        unlockPopupButton->runAction(Sequence::create(DelayTime::create(0.25f),
                                                      CallFunc::create([this] { requestVideo(kRewardLockedCell); }),
                                                      DelayTime::create(0.5f)));
        return;
    }
    if (hits(unlockPopup, unlockPopupClose, world)) {
        giveUpVideo(kRewardLockedCell);
        press(unlockPopupClose);
        set_touch_off(0.5f);
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
        unlockPopup->runAction(Sequence::create(DelayTime::create(0.25f), EaseBackIn::create(ScaleTo::create(0.25f, 0)),
                                                Hide::create()));
    }
}

void HexaSort_PlayArea::touchPopupFailed(Vec2 world) {
    if (hits(failedPopup, failedContinue, world)) {
        if (failedContinue->getNumberOfRunningActions() > 0) return;
        press(failedContinue);
        set_touch_off(0.25f);
        failedContinue->runAction(Sequence::create(DelayTime::create(0.25f),
                                                   CallFunc::create([this] { requestVideo(kRewardContinue); }),
                                                   DelayTime::create(0.5f)));
        return;
    }
    if (hits(failedPopup, failedReplay, world)) {
        giveUpVideo(kRewardContinue);
        press(failedReplay);
        set_touch_off(0.5f);
        replaceWithNewGame();
    }
}

void HexaSort_PlayArea::touchPopupBoost(Vec2 world) {
    if (hits(boostPopup, boostWatchAd, world)) {
        if (boostPopup->getOpacity() != 255) return;
        boostPopup->setOpacity(254);
        set_touch_off(0.25f);
        press(boostWatchAd);
        boostWatchAd->runAction(
            Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { requestVideo(kRewardTool); })));
        return;
    }
    if (hits(boostPopup, boostClose, world)) {
        giveUpVideo(kRewardTool);
        press(boostClose);
        set_touch_off(0.5f);
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f),
                                                  CallFunc::create([this] { popupCoinPanel->setVisible(false); })));
        boostPopup->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([] { playEffect("Popup_Close.mp3"); }),
                                               EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
    }
}

bool HexaSort_PlayArea::requestVideo(int code) {
    if (NativeBridge::InternetConnected()) {
        rewardCode = code;
        if (code == kRewardLockedCell) unlockingLockIndex = unlockPopup->getTag();
        video.start();
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
        schedule(&HexaSort_PlayArea::Get_Rewards_Ads, 0);
        return true;
    }
    reorderChild(popupBackdrop, 6);
    if (code == kRewardTool) boostPopup->setOpacity(255);
    noNetworkPopup->runAction(Sequence::create(Show::create(), CallFunc::create([] { playEffect("Popup_Open.mp3"); }),
                                               EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
    return false;
}

void HexaSort_PlayArea::giveUpVideo(int code) {
    if (rewardCode != code || !video.pending()) return;
    video.cancel();
    unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
}

void HexaSort_PlayArea::Get_Rewards_Ads(float) {
    const RewardRequest::Answer answer = video.poll();
    if (answer == RewardRequest::Answer::Watched) {
        const int code = rewardCode;
        bgSprite->runAction(
            Sequence::create(DelayTime::create(0.2f), CallFunc::create([this, code] { grantReward(code); })));
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
    } else if (answer == RewardRequest::Answer::NotCompleted) {
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
    }
}

void HexaSort_PlayArea::grantReward(int code) {
    switch (code) {
    case kRewardTool: grantTool(); break;
    case kRewardContinue: grantContinue(); break;
    case kRewardLevelCoins: grantLevelCoins(); break;
    case kRewardLockedCell: grantLockedCell(); break;
    default: break;
    }
}

void HexaSort_PlayArea::grantTool() {
    const int tool = std::clamp(boostPopup->getTag(), 0, kToolCount - 1);
    Balance::set(toolCountKey(tool), 1);
    popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f),
                                              CallFunc::create([this] { popupCoinPanel->setVisible(false); })));
    boostPopup->runAction(
        Sequence::create(DelayTime::create(0.25f), EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));

    const Vec2 from = convertToNodeSpace(boostPopup->convertToWorldSpace(boostArt->getPosition()));
    const Vec2 to = toolButtons[tool]->getPosition();
    Sprite* art = Sprite::create(format("HexaSort_BoostPopOb%i.png", tool));
    art->setPosition(from);
    art->setScale(0);
    addChild(art, 10);
    auto* streak = MotionStreak::create(0.2f, 3, 80, Color3B(255, 217, 150), "CloseNormal.png");
    streak->setPosition(from);
    addChild(streak, 9);
    playEffect("HexaSort_HintGet1.mp3");

    streak->runAction(Sequence::create(DelayTime::create(0.5f), EaseBackIn::create(MoveTo::create(0.75f, to)),
                                       RemoveSelf::create()));
    art->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)), DelayTime::create(0.25f),
        Spawn::create(EaseBackIn::create(MoveTo::create(0.75f, to)), ScaleTo::create(0.75f, 0.5f)),
        CallFunc::create([this, tool] {
            toolButtons[tool]->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f)));
            showToolCount(tool, 1);
            playEffect("HexaSort_HintGet2.mp3");
        }),
        RemoveSelf::create()));
}

void HexaSort_PlayArea::grantContinue() {
    popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
    failedPopup->runAction(Sequence::create(
        DelayTime::create(0.25f), EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create(), CallFunc::create([this] {
            // Five distinct visible cells, or every visible cell of a smaller board.
            std::vector<int> visible;
            for (int id = 0; id < static_cast<int>(cells.size()); ++id)
                if (cells[id]->isVisible()) visible.push_back(id);
            const size_t wanted = std::min<size_t>(kContinueClears, visible.size());
            std::vector<int> chosen;
            while (chosen.size() < wanted) {
                const int id = randomInt(0, static_cast<int>(cells.size()) - 1);
                if (!cells[id]->isVisible() || std::find(chosen.begin(), chosen.end(), id) != chosen.end()) continue;
                chosen.push_back(id);
            }
            for (int id : chosen) {
                std::vector<int> mine;
                for (size_t t = 0; t < boardTiles.size(); ++t)
                    if (namedAfter(boardTiles[t], id)) mine.push_back(static_cast<int>(t));
                for (int t : mine)
                    boardTiles[t]->runAction(Sequence::create(MoveTo::create(0.2f, cells[id]->getPosition()),
                                                              ScaleTo::create(0.1f, 0)));
                std::sort(mine.rbegin(), mine.rend());
                for (int t : mine) boardTiles.erase(boardTiles.begin() + t);
                cells[id]->setTag(0);
            }
        })));
}

void HexaSort_PlayArea::grantLevelCoins() {
    // One payment per level: Continue may already have paid.
    if (levelRewardPaid) return;
    levelRewardPaid = true;
    winContinue->stopAllActions();
    winContinue->setPosition(parkPoint());
    Diamond_Effets(popupBackdrop->getPosition());
    const int reward = winRewardLabel->getTag();
    const int bonus = winGetCoin->getTag();
    Balance::add("Coin_Count", static_cast<long long>(reward) + bonus);
    if (bonus > 0) {
        auto* step = CallFuncN::create([](Node* n) {
            n->setTag(n->getTag() + 1);
            static_cast<Label*>(n)->setString(format("+%i", n->getTag()));
        });
        winRewardLabel->runAction(Repeat::create(Sequence::create(step, DelayTime::create(0.3f / bonus)), bonus));
    }
    countCoinLabel(reward + bonus, 0.3f / (reward + bonus), 1.35f, true, false);
    coinLabel->runAction(Sequence::create(DelayTime::create(1.35f + 0.3f), CallFunc::create([this] { replaceWithNewGame(); })));
}

void HexaSort_PlayArea::grantLockedCell() {
    const int k = unlockingLockIndex;
    if (k < 0 || k >= static_cast<int>(videoLockSprites.size()) || k >= static_cast<int>(videoLockedCells.size())) {
        log("hexa sort: no video-locked cell %i to open", k);
        return;
    }
    popupBackdrop->runAction(FadeOut::create(0.25f));
    unlockPopup->runAction(Sequence::create(
        EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create(), CallFunc::create([this, k] {
            const int id = videoLockedCells[k];
            if (id >= 0 && id < static_cast<int>(cells.size())) {
                cells[id]->setVisible(true);
                cells[id]->setTag(0);
            }
            Sprite* lock = videoLockSprites[k];
            lock->setOpacity(254);
            lock->runAction(Sequence::create(RotateBy::create(0.15f, -10), RotateBy::create(0.3f, 20),
                                             RotateBy::create(0.15f, -10),
                                             Spawn::create(ScaleTo::create(0.2f, 1.25f), FadeOut::create(0.2f)),
                                             Hide::create()));
            scheduleOnce([](float) { playEffect("HexaSort_HexaUnlockSnd.mp3", 0.7f); }, 0.6f, "unlockSound");
        })));
}

void HexaSort_PlayArea::replaceWithNewGame() { leaveTo(Screen::HexaSort); }

void HexaSort_PlayArea::leaveTo(Screen screen) {
    // One scene change: a second request while the first fade runs is dropped.
    if (leavingScene) return;
    leavingScene = true;
    Navigation::open(screen, 0.5f);
}

// --- Coins --------------------------------------------------------------------------------

Vec2 HexaSort_PlayArea::coinPanelInLayer() const {
    return convertToNodeSpace(topBar->convertToWorldSpace(coinPanel->getPosition()));
}

void HexaSort_PlayArea::countCoinLabel(int steps, float stepTime, float delay, bool up, bool mirror) {
    if (steps <= 0) return;
    const int shown = std::atoi(coinLabel->getString().c_str());
    coinLabel->setTag(shown);
    auto* step = CallFuncN::create([this, up, mirror](Node* n) {
        n->setTag(n->getTag() + (up ? 1 : -1));
        auto* label = static_cast<Label*>(n);
        label->setString(format("%i", n->getTag()));
        fitCoinLabel(label);
        if (mirror) {
            popupCoinLabel->setString(label->getString());
            fitCoinLabel(popupCoinLabel);
        }
    });
    coinLabel->stopAllActions();
    coinLabel->runAction(Sequence::create(DelayTime::create(delay),
                                          Repeat::create(Sequence::create(step, DelayTime::create(stepTime)), steps)));
}

void HexaSort_PlayArea::CoinManage(int mode, int amount, float duration) {
    if (amount <= 0) return;
    const int before = Balance::get("Coin_Count");
    Balance::add("Coin_Count", mode == 0 ? -static_cast<long long>(amount) : amount);
    const bool up = mode != 0;
    coinLabel->setTag(before);
    auto* step = CallFuncN::create([this, up](Node* n) {
        n->setTag(n->getTag() + (up ? 1 : -1));
        auto* label = static_cast<Label*>(n);
        label->setString(format("%i", n->getTag()));
        fitCoinLabel(label);
        popupCoinLabel->setString(label->getString());
        fitCoinLabel(popupCoinLabel);
    });
    coinLabel->runAction(Repeat::create(Sequence::create(step, DelayTime::create(duration / amount)), amount));
}

void HexaSort_PlayArea::posCheck(int i, Vec2 centre) {
    Sprite* coin = coinFlightSprites[i];
    auto scatter = [&] {
        coin->setPosition(randomReal(centre.x - 60, centre.x + 60), randomReal(centre.y - 60, centre.y + 60));
    };
    const auto clashes = [&](int j) {
        return coin->getBoundingBox().intersectsRect(Rect(coinFlightSprites[j]->getPosition(), Size(25, 25)));
    };
    const CoinScatter::Area square{Rect(centre.x - 60, centre.y - 60, 120, 120), kFlightCoins};
    CoinScatter::place(square, i, scatter, clashes, [coin](Vec2 at) { coin->setPosition(at); });
    coinOverlap = false;
}

void HexaSort_PlayArea::Diamond_Effets(Vec2 from) {
    std::array<Vec2, kFlightCoins> spots;
    for (int i = 0; i < kFlightCoins; ++i) {
        if (coinFlightSprites[i]) coinFlightSprites[i]->removeFromParent();
        Sprite* coin = Sprite::create("Level_Screen_Effts_Coin.png");
        coin->setScale(0);
        addChild(coin, 40);
        coin->setPosition(from);
        coinFlightSprites[i] = coin;
        posCheck(i, from);
        spots[i] = coin->getPosition();
    }
    const Vec2 target = coinPanelInLayer();
    for (int i = 0; i < kFlightCoins; ++i) {
        Sprite* coin = coinFlightSprites[i];
        auto* burst = Sequence::create(CallFuncN::create([from](Node* n) {
                                           n->setScale(0);
                                           n->setPosition(from);
                                       }),
                                       DelayTime::create(0.5f + 0.01f * i), CallFuncN::create([](Node* n) { n->setScale(1); }),
                                       MoveTo::create(0.1f, spots[i]));
        auto* flight = Sequence::create(DelayTime::create(1.0f + 0.02f * i), MoveTo::create(0.2f, Vec2(target.x - 60, target.y)),
                                        CallFunc::create([this] {
                                            coinPanel->runAction(Sequence::create(ScaleTo::create(0.05f, 1.15f),
                                                                                  ScaleTo::create(0.05f, 1.0f)));
                                        }),
                                        ScaleTo::create(0.1f, 0));
        coin->runAction(Spawn::create(burst, flight));
    }
    runAction(Sequence::create(DelayTime::create(0.9f), CallFunc::create([] { playEffect("CurrencyMoveSnd.mp3"); }),
                               DelayTime::create(0.8f)));
}

void HexaSort_PlayArea::Diamond_Effets_Reverse(Vec2 to) {
    const Vec2 target = coinPanelInLayer();
    for (int i = 0; i < kFlightCoins; ++i) {
        if (coinFlightSprites[i]) coinFlightSprites[i]->removeFromParent();
        Sprite* coin = Sprite::create("Level_Screen_Effts_Coin.png");
        coin->setPosition(target.x - 40, target.y);
        addChild(coin, 40);
        coinFlightSprites[i] = coin;
        coin->runAction(Sequence::create(DelayTime::create(0.02f * i), CallFuncN::create([](Node* n) { n->setScale(1); }),
                                         MoveTo::create(0.3f, to), ScaleTo::create(0.1f, 0)));
    }
    runAction(CallFunc::create([] { playEffect("CurrencyMoveSnd.mp3"); }));
}

// --- Settings popup -------------------------------------------------------------------------

void HexaSort_PlayArea::openSettings() {
    set_touch_off(0.25f);
    GameHelper::Scale_in_out_once(settingsButton);
    popupBackdrop->runAction(FadeIn::create(0.25f));
    settingsPopup->runAction(Sequence::create(Show::create(), CallFunc::create([] { playEffect("Popup_Open.mp3"); }),
                                              EaseBackOut::create(ScaleTo::create(0.25f, 0.95f))));
}

void HexaSort_PlayArea::touchPopupSettings(Vec2 world) {
    if (hits(settingsPopup, settingsClose, world)) {
        set_touch_off(0.5f);
        press(settingsClose);
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
        settingsPopup->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([] { playEffect("Popup_Close.mp3"); }),
                                                  EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
    } else if (hits(settingsPopup, vibrateToggle, world)) {
        press(vibrateToggle);
        VIBRATE = !VIBRATE;
        vibrateToggle->setTexture(VIBRATE ? "HexaSort_SetHepOn.png" : "HexaSort_SetHepOff.png");
        NativeBridge::SetUserDefaultBool("isVIBRATE", VIBRATE);
    } else if (hits(settingsPopup, soundToggle, world)) {
        GameHelper::Scale_in_out_once(soundToggle);
        if (SFX) {
            soundToggle->setTexture("HexaSort_SetSndOff.png");
            applySoundChoice(false);
        } else {
            GameHelper::Tap_sound();
            soundToggle->setTexture("HexaSort_SetSndOn.png");
            applySoundChoice(true);
        }
    } else if (hits(settingsPopup, musicToggle, world)) {
        GameHelper::Scale_in_out_once(musicToggle);
        if (MUSIC) {
            musicToggle->setTexture("HexaSort_SetMscOff.png");
            MUSIC = false;
            Audio::getInstance().setBackgroundMusicVolume(0.0001f);
        } else {
            GameHelper::Tap_sound();
            musicToggle->setTexture("HexaSort_SetMscOn.png");
            MUSIC = true;
            Audio::getInstance().setBackgroundMusicVolume(0.15f);
        }
        NativeBridge::SetUserDefaultBool("isMUSIC", MUSIC);
    } else if (hits(settingsPopup, settingsHome, world)) {
        set_touch_off(0.5f);
        press(settingsHome);
        leaveTo(Screen::Hub);
    } else if (hits(settingsPopup, settingsRate, world)) {
        set_touch_off(0.25f);
        press(settingsRate);
        isAppOpenAdsTrue = true;
        if (NativeBridge::GetUserDefaultBool("Is_Review_Done")) Device::openURL(AppStorePageURL);
        else NativeAdNetwork::Rate_Us_Native();
    }
}
