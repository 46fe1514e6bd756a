#pragma once
// The round-complete overlay of the pop-it game: added over the pop-it scene
// 1.0 s after the last pop of a round, it shows the coins the round's two
// bonuses paid ("gCoinWon") and one button under "KEEP PLAYING!!!" that plays
// the same board again; the back key leaves for the hub.

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/ParticleSystem.h"

class LCPopIt : public eng::Layer {
public:
    bool init() override;

    /// 1.8 s after the build: the back key and input on.
    void keyBackStart();
    /// The next button's action: a new pop-it scene on the same board.
    void restartPopIt();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    eng::Sprite* lcBackdrop = nullptr;
    eng::Sprite* lcEmoji = nullptr;
    eng::Sprite* lcCoinBox = nullptr;
    eng::Sprite* lcBadge = nullptr;
    /// Opacity 255 ready, 254 pressed.
    eng::Sprite* lcNextBtn = nullptr;
    eng::Sprite* lcPanel = nullptr;
    eng::Label* lcEarnedLabel = nullptr;
    eng::Label* lcKeepLabel = nullptr;
    eng::ParticleSystem* lcConfetti = nullptr;

private:
    float sx_ = 1, sy_ = 1;
};
