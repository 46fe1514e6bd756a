/*
 * Builds the overlay's widgets at scale 0 or in place, animates them in and holds input for a
 * moment. After that it waits for one of two exits: a tap on the next button opens a new pop-it
 * scene, the back key opens the hub. The button's opacity records whether it is ready or pressed,
 * and a press also switches input off.
 */
#include "popit/LCPopIt.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"

using namespace eng;

bool LCPopIt::init() {
    // "gCoinWon" is read once below, so the round's bonuses must be in the balance before the
    // overlay is created.
    if (!initWithFanfare()) return false;
    lcBackdrop = addBackdrop();

    lcPanel = Sprite::create("lc_panel.png");
    lcPanel->setScale(1.3f * sx_, sy_);
    addChild(lcPanel, 0);

    // The remainder is 0 to 3, so the badge is one of tex_1.png to tex_4.png.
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

    // Each widget hangs below the one before it. In design units the centres are at 1000, 760,
    // 520, 390 and 200, so moving the badge moves everything under it.
    lcPanel->setPosition(384 * sx_, 1000 * sy_);
    lcBadge->setPosition(384 * sx_, 1000 * sy_);
    lcEmoji->setPosition(384 * sx_, lcBadge->getPositionY() - 240 * sy_);
    lcCoinBox->setPosition(384 * sx_, lcEmoji->getPositionY() - 240 * sy_);
    lcKeepLabel->setPosition(384 * sx_, lcCoinBox->getPositionY() - 130 * sy_);
    lcNextBtn->setPosition(384 * sx_, lcKeepLabel->getPositionY() - 190 * sy_);

    lcBadge->runAction(breathe(1.05f));
    lcEmoji->runAction(stampIn(0.3f));
    lcCoinBox->runAction(stampIn(0.6f));
    lcKeepLabel->runAction(stampIn(0.9f));
    lcNextBtn->runAction(Sequence::create(stampIn(1.3f), breathe(0.95f)));

    const Size win = Director::getInstance()->getWinSize();
    lcConfetti = addConfetti(Vec2(win.width / 2, win.height / 2), 0);
    listenForTouches();
    holdInput(1.8f);
    return true;
}

bool LCPopIt::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isRateUsPopup) return true;
    // A second finger of the same event still arrives after the press has
    // switched input off: it must not press again.
    if (!getEventDispatcher()->isEnabled()) return true;
    if (lcNextBtn->getBoundingBox().containsPoint(location) && lcNextBtn->getOpacity() == Ready) {
        ScreenKit::tapSound();
        ScreenKit::setInputEnabled(this, false);
        // Pressed is set only when the sequence first runs; until then the disabled input keeps
        // out a second press. Going back to Ready after the restart does not reopen the button,
        // since input stays off.
        lcNextBtn->runAction(Sequence::create(CallFunc::create([this] { lcNextBtn->setOpacity(Pressed); }), pressDip(),
                                              CallFunc::create([this] { restartPopIt(); }),
                                              CallFunc::create([this] { lcNextBtn->setOpacity(Ready); }),
                                              DelayTime::create(1.0f)));
    }
    return true;
}

void LCPopIt::restartPopIt() {
    // whichSubLevel is kept: the same board again.
    Navigation::open(Screen::PopIt, 1.0f);
}

void LCPopIt::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isRateUsPopup) return;
    // Keys go off before the scene change, so a second Back cannot ask for the hub again.
    setKeypadEnabled(false);
    Navigation::open(Screen::Hub, 0);
}
