#pragma once
// The rate-us popup: five stars, a rate button and a later button, added by
// the trading and bubble-tangram games at z-order 2000. A star or the rate
// button leads to the in-app review (or the store page once the host has
// reported a review); later and the back key just close it.

#include "engine/core/Event.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

class RateUsPopup : public eng::Layer {
public:
    /// A built popup (sets isRateUsPopup); the creator adds it at kZOrder.
    /// Null when its set-up fails.
    static RateUsPopup* create();
    /// The z-order the creator adds it at: above every other overlay
    /// (Setting::kZOrder, ResultOverlay::kZOrder).
    static constexpr int kZOrder = 2000;
    bool init() override;
    /// Leaving the screen in any way (its scene replaced under it, for one:
    /// the tangram overlay's buttons still act while it is up) clears
    /// isRateUsPopup, so no later screen waits on a popup that is gone.
    void onExit() override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    /// The star the player tapped, 0..4.
    int chosenStar = 0;
    /// Loop index of the star animation.
    int starCounter = 0;
    eng::Sprite* backdrop = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* laterBtn = nullptr;
    eng::Sprite* baseStars[5] = {};
    eng::Sprite* selectedStars[5] = {};
    eng::Sprite* rateBtn = nullptr;

private:
    /// Clears isRateUsPopup after delay, optionally runs the review-or-store
    /// step, then closes.
    void finishAfter(float delay, bool review);
    void reviewOrStore();
    void startClosing();
    void buttonPulse(eng::Sprite* button);

    float sx_ = 1, sy_ = 1;
    /// Set once the player has chosen (a tap or the back key): later taps
    /// cannot start a second review flow or closing.
    bool chosen_ = false;
};
