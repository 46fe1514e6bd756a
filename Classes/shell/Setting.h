#pragma once
// The settings overlay: a modal panel the trading, pop-it and bubble-tangram
// scenes add over themselves at z-order 100. It switches sound effects,
// music and vibration, leads home, rates the app (in the bubble-tangram game:
// back to its pack list), and offers three shortcuts into the mini-games.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

class Setting : public eng::Layer {
public:
    /// A built overlay (sets isPushScene); the creator adds it at kZOrder.
    /// Null when its set-up fails.
    static Setting* create();
    /// The z-order the creator adds it at: above the scene's own nodes, below
    /// a result overlay (ResultOverlay::kZOrder) and the rate-us popup.
    static constexpr int kZOrder = 100;
    bool init() override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    /// Closing: "pop back.mp3", input back on 0.1 s in, then the overlay
    /// scales out and removes itself.
    void close();

    /// The backdrop's opacity: open, or closing by the back key.
    static constexpr uint8_t Open = 255;
    static constexpr uint8_t Closing = 254;
    /// A toggle's or a mini-game icon's opacity: 255 takes presses, 254 while
    /// its press pulse runs.
    static constexpr uint8_t Ready = 255;
    static constexpr uint8_t Pressed = 254;

    /// Backdrop opacity: 255 open, 254 closing by the back key (Open, Closing).
    eng::Sprite* backdrop = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* rateBtn = nullptr;
    eng::Sprite* closeBtn = nullptr;
    eng::Sprite* soundBtn = nullptr;
    eng::Sprite* musicBtn = nullptr;
    eng::Sprite* homeBtn = nullptr;
    eng::Sprite* vibrateBtn = nullptr;
    eng::Sprite* miniGamePanel = nullptr;
    eng::Sprite* miniGameIcons[3] = {nullptr, nullptr, nullptr};

private:
    enum class Leaving { No, ToMiniGame, ToScreen };

    eng::Sprite* addNode(const char* image, float x, float y);
    void setInput(bool on);
    void togglePulse(eng::Sprite* button);
    void vibrationToggle();
    void soundToggle();
    void musicToggle();
    void rateAction();
    void homeAction();
    void shortcut(int icon);

    float sx_ = 1, sy_ = 1;
    /// Set once a press has started a scene change: the overlay then takes no
    /// further press but another shortcut (the last one pressed wins).
    Leaving leaving_ = Leaving::No;
    /// Set once the closing has started: no press reaches the buttons of an
    /// overlay that is about to remove itself.
    bool closing_ = false;
};
