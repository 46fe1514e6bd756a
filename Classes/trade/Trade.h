#pragma once
// The trading table: one trade against the computer trader. The player's
// toys lie in a four-tab scrolling panel at the bottom; dragged onto the
// lower half of the table they add their value to the player's side, and the
// trader answers on the upper half with toys worth a little more than the
// gap. A balance meter on the left shows which side offers more; the player
// decides with reject / more / accept, and the trade ends with the
// accepted-trade (LCTrade) or rejected-trade (TradeRejct) overlay.
//
// Node properties carry the state the game reads back (the constants of the
// class name them):
//  - decision buttons: opacity 100 dimmed, 255 active, 254 decided; the
//    pop-it button takes a press at 255 and goes to 254 once pressed;
//    `youButtons`[1] tag 1 = the guided first trade has its first toy;
//  - a toy of the panel is locked while its `buyButton` (and `buyHit`) is at
//    255, owned at 0;
//  - of a family's two tab sprites the shown one is at 255, the other at 0
//    (`tabSelected` for the shown family, `tabNormal` for the others);
//  - table toys carry their id in the tag: the player's id + 1, the trader's id.
//
// Stock safety: the toys the player has on the table of an undecided trade
// are also kept under "gPnlObjTable_%d_%d", written in the same flush as the
// lowered stock. Leaving the scene without a decision puts them back at
// once; a trade cut short by a kill puts them back when the next trade is
// built. The coins of an accepted trade are owed under "gCoinWonUnpaid" until
// the accepted-trade overlay pays them, and are paid by the next trade if
// the app dies first.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "shell/RewardRequest.h"
#include "trade/ToyCatalogue.h"

namespace eng {
class ParticleSystem;
}

class Trade : public eng::Layer {
public:
    /// Toys each side can have on the table.
    static constexpr int kTableSlots = 90;
    /// Landing slots of the trader's first toys (and their markers).
    static constexpr int kAiSlots = 10;
    static constexpr int kAiCandidatesMax = 30;

    /// Opacities of a decision button (and of the pop-it button).
    static constexpr uint8_t kDimmed = 100;
    static constexpr uint8_t kActive = 255;
    static constexpr uint8_t kDecided = 254;
    /// Tag of `youButtons`[1] once the guided first trade has its first toy.
    static constexpr int kGuidedFirstToy = 1;
    /// Opacities of a panel toy's `buyButton` and `buyHit`.
    static constexpr uint8_t kLocked = 255;
    static constexpr uint8_t kOwned = 0;
    /// Opacities of `tabSelected` and `tabNormal`.
    static constexpr uint8_t kTabShown = 255;
    static constexpr uint8_t kTabHidden = 0;

    /// A new scene holding a new, built trading layer.
    static eng::Scene* createScene();
    bool init() override;
    void onExit() override;

    /// Clears isPushScene, switches input and the back key on.
    void setTouchOn();
    /// Places landing marker i (0..9) on the trader's half, clear of the earlier ones.
    void posCheck(int i);
    /// "tap wood level.mp3".
    void clickedSound();
    /// The computer trader's move: one toy that fits the gap.
    void funAI();
    /// The end of an accepted trade, 4.5 s after the accept.
    void logic();
    /// Polls the reward status while a video for a toy is pending.
    void getReward();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// Per-frame step: scrolls the current strip while a finger drags it.
    void update(float dt) override;

    /// Settings key of the stored stock of a toy.
    static std::string stockKey(int family, int object);
    /// Settings key of the copies of a toy on the table of an undecided trade.
    static std::string tableKey(int family, int object);

    // --- Per toy [family][object] --------------------------------------------------
    eng::Sprite* panelBox[kToyRows][kToyColumns] = {};
    eng::Sprite* panelToy[kToyRows][kToyColumns] = {};
    eng::Sprite* countBadge[kToyRows][kToyColumns] = {};
    eng::Label* countLabel[kToyRows][kToyColumns] = {};
    eng::Sprite* lockBox[kToyRows][kToyColumns] = {};
    eng::Sprite* buyButton[kToyRows][kToyColumns] = {};
    eng::Label* priceLabel[kToyRows][kToyColumns] = {};
    eng::Label* getLabel[kToyRows][kToyColumns] = {};
    eng::Sprite* boxHit[kToyRows][kToyColumns] = {};
    eng::Sprite* buyHit[kToyRows][kToyColumns] = {};
    int objCount[kToyRows][kToyColumns] = {};
    int objCountSaved[kToyRows][kToyColumns] = {};
    int objPrice[kToyRows][kToyColumns] = {};
    int objGetCount[kToyRows][kToyColumns] = {};
    int objValue[kToyRows][kToyColumns] = {};
    /// Copies of each toy the player has on the table now.
    int objOnTable[kToyRows][kToyColumns] = {};

    // --- Scene nodes ------------------------------------------------------------------
    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* settingsButton = nullptr;
    eng::Sprite* coinButton = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::Label* noCoinsLabel = nullptr;
    eng::Label* youLabel = nullptr;
    eng::Label* aiLabel = nullptr;
    eng::Sprite* meterBar = nullptr;
    eng::Sprite* meterArrow = nullptr;
    eng::Sprite* meterEnds[2] = {};
    eng::Sprite* aiButtons[3] = {};
    eng::Sprite* youButtons[3] = {};
    eng::Sprite* youButtonCaptions[3] = {};
    eng::Sprite* aiButtonRings[3] = {};
    eng::Sprite* youButtonRings[3] = {};
    eng::Sprite* aiHands[2] = {};
    eng::Sprite* youHands[2] = {};
    eng::Sprite* tabNormal[kToyFamilies] = {};
    eng::Sprite* tabSelected[kToyFamilies] = {};
    eng::Sprite* tabIcons[kToyFamilies] = {};
    eng::LayerColor* familyStrips[kToyFamilies] = {};
    eng::Sprite* addMoreBubble = nullptr;
    eng::Sprite* tradeBubble = nullptr;
    eng::Sprite* popItButton = nullptr;
    eng::Sprite* tutorialHand = nullptr;
    eng::ParticleSystem* landParticle = nullptr;
    eng::Sprite* coinSprites[kAiSlots] = {};
    eng::Sprite* youTableToys[kTableSlots] = {};
    eng::Sprite* youTableShadows[kTableSlots] = {};
    eng::Sprite* aiTableToys[kTableSlots] = {};
    eng::Sprite* aiTableShadows[kTableSlots] = {};

    // --- Values ----------------------------------------------------------------------
    int currentTab = 0;
    int youTotal = 0, aiTotal = 0;
    int youPlacedCount = 0, aiPlacedCount = 0;
    int selFamily = 0, selObject = 0;
    int buyFamily = 0, buyObject = 0;
    bool stripDrag = false;
    bool toyDrag = false;
    float stripScrollRange[kToyFamilies] = {};
    float stripY = 0;
    eng::Vec2 stripTarget;
    eng::Vec2 stripTouch;
    float meterStep = 0;
    /// Where the meter arrow is heading: the y its moves so far add up to,
    /// always inside the band of +-180 around the bar's centre.
    float meterLevel = 0;
    float meterLevelX = 0;
    int aiTarget = 0, aiPick = -1, aiCandidateCount = 0;
    int aiCandidates[kAiCandidatesMax] = {};
    eng::Vec2 aiDropPos;
    eng::Vec2 aiSlotPos[kAiSlots];
    int toyObjTotal[kToyFamilies] = {};

    /// Set by the first accept or reject: no decision button, and no toy of
    /// the panel, takes a press after it.
    bool tradeDecided = false;
    /// Set by an accepted trade.
    bool tradeAccepted = false;

private:
    eng::Sprite* addSprite(const std::string& image, int z = 0);

    // The build, step by step.
    void fillCatalogue();
    void payCoinsOwed();
    void addBoardAndMeter();
    void addDecisionButtons();
    void addMeterEnds();
    void addHands();
    void addPopItButton();
    void startFirstStrip();
    void addLabelsAndCues();
    void addLandingMarkers();
    void addTouchListener();
    void fitDeviceHeight();

    void buildPanel();
    void buildToy(int f, int o);
    /// Reads a toy's stock, returns toys a killed trade left on the table and
    /// applies the starter minimum.
    void readStock(int f, int o);
    /// Saves what the stock reads of the build changed (after the first frame).
    void saveStock();
    /// Greys the buy buttons of coin toys the balance no longer covers.
    void refreshPrices();
    void pressDecision(int button);
    void accept();
    void reject();
    void askMore();
    /// The first accept or reject ends the guided first trade: stored, and
    /// its pulsing reject and accept dimmed 0.5 s later.
    void endGuidedTrade();
    /// The trader asks for more: its more button, ring, hand and bubble.
    void traderAsksMore(float ringDelay);
    bool touchPanel(eng::Touch* touch);
    void switchTab(int j);
    void buyStep();
    void pickUp(int o);
    void placeToy();
    void cancelDrag();
    /// Queues a move of the meter arrow by dy after delay; the band is tested
    /// when the move runs, against where the arrow is heading then.
    void queueMeterMove(float dy, float delay);
    void showRejected();
    void showAccepted();
    /// Returns the player's table toys of an undecided trade to the stock.
    void returnTableToys();
    void ownToy(int f, int o);

    float sx_ = 1, sy_ = 1;
    /// The video for a toy.
    RewardRequest video_;
    /// The pop-it button has started the scene change.
    bool leaving_ = false;
};
