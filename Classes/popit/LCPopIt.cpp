#include "popit/LCPopIt.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"

using namespace eng;

namespace {

/// The endless count the game gives its pulses (the largest unsigned 32-bit value).
constexpr unsigned kEndless = 0xFFFFFFFFu;

}  // namespace

bool LCPopIt::init() {
    if (!Layer::init()) return false;
    sx_ = designFactorX();
    sy_ = designFactorY();
    isPushScene = true;
    Audio::getInstance().playEffect("level_complete.mp3", false, 1.0f, 0.0f, 1.0f);

    lcBackdrop = Sprite::create("bg_blank.png");
    lcBackdrop->setPosition(384 * sx_, 512 * sy_);
    lcBackdrop->setScale(2 * sx_, 2 * sy_);
    addChild(lcBackdrop, 0);

    lcPanel = Sprite::create("lc_panel.png");
    lcPanel->setScale(1.3f * sx_, sy_);
    addChild(lcPanel, 0);

    lcBadge = Sprite::create(format("tex_%d.png", 1 + static_cast<int>(random32() % 4)));
    lcBadge->setScale(0);
    addChild(lcBadge, 0);

    lcEmoji = Sprite::create("emoji.png");
    lcEmoji->setScale(0);
    addChild(lcEmoji, 0);

    lcCoinBox = Sprite::create("earn_coin_box.png");
    lcCoinBox->setScale(0);
    addChild(lcCoinBox, 0);
    const int won = Balance::get("gCoinWon");
    lcEarnedLabel = Label::createWithTTF(format("Earned:   +%d", won), "Jellee-Roman.ttf", 37);
    const Size box = lcCoinBox->getContentSize();
    lcEarnedLabel->setPosition(box.width / 2 - 40, box.height / 2);
    lcEarnedLabel->setTextColor(Color4B(0, 218, 30, 255));
    lcCoinBox->addChild(lcEarnedLabel);

    lcKeepLabel = Label::createWithTTF("KEEP PLAYING!!!", "Jellee-Roman.ttf", 45);
    lcKeepLabel->setScale(0);
    addChild(lcKeepLabel, 0);

    lcNextBtn = Sprite::create("tr_next_level_btn.png");
    lcNextBtn->setScale(0);
    addChild(lcNextBtn, 0);

    lcPanel->setPosition(384 * sx_, 1000 * sy_);
    lcBadge->setPosition(384 * sx_, 1000 * sy_);
    lcEmoji->setPosition(384 * sx_, lcBadge->getPositionY() - 240 * sy_);
    lcCoinBox->setPosition(384 * sx_, lcEmoji->getPositionY() - 240 * sy_);
    lcKeepLabel->setPosition(384 * sx_, lcCoinBox->getPositionY() - 130 * sy_);
    lcNextBtn->setPosition(384 * sx_, lcKeepLabel->getPositionY() - 190 * sy_);

    lcBadge->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(1.0f, 1.05f * sx_, 1.05f * sy_), ScaleTo::create(1.0f, sx_, sy_)), kEndless));
    const auto stampIn = [this](float delay) {
        return Sequence::create(DelayTime::create(delay), ScaleTo::create(0, 3 * sx_, 3 * sy_),
                                ScaleTo::create(0.1f, sx_, sy_));
    };
    lcEmoji->runAction(stampIn(0.3f));
    lcCoinBox->runAction(stampIn(0.6f));
    lcKeepLabel->runAction(stampIn(0.9f));
    lcNextBtn->runAction(Sequence::create(
        stampIn(1.3f),
        Repeat::create(Sequence::create(ScaleTo::create(1.0f, 0.95f * sx_, 0.95f * sy_), ScaleTo::create(1.0f, sx_, sy_)),
                       kEndless)));

    const Size win = Director::getInstance()->getWinSize();
    lcConfetti = ParticleSystem::create("full_particle.plist");
    lcConfetti->setPosition(win.width / 2, win.height / 2);
    lcConfetti->setScale(sx_, sy_);
    addChild(lcConfetti, 0);
    lcConfetti->resetSystem();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setKeypadEnabled(false);
    getEventDispatcher()->setEnabled(false);
    scheduleOnce(&LCPopIt::keyBackStart, 1.8f);
    return true;
}

void LCPopIt::keyBackStart() {
    setKeypadEnabled(true);
    getEventDispatcher()->setEnabled(true);
}

bool LCPopIt::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isRateUsPopup) return true;
    // A second finger of the same event still arrives after the press has
    // switched input off: it must not press again.
    if (!getEventDispatcher()->isEnabled()) return true;
    if (lcNextBtn->getBoundingBox().containsPoint(location) && lcNextBtn->getOpacity() == 255) {
        Audio::getInstance().playEffect("tap wood level.mp3", false, 1.0f, 0.0f, 1.0f);
        setKeypadEnabled(false);
        getEventDispatcher()->setEnabled(false);
        lcNextBtn->runAction(Sequence::create(CallFunc::create([this] { lcNextBtn->setOpacity(254); }),
                                              ScaleTo::create(0.2f, 0.9f * sx_, 0.9f * sy_),
                                              ScaleTo::create(0.2f, sx_, sy_),
                                              CallFunc::create([this] { restartPopIt(); }),
                                              CallFunc::create([this] { lcNextBtn->setOpacity(255); }),
                                              DelayTime::create(1.0f)));
    }
    return true;
}

void LCPopIt::onTouchMoved(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void LCPopIt::onTouchEnded(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void LCPopIt::restartPopIt() {
    // whichSubLevel is kept: the same board again.
    Navigation::open(Screen::PopIt, 1.0f);
}

void LCPopIt::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isRateUsPopup) return;
    setKeypadEnabled(false);
    Navigation::open(Screen::Hub, 0);
}
