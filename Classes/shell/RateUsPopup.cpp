/*
 * Shows the rating popup, takes one choice from the player and closes itself. Control runs from a
 * tap or the back key to finishAfter, whose delayed callback clears isRateUsPopup, runs the review
 * step if wanted and starts the closing animation, which ends by removing the layer. The chosen_
 * flag blocks further taps once a choice is made, and isRateUsPopup tells other code that the
 * popup is up.
 */
#include "shell/RateUsPopup.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/platform/Device.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"

using namespace eng;

RateUsPopup* RateUsPopup::create() { return eng::create<RateUsPopup>(); }

bool RateUsPopup::init() {
    if (!Layer::init()) return false;
    sx_ = designFactorX();
    sy_ = designFactorY();

    // Set while building, before the layer is in any scene, so the creator has to add the popup
    // for the closing steps to clear it again.
    isRateUsPopup = true;
    setKeypadEnabled(true);

    const Size win = Director::getInstance()->getWinSize();
    backdrop = Sprite::create("bg_blank.png");
    backdrop->setPosition(win.width / 2, win.height / 2);
    backdrop->setScale(2 * sx_, 2 * sy_);
    addChild(backdrop, 0);

    // The panel and the stars are stamped in from three times their size.
    auto stamp = [this](Sprite* s, float from, float wait) {
        // The jump to the large size waits too, so until then the sprite keeps the scale it had. A
        // button with a wait of 0.3 stands at design size for 0.3 s, jumps up, and is back at
        // design size at 0.4 s.
        if (wait > 0) {
            s->runAction(Sequence::create(DelayTime::create(wait),
                                          CallFunc::create([s, from, this] { s->setScale(from * sx_, from * sy_); }),
                                          ScaleTo::create(0.1f, sx_, sy_)));
        } else {
            s->setScale(from * sx_, from * sy_);
            s->runAction(ScaleTo::create(0.1f, sx_, sy_));
        }
    };
    panel = Sprite::create("rateus_pop.png");
    panel->setPosition(384 * sx_, 562 * sy_);
    addChild(panel, 0);
    stamp(panel, 3, 0);
    for (int i = 0; i < 5; ++i) {
        baseStars[i] = Sprite::create("star_2.png");
        // The stars stand 110 design units apart, at x 160, 270, 380, 490 and 600.
        baseStars[i]->setPosition((160 + 110 * i) * sx_, 513 * sy_);
        addChild(baseStars[i], 0);
        stamp(baseStars[i], 3, 0);
        selectedStars[i] = Sprite::create("star_1.png");
        selectedStars[i]->setPosition(baseStars[i]->getPosition());
        // The filled star lies invisible over its base star until a tap scales it up.
        selectedStars[i]->setScale(0);
        addChild(selectedStars[i], 1);
    }
    rateBtn = Sprite::create("rate_btn.png");
    rateBtn->setPosition(260 * sx_, 400 * sy_);
    rateBtn->setScale(sx_, sy_);
    addChild(rateBtn, 0);
    stamp(rateBtn, 3, 0.3f);
    laterBtn = Sprite::create("later_btn.png");
    laterBtn->setPosition(508 * sx_, rateBtn->getPositionY());
    laterBtn->setScale(sx_, sy_);
    addChild(laterBtn, 0);
    stamp(laterBtn, 2, 0.3f);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // Touches must work here even if the dispatcher was switched off when the popup opened.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);

    Balance::add("gRateusCnt", 1);
    return true;
}

bool RateUsPopup::onTouchBegan(Touch* touch, Event*) {
    // Buttons and stars are direct children, so their bounding boxes are in this layer's space and
    // the touch must be converted to it. Each path returns true, whether or not something was hit.
    location = convertToNodeSpace(touch->getLocation());
    if (chosen_) return true;
    // Taps count only after both button entrances have ended, about 0.4 s after they start; a box
    // tested earlier would still be changing size.
    const bool buttonsIdle = rateBtn->getNumberOfRunningActions() == 0 && laterBtn->getNumberOfRunningActions() == 0;
    if (!buttonsIdle) return true;

    if (laterBtn->getBoundingBox().containsPoint(location)) {
        chosen_ = true;
        ScreenKit::tapSound();
        buttonPulse(laterBtn);
        finishAfter(0.8f, false);
        return true;
    }
    if (rateBtn->getBoundingBox().containsPoint(location)) {
        chosen_ = true;
        ScreenKit::tapSound();
        // Saved at the tap, before the review step runs, so it records the choice and not a
        // finished review.
        NativeBridge::SetUserDefaultBool("FirstTimeRateUs", true);
        buttonPulse(rateBtn);
        finishAfter(0.8f, true);
        return true;
    }
    // The member itself is the loop index: a hit on the third star leaves 2, and no hit leaves 5.
    // The base stars are tested because the filled ones have scale 0.
    for (chosenStar = 0; chosenStar < 5; ++chosenStar) {
        Sprite* star = baseStars[chosenStar];
        if (star->getBoundingBox().containsPoint(location) && star->getNumberOfRunningActions() == 0) break;
    }
    if (chosenStar == 5) {
        // Brings the field back into 0..4 after a miss.
        chosenStar = 0;
        return true;
    }
    chosen_ = true;
    ScreenKit::tapSound();
    NativeBridge::SetUserDefaultBool("FirstTimeRateUs", true);
    // The fifth star is full at 0.4 + 0.1 + 0.1 = 0.6 s, so even five stars are seen complete
    // before the callback at 1.0 s.
    finishAfter(1.0f, true);
    // The chosen number of stars fills in from the left.
    for (starCounter = 0; starCounter <= chosenStar; ++starCounter) {
        selectedStars[starCounter]->runAction(
            Sequence::create(DelayTime::create(0.1f * starCounter), ScaleTo::create(0.1f, 1.1f * sx_, 1.1f * sy_),
                             ScaleTo::create(0.1f, sx_, sy_), DelayTime::create(0.5f)));
    }
    return true;
}

void RateUsPopup::onExit() {
    isRateUsPopup = false;
    Layer::onExit();
}

void RateUsPopup::buttonPulse(Sprite* button) {
    // Pulse and pause take 0.1 + 0.1 + 0.5 = 0.7 s, which fits in the 0.8 s that the button
    // branches give finishAfter.
    button->runAction(Sequence::create(ScreenKit::pressPulse(1.1f, 0.1f, sx_, sy_), DelayTime::create(0.5f)));
}

void RateUsPopup::finishAfter(float delay, bool review) {
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, review] {
                                   // Cleared before the closing animation, so code waiting on the
                                   // flag can go on while the popup is still shrinking.
                                   isRateUsPopup = false;
                                   if (review) reviewOrStore();
                                   startClosing();
                               })));
}

void RateUsPopup::reviewOrStore() {
    if (NativeBridge::GetUserDefaultBool("Is_Review_Done")) {
        Device::openURL(AppStorePageURL);
    } else {
        NativeAdNetwork::getInstance();
        NativeAdNetwork::Rate_Us_Native();
    }
}

void RateUsPopup::startClosing() {
    // RemoveSelf has to come last, as it takes away the layer that runs these actions. The layer
    // goes 0.66 s after this call.
    runAction(Sequence::create(DelayTime::create(0.46f), ScaleBy::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.0f),
                               RemoveSelf::create()));
}

void RateUsPopup::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back) return;
    // The back key is the player's choice too: a tap after it could only
    // start a rating that the closing popup would never carry out.
    chosen_ = true;
    finishAfter(0.5f, false);
}
