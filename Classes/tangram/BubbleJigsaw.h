#pragma once
// The bubble-tangram play scene: one level of one pack. The level's pieces
// wait in the tray at 40 % size; the player drags them onto the dark
// silhouette on a staggered lattice of 48 cells (8 columns, 6 rows), and once
// every piece lies on the board pops every bubble. Hints make one piece's
// targets blink; a skip moves on for a rewarded video.
//
// State lives in node properties: the phase in phaseNode's opacity (255
// placing, 254 popping), a cell's role and a bubble's state in their
// opacities (see the tables beside the members).

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "tangram/BubbleBoard.h"
#include "tangram/BubblePopups.h"

class BubbleJigsaw : public eng::Layer {
public:
    /// A new scene holding a new, built play layer for whichBblLevel and
    /// whichSubLevel; the caller replaces the running scene with it.
    static eng::Scene* createScene();
    bool init() override;

    /// 1.0 s after the set-up: isPushScene clear, input and the back key on.
    /// A level the table does not hold goes back to the pack list instead.
    void setTouchOn();
    /// Draws colourOrder, a random permutation of 0..7.
    void generateRand();
    /// "tap wood level.mp3", the sound of every button of the scene.
    void clickedSound();
    /// Fills the level data for the current pack and level.
    void lvl();
    /// Solved positions of every bubble (targetPos) and the six edge flags.
    void funHintPoint();
    /// Pops bubble popIndex of selectedPiece.
    void logic();

    /// Hints and the free-hint popup.
    void funHintPopup();
    void ResumeBtnClicked();
    void cancleBtnClicked();
    void reward(float dt);
    /// The skip popup.
    void funSkipPopup();
    void ResumeSkipClicked();
    void cancleSkipClicked();
    void rewardSkip(float dt);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    /// One of the two popups drawn inside the layer.
    using Popup = BubblePopups::Popup;

    /// The level's board and pieces, as the play reads them.
    const BubbleBoard& board() const { return board_; }
    /// The free-hint and skip popups and the free-hint icon.
    const BubblePopups& popups() const { return popups_; }

    // Play state
    int selectedPiece = -1;
    /// While a piece is held, its bubbles over free silhouette cells; -1 when
    /// one lies over another piece.
    int matchCount = 0;
    int popIndex = 0;
    int poppedCount = 0;

    // Top bar and the rest of the scene
    eng::Sprite* background = nullptr;
    eng::Sprite* topBar = nullptr;
    eng::Sprite* trayPanel = nullptr;
    eng::Sprite* settingsButton = nullptr;
    eng::Sprite* hintButton = nullptr;
    eng::Sprite* hintBadge = nullptr;
    eng::Label* hintCountLabel = nullptr;
    eng::Label* hintPlusLabel = nullptr;
    /// Opacity of the replay, skip and hint buttons: 255 active, 100 dimmed
    /// (inactive); the hint button stands at 254 while its press opens the popup.
    static constexpr uint8_t ButtonActive = 255, ButtonDimmed = 100, ButtonPressed = 254;
    /// Opacity 100 nothing on the board, 255 a piece on the board.
    eng::Sprite* replayButton = nullptr;
    /// Opacity 255 usable, 100 a skip video was watched.
    eng::Sprite* skipButton = nullptr;
    /// Never visible (width 0); its opacity is the phase: 255 placing, 254 popping.
    static constexpr uint8_t PhasePlacing = 255, PhasePopping = 254;
    eng::Sprite* phaseNode = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Label* packLabel = nullptr;
    std::string packNames[6];
    eng::Sprite* handSprite = nullptr;
    eng::Sprite* popBanner = nullptr;
    eng::Label* popBannerLabel = nullptr;

private:
    BubbleBoard board_;
    BubblePopups popups_;

    // The set-up's steps, in the order init runs them.
    void buildTopBar();
    void buildHintBadge();
    void buildLevelLabels();
    void placeTopBar();
    void buildPopupIconAndHand();
    void startTutorial();
    void buildPopBanner();
    void listenForTouches();
    void fitToDevice();

    bool placing() const { return phaseNode->getOpacity() == PhasePlacing; }
    void settingsAction();
    void startTutorialHand(eng::Sprite* from, eng::Sprite* to);
    bool pickPiece();
    bool popAt(const eng::Vec2& point);
    void dropOnBoard();
    void returnToTray();
    void enterPopPhase();
    void replayReset();
    void levelClear();
    void addLevelComplete();

    int findHintCandidate() const;
    void hintPress();
    void blinkHint();
    void showHintCount(int hints);

    void closeByButton(BubblePopups::Which which, bool withIcon);
};
