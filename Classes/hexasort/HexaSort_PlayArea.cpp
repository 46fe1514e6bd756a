// The hexa-sort play scene: the scene, its set-up (background, top bar, tool
// bar, tray panels, board and its decor), the frame fit and the input switch.

#include "hexasort/HexaSort_PlayArea.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"

using namespace eng;
using namespace HexaSortDetail;

// --- Scene ---------------------------------------------------------------------------

Scene* HexaSort_PlayArea::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new HexaSort_PlayArea();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

HexaSort_PlayArea::~HexaSort_PlayArea() = default;

void HexaSort_PlayArea::enableKeypad() { keyboardListener->setEnabled(true); }

void HexaSort_PlayArea::onKeyReleased(KeyCode, Event*) {}

// The order of the steps matters. Level and skin numbers come before the bars, whose texts and
// image names use them; boardLayer comes before the popup and the cell hooks, which add children
// to it; the level data comes before the neighbour table and the decor, which read the cells.
// Set_This_Scale comes last because it moves the bars and the background built here. Returns false
// only when the base layer fails to initialise.
bool HexaSort_PlayArea::init() {
    if (!Layer::init()) return false;

    // First run of the game. The level that marks it run and the starter
    // tools are one save: a cut in between would lose the tools for good.
    if (NativeBridge::GetUserDefaultInt("HexaSort_Level_No") <= 0) {
        // A named object, so it lives to the end of this block and the level and all the tool
        // counts are written within its lifetime.
        const eng::SettingsStore::FlushBatch oneSave;
        NativeBridge::SetUserDefaultInt("HexaSort_Level_No", 1);
        for (int i = 0; i < kToolCount; ++i) Balance::set(toolCountKey(i), 1);
    }

    // The callback runs 1.5 s later, so the listener it enables can be assigned after this line;
    // until then the keys stay switched off.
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

    // Eleven entries, as many as there are colour ids in the permutation drawn below.
    tileColours = {Color3B(255, 32, 50),  Color3B(255, 42, 161), Color3B(164, 62, 60),  Color3B(0, 130, 249),
                   Color3B(255, 191, 71), Color3B(0, 179, 38),   Color3B(255, 87, 33),  Color3B(116, 160, 36),
                   Color3B(192, 25, 248), Color3B(0, 230, 212),  Color3B(118, 147, 118)};
    // Indexed by tool id, so the order has to stay Hammer, Swap, Refresh.
    toolTexts = {"You can clear whole\nstack by just tap on it",
                 "You can replace any\ntile stack to anywhere\nby drag it",
                 "Refresh tray tiles and get\nnew tiles stack options"};

    // Read after the first-run block, which has replaced a missing or non-positive level with 1.
    levelNo = NativeBridge::GetUserDefaultInt("HexaSort_Level_No");
    skinNo = 1;

    // Draws until each of the ids 0 to 10 is in the list once, dropping repeats: the draws 4, 9, 4
    // leave {4, 9}. The level data names colours by index into this list, so with that start a
    // preset tile of value 1 gets colour 9, and the same level can look different on each visit.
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
    // The board has to exist from here on: the lines below take cell positions, lock lists and
    // preset stacks as they stand after this call.
    getLevelData(levelNo);
    {
        // The centres are in boardLayer's own coordinates, so the stretch applied by
        // Set_This_Scale does not change which cells count as touching. They are collected in
        // vector order because the table's index is the cell id. Moving a cell after this point
        // would leave the table out of date.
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

    // The first deal waits half a second, so set-up is complete when it runs.
    scheduleOnce(&HexaSort_PlayArea::GenerateNumber, 0.5f);
    NativeAdNetwork::addAnalyticsData1(format("Dovrin_HexaSort_B_%i", levelNo));
    Set_This_Scale();
    return true;
}

// Places the parts by fractions of the bar's size and adds them as children, so moving topBar in
// Set_This_Scale carries all of them along. Needs skinNo for the image names and levelNo for the
// level text.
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
    // With the midpoint at x = 0 and change on the x axis only, the bar fills from its left edge
    // at full height.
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

// Builds one button per tool with a count badge, a price tag and a lock as its children. The
// counts and prices are kept as numbers in the sprites' tags, and the label texts are made from
// those tags, so a later change has to update both.
void HexaSort_PlayArea::buildToolBar() {
    toolPanel = Sprite::create(format("HexaSort_HintPnl%i.png", skinNo));
    toolPanel->setPosition(320, 185);
    toolPanel->setAnchorPoint({0.5f, 0.55f});
    toolPanel->setVisible(false);
    addChild(toolPanel);

    for (int i = 0; i < kToolCount; ++i) {
        // File names count tools from 1 while ids start at 0: with skin 1, tool 0 loads
        // HexaSort_HintBtn11.png.
        Sprite* button = Sprite::create(format("HexaSort_HintBtn%i%i.png", skinNo, i + 1));
        button->setPosition(kToolX[i], toolPanel->getPositionY());
        // The buttons are children of this layer, not of toolPanel, so hiding the panel leaves
        // them showing, and code that moves the panel has to move them too.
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
        // A tool opens on its unlock level itself, as the comparison is strict.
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

        // At most one of badge and price shows. An open tool with 2 uses left shows the badge, an
        // open tool with 0 shows the price, and a locked tool shows neither because its lock
        // caption takes the price's place.
        badge->setVisible(badge->getTag() >= 1 && !lock->isVisible());
        price->setVisible(!badge->isVisible() && !lock->isVisible());
        button->setOpacity(lock->isVisible() ? ToolLocked : ToolUsable);
    }

    for (int i = 0; i < kToolCount; ++i) {
        // Only the exact unlock level triggers the effect, and the stored flag keeps it from
        // playing again when that level is replayed.
        if (levelNo == kToolUnlockLevel[i] && !NativeBridge::GetUserDefaultBool(kToolOpenKeys[i])) addUnlockEffect(i);
    }
}

void HexaSort_PlayArea::addUnlockEffect(int tool) {
    ParticleSystem* burst = ParticleSystem::create("Rocket_Block_Parti.plist");
    burst->setPosition(toolButtons[tool]->getPositionX(), toolButtons[tool]->getPositionY() + 20);
    burst->setTotalParticles(240);
    addChild(burst, 10);
    // Stopped at once so that nothing is emitted during the half-second wait; resetSystem then
    // starts the burst together with its sound.
    burst->stopSystem();
    burst->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncN::create([](Node* n) {
                                          static_cast<ParticleSystem*>(n)->resetSystem();
                                          ScreenKit::playEffect("tool_particle.mp3");
                                      })));
    // Stored now rather than when the burst plays, so leaving the scene during the wait still
    // counts as shown.
    NativeBridge::SetUserDefaultBool(kToolOpenKeys[tool], true);
}

// Needs boardLayer and toolTexts to be set. Both the backdrop and the popup exist from the start
// but cannot be seen: the backdrop has opacity 0, which is also its code for no armed tool, and
// the popup has scale 0. The popup's z-order of 5 keeps it above the backdrop's 1.
void HexaSort_PlayArea::buildToolInfoPopup() {
    boardBackdrop = Sprite::create("Bg_Transparent.png");
    boardBackdrop->setPosition(320, 568);
    boardBackdrop->setOpacity(BackdropClear);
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
    // The index taken here is the cell's id in the other hooks, the neighbour table and the lock
    // lists, so cells must not be reordered or erased.
    cells.push_back(cell);
    // The tag is the stack height, and a new cell is empty.
    cell->setTag(0);
    cell->setPosition(position);
    cell->setLocalZOrder(zOrder);
}

void HexaSort_PlayArea::moveCellSprite(int cellId, Vec2 offset) {
    // An id off the board is ignored. The offset is added to the current position, so repeated
    // calls accumulate.
    if (cellId >= 0 && cellId < static_cast<int>(cells.size()))
        cells[cellId]->setPosition(cells[cellId]->getPosition() + offset);
}

void HexaSort_PlayArea::hideCellSprite(int cellId) {
    // The hidden cell keeps its id and position, which buildBoardDecor still reads.
    if (cellId >= 0 && cellId < static_cast<int>(cells.size())) cells[cellId]->setVisible(false);
}

void HexaSort_PlayArea::addClosedCellMarker(Vec2 position, int zOrder) {
    // No member keeps the marker; it is reachable only as a child of boardLayer.
    Sprite* marker = Sprite::create("HexaSort_BlockCls.png");
    marker->setAnchorPoint({0.5f, 0.6f});
    marker->setPosition(position);
    boardLayer->addChild(marker, zOrder);
}

// Turns the lock lists and preset stacks of the level into sprites. It copies positions and
// z-orders from the cells, so it has to run after the cells have reached their final places.
void HexaSort_PlayArea::buildBoardDecor() {
    dropHighlight = Sprite::create("HexaSort_BlockF.png");
    dropHighlight->setAnchorPoint({0.5f, 0.6f});
    dropHighlight->setPosition(ScreenKit::parkPoint());
    boardLayer->addChild(dropHighlight);

    const int cellCount = static_cast<int>(cells.size());
    for (int id = 0; id < cellCount; ++id) {
        Sprite* cell = cells[id];
        // Only cell 12 gets a marker here: the hexa shapes place their own.
        if (id == 12 && !cell->isVisible()) {
            Sprite* marker = Sprite::create("HexaSort_BlockCls.png");
            marker->setPosition(cell->getPosition());
            marker->setAnchorPoint({0.5f, 0.6f});
            boardLayer->addChild(marker, cell->getLocalZOrder());
        }
        cell->setTexture("HexaSort_BlockB.png");
        // The same anchor is used for markers, locks and the drop highlight, so a sprite given a
        // cell's position lines up with the cell.
        cell->setAnchorPoint({0.5f, 0.6f});
    }

    // The level data can name a cell the board lacks, so every id is checked before it is used as
    // an index.
    auto cellOk = [cellCount](int id) { return id >= 0 && id < cellCount; };
    for (int id : videoLockedCells) {
        Sprite* lock = Sprite::create("HexaSort_BlockVid.png");
        if (cellOk(id)) {
            lock->setPosition(cells[id]->getPosition());
            boardLayer->addChild(lock, cells[id]->getLocalZOrder());
            // The lock stands in for the cell, which stays hidden beneath it.
            cells[id]->setVisible(false);
        } else {
            eng::logWarning("hexa sort: video lock on cell %i, which the board does not have", id);
            // The lock is still created and added to the list even though its cell is missing:
            // videoLockSprites and videoLockedCells are matched by index, and skipping an entry
            // would shift all later locks.
            lock->setPosition(ScreenKit::parkPoint());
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
            eng::logWarning("hexa sort: progress lock on cell %i, which the board does not have", id);
            lock->setPosition(ScreenKit::parkPoint());
            boardLayer->addChild(lock);
        }
        // Added for a bad id too, so that progressLockSprites keeps the same indices as
        // progressLockedCells.
        progressLockSprites.push_back(lock);
        lock->setAnchorPoint({0.5f, 0.6f});
        // A lock without a threshold shows 0: with three locks and two thresholds, the third reads
        // 0.
        const int threshold = k < progressLockThresholds.size() ? progressLockThresholds[k] : 0;
        Label* text = makeLabel(format("%i", threshold), 24);
        text->setPosition(0.51f * lock->getContentSize().width, 0.3f * lock->getContentSize().height);
        outline(text, Color3B::black(), 1);
        lock->addChild(text);
    }
    // Stops at the shorter of the two lists, so a cell without a stack, or a stack without a cell,
    // is left out.
    for (size_t k = 0; k < presetStackCells.size() && k < presetStacks.size(); ++k) {
        const int c = presetStackCells[k];
        if (!cellOk(c)) continue;
        const std::vector<int>& stack = presetStacks[k];
        for (size_t j = 0; j < stack.size(); ++j) {
            // Clamping keeps the index within the eleven entries: a value of 14 is read as 10, and
            // -1 as 0.
            const int colourId = colourPermutation[std::clamp(stack[j], 0, 10)];
            Sprite* tile = Sprite::create(format("HexaSort_Block%i.png", colourId));
            // Tiles are laid from the bottom up: tile 0 sits at the cell's own position and tile j
            // is j steps higher.
            tile->setPosition(cells[c]->getPositionX(), cells[c]->getPositionY() + kTileStep * j);
            boardLayer->addChild(tile, cells[c]->getLocalZOrder());
            tile->setTag(colourId);
            // The name ties the tile to its cell by id. boardTiles is one flat list for the whole
            // board, so this is how a tile's cell can be told.
            tile->setName(std::to_string(c));
            boardTiles.push_back(tile);
        }
        // The height has to equal the number of tiles named after this cell.
        cells[c]->setTag(static_cast<int>(stack.size()));
    }

    // The top bar was built before the level data was loaded, so the target is written again here.
    progressLabel->setString(format("0/%i", targetCount));

    if (levelNo == 1) {
        tutorialLabel = makeLabel("Place Tray Hexa Near To Same\nColor Hexa On The Board", 30);
        tutorialLabel->setPosition(320, 920);
        outline(tutorialLabel, Color3B::black(), 2);
        tutorialLabel->setAlignment(TextHAlignment::Center);
        // Starts at scale 0 and pops up after a second, slightly overshooting its full size.
        tutorialLabel->setScale(0);
        boardLayer->addChild(tutorialLabel);
        tutorialLabel->runAction(
            Sequence::create(DelayTime::create(1.0f), EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));

        tutorialHand = Sprite::create("HandInd1.png");
        tutorialHand->setAnchorPoint({0.4f, 0.9f});
        tutorialHand->setScale(0.8f);
        tutorialHand->setPosition(ScreenKit::parkPoint());
        boardLayer->addChild(tutorialHand, 15);

        // The first level is played without tools. The buttons and the panel are parked instead of
        // hidden, and Set_This_Scale leaves them there by moving them only from level 2 on.
        for (int i = 0; i < kToolCount; ++i) toolButtons[i]->setPosition(ScreenKit::parkPoint());
        toolPanel->setPosition(ScreenKit::parkPoint());
    } else {
        applyToolDimming();
    }
}

// Stretches the layer by different factors in x and y for the two device classes, then corrects
// the parts that need it. It relies on the background, the top bar and the tool bar having been
// built.
void HexaSort_PlayArea::Set_This_Scale() {
    if (isiPhoneX) {
        setScale(1.17f, Is_Target_Above ? 0.7f : 0.72f);
        setPosition(75, -60);
        bgSprite->setScale(1.25f, 1.15f);
        topBar->setPosition(320, Is_Target_Above ? 1175 : 1185);
        if (levelNo >= 2) {
            toolPanel->setPosition(320, 145);
            // Only y changes, so each button keeps its own column from kToolX while following the
            // panel from 185 down to 145.
            for (int i = 0; i < kToolCount; ++i) toolButtons[i]->setPositionY(toolPanel->getPositionY());
        }
        // These repeat the position set above and have to be changed together with it.
        layerOffsetX = 75;
        layerOffsetY = -60;
    } else {
        // On other devices the top bar and the tools stay where they were built; only the layer
        // and the background are adjusted.
        setScale(1.17f, 0.87f);
        setPosition(75, -45);
        bgSprite->setScale(1.25f, 1.1f);
        layerOffsetX = 75;
        layerOffsetY = -45;
    }
}

// --- Input switch ------------------------------------------------------------------------

void HexaSort_PlayArea::set_touch_off(float seconds) {
    // Turns touches off for the given time, counted from the latest call.
    touchListener->setEnabled(false);
    // Drops the switch-on of an earlier call, which would otherwise end this pause too soon. After
    // set_touch_off(0.5) and, 0.3 s later, set_touch_off(1), touches return at 1.3 s and not at
    // 0.5 s. A shorter second call likewise shortens the pause.
    unschedule(&HexaSort_PlayArea::set_touch_on);
    scheduleOnce(&HexaSort_PlayArea::set_touch_on, seconds);
}

void HexaSort_PlayArea::set_touch_on() { touchListener->setEnabled(true); }
