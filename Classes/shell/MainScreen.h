#pragma once
// The hub: two play entries (trading, pop-it), three mini-game tiles (bubble
// tangram, hexa sort, wood block), the sound and music toggles, more games,
// rate us; the back key leaves the app. Everything animates in while input is
// off; 1.5 s after the build the hub takes presses.

#include <cstdint>

#include "engine/core/Action.h"
#include "engine/core/Event.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

class MainScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    /// Input on: clears isPushScene, back key and event dispatcher on.
    void keyBackStart();
    /// Opens the game whichLevel names through a 1.0 s fade.
    void newGame();
    /// The hub's tap sound.
    void clickedSound();

    /// A button's opacity: 255 takes presses, 254 while its press pulse runs
    /// (a play entry stays at 254 until the hub is gone).
    static constexpr uint8_t Ready = 255;
    static constexpr uint8_t Pressed = 254;

    eng::Sprite* hubBackground = nullptr;
    eng::Sprite* hubBoard = nullptr;
    eng::Sprite* hubTitle = nullptr;
    eng::Sprite* tradeEntry = nullptr;
    eng::Sprite* popItEntry = nullptr;
    eng::Sprite* tangramTile = nullptr;
    eng::Sprite* hexaTile = nullptr;
    eng::Sprite* woodTile = nullptr;
    eng::Sprite* moreGamesBtn = nullptr;
    eng::Sprite* rateBtn = nullptr;
    eng::Sprite* soundBtn = nullptr;
    eng::Sprite* musicBtn = nullptr;

private:
    enum class Leaving { No, ToMiniGame, ToGame };

    eng::Sprite* addButton(const char* image, float x, float y, float scaleX, float scaleY);
    /// Press pulse: opacity 254, down to 0.9 and back, then `then`.
    void pressEffect(eng::Sprite* button, eng::FiniteTimeAction* then);
    void pressPlayEntry(eng::Sprite* entry, int level);
    void pressTile(eng::Sprite* tile, const char* key, int game);
    void soundToggle();
    void musicToggle();
    void rateStep();

    float sx_ = 1, sy_ = 1;
    /// Set once a press has started a scene change: the hub then takes no
    /// further press but another tile (the last tile pressed wins).
    Leaving leaving_ = Leaving::No;
};
