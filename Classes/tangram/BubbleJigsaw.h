#pragma once
// The bubble-tangram play scene: one level of one pack. The level's pieces
// wait in the tray at 40 % size; the player drags them onto the dark
// silhouette on a staggered lattice of 48 cells (8 columns, 6 rows), and once
// every piece lies on the board pops every bubble. Hints make one piece's
// targets blink; a skip moves on for a rewarded video.
//
// The layer wires three parts together: the frame around the board with
// its buttons (BubbleTopBar), the level's board and pieces (BubbleBoard) and
// the two popups (BubblePopups); the touches, the pop phase and the hint and
// skip flows run here. State lives in node properties: the phase in the phase
// node's opacity (255 placing, 254 popping), a cell's role and a bubble's
// state in their opacities (see the constants of the parts).

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "tangram/BubbleBoard.h"
#include "tangram/BubblePopups.h"
#include "tangram/BubbleTopBar.h"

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

    /// The background, top bar, tray panel, heading and the phase node.
    const BubbleTopBar& bar() const { return bar_; }

    // Play state
    /// The piece being dragged or the piece of the bubble being popped; -1 for none.
    int selectedPiece() const { return selectedPiece_; }
    /// While a piece is held, its bubbles over free silhouette cells; -1 when
    /// one lies over another piece.
    int matchCount() const { return matchCount_; }
    /// The bubble of selectedPiece being popped.
    int popIndex() const { return popIndex_; }
    int poppedCount() const { return poppedCount_; }
    /// The tutorial hand.
    eng::Sprite* handSprite() const { return handSprite_; }
    /// "Pop it all the bubbles!", shown as the pop phase starts.
    eng::Sprite* popBanner() const { return popBanner_; }
    eng::Label* popBannerLabel() const { return popBannerLabel_; }

private:
    BubbleTopBar bar_;
    BubbleBoard board_;
    BubblePopups popups_;
    int selectedPiece_ = -1;
    int matchCount_ = 0;
    int popIndex_ = 0;
    int poppedCount_ = 0;
    eng::Sprite* handSprite_ = nullptr;
    eng::Sprite* popBanner_ = nullptr;
    eng::Label* popBannerLabel_ = nullptr;

    // The set-up's steps, in the order init runs them.
    void buildPopupIconAndHand();
    void startTutorial();
    void buildPopBanner();
    void listenForTouches();
    void fitToDevice();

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

    void closeByButton(BubblePopups::Which which, bool withIcon);
};
