#pragma once
// What the game's result overlays (accepted and rejected trade, pop-it round,
// bubble-tangram level) build the same way: the dimmed backdrop, the
// confetti, the stamped entrances, the touch listener and the opening hold,
// in which input stays off until keyBackStart switches it on again. Each
// overlay calls the steps in its own order and keeps its own members.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Layer.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

namespace eng {
class ActionInterval;
class FiniteTimeAction;
class ParticleSystem;
class Sprite;
}  // namespace eng

class ResultOverlay : public eng::Layer {
public:
    /// A button's opacity: Ready takes presses, Pressed (or spent) ignores them.
    static constexpr uint8_t Ready = 255;
    static constexpr uint8_t Pressed = 254;
    /// The z-order the scene adds a result overlay at: above the settings
    /// overlay (Setting::kZOrder), below the rate-us popup (RateUsPopup::kZOrder).
    static constexpr int kZOrder = 1000;

    /// The one-finger listener's handlers; moved and ended only track `location`.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event) = 0;
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    /// The end of the opening hold: the back key and input on.
    void keyBackStart();

protected:
    /// The layer, the design factors, isPushScene and "level_complete.mp3".
    bool initWithFanfare();
    /// "bg_blank.png" over the whole design area, at z-order 0.
    eng::Sprite* addBackdrop();
    /// "full_particle.plist" at `at`, scaled by the design factors, started at once.
    eng::ParticleSystem* addConfetti(eng::Vec2 at, int z);
    /// Registers the one-finger listener at scene-graph priority.
    void listenForTouches();
    /// Input off now, on again (keyBackStart) after `seconds`.
    void holdInput(float seconds);

    /// Waits `delay`, jumps to 3 times the design scale and settles at
    /// (toX, toY) times it in 0.1 s.
    eng::FiniteTimeAction* stampIn(float delay, float toX = 1.0f, float toY = 1.0f) const;
    /// Endlessly to `to` times the design scale and back, 1.0 s each way.
    eng::ActionInterval* breathe(float to) const;
    /// A press: to 0.9 times the design scale and back, 0.2 s each way.
    eng::FiniteTimeAction* pressDip() const;

    /// Design factors; 1 for an overlay laid out in design units.
    float sx_ = 1, sy_ = 1;
};
