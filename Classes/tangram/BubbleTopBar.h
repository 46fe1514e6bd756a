#pragma once
// The bubble-tangram play scene's frame around the board: the background,
// the top bar with its buttons, hint badge and level heading, the tray panel,
// and the invisible phase node whose opacity is the scene's phase. The play
// layer builds it first and then drives its buttons; which of them is active
// lives in their opacities (see the constants below).

#include <cstdint>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class BubbleTopBar {
public:
    /// Opacity of the replay, skip and hint buttons: 255 active, 100 dimmed
    /// (inactive); the hint button stands at 254 while its press opens the popup.
    static constexpr uint8_t ButtonActive = 255, ButtonDimmed = 100, ButtonPressed = 254;
    /// The phase node's opacity: 255 placing, 254 popping.
    static constexpr uint8_t PhasePlacing = 255, PhasePopping = 254;

    // The set-up's steps, in the order the play layer runs them.
    /// Background, bar, tray panel, the buttons and the phase node with the
    /// coin count, children of `layer`.
    void buildTopBar(eng::Node* layer);
    /// The badge on the hint button with the hint count or a "+".
    void buildHintBadge();
    /// "LEVEL %d" and the pack's name.
    void buildLevelLabels(eng::Node* layer);
    /// Places the bar, its buttons and labels by device class.
    void placeTopBar();

    /// The badge shows the count, or "+" when no hint is left.
    void showHintCount(int hints);
    bool placing() const { return phaseNode_->getOpacity() == PhasePlacing; }

    eng::Sprite* background() const { return background_; }
    eng::Sprite* topBar() const { return topBar_; }
    eng::Sprite* trayPanel() const { return trayPanel_; }
    eng::Sprite* settingsButton() const { return settingsButton_; }
    eng::Sprite* hintButton() const { return hintButton_; }
    eng::Sprite* hintBadge() const { return hintBadge_; }
    eng::Label* hintCountLabel() const { return hintCountLabel_; }
    eng::Label* hintPlusLabel() const { return hintPlusLabel_; }
    eng::Sprite* replayButton() const { return replayButton_; }
    eng::Sprite* skipButton() const { return skipButton_; }
    eng::Sprite* phaseNode() const { return phaseNode_; }
    eng::Label* coinLabel() const { return coinLabel_; }
    eng::Label* levelLabel() const { return levelLabel_; }
    eng::Label* packLabel() const { return packLabel_; }
    const std::string& packNames(int pack) const { return packNames_[pack]; }

private:
    eng::Sprite* background_ = nullptr;
    eng::Sprite* topBar_ = nullptr;
    eng::Sprite* trayPanel_ = nullptr;
    eng::Sprite* settingsButton_ = nullptr;
    eng::Sprite* hintButton_ = nullptr;
    eng::Sprite* hintBadge_ = nullptr;
    eng::Label* hintCountLabel_ = nullptr;
    eng::Label* hintPlusLabel_ = nullptr;
    /// Opacity 100 nothing on the board, 255 a piece on the board.
    eng::Sprite* replayButton_ = nullptr;
    /// Opacity 255 usable, 100 a skip video was watched.
    eng::Sprite* skipButton_ = nullptr;
    /// Never visible (width 0); its opacity is the phase.
    eng::Sprite* phaseNode_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Label* levelLabel_ = nullptr;
    eng::Label* packLabel_ = nullptr;
    std::string packNames_[6];
};
