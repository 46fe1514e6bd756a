#pragma once
// The overlay that follows a rejected trade: it pays nothing and offers
// another trade, the pop-it game and the bubble-tangram pack list; the back
// key leaves to the hub. The trading scene adds it at z-order 1000.

#include "engine/core/Event.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

namespace eng {
class ParticleSystem;
}

class TradeRejct : public eng::Layer {
public:
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// 1.8 s after the build: the back key and input on.
    void keyBackStart();
    /// "tap wood level.mp3".
    void clickedSound();

    eng::Sprite* rjBackdrop = nullptr;
    eng::Sprite* rjTitle = nullptr;
    eng::Sprite* rjEmoji = nullptr;
    /// Opacity 255 ready, 254 pressed.
    eng::Sprite* rjNextBtn = nullptr;
    eng::Sprite* rjPopItBtn = nullptr;
    eng::Sprite* rjTangramBtn = nullptr;
    eng::ParticleSystem* rjConfetti = nullptr;

    /// A scene change has started: no other button or the back key starts another.
    bool isLeaving() const { return leaving_; }

private:
    void popIn(eng::Node* node, float delay);
    void pressPulse(eng::Sprite* button, bool thenWait);

    float sx_ = 1, sy_ = 1;
    bool leaving_ = false;
};
