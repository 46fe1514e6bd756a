#pragma once
// The hexa-sort game: one layer that owns the board of hexagonal cells, the
// stacks of coloured tiles on them, the tray of three new stacks, the Hammer,
// Swap and Refresh tools, the top bar with coins, level and progress, and
// every popup of the game (built once, hidden, shown by visibility and scale).
//
// The layer works in its own 640 x 1136 portrait frame (centre (320, 568));
// Set_This_Scale fits that frame to the device class. Game state lives in
// node properties: a cell's tag is its stack height; a tile's tag is its
// colour id and its name the id of its cell ("99" once removed). Opacities
// that carry a state (the constants at the top of the class):
//   cell                         255 idle, 254 busy in a merge or a removal
//   tool button                  0 locked, 100 dimmed, 255 usable
//   boardBackdrop                0 normal play, 255 a tool armed (between: fading)
//   boostPopup, winGetCoin,      255 ready for a press, 254 not yet or no more
//     winContinue
//   video and progress locks     255 closed, 254 opened
//   tutorialLabel                255 first text, 254 after the first drop,
//                                253 after the first removal
//   tutorialHand                 255 until its loop has started, then 254
//
// The rules run as chains of actions: a drop starts CheckStack, whose scan
// ends in CalculateHexa (runs of ten or more are removed), which schedules
// CheckLevelComp (win, loss, or locks opened).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "hexasort/HexaSortBoardModel.h"
#include "hexasort/HexaSortNeighbours.h"
#include "shell/Navigation.h"
#include "shell/RewardRequest.h"

namespace eng {
class EventListenerKeyboard;
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace eng

class HexaSort_PlayArea : public eng::Layer, public HexaSortBoardModel {
public:
    // Opacity codes of the table above.
    static constexpr uint8_t CellIdle = 255, CellBusy = 254;
    static constexpr uint8_t ToolLocked = 0, ToolDimmed = 100, ToolUsable = 255;
    static constexpr uint8_t BackdropClear = 0, BackdropArmed = 255;
    static constexpr uint8_t Ready = 255, NotReady = 254;
    static constexpr uint8_t LockClosed = 255, LockOpened = 254;
    static constexpr uint8_t TutorialFirstText = 255, TutorialDropped = 254, TutorialRemoved = 253;
    static constexpr uint8_t HandWaiting = 255, HandLooping = 254;

    /// activeTool while no tool is picked (the tools are 0, 1 and 2).
    static constexpr int kNoTool = 5;

    ~HexaSort_PlayArea() override;
    bool init() override;
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// The device back key does nothing in this game.
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    static eng::Scene* createScene();
    void enableKeypad();
    /// Deals three new stacks into the tray.
    void GenerateNumber();
    /// Fits the 640 x 1136 frame to the device class.
    void Set_This_Scale();
    /// Checks one cell for a same-coloured neighbour and starts a transfer, or
    /// carries the board scan on.
    void CheckStack(int cell);
    /// Removes every top run of ten or more and schedules the level check.
    void CalculateHexa();
    /// Brings the progress up to date and decides the level.
    void CheckLevelComp();
    void set_touch_on();
    void set_touch_off(float seconds);
    /// Places coin i of a burst around centre, clear of the earlier coins.
    void posCheck(int i, eng::Vec2 centre);
    /// Twelve coins burst around from and fly to the coin panel (coins earned).
    void Diamond_Effets(eng::Vec2 from);
    /// Twelve coins fly from the coin panel to `to` (coins spent).
    void Diamond_Effets_Reverse(eng::Vec2 to);
    /// Mode 0 takes amount from "Coin_Count", any other mode adds it; the coin
    /// label counts the change one coin at a time over duration seconds.
    void CoinManage(int mode, int amount, float duration);
    /// The per-frame poll of the pending rewarded video.
    void Get_Rewards_Ads(float dt);

    // Board
    eng::Layer* boardLayer = nullptr;
    eng::Sprite* bgSprite = nullptr;
    int layerOffsetX = 0, layerOffsetY = 0;
    std::array<eng::Color3B, 11> tileColours;
    eng::Label* popupCoinLabel = nullptr;
    eng::Sprite* popupCoinPanel = nullptr;
    eng::Sprite* tutorialHand = nullptr;
    eng::Label* tutorialLabel = nullptr;
    std::vector<int> colourPermutation;

    // Top bar
    eng::Sprite* topBar = nullptr;
    eng::Sprite* settingsButton = nullptr;
    eng::Sprite* progressBarBack = nullptr;
    eng::Sprite* coinAddIcon = nullptr;
    eng::Sprite* coinPanel = nullptr;
    eng::Sprite* progressBarTop = nullptr;
    eng::Label* progressLabel = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::ProgressTimer* progressBar = nullptr;

    // Tools: 0 Hammer, 1 Swap, 2 Refresh
    eng::Sprite* toolPanel = nullptr;
    std::array<eng::Sprite*, 5> toolButtons{};
    std::array<eng::Sprite*, 5> toolLocks{};
    std::array<eng::Sprite*, 5> toolCountBadges{};
    std::array<eng::Sprite*, 5> toolPriceTags{};
    std::array<eng::Label*, 5> toolCountLabels{};
    std::array<eng::Label*, 5> toolPriceLabels{};

    // Unlock popup of a video-locked cell; its tag is the index in videoLockedCells
    eng::Sprite* unlockPopup = nullptr;
    eng::Sprite* unlockPopupClose = nullptr;
    eng::Sprite* unlockPopupButton = nullptr;

    // Board state
    eng::Sprite* dropHighlight = nullptr;
    std::vector<eng::Sprite*> cells;
    std::vector<eng::Sprite*> boardTiles;
    std::vector<std::vector<eng::Sprite*>> trayStacks;
    int unlockingLockIndex = 0;
    std::vector<eng::Sprite*> videoLockSprites;
    std::vector<eng::Sprite*> progressLockSprites;

    // Hand state
    bool stackInMotion = false;
    bool trayStackHeld = true;
    eng::Vec2 heldStackOrigin;
    int heldTraySlot = -1;
    int dropCell = -1;
    std::vector<eng::Vec2> traySlotPositions;
    int skinNo = 1;
    int levelNo = 1;
    int scanIndex = 0;
    int swapCellA = -1;
    int activeTool = kNoTool;

    // Tool-info popup and board backdrop
    eng::Label* toolInfoTitle = nullptr;
    eng::Label* toolInfoText = nullptr;
    eng::Sprite* boardBackdrop = nullptr;
    eng::Sprite* toolInfoClose = nullptr;
    eng::Sprite* toolInfoPopup = nullptr;
    std::vector<int> swapTilesA;
    std::vector<int> swapTilesB;
    std::vector<eng::Node*> swapMarkers;
    eng::Sprite* popupBackdrop = nullptr;

    // Settings popup
    eng::Sprite* settingsPopup = nullptr;
    eng::Sprite* settingsClose = nullptr;
    eng::Sprite* soundToggle = nullptr;
    eng::Sprite* vibrateToggle = nullptr;
    eng::Sprite* musicToggle = nullptr;
    eng::Sprite* settingsHome = nullptr;
    eng::Sprite* settingsRate = nullptr;

    // Failed popup
    eng::Sprite* failedPopup = nullptr;
    eng::Sprite* failedPopupArt = nullptr;
    eng::Sprite* failedContinue = nullptr;
    eng::Sprite* failedReplay = nullptr;
    eng::Label* failedLevelLabel = nullptr;
    eng::Label* failedReasonLabel = nullptr;

    bool levelOver = false;

    // Level-complete popup
    eng::Sprite* winBack = nullptr;
    eng::Sprite* winBanner = nullptr;
    eng::Sprite* winLevelHolder = nullptr;
    eng::Sprite* winContinue = nullptr;
    eng::Sprite* winGetCoin = nullptr;
    eng::Sprite* winCoin = nullptr;
    eng::Label* winLevelLabel = nullptr;
    eng::Label* winRewardLabel = nullptr;
    eng::Label* winTitleLabel = nullptr;

    std::array<std::string, 3> toolTexts;

    // Boost popup (a tool for a video); its tag is the tool offered
    eng::Sprite* boostPopup = nullptr;
    eng::Sprite* boostClose = nullptr;
    eng::Sprite* boostWatchAd = nullptr;
    eng::Sprite* boostArt = nullptr;
    eng::Label* boostText = nullptr;

    eng::Sprite* noNetworkPopup = nullptr;
    eng::Sprite* noNetworkOk = nullptr;

    eng::Vec2 touchStartPoint;
    std::array<eng::Sprite*, 31> coinFlightSprites{};
    bool coinOverlap = false;
    /// Why the pending video was asked for: 1 tool, 2 continue, 4 level-end coins, 5 locked cell.
    int rewardCode = 0;
    /// The pending video; closing the popup that asked gives it up.
    RewardRequest video{RewardRequest::Style::ReadOnly};
    eng::EventListenerTouchAllAtOnce* touchListener = nullptr;
    eng::EventListenerKeyboard* keyboardListener = nullptr;

    /// The touch that holds the stack in hand (-1 when none); only its moves
    /// and its lifting move or drop the stack.
    int heldTouchId = -1;
    /// The level-end coins have been paid (by Continue or by the bonus video);
    /// the other way then pays nothing.
    bool levelRewardPaid = false;
    /// The scene is being replaced; no second replacement is started.
    bool leavingScene = false;
    /// Which cells touch, built once the board exists.
    HexaSortNeighbours neighbours;

protected:
    // Cell hooks of the board model.
    void addCellSprite(eng::Vec2 position, int zOrder) override;
    void moveCellSprite(int cellId, eng::Vec2 offset) override;
    void hideCellSprite(int cellId) override;
    void addClosedCellMarker(eng::Vec2 position, int zOrder) override;

private:
    // Set-up
    void buildTopBar();
    void buildToolBar();
    void buildToolInfoPopup();
    void buildBoardDecor();
    void buildPopups();
    void buildPopupBackdrop();
    void buildPopupCoinPanel();
    void buildUnlockPopup();
    void buildSettingsPopup();
    void buildLevelCompletePopup();
    void buildFailedPopup();
    void buildBoostPopup();
    void buildNoNetworkPopup();
    void addUnlockEffect(int tool);

    // Board reading
    int tileAt(int cell, int level) const;
    int topColour(int cell) const;
    std::vector<std::vector<int>> readRuns(int cell) const;
    eng::Vec2 slotOf(int cell, int level) const;
    void scanOn();
    void startTransfer(int giver, int receiver, const std::vector<int>& run);
    void removeRun(int cell, const std::vector<int>& run);
    void removalDone(int cell, int colourId);
    bool boardStuck() const;
    void updateProgress();
    void winLevel();
    void loseLevel();
    void revealWinPopup();
    void celebrate();
    void applyToolDimming();
    void openProgressLocks();

    // Touches
    eng::Touch* heldTouch(const std::vector<eng::Touch*>& touches) const;
    bool anyCellBusy() const;
    void touchPopupNoNetwork(eng::Vec2 world);
    void touchPopupLevelComplete(eng::Vec2 layerPoint);
    void touchPopupUnlock(eng::Vec2 world);
    void touchPopupFailed(eng::Vec2 world);
    void touchPopupBoost(eng::Vec2 world);
    void touchPopupSettings(eng::Vec2 world);
    void touchArmedTool(eng::Vec2 world, eng::Vec2 boardPoint, int touchId);
    bool touchTray(eng::Vec2 boardPoint, int touchId);
    bool touchVideoLocks(eng::Vec2 boardPoint);
    void touchToolButtons(eng::Vec2 layerPoint);
    void openSettings();
    void armTool(int tool);
    void useRefresh();
    void buyTool(int tool);
    void openBoostPopup(int tool);
    int touchedStack(eng::Vec2 boardPoint) const;
    void hammer(int cell);
    void pickForSwap(int cell, eng::Vec2 boardPoint, int touchId);
    void setTrayVisible(bool visible);
    void showToolCount(int tool, int count);
    void dropOnCell(int cell);
    void returnToTray(eng::Vec2 endPoint);
    void finishSwap();
    void clearSwapPreview();

    // Popup buttons and videos
    void press(eng::Node* button);
    void collectLevelCoins();
    /// A popup button that asks for a video 0.25 s after its press; while its
    /// 0.75 s of actions run it ignores presses.
    void pressVideoButton(eng::Sprite* button, int code);
    bool requestVideo(int code);
    /// The popup that asked for the video of reward code closes: the request
    /// is given up, and a later answer grants nothing.
    void giveUpVideo(int code);
    void grantReward(int code);
    void grantTool();
    void grantContinue();
    void grantLevelCoins();
    void grantLockedCell();
    void countCoinLabel(int steps, float stepTime, float delay, bool up, bool mirror);
    void replaceWithNewGame();
    void leaveTo(Screen screen);

    eng::Vec2 coinPanelInLayer() const;
};
