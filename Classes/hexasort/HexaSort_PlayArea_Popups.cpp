// The hexa-sort play scene's popups: building every popup once, hidden, and
// what each popup's buttons do.

#include "hexasort/HexaSort_PlayArea.h"

#include <string>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "shell/SoundChoices.h"

using namespace eng;
using namespace HexaSortDetail;

namespace {

// Popups live as hidden nodes on the play layer, and a popup's visible flag is what onTouchesBegan
// reads to pick the handler here that gets the tap. buildPopups must run before the first touch,
// since that routing reads the popup pointers unchecked. Opening shows a node and grows it from
// scale 0 while the shared backdrop fades in; closing usually shrinks and hides it as the backdrop
// fades out. Video buttons ask for an ad with a reward id, and leaving such an offer calls
// giveUpVideo with the same id.
const Color3B kGold(255, 255, 53);
const Color3B kBrown(127, 55, 3);

/// An image on parent at (x, y), z 0.
Sprite* child(Sprite* parent, const std::string& file, float x, float y) {
    // x and y are in the parent's own coordinates, so the child moves, scales and hides together
    // with its popup.
    Sprite* s = Sprite::create(file);
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

// Content size leaves scale out, so this gives the true centre for a child even while the popup
// itself stands at scale 0. A popup 560 wide gives 280.
float halfW(const Sprite* s) { return 0.5f * s->getContentSize().width; }

/// A popup that waits hidden at scale 0 on layer until it is shown.
Sprite* addHiddenPopup(Layer* layer, const std::string& file, float x, float y, int z) {
    // Being hidden keeps the popup out of the touch routing, and scale 0 is where the opening
    // animation starts growing from. A popup left visible here would take the taps meant for the
    // board.
    Sprite* popup = Sprite::create(file);
    popup->setPosition(x, y);
    popup->setVisible(false);
    popup->setScale(0);
    layer->addChild(popup, z);
    return popup;
}

}  // namespace

// Nodes with the same z are drawn in the order they were added, so the coin panel, built before
// the popups at z 5, lies beneath them wherever they overlap.
void HexaSort_PlayArea::buildPopups() {
    buildPopupBackdrop();
    buildPopupCoinPanel();
    buildUnlockPopup();
    buildSettingsPopup();
    buildLevelCompletePopup();
    buildFailedPopup();
    buildBoostPopup();
    buildNoNetworkPopup();
}

// One backdrop serves the popups in turn. It stays visible at opacity 0, so opening a popup needs
// just a FadeIn, and z 4 keeps it under the popups at z 5.
void HexaSort_PlayArea::buildPopupBackdrop() {
    popupBackdrop = Sprite::create("Bg_Transparent.png");
    popupBackdrop->setPosition(320, 568);
    popupBackdrop->setOpacity(0);
    addChild(popupBackdrop, 4);
}

// A second coin panel, placed where coinPanelInLayer puts it but above the backdrop, so the coins
// stay readable while the boost popup is open. The count read here is a starting text;
// openBoostPopup copies in the current one.
void HexaSort_PlayArea::buildPopupCoinPanel() {
    popupCoinPanel = Sprite::create(format("HexaSort_CoinPnl%i.png", skinNo));
    popupCoinPanel->setPosition(coinPanelInLayer());
    popupCoinPanel->setVisible(false);
    addChild(popupCoinPanel, 5);
    popupCoinLabel = makeLabel(format("%i", Balance::get("Coin_Count")), 30);
    textColour(popupCoinLabel, Color3B(124, 65, 15));
    fitCoinLabel(popupCoinLabel);
    popupCoinLabel->setPosition(100, 0.47f * popupCoinPanel->getContentSize().height);
    popupCoinPanel->addChild(popupCoinLabel, 1);
}

// The same popup serves whichever locked cell was tapped: touchVideoLocks stores the index of that
// lock in the popup's tag when it opens it.
void HexaSort_PlayArea::buildUnlockPopup() {
    unlockPopup = addHiddenPopup(this, "HexaSort_UnlockPop.png", 320, 650, 5);
    unlockPopupClose = child(unlockPopup, "HexaSort_PopCloseBtn.png", 500, 545);
    unlockPopupButton = child(unlockPopup, "HexaSort_UnlockBtn.png", halfW(unlockPopup), 95);
}

// The toggle pictures follow SFX, MUSIC and VIBRATE as they stand at build time, so these must
// hold the player's choices by then. Later changes swap the textures in touchPopupSettings.
void HexaSort_PlayArea::buildSettingsPopup() {
    settingsPopup = addHiddenPopup(this, "HexaSort_SetPopB.png", 320, isiPhoneX ? 640 : 568, 5);
    const float sw = settingsPopup->getContentSize().width;
    settingsClose = child(settingsPopup, "HexaSort_PopCloseBtn.png", 510, 560);
    // The three toggles are spread evenly, 0.29 of the width apart: on a popup 600 wide they stand
    // at 126, 300 and 474. The other two take their height from this one, so moving it moves the
    // row.
    soundToggle = child(settingsPopup, SFX ? "HexaSort_SetSndOn.png" : "HexaSort_SetSndOff.png", 0.21f * sw, 360);
    musicToggle = child(settingsPopup, MUSIC ? "HexaSort_SetMscOn.png" : "HexaSort_SetMscOff.png", 0.5f * sw,
                        soundToggle->getPositionY());
    vibrateToggle = child(settingsPopup, VIBRATE ? "HexaSort_SetHepOn.png" : "HexaSort_SetHepOff.png", 0.79f * sw,
                          soundToggle->getPositionY());
    settingsRate = child(settingsPopup, "HexaSort_SetPopRateUs.png", 0.5f * sw, 210);
    settingsHome = child(settingsPopup, "HexaSort_SetPopHome.png", 0.5f * sw, 90);
}

// The level-complete items stand on the play layer itself, each invisible
// at scale 2 until the win reveals them one after the other.
void HexaSort_PlayArea::buildLevelCompletePopup() {
    // This node's visible flag stands for the whole win screen in onTouchesBegan. The win buttons
    // get no taps until it is shown, and from then on just the no-network popup comes before them.
    winBack = Sprite::create("HexaSort_LvlCompB.png");
    winBack->setPosition(320, isiPhoneX ? 830 : 800);
    winBack->setOpacity(0);
    winBack->setVisible(false);
    addChild(winBack, 5);

    winBanner = Sprite::create("HexaSort_LvlCompF.png");
    winBanner->setPosition(320, 900);
    winBanner->setScale(2);
    winBanner->setVisible(false);
    addChild(winBanner, 5);
    Sprite* rays = Sprite::create("HexaSort_LvlCompRays.png");
    rays->setPosition(winBanner->getContentSize().width / 2, winBanner->getContentSize().height / 2);
    winBanner->addChild(rays, -1);
    // Ten degrees each half second makes a full turn in 18 seconds. The turning starts at build
    // time, so the rays are already moving when the banner appears.
    rays->runAction(RepeatForever::create(RotateBy::create(0.5f, 10)));

    // A sprite without an image, used to place, scale and show the level text as one item.
    winLevelHolder = Sprite::create();
    winLevelHolder->setPosition(320, 725);
    winLevelHolder->setOpacity(0);
    winLevelHolder->setScale(2);
    winLevelHolder->setVisible(false);
    addChild(winLevelHolder, 5);
    winLevelLabel = makeLabel(format("Level %i", levelNo), 45);
    textColour(winLevelLabel, kGold);
    winLevelLabel->setPosition(winLevelHolder->getContentSize().width / 2, winLevelHolder->getContentSize().height / 2);
    winLevelHolder->addChild(winLevelLabel);

    winTitleLabel = makeLabel("Your Reward", 50);
    textColour(winTitleLabel, kGold);
    winTitleLabel->setPosition(320, 635);
    winTitleLabel->setScale(2);
    winTitleLabel->setVisible(false);
    addChild(winTitleLabel, 5);

    winCoin = Sprite::create("HexaSort_LvlCompCoin.png");
    winCoin->setPosition(280, 550);
    winCoin->setScale(2);
    winCoin->setVisible(false);
    addChild(winCoin, 5);
    winRewardLabel = makeLabel("+100", 45);
    textColour(winRewardLabel, kGold);
    // Anchored at the middle of its left edge, so a longer text grows to the right from x 105 and
    // not back over the coin.
    winRewardLabel->setAnchorPoint({0, 0.5f});
    winRewardLabel->setPosition(105, 0.55f * winCoin->getContentSize().height);
    winCoin->addChild(winRewardLabel);

    winGetCoin = Sprite::create("HexaSort_LvlCompGetCoin.png");
    winGetCoin->setPosition(320, 420);
    winGetCoin->setTag(kBonusCoins);
    // Opacity doubles as the button's state: touchPopupLevelComplete takes a tap only at Ready, so
    // being visible is not enough while the reveal still runs. Continue below follows the same
    // rule.
    winGetCoin->setOpacity(NotReady);
    winGetCoin->setScale(2);
    winGetCoin->setVisible(false);
    addChild(winGetCoin, 5);

    winContinue = Sprite::create("HexaSort_LvlCompContinue.png");
    winContinue->setPosition(320, 290);
    winContinue->setOpacity(NotReady);
    winContinue->setScale(2);
    winContinue->setVisible(false);
    addChild(winContinue, 5);
}

void HexaSort_PlayArea::buildFailedPopup() {
    failedPopup = addHiddenPopup(this, "HexaSort_FailedPop.png", 320, 645, 5);
    const float fw = halfW(failedPopup);
    failedPopupArt = child(failedPopup, "HexaSort_FailedPopOb0.png", fw, 450);
    // With the anchor a tenth of the way up, the pulse below shrinks the art towards its foot,
    // which stays nearly still while the top moves.
    failedPopupArt->setAnchorPoint({0.5f, 0.1f});
    // Both times are drawn once, so the pulse keeps one steady beat for the life of the scene,
    // between 0.6 and 0.8 seconds a cycle.
    const float t1 = randomReal(0.3f, 0.4f);
    const float t2 = randomReal(0.3f, 0.4f);
    failedPopupArt->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(t1, 0.95f), ScaleTo::create(t2, 1.0f))));
    failedLevelLabel = makeLabel(format("Level %i", levelNo), 40);
    textColour(failedLevelLabel, kBrown);
    failedLevelLabel->setPosition(fw, 375);
    failedPopup->addChild(failedLevelLabel);
    failedReasonLabel = makeLabel("No more valid Moves", 45);
    textColour(failedReasonLabel, kBrown);
    failedReasonLabel->setPosition(fw, 270);
    // Starts hidden, as its text fits just one way of failing; the popup reads properly without
    // it.
    failedReasonLabel->setVisible(false);
    failedPopup->addChild(failedReasonLabel);
    failedContinue = child(failedPopup, "HexaSort_FailedPopContinue.png", fw, 200);
    failedReplay = child(failedPopup, "HexaSort_FailedPopReplay.png", fw, 85);
}

// The images numbered 0 are a starting choice. openBoostPopup swaps the frame and the art for the
// tool in question before the popup grows into view.
void HexaSort_PlayArea::buildBoostPopup() {
    boostPopup = addHiddenPopup(this, "HexaSort_BoostPop0.png", 320, 668, 5);
    const float bw = halfW(boostPopup);
    boostClose = child(boostPopup, "HexaSort_PopCloseBtn.png", 480, 515);
    boostArt = child(boostPopup, "HexaSort_BoostPopOb0.png", bw, 370);
    child(boostPopup, "HexaSort_BoostPopObAdd.png", 380, 365);
    boostText = makeLabel("Watch a video ad\nand earn one hint.", 35);
    textColour(boostText, kBrown);
    boostText->setAlignment(TextHAlignment::Center);
    boostText->setPosition(bw, 205);
    boostPopup->addChild(boostText);
    boostWatchAd = child(boostPopup, "HexaSort_BoostPopWatchAd.png", bw, 80);
}

// z 7 lets this popup open on top of another one at z 5 and leaves z 6 free for the backdrop to be
// lifted in between.
void HexaSort_PlayArea::buildNoNetworkPopup() {
    noNetworkPopup = addHiddenPopup(this, "HexaSort_NoNetworkPop.png", 320, isiPhoneX ? 640 : 600, 7);
    noNetworkOk = child(noNetworkPopup, "HexaSort_NoNetworkBtn.png", halfW(noNetworkPopup), 95);
}

// --- Settings popup -------------------------------------------------------------------------

void HexaSort_PlayArea::openSettings() {
    set_touch_off(0.25f);
    GameHelper::Scale_in_out_once(settingsButton);
    popupBackdrop->runAction(FadeIn::create(0.25f));
    // Show comes first so that the touch routing sees the popup from the start of the growth.
    // EaseBackOut overshoots a little before settling at 0.95.
    settingsPopup->runAction(Sequence::create(Show::create(),
                                              CallFunc::create([] { ScreenKit::playEffect("Popup_Open.mp3"); }),
                                              EaseBackOut::create(ScaleTo::create(0.25f, 0.95f))));
}

void HexaSort_PlayArea::touchPopupSettings(Vec2 world) {
    if (hits(settingsPopup, settingsClose, world)) {
        // The half second covers the 0.25 wait, in which the button's press is seen, and the 0.25
        // shrink. Hide must end the sequence: a popup at scale 0 but still visible would go on
        // swallowing every board tap.
        set_touch_off(0.5f);
        press(settingsClose);
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
        settingsPopup->runAction(Sequence::create(DelayTime::create(0.25f),
                                                  CallFunc::create([] { ScreenKit::playEffect("Popup_Close.mp3"); }),
                                                  EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
    } else if (hits(settingsPopup, vibrateToggle, world)) {
        press(vibrateToggle);
        // The flag flips first, since both the picture and the saved value below are read from it.
        VIBRATE = !VIBRATE;
        vibrateToggle->setTexture(VIBRATE ? "HexaSort_SetHepOn.png" : "HexaSort_SetHepOff.png");
        NativeBridge::SetUserDefaultBool("isVIBRATE", VIBRATE);
    } else if (hits(settingsPopup, soundToggle, world)) {
        GameHelper::Scale_in_out_once(soundToggle);
        if (SFX) {
            soundToggle->setTexture("HexaSort_SetSndOff.png");
            applySoundChoice(false);
        } else {
            GameHelper::Tap_sound();
            soundToggle->setTexture("HexaSort_SetSndOn.png");
            applySoundChoice(true);
        }
    } else if (hits(settingsPopup, musicToggle, world)) {
        GameHelper::Scale_in_out_once(musicToggle);
        if (MUSIC) {
            musicToggle->setTexture("HexaSort_SetMscOff.png");
            MUSIC = false;
            // The music is turned down to almost nothing and not stopped, so switching it on again
            // needs just a volume change.
            Audio::getInstance().setBackgroundMusicVolume(0.0001f);
        } else {
            GameHelper::Tap_sound();
            musicToggle->setTexture("HexaSort_SetMscOn.png");
            MUSIC = true;
            Audio::getInstance().setBackgroundMusicVolume(0.15f);
        }
        NativeBridge::SetUserDefaultBool("isMUSIC", MUSIC);
    } else if (hits(settingsPopup, settingsHome, world)) {
        set_touch_off(0.5f);
        press(settingsHome);
        leaveTo(Screen::Hub);
    } else if (hits(settingsPopup, settingsRate, world)) {
        set_touch_off(0.25f);
        press(settingsRate);
        // Set before either branch can take the player out of the game. A finished review leads to
        // the store page; otherwise the native rating request is made.
        isAppOpenAdsTrue = true;
        if (NativeBridge::GetUserDefaultBool("Is_Review_Done")) Device::openURL(AppStorePageURL);
        else NativeAdNetwork::Rate_Us_Native();
    }
}

// --- Level-end, unlock, failed, boost and no-network popups ---------------------------------

void HexaSort_PlayArea::touchPopupNoNetwork(Vec2 world) {
    if (!hits(noNetworkPopup, noNetworkOk, world)) return;
    press(noNetworkOk);
    set_touch_off(0.5f);
    // At z 6 the backdrop has been lifted over another popup that is still open. It then drops
    // back to 4 after 0.25 seconds and stays dark for that popup; fading it out would leave the
    // popup without its backdrop. At any other z this popup stood alone, so the backdrop fades.
    if (popupBackdrop->getLocalZOrder() == 6) {
        scheduleOnce([this](float) { reorderChild(popupBackdrop, 4); }, 0.25f, "backdropDown");
    } else {
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
    }
    noNetworkPopup->runAction(Sequence::create(DelayTime::create(0.25f),
                                               CallFunc::create([] { ScreenKit::playEffect("Popup_Close.mp3"); }),
                                               EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
}

// The win items are children of the layer itself, so their bounding boxes are compared with a
// point in layer space, where the other handlers pass a world point to hits.
void HexaSort_PlayArea::touchPopupLevelComplete(Vec2 layerPoint) {
    if (winContinue->isVisible() && winContinue->getOpacity() == Ready &&
        winContinue->getBoundingBox().containsPoint(layerPoint)) {
        // One payment per level: the bonus video may already have paid.
        if (levelRewardPaid) return;
        // Set before anything is delayed, so neither a second tap nor the coin offer can start
        // another payment while the sequence below runs.
        levelRewardPaid = true;
        giveUpVideo(kRewardLevelCoins);
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
        press(winContinue);
        set_touch_off(0.5f);
        // Stopped before it is parked, so that a request still waiting in its delay is dropped
        // along with its animations.
        winGetCoin->stopAllActions();
        winGetCoin->setPosition(ScreenKit::parkPoint());
        // The button hides after 0.25 seconds and the coins are collected at that moment. The
        // scale step on the hidden button just adds time, so the new game comes 1.95 seconds after
        // the tap, leaving 1.7 for the coins to arrive.
        winContinue->runAction(Sequence::create(
            DelayTime::create(0.25f), Hide::create(), CallFunc::create([this] { collectLevelCoins(); }),
            ScaleTo::create(0.2f, 0), DelayTime::create(1.5f), CallFunc::create([this] { replaceWithNewGame(); })));
        return;
    }
    if (winGetCoin->isVisible() && winGetCoin->getOpacity() == Ready &&
        winGetCoin->getBoundingBox().containsPoint(layerPoint)) {
        if (levelRewardPaid) return;
        press(winGetCoin);
        set_touch_off(0.5f);
        // The offer goes only once the video is really asked for: without a
        // connection it stays for another try.
        winGetCoin->runAction(Sequence::create(
            DelayTime::create(0.25f), CallFuncN::create([this](Node* n) {
                if (requestVideo(kRewardLevelCoins))
                    n->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
            })));
    }
}

void HexaSort_PlayArea::touchPopupUnlock(Vec2 world) {
    if (hits(unlockPopup, unlockPopupButton, world)) return pressVideoButton(unlockPopupButton, kRewardLockedCell);
    if (hits(unlockPopup, unlockPopupClose, world)) {
        // Given up before closing, so the request made for this cell does not outlive the popup
        // that offered it.
        giveUpVideo(kRewardLockedCell);
        press(unlockPopupClose);
        set_touch_off(0.5f);
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
        unlockPopup->runAction(
            Sequence::create(DelayTime::create(0.25f), EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
    }
}

void HexaSort_PlayArea::touchPopupFailed(Vec2 world) {
    if (hits(failedPopup, failedContinue, world)) return pressVideoButton(failedContinue, kRewardContinue);
    if (hits(failedPopup, failedReplay, world)) {
        // Replaying turns down the offer to continue, so its video is given up before the scene is
        // replaced.
        giveUpVideo(kRewardContinue);
        press(failedReplay);
        set_touch_off(0.5f);
        replaceWithNewGame();
    }
}

void HexaSort_PlayArea::touchPopupBoost(Vec2 world) {
    if (hits(boostPopup, boostWatchAd, world)) {
        // Opacity is the latch for the ad button: the first tap sets NotReady, and further taps
        // are dropped until it is Ready again, which openBoostPopup sets at the end of its growth.
        // The close button does not look at it.
        if (boostPopup->getOpacity() != Ready) return;
        boostPopup->setOpacity(NotReady);
        set_touch_off(0.25f);
        press(boostWatchAd);
        boostWatchAd->runAction(
            Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { requestVideo(kRewardTool); })));
        return;
    }
    if (hits(boostPopup, boostClose, world)) {
        giveUpVideo(kRewardTool);
        press(boostClose);
        set_touch_off(0.5f);
        // The coin panel stays until the backdrop has faded, half a second after the tap, and so
        // leaves together with the popup.
        popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f),
                                                  CallFunc::create([this] { popupCoinPanel->setVisible(false); })));
        boostPopup->runAction(Sequence::create(DelayTime::create(0.25f),
                                               CallFunc::create([] { ScreenKit::playEffect("Popup_Close.mp3"); }),
                                               EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));
    }
}
