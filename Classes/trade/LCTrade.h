#pragma once
// The overlay that closes an accepted trade: it shows the coins the trade
// earned ("gCoinWon") and pays them into "gCoin", alone (no thanks) or with
// the claim bonus when the claim video is watched to the end. The bonus is
// picked by a swinging meter; the overlay also offers the pop-it game and one
// of three mini-games in rotation ("Mini_Game_Data"). The trading scene adds
// it at ResultOverlay::kZOrder.
//
// Whatever way the player leaves it, the earned coins are paid once: the
// back key and the other games' buttons pay them (without the bonus) before
// the scene goes, and nothing leaves while a claim video is pending.

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "shell/ResultOverlay.h"
#include "shell/RewardRequest.h"

namespace eng {
class ParticleSystem;
}

class LCTrade : public ResultOverlay {
public:
    static constexpr int kFlightCoins = 15;

    /// atClaimBtn's tag once the bonus was paid.
    static constexpr int kBonusPaidTag = 100;

    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// Picks the scatter spot of flight coin i.
    void posCheck(int i);
    /// Polls the reward status while a claim video is pending.
    void getReward();
    /// "tap wood level.mp3".
    void clickedSound();

    // Closures at the end of action sequences
    void bonusStep(int value);
    void payEarnedCoins();
    void claimByVideo();
    void startNextTrade();
    void playCoinGoSound();
    void playCoinCollectSound();
    void refreshCoinLabel();

    eng::Sprite* atBackdrop = nullptr;
    eng::Sprite* atEmoji = nullptr;
    eng::Sprite* atPanel = nullptr;
    eng::Sprite* atCoinBox = nullptr;
    eng::Sprite* atBadge = nullptr;
    /// Opacity 255 ready, 254 pressed or spent (Ready, Pressed); tag 100 =
    /// the bonus was paid (kBonusPaidTag).
    eng::Sprite* atClaimBtn = nullptr;
    /// Opacity 255 ready, 254 spent (Ready, Pressed).
    eng::Sprite* atNoThanksBtn = nullptr;
    eng::Sprite* atMeter = nullptr;
    eng::Sprite* atArrow = nullptr;
    eng::Sprite* atClaimCoin = nullptr;
    eng::Sprite* atPopItBtn = nullptr;
    eng::Sprite* atMiniGameBtn = nullptr;
    eng::Label* atEarnedLabel = nullptr;
    eng::Label* atCoinLabel = nullptr;
    eng::Label* atBonusLabel = nullptr;
    eng::Label* atClaimLabel = nullptr;
    /// 1 bubble tangram, 2 hexa sort, 3 wood block.
    int miniGameChoice = 1;
    int claimBonus = 0;
    int earnedCoins = 0;
    eng::ParticleSystem* atConfetti = nullptr;
    eng::Sprite* atFlightCoins[kFlightCoins] = {};
    eng::Sprite* atCoinBtn = nullptr;
    eng::Vec2 atCoinSpots[kFlightCoins];
    /// false: bonus steps 100..300; true: 300..500.
    bool bonusRange = false;

    /// The earned coins have been paid (once per overlay).
    bool isPaid() const { return paid_; }
    bool isVideoPending() const { return video_.pending(); }

private:
    // The build, step by step, in the order it runs.
    void addCoinCounter();
    void addRewardPanel();
    void addClaimMeter();
    void addOfferButtons();
    /// The mini-game on offer turns with every overlay ("Mini_Game_Data").
    void pickMiniGame();
    void layOut();
    void runEntrances();
    void parkFlightCoins();
    /// Toggles "gRCoin" and starts the bonus steps of the range it picks.
    void pickBonusRange();

    void popIn(eng::Node* node, float delay);
    void runArrowSweep();
    /// The bonus steps of the current range: the lead-in with `leadGap`
    /// between steps, then the endless cycle.
    void runBonusSteps(float leadGap, bool gapBeforeCycleStep);
    void coinFlight();
    /// Pays the earned coins, once; `bonus` is added when the claim video was watched.
    bool pay(int bonus);
    /// Pays the earned coins without the bonus before the scene is left.
    void payBeforeLeaving();

    bool paid_ = false;
    RewardRequest video_;
    /// A scene change has started: no button or key starts another.
    bool leaving_ = false;
};
