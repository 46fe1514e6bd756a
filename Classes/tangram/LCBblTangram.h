#pragma once
// The bubble-tangram level-complete overlay: added over the play layer at
// z-order 1000 when a level is cleared. It counts the level toward the pack's
// progress and toward the hint gift that comes with every eighth cleared
// level, and leads to the next level (the pack list after the last pack) or
// to the pop-it game. The gift popup grants one hint, two after a watched
// video.

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "shell/ResultOverlay.h"
#include "shell/RewardRequest.h"

class LCBblTangram : public ResultOverlay {
public:
    bool init() override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    /// Builds and opens the gift popup.
    void funHintPopup();
    /// The double button: two hints for a watched video.
    void ResumeBtnClicked1();
    /// The collect button: one hint.
    void cancleBtnClicked1();
    /// Every frame while a gift video is pending.
    void getReward1(float dt);

    /// shadeLight's opacity over shadeFull.
    static constexpr uint8_t Dimmed = 100;
    /// doubleButton's opacity while its video is pending.
    static constexpr uint8_t VideoPending = 254;
    /// collectButton's opacity once the grant after a video has begun.
    static constexpr uint8_t Granting = 254;

    eng::Sprite* shadeFull = nullptr;
    /// Opacity 100 (Dimmed).
    eng::Sprite* shadeLight = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* progressFrame = nullptr;
    eng::Sprite* resultPanel = nullptr;
    eng::Sprite* resultCard = nullptr;
    eng::Sprite* giftIcon = nullptr;
    /// Opacity 255 ready, 254 pressed (Ready, Pressed).
    eng::Sprite* popItButton = nullptr;
    eng::Label* resultLevelLabel = nullptr;
    eng::Label* percentLabel = nullptr;
    eng::Label* keepPlayingLabel = nullptr;
    eng::ProgressTimer* progressFill = nullptr;
    eng::ParticleSystem* celebration = nullptr;
    // Gift popup, empty until it opens.
    eng::Sprite* giftRays = nullptr;
    eng::Sprite* giftPanel = nullptr;
    eng::Sprite* giftBox = nullptr;
    eng::Sprite* giftHintIcon = nullptr;
    eng::Sprite* giftShade = nullptr;
    eng::Label* giftTitle = nullptr;
    eng::Label* giftText = nullptr;
    eng::MenuItemImage* giftBlocker = nullptr;
    /// Opacity 254 while its video is pending (VideoPending).
    eng::MenuItemImage* doubleButton = nullptr;
    /// Opacity 254 once the grant after a video has begun (Granting).
    eng::MenuItemImage* collectButton = nullptr;
    eng::Menu* giftButtonsMenu = nullptr;
    eng::Menu* giftBlockerMenu = nullptr;

private:
    void closeGiftAfterGrant(float iconHold, bool iconJumps);
    RewardRequest giftVideo;
    void closeGiftPopup();
};
