#pragma once
// The pop-it play screen: one board of bubbles to pop twice over (the board
// flips after N pops, the round ends after 2N with the round-complete
// overlay), two coin bonuses a round, and the two-tab board shop at the
// bottom, where boards are chosen, bought for coins or unlocked by a video.
//
// Node properties carry the state the game reads back:
//  - bubble opacity: 255 poppable, 254 popped, 0 hidden during the flip;
//  - `coinBtn` opacity, the bonus state: 255 none paid, 254 first, 253 second;
//  - `demoHand` scale 0: hidden;
//  - shop: `locks` scale 0 = unlocked, `priceBtns` opacity 255 = locked,
//    `selectFrames` opacity 255 = the loaded board; of each tab's two
//    buttons the shown one is at opacity 255, the other at 0 (`tabOnBtns`
//    for the shown tab, `tabOffBtns` for the other).

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "popit/PopItBoardTable.h"
#include "shell/RewardRequest.h"

class PAPopIt : public eng::Layer {
public:
    static constexpr int kBubbleSlots = 51;
    static constexpr int kCoinCount = 15;
    static constexpr int kTabs = 2;
    static constexpr int kSlotsPerTab = 26;

    // The state codes of the table above.
    /// Bubble opacity.
    static constexpr uint8_t BubblePoppable = 255, BubblePopped = 254, BubbleHidden = 0;
    /// `coinBtn` opacity: the bonuses paid on the loaded board.
    static constexpr uint8_t NoBonusPaid = 255, FirstBonusPaid = 254, SecondBonusPaid = 253;
    /// `locks` scale of an unlocked board.
    static constexpr float LockFolded = 0.0f;
    /// `priceBtns` opacity.
    static constexpr uint8_t PriceLocked = 255, PriceCleared = 0;
    /// `selectFrames` opacity.
    static constexpr uint8_t FrameLoaded = 255, FrameClear = 0;
    /// `tabOnBtns` and `tabOffBtns` opacity.
    static constexpr uint8_t TabShown = 255, TabHidden = 0;

    /// A new scene holding a new, built pop-it layer.
    static eng::Scene* createScene();
    bool init() override;

    /// 1.0 s after the build: clears isPushScene, input and the back key on.
    void setTouchOn();
    /// Loads the board whichSubLevel names: counters, board and bubble sprites, hand.
    void lvl();
    /// Pops bubble `popIndex`.
    void logic();
    /// Chooses the scatter position of flying coin i around bubble `popIndex`.
    void posCheck(int i);
    /// Polls the reward status every frame while a video is pending.
    void getReward();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// Per-frame hook: scrolls the shown strip while it is dragged.
    void update(float dt) override;

    // Closures at the end of action sequences
    void homeTapped();
    void playCoinGoSound();
    void playCoinCollectSound();
    void refreshCoinLabel();
    void flipBoard();
    void showLevelComplete();
    void tabSwitched();
    /// The buy tap's action, for the board tapped.
    void buyPanel(int tab, int item);
    /// The select tap's action, for the board tapped.
    void selectPanel(int tab, int item);

    // --- The board ---------------------------------------------------------------
    eng::Label* coinLabel = nullptr;
    eng::Sprite* bgSprite = nullptr;
    eng::Sprite* homeBtn = nullptr;
    eng::Sprite* coinBtn = nullptr;
    eng::Sprite* boardSprite = nullptr;
    eng::Sprite* demoHand = nullptr;
    eng::Sprite* bubbles[kBubbleSlots] = {};
    eng::Vec2 bubblePoint[kBubbleSlots];
    /// k of the last bonus; a bonus pays 25 * k coins.
    int bonusUnits = 0;
    int popIndex = 0;
    int boardNumber = 0;
    /// Pops made on the loaded board, 0..2N.
    int popCount = 0;
    /// N, the bubbles of the loaded board.
    int bubbleTotal = 0;
    std::string bubbleKeys[kBubbleSlots];
    eng::Sprite* coinSprites[kCoinCount] = {};
    eng::Vec2 coinSpots[kCoinCount];
    bool spotClash = false;

    // --- The shop ([tab][item], 26 slots a tab, 25 used) ----------------------------
    eng::Sprite* boxes[kTabs][kSlotsPerTab] = {};
    eng::Sprite* locks[kTabs][kSlotsPerTab] = {};
    eng::Sprite* boardIcons[kTabs][kSlotsPerTab] = {};
    eng::Sprite* selectAreas[kTabs][kSlotsPerTab] = {};
    eng::Sprite* priceBtns[kTabs][kSlotsPerTab] = {};
    eng::Sprite* buyAreas[kTabs][kSlotsPerTab] = {};
    eng::Sprite* selectFrames[kTabs][kSlotsPerTab] = {};
    eng::Sprite* tabOnBtns[kTabs] = {};
    eng::Sprite* tabOffBtns[kTabs] = {};
    eng::Sprite* tabIcons[kTabs] = {};
    eng::Sprite* panelSprite = nullptr;
    eng::Label* priceLabels[kTabs][kSlotsPerTab] = {};
    eng::Label* getLabels[kTabs][kSlotsPerTab] = {};
    eng::Label* noCoinsLabel = nullptr;
    /// Coins a board costs; 0 = unlocked by a rewarded video.
    int prices[kTabs][kSlotsPerTab] = {};
    int shownTab = 0;
    int videoTab = 0, videoItem = 0;
    int pickTab = 0, pickItem = 0;
    eng::LayerColor* strips[kTabs] = {};
    /// Scroll range of each strip: sx * (147 * itemCount - 735).
    float stripLimit[kTabs] = {};
    float stripY = 0;
    eng::Vec2 stripTarget;
    eng::Vec2 lastTouch;
    int itemCount[kTabs] = {};
    bool dragOn = false;
    bool releaseDrag = false;

private:
    void buildShop();
    /// Unlocked look: lock folded away, price button clear.
    void showUnlocked(int tab, int item);
    /// Removes the loaded board's sprites from the layer.
    void removeBoard();
    /// Moves the select frame to (tab, item) alone.
    void markLoaded(int tab, int item);
    void switchTab(int from, int to);
    void bonusPayout(int k, bool first);
    void placeCoin(int i, const eng::Vec2& around);
    static bool isUnlockedInStore(int tab, int item);

    float sx_ = 1, sy_ = 1;
    /// Counts board loads, so a flip that was due for a board the shop has
    /// since replaced is dropped.
    int loadSerial_ = 0;
    /// Set once the home button was pressed: the scene is on its way out.
    bool leaving_ = false;
    /// Set from pop 2N until the overlay is up: no settings overlay meanwhile.
    bool roundEnding_ = false;
    /// The video that unlocks a board.
    RewardRequest video_;
};
