#pragma once
// The round-complete overlay of the pop-it game: added over the pop-it scene
// 1.0 s after the last pop of a round, it shows the coins the round's two
// bonuses paid ("gCoinWon") and one button under "KEEP PLAYING!!!" that plays
// the same board again; the back key leaves for the hub.

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "shell/ResultOverlay.h"

class LCPopIt : public ResultOverlay {
public:
    bool init() override;

    /// The next button's action: a new pop-it scene on the same board.
    void restartPopIt();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    eng::Sprite* lcBackdrop = nullptr;
    eng::Sprite* lcEmoji = nullptr;
    eng::Sprite* lcCoinBox = nullptr;
    eng::Sprite* lcBadge = nullptr;
    /// Opacity 255 ready, 254 pressed (Ready, Pressed).
    eng::Sprite* lcNextBtn = nullptr;
    eng::Sprite* lcPanel = nullptr;
    eng::Label* lcEarnedLabel = nullptr;
    eng::Label* lcKeepLabel = nullptr;
    eng::ParticleSystem* lcConfetti = nullptr;
};
