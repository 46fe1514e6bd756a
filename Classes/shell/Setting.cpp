/*
 * Builds a modal overlay whose buttons pop in, then routes each touch to a toggle, to the closing
 * or to a scene change. Sprite state serves as the lock of a single button: a running action or an
 * opacity of 254 means busy, while leaving_ and closing_ hold back the overlay as a whole. Input
 * is switched on the shared event dispatcher, so a path that turns it off either turns it on again
 * itself or ends in a scene change. The sound, music and vibration choices are globals, stored as
 * soon as they change.
 */
#include "shell/Setting.h"

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "shell/SoundChoices.h"

using namespace eng;

Setting* Setting::create() { return eng::create<Setting>(); }

// Adds the sprite at scale 0, so it stays unseen until an opening action in init() grows it.
Sprite* Setting::addNode(const char* image, float x, float y) {
    Sprite* s = Sprite::create(image);
    s->setPosition(x, y);
    s->setScale(0);
    addChild(s, 0);
    return s;
}

bool Setting::init() {
    if (!Layer::init()) return false;
    sx_ = designFactorX();
    sy_ = designFactorY();

    // Stays set until close() clears it 0.1 s into the closing; without it onKeyReleased() ignores
    // the back key.
    isPushScene = true;
    ScreenKit::playEffect("pop open 2.mp3");

    backdrop = Sprite::create("bg_blank.png");
    backdrop->setPosition(384 * sx_, 512 * sy_);
    backdrop->setScale(2 * sx_, 2 * sy_);
    addChild(backdrop, 0);
    panel = addNode("s_setting_pop.png", 384 * sx_, 550 * sy_ + 100);
    closeBtn = addNode("s_close_btn.png", 680 * sx_, 920 * sy_ + 100);
    soundBtn = addNode(SFX ? "s_on_btn.png" : "s_off_btn.png", 259 * sx_, 710 * sy_ + 100);
    musicBtn = addNode(MUSIC ? "s_on_btn.png" : "s_off_btn.png", 509 * sx_, soundBtn->getPositionY());
    vibrateBtn = addNode(VIBRATE ? "s_vibrate_on_btn.png" : "s_vibrate_off_btn.png", 384 * sx_, 545 * sy_ + 100);
    // Positions chain downwards from the vibration button: with sy_ = 1 that one is at y 645, this
    // one at 500, the home button at 355 and the mini-game panel at 245. Moving one moves those
    // below it.
    rateBtn = addNode(whichLevel == 2 ? "levels_btn.png" : "s_rateus_btn.png", 384 * sx_,
                      vibrateBtn->getPositionY() - 145 * sy_);
    homeBtn = addNode("s_home_btn.png", 384 * sx_, rateBtn->getPositionY() - 145 * sy_);
    miniGamePanel = addNode("PA_Setting_MiniGame.png", 384 * sx_, homeBtn->getPositionY() - 110 * sy_);
    // Anchored near the top edge, so the panel grows and tilts as if it hung from there.
    miniGamePanel->setAnchorPoint(Vec2(0.5f, 0.95f));
    const Size panelSize = miniGamePanel->getContentSize();
    const float iconX[3] = {0.18f, 0.5f, 0.82f};
    const char* iconImages[3] = {"PA_Setting_MiniGame1.png", "PA_Setting_MiniGame2.png", "PA_Setting_MiniGame3.png"};
    for (int i = 0; i < 3; ++i) {
        miniGameIcons[i] = Sprite::create(iconImages[i]);
        // Fractions of the panel's size, because the icons are its children; onTouchBegan()
        // therefore tests them with a point in panel space.
        miniGameIcons[i]->setPosition(iconX[i] * panelSize.width, 0.41f * panelSize.height);
        miniGamePanel->addChild(miniGameIcons[i], 0);
    }

    // Opening: the panel grows first, the buttons 0.2 s later, the mini-game
    // panel last and then tilts slowly for ever.
    auto grow = [this](float wait) {
        return Sequence::create(DelayTime::create(wait), ScaleTo::create(0.1f, 1.1f * sx_, 1.1f * sy_),
                                ScaleTo::create(0.2f, sx_, sy_));
    };
    panel->runAction(grow(0.1f));
    for (Sprite* b : {closeBtn, soundBtn, musicBtn, vibrateBtn, rateBtn, homeBtn}) b->runAction(grow(0.3f));
    miniGamePanel->stopAllActions();
    miniGamePanel->setScale(0);
    // The turns add up to 5 - 10 + 5 = 0 degrees, so the repeated tilt does not drift away from
    // its rest position.
    miniGamePanel->runAction(Sequence::create(
        DelayTime::create(0.7f), EaseBackOut::create(ScaleTo::create(0.1f, 1.0f)),
        Repeat::create(
            Sequence::create(RotateBy3D::create(0.5f, 5), RotateBy3D::create(1.0f, -10), RotateBy3D::create(0.5f, 5)),
            kRepeatForever)));

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setInput(false);
    // Input comes back at 0.5 s, but the buttons grow until 0.3 + 0.1 + 0.2 = 0.6 s; idle()
    // refuses the close, rate and home buttons for that last 0.1 s.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { setInput(true); })));
    return true;
}

void Setting::setInput(bool on) { ScreenKit::setInputEnabled(this, on); }

// --- Touches ------------------------------------------------------------------

bool Setting::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    const Vec2 inPanel = miniGamePanel->convertToNodeSpace(touch->getLocation());
    // An ignored touch still returns true, as every path here does, so it stays claimed by this
    // overlay.
    if (isRateUsPopup || closing_) return true;
    // Input switched off by an earlier finger of the same event (the close
    // button): the later fingers of that event still arrive and do nothing.
    if (!Director::getInstance()->getEventDispatcher()->isEnabled()) return true;

    // The empty capture list works because location has static storage. It is in this layer's
    // space, the same space as the bounding boxes of its direct children.
    auto hit = [](Sprite* b) { return b->getBoundingBox().containsPoint(location); };
    // Any running action makes a button busy here, be it the opening growth, a press pulse or a
    // trailing delay.
    auto idle = [&hit](Sprite* b) { return hit(b) && b->getNumberOfRunningActions() == 0; };
    // The toggles use opacity as their lock instead: togglePulse() lowers it to 254 and restores
    // it at the end.
    auto ready = [&hit](Sprite* b) { return hit(b) && b->getOpacity() == Ready; };

    if (leaving_ == Leaving::No) {
        if (idle(closeBtn)) {
            ScreenKit::tapSound();
            // Input stays off for the 0.4 s pulse and the first 0.1 s of close(), which then
            // switches it back on.
            setInput(false);
            closeBtn->runAction(Sequence::create(ScreenKit::pressPulse(1.1f, 0.2f, sx_, sy_),
                                                 CallFunc::create([this] { close(); }), DelayTime::create(0.5f)));
            return true;
        }
        if (ready(vibrateBtn)) {
            ScreenKit::tapSound();
            togglePulse(vibrateBtn);
            vibrationToggle();
            return true;
        }
        // The sound and music buttons leave the tap to their toggle methods, which play it only
        // when switching on.
        if (ready(soundBtn)) {
            togglePulse(soundBtn);
            soundToggle();
            return true;
        }
        if (ready(musicBtn)) {
            togglePulse(musicBtn);
            musicToggle();
            return true;
        }
        if (idle(rateBtn)) {
            ScreenKit::tapSound();
            // Only with whichLevel 2 does rateAction() change the scene. Otherwise the overlay
            // stays, and leaving_ must remain No for its buttons to keep working.
            if (whichLevel == 2) leaving_ = Leaving::ToScreen;
            // The trailing delay does nothing but keep an action running, so idle() refuses
            // another press for 0.4 + 1.0 = 1.4 s.
            rateBtn->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f, sx_, sy_),
                                                CallFunc::create([this] { rateAction(); }), DelayTime::create(1.0f)));
            return true;
        }
        if (idle(homeBtn)) {
            ScreenKit::tapSound();
            leaving_ = Leaving::ToScreen;
            setInput(false);
            // The hub is opened 1.4 s after the press: 0.4 s of pulse and 1.0 s of delay.
            homeBtn->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f, sx_, sy_), DelayTime::create(1.0f),
                                                CallFunc::create([this] { homeAction(); }), DelayTime::create(1.0f)));
            return true;
        }
    }
    // Stops a shortcut from starting a second scene change on top of the one under way.
    if (leaving_ == Leaving::ToScreen) return true;
    // Before the mini-game panel has grown in (scale 0) its icons are not on
    // screen and its space has no inverse: nothing there to press.
    if (miniGamePanel->getScaleX() == 0.0f || miniGamePanel->getScaleY() == 0.0f) return true;
    for (int i = 0; i < 3; ++i) {
        Sprite* icon = miniGameIcons[i];
        if (!icon->getBoundingBox().containsPoint(inPanel)) continue;
        ScreenKit::tapSound();
        leaving_ = Leaving::ToMiniGame;
        icon->runAction(Sequence::create(CallFunc::create([icon] { icon->setOpacity(Pressed); }),
                                         ScreenKit::pressPulse(0.9f, 0.2f, sx_, sy_), DelayTime::create(0.2f),
                                         CallFunc::create([icon] { icon->setOpacity(Ready); })));
        // A later icon press within the wait replaces this one.
        stopAllActions();
        // The wait runs on the layer, not on the icon, so that stopAllActions() can cancel it.
        // Pressing icon 0 and, 0.3 s later, icon 2 opens only the game of icon 2, 0.4 s after the
        // second press.
        runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this, i] { shortcut(i); })));
        break;
    }
    return true;
}

// Moves and ends only keep the shared point current; presses take effect in onTouchBegan().
void Setting::onTouchMoved(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void Setting::onTouchEnded(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

// --- Toggles --------------------------------------------------------------------

void Setting::togglePulse(Sprite* button) {
    // Busy at once: a second finger of the same event must not toggle back.
    button->setOpacity(Pressed);
    // Until the last step restores 255, after 2 x 0.2 s, ready() refuses the button.
    button->runAction(Sequence::create(CallFunc::create([button] { button->setOpacity(Pressed); }),
                                       ScreenKit::pressPulse(0.98f, 0.2f, sx_, sy_),
                                       CallFunc::create([button] { button->setOpacity(Ready); })));
}

void Setting::vibrationToggle() {
    if (VIBRATE) {
        vibrateBtn->setTexture("s_vibrate_off_btn.png");
        VIBRATE = false;
    } else {
        Device::vibrate(0.1f);
        vibrateBtn->setTexture("s_vibrate_on_btn.png");
        VIBRATE = true;
    }
    SettingsStore::getInstance().setBoolForKey("isVIBRATE", VIBRATE);
    SettingsStore::getInstance().flush();
}

void Setting::soundToggle() {
    const bool on = !SFX;
    // Started before applySoundChoice() raises the effects volume to 1.0, within the same call.
    if (on) ScreenKit::tapSound();
    soundBtn->setTexture(on ? "s_on_btn.png" : "s_off_btn.png");
    applySoundChoice(on);
}

void Setting::musicToggle() {
    const bool on = !MUSIC;
    // The tap is a sound effect, so its loudness follows the effects volume and not the music
    // choice being switched here.
    if (on) ScreenKit::tapSound();
    musicBtn->setTexture(on ? "s_on_btn.png" : "s_off_btn.png");
    applyMusicChoice(on);
}

// --- Actions ------------------------------------------------------------------------

void Setting::rateAction() {
    // The same whichLevel test picks the button image in init() and sets leaving_ in
    // onTouchBegan(); the three have to change together.
    if (whichLevel == 2) {
        Navigation::open(Screen::TangramPacks, 1.0f);
    } else if (NativeBridge::GetUserDefaultBool("Is_Review_Done")) {
        Device::openURL(AppStorePageURL);
    } else {
        NativeAdNetwork::getInstance();
        NativeAdNetwork::Rate_Us_Native();
    }
}

void Setting::homeAction() { Navigation::open(Screen::Hub, 1.0f); }

void Setting::shortcut(int icon) {
    Screen next = Screen::TangramPacks;
    if (icon != 0) {
        // These games expect input on and never switch it themselves.
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        // The index is the one of miniGameIcons, so a new order of the images in init() needs the
        // same order here.
        next = icon == 1 ? Screen::HexaSort : Screen::WoodBlock;
    }
    Navigation::open(next, 0.25f, Color3B::black());
}

// --- Back key and closing ------------------------------------------------------------

void Setting::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isRateUsPopup || !isPushScene || backdrop->getOpacity() != Open) return;
    // closing_ is not yet set during the close button's pulse, but setInput(false) has switched
    // the keypad off by then.
    if (leaving_ != Leaving::No || closing_) return;
    // One step of opacity serves as a marker: the test above then turns away a second release of
    // the key.
    backdrop->setOpacity(Closing);
    setInput(false);
    close();
}

void Setting::close() {
    // Set before input returns at 0.1 s, because the overlay is still there for another 0.2 s of
    // scaling and would take presses. The removal has to stay the last step of the sequence.
    closing_ = true;
    ScreenKit::playEffect("pop back.mp3");
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                                   setInput(true);
                                   isPushScene = false;
                               }),
                               ScaleBy::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.0f), RemoveSelf::create()));
}
