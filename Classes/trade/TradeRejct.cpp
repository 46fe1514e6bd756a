/*
 * Builds the screen shown after a rejected trade and turns a single press into a single scene
 * change. init lays the sprites out in a 768-wide design space scaled by sx_ and sy_, starts their
 * entrance motions, and only then listens for touches and holds input for 1.8 s. A touch is tested
 * against the three buttons in turn; the back key takes its own route to the hub. Both routes
 * check and set leaving_, so whichever comes first shuts out the other.
 */
#include "trade/TradeRejct.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/ParticleSystem.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"

using namespace eng;

bool TradeRejct::init() {
    if (!initWithFanfare()) return false;
    rjBackdrop = addBackdrop();

    rjTitle = Sprite::create("trade_rejected_tex.png");
    addChild(rjTitle, 0);
    rjEmoji = Sprite::create("tr_emoji.png");
    rjEmoji->setScale(0);
    addChild(rjEmoji, 0);
    rjNextBtn = Sprite::create("tr_next_level_btn.png");
    rjNextBtn->setScale(0);
    addChild(rjNextBtn, 0);
    rjPopItBtn = Sprite::create("play_game_1.png");
    rjPopItBtn->setScale(0);
    // The anchor is the middle of the right edge, so x = 768 below lines the button up with the
    // right side of the design space.
    rjPopItBtn->setAnchorPoint(Vec2(1, 0.5f));
    addChild(rjPopItBtn, 0);
    rjTangramBtn = Sprite::create("lc_mini_game_icon.png");
    rjTangramBtn->setScale(0);
    addChild(rjTangramBtn, 0);

    rjTitle->setPosition(384 * sx_, 950 * sy_);
    rjTitle->setScale(sx_, sy_);
    // Each position hangs on an earlier one, so the order matters: before scaling by sy_, the
    // title at 950 gives the emoji 550, the next button 230, the pop-it button 660 and the tangram
    // button 650.
    rjEmoji->setPosition(384 * sx_, rjTitle->getPositionY() - 400 * sy_);
    rjNextBtn->setPosition(384 * sx_, rjEmoji->getPositionY() - 320 * sy_);
    rjPopItBtn->setPosition(768 * sx_, rjEmoji->getPositionY() + 110 * sy_);
    rjTangramBtn->setPosition(75 * sx_, rjPopItBtn->getPositionY() - 10 * sy_);

    rjTitle->runAction(breathe(1.05f));
    rjEmoji->runAction(stampIn(0.3f));
    rjPopItBtn->runAction(stampIn(0.6f));
    rjTangramBtn->runAction(stampIn(0.6f));
    rjNextBtn->runAction(Sequence::create(stampIn(0.9f), breathe(0.95f)));

    rjConfetti = addConfetti(Vec2(384 * sx_, 512 * sy_), 0);
    listenForTouches();
    holdInput(1.8f);
    return true;
}

void TradeRejct::clickedSound() { ScreenKit::tapSound(); }

void TradeRejct::pressPulse(Sprite* button, bool thenWait) {
    // Opacity doubles as the button's state: hit in onTouchBegan takes only a button exactly at
    // Ready.
    button->setOpacity(Pressed);
    auto* pulse = pressDip();
    // The cast gives both branches one pointer type; the added second keeps the action running
    // after the dip.
    button->runAction(thenWait ? static_cast<Action*>(Sequence::create(pulse, DelayTime::create(1.0f))) : pulse);
}

bool TradeRejct::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    // One way out: once a button has started a scene change the others stay still.
    if (isRateUsPopup || leaving_) return true;
    const auto hit = [this](Sprite* button) {
        return button->getBoundingBox().containsPoint(location) && button->getOpacity() == Ready;
    };
    if (hit(rjNextBtn)) {
        leaving_ = true;
        clickedSound();
        pressPulse(rjNextBtn, true);
        ScreenKit::setInputEnabled(this, false);
        Navigation::open(Screen::Trade, 1.0f);
    } else if (hit(rjPopItBtn)) {
        leaving_ = true;
        clickedSound();
        pressPulse(rjPopItBtn, true);
        ScreenKit::setInputEnabled(this, false);
        whichSubLevel = 0;
        Navigation::open(Screen::PopIt, 1.0f);
    } else if (hit(rjTangramBtn)) {
        leaving_ = true;
        // The back key alone: input dispatching stays on for the pack list.
        setKeypadEnabled(false);
        clickedSound();
        pressPulse(rjTangramBtn, false);
        whichLevel = 2;
        Navigation::open(Screen::TangramPacks, 1.0f);
    }
    return true;
}

void TradeRejct::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isRateUsPopup || leaving_) return;
    leaving_ = true;
    setKeypadEnabled(false);
    Navigation::open(Screen::Hub, 0);
}
