#pragma once
// The bubble-tangram pack list: six packs in a vertical scroll list, each
// with its levels done out of its total. Packs 0 to 2 are always open; packs
// 3 to 5 open once the pack before them is done. An open pack starts the play
// scene at its next level; the back key and the back button lead home.

#include <cstdint>

#include "engine/core/Button.h"
#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/ScrollView.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

class LvlBblTangram : public eng::Layer {
public:
    /// A new scene holding a new, built pack list.
    static eng::Scene* createScene();
    bool init() override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// Touch-event callback of every pack button (its tag is the pack).
    void onButtonClick(eng::Node* sender, eng::Button::TouchEventType type);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    eng::Sprite* listBackground = nullptr;
    /// The visible face of each pack button; opacity 254 once pressed.
    static constexpr uint8_t FacePressed = 254;
    eng::Sprite* packFaces[6] = {};
    eng::Sprite* backButton = nullptr;
    eng::Sprite* headerPanel = nullptr;
    eng::Sprite* headerTag = nullptr;
    eng::Label* packCountLabels[6] = {};
    /// Stored levels done of each pack, as read at set-up.
    int packLevels[6] = {};
    /// Stored unlock flag of each pack, as read at set-up.
    bool packOpen[6] = {};
    eng::ScrollView* packScroll = nullptr;
    eng::Button* packButtons[6] = {};

private:
    void openingDone();
};
