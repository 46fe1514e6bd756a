#pragma once
// The overlay that follows a rejected trade: it pays nothing and offers
// another trade, the pop-it game and the bubble-tangram pack list; the back
// key leaves to the hub. The trading scene adds it at
// ResultOverlay::kZOrder.

#include "engine/core/Event.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "shell/ResultOverlay.h"

namespace eng {
class ParticleSystem;
}

class TradeRejct : public ResultOverlay {
public:
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// "tap wood level.mp3".
    void clickedSound();

    eng::Sprite* rjBackdrop = nullptr;
    eng::Sprite* rjTitle = nullptr;
    eng::Sprite* rjEmoji = nullptr;
    /// Opacity 255 ready, 254 pressed (Ready, Pressed).
    eng::Sprite* rjNextBtn = nullptr;
    eng::Sprite* rjPopItBtn = nullptr;
    eng::Sprite* rjTangramBtn = nullptr;
    eng::ParticleSystem* rjConfetti = nullptr;

    /// A scene change has started: no other button or the back key starts another.
    bool isLeaving() const { return leaving_; }

private:
    void pressPulse(eng::Sprite* button, bool thenWait);

    bool leaving_ = false;
};
