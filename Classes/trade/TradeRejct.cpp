#include "trade/TradeRejct.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/platform/Audio.h"
#include "engine/core/ParticleSystem.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"

using namespace eng;

namespace {

/// The endless count the game gives its pulses (the largest unsigned 32-bit value).
constexpr unsigned kEndless = 0xFFFFFFFFu;

}  // namespace

void TradeRejct::popIn(Node* node, float delay) {
    node->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0, 3 * sx_, 3 * sy_),
                                     ScaleTo::create(0.1f, sx_, sy_)));
}

bool TradeRejct::init() {
    if (!Layer::init()) return false;
    sx_ = designFactorX();
    sy_ = designFactorY();
    isPushScene = true;
    Audio::getInstance().playEffect("level_complete.mp3", false, 1.0f, 0.0f, 1.0f);

    rjBackdrop = Sprite::create("bg_blank.png");
    rjBackdrop->setPosition(384 * sx_, 512 * sy_);
    rjBackdrop->setScale(2 * sx_, 2 * sy_);
    addChild(rjBackdrop, 0);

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
    rjPopItBtn->setAnchorPoint(Vec2(1, 0.5f));
    addChild(rjPopItBtn, 0);
    rjTangramBtn = Sprite::create("lc_mini_game_icon.png");
    rjTangramBtn->setScale(0);
    addChild(rjTangramBtn, 0);

    rjTitle->setPosition(384 * sx_, 950 * sy_);
    rjTitle->setScale(sx_, sy_);
    rjEmoji->setPosition(384 * sx_, rjTitle->getPositionY() - 400 * sy_);
    rjNextBtn->setPosition(384 * sx_, rjEmoji->getPositionY() - 320 * sy_);
    rjPopItBtn->setPosition(768 * sx_, rjEmoji->getPositionY() + 110 * sy_);
    rjTangramBtn->setPosition(75 * sx_, rjPopItBtn->getPositionY() - 10 * sy_);

    rjTitle->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(1.0f, 1.05f * sx_, 1.05f * sy_), ScaleTo::create(1.0f, sx_, sy_)), kEndless));
    popIn(rjEmoji, 0.3f);
    popIn(rjPopItBtn, 0.6f);
    popIn(rjTangramBtn, 0.6f);
    rjNextBtn->runAction(Sequence::create(
        DelayTime::create(0.9f), ScaleTo::create(0, 3 * sx_, 3 * sy_), ScaleTo::create(0.1f, sx_, sy_),
        Repeat::create(Sequence::create(ScaleTo::create(1.0f, 0.95f * sx_, 0.95f * sy_), ScaleTo::create(1.0f, sx_, sy_)),
                       kEndless)));

    rjConfetti = ParticleSystem::create("full_particle.plist");
    rjConfetti->setPosition(384 * sx_, 512 * sy_);
    rjConfetti->setScale(sx_, sy_);
    addChild(rjConfetti, 0);
    rjConfetti->resetSystem();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setKeypadEnabled(false);
    getEventDispatcher()->setEnabled(false);
    scheduleOnce(&TradeRejct::keyBackStart, 1.8f);
    return true;
}

void TradeRejct::keyBackStart() {
    setKeypadEnabled(true);
    getEventDispatcher()->setEnabled(true);
}

void TradeRejct::clickedSound() { Audio::getInstance().playEffect("tap wood level.mp3", false, 1.0f, 0.0f, 1.0f); }

void TradeRejct::pressPulse(Sprite* button, bool thenWait) {
    button->setOpacity(254);
    auto* pulse = Sequence::create(ScaleTo::create(0.2f, 0.9f * sx_, 0.9f * sy_), ScaleTo::create(0.2f, sx_, sy_));
    button->runAction(thenWait ? static_cast<Action*>(Sequence::create(pulse, DelayTime::create(1.0f))) : pulse);
}

bool TradeRejct::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    // One way out: once a button has started a scene change the others stay still.
    if (isRateUsPopup || leaving_) return true;
    const auto hit = [this](Sprite* button) {
        return button->getBoundingBox().containsPoint(location) && button->getOpacity() == 255;
    };
    if (hit(rjNextBtn)) {
        leaving_ = true;
        clickedSound();
        pressPulse(rjNextBtn, true);
        getEventDispatcher()->setEnabled(false);
        setKeypadEnabled(false);
        Navigation::open(Screen::Trade, 1.0f);
    } else if (hit(rjPopItBtn)) {
        leaving_ = true;
        clickedSound();
        pressPulse(rjPopItBtn, true);
        getEventDispatcher()->setEnabled(false);
        setKeypadEnabled(false);
        whichSubLevel = 0;
        Navigation::open(Screen::PopIt, 1.0f);
    } else if (hit(rjTangramBtn)) {
        leaving_ = true;
        setKeypadEnabled(false);
        clickedSound();
        pressPulse(rjTangramBtn, false);
        whichLevel = 2;
        Navigation::open(Screen::TangramPacks, 1.0f);
    }
    return true;
}

void TradeRejct::onTouchMoved(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void TradeRejct::onTouchEnded(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void TradeRejct::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isRateUsPopup || leaving_) return;
    leaving_ = true;
    setKeypadEnabled(false);
    Navigation::open(Screen::Hub, 0);
}
