// The bubble-tangram play scene: hints, the free-hint popup and the skip
// popup with their rewarded videos.
#include "tangram/BubbleJigsaw.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "tangram/BubbleProgress.h"

using namespace eng;

namespace {

/// Waits, then grows to 1.1 and shrinks to 0.
FiniteTimeAction* shrinkAway(float delay, float outTime) {
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(outTime, 0.0f));
}

}  // namespace

// --- Hints -------------------------------------------------------------------------------

int BubbleJigsaw::findHintCandidate() const {
    for (int i = 0; i < board_.pieceCount(); ++i) {
        if (board_.bubbleCount(i) < 1) continue;
        if (board_.targetSprite(i, 0)->getNumberOfRunningActions() > 0) continue;
        // A piece counts as placed only when bubble 0 stands on its target in
        // both coordinates; a tray piece may share one of them by chance.
        if (board_.pieceBubble(i, 0)->getPosition() == board_.targetSprite(i, 0)->getPosition()) continue;
        return i;
    }
    return -1;
}

void BubbleJigsaw::showHintCount(int hints) {
    hintCountLabel->setString(format("%d", hints));
    hintPlusLabel->setScale(hints > 0 ? 0 : 1);
    hintCountLabel->setScale(hints > 0 ? 1 : 0);
}

void BubbleJigsaw::hintPress() {
    if (findHintCandidate() < 0) return;
    if (Balance::get("gBTHint") >= 1) {
        ScreenKit::playEffect("hint1.mp3");
        Balance::spend("gBTHint", 1);
        showHintCount(Balance::get("gBTHint"));
        hintButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f),
                                               CallFunc::create([this] { blinkHint(); }), DelayTime::create(1.0f)));
    } else {
        clickedSound();
        hintButton->runAction(Sequence::create(FadeTo::create(0, ButtonPressed), ScreenKit::pressPulse(0.9f, 0.2f),
                                               CallFunc::create([this] { funHintPopup(); }),
                                               FadeTo::create(0, ButtonActive), DelayTime::create(2.0f)));
    }
}

void BubbleJigsaw::blinkHint() {
    const int piece = findHintCandidate();
    if (piece < 0) return;
    for (int j = 0; j < board_.bubbleCount(piece); ++j)
        board_.targetSprite(piece, j)->runAction(
            RepeatForever::create(Sequence::create(FadeIn::create(0.8f), FadeOut::create(0.8f))));
}

// --- Popups ------------------------------------------------------------------------------

void BubbleJigsaw::openPopup(Popup& popup, const char* panelImage, const char* watchImage, Vec2 watchAt, Vec2 closeAt,
                             void (BubbleJigsaw::*watch)(), void (BubbleJigsaw::*close)()) {
    ScreenKit::playEffect("pop open 2.mp3");
    const Size win = Director::getInstance()->getWinSize();
    popup.video.cancel();
    popup.backdrop = MenuItemImage::create("bg_blank.png", "bg_blank.png");
    popup.backdrop->setPosition(win.width / 2, win.height / 2);
    popup.backdrop->setScale(2);
    popup.backdropMenu = Menu::create(popup.backdrop, nullptr);
    popup.backdropMenu->setPosition(0, 0);
    addChild(popup.backdropMenu, 150);

    popup.panel = Sprite::create(panelImage);
    popup.panel->setScale(0);
    popup.panel->setPosition(384, 570);
    addChild(popup.panel, 150);

    popup.watchButton = MenuItemImage::create(watchImage, watchImage, [this, watch](Node*) { (this->*watch)(); });
    popup.watchButton->setScale(0);
    popup.watchButton->setPosition(watchAt);
    popup.closeButton =
        MenuItemImage::create("close_button.png", "close_button.png", [this, close](Node*) { (this->*close)(); });
    popup.closeButton->setScale(0);
    popup.closeButton->setPosition(closeAt);

    popup.panel->runAction(Sequence::create(DelayTime::create(0.1f), ScreenKit::pressPulse(1.1f, 0.1f)));
    for (Node* button : {static_cast<Node*>(popup.watchButton), static_cast<Node*>(popup.closeButton)})
        button->runAction(Sequence::create(DelayTime::create(0.2f), ScreenKit::pressPulse(1.1f, 0.2f)));

    popup.buttonsMenu = Menu::create(popup.watchButton, popup.closeButton, nullptr);
    popup.buttonsMenu->setPosition(0, 0);
    addChild(popup.buttonsMenu, 250);
    setKeypadEnabled(false);
}

void BubbleJigsaw::removePopup(Popup& popup) {
    if (popup.backdropMenu) popup.backdropMenu->removeFromParent();
    if (popup.buttonsMenu) popup.buttonsMenu->removeFromParent();
    if (popup.panel) popup.panel->removeFromParent();
    popup = Popup();
}

void BubbleJigsaw::closeByButton(Popup& popup, bool withIcon) {
    clickedSound();
    popup.closeButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)));
    for (Node* n : {static_cast<Node*>(popup.panel), static_cast<Node*>(popup.watchButton),
                    static_cast<Node*>(popup.closeButton)})
        n->runAction(shrinkAway(0.6f, 0.2f));
    if (withIcon) popupIcon->runAction(shrinkAway(0.6f, 0.1f));
    Popup* which = &popup;
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                               DelayTime::create(0.5f), CallFunc::create([this, which] {
                                   removePopup(*which);
                                   setKeypadEnabled(true);
                                   isPushScene = false;
                               })));
}

bool BubbleJigsaw::hintPopupBusy() const {
    const Popup& p = hintPopup;
    if (!p.panel || p.video.pending()) return true;
    return p.panel->getNumberOfRunningActions() == 1 || p.watchButton->getNumberOfRunningActions() == 1 ||
           p.closeButton->getNumberOfRunningActions() == 1;
}

bool BubbleJigsaw::skipPopupBusy() const {
    const Popup& p = skipPopup;
    if (!p.panel || p.video.pending()) return true;
    return p.watchButton->getNumberOfRunningActions() == 1 || p.closeButton->getNumberOfRunningActions() == 1;
}

bool BubbleJigsaw::popupOpen() const { return hintPopup.panel || skipPopup.panel; }

void BubbleJigsaw::funHintPopup() {
    if (popupOpen()) return;
    openPopup(hintPopup, "free_hint_pop.png", "watch_now_btn.png", Vec2(384, 375), Vec2(670, 840),
              &BubbleJigsaw::ResumeBtnClicked, &BubbleJigsaw::cancleBtnClicked);
    Sprite* panel = hintPopup.panel;
    const Size size = panel->getContentSize();
    Sprite* tag = Sprite::create("free_hints_tag.png");
    tag->setPosition(size.width / 2, size.height - 56);
    panel->addChild(tag);
    Sprite* text = Sprite::create("watch_a_video_tex-.png");
    text->setPosition(size.width / 2, size.height - 190);
    panel->addChild(text);
    Sprite* box = Sprite::create("hint_box.png");
    box->setPosition(size.width / 2, size.height / 2 - 15);
    panel->addChild(box);

    popupIcon->stopAllActions();
    popupIcon->setTexture("hint_1_icon.png");
    popupIcon->setScale(0);
    popupIcon->setPosition(384, hintPopup.watchButton->getPositionY() + 180);
    popupIcon->runAction(Sequence::create(DelayTime::create(0.2f), ScreenKit::pressPulse(1.1f, 0.2f)));
}

void BubbleJigsaw::ResumeBtnClicked() {
    if (hintPopupBusy()) return;
    if (!Rewards_Ads_Valable) {
        closeByButton(hintPopup, true);
        return;
    }
    clickedSound();
    hintPopup.video.start();
    schedule(&BubbleJigsaw::reward, 0);
}

void BubbleJigsaw::cancleBtnClicked() {
    // A video that never answers must not hold the player here: closing gives
    // the request up, and a late answer then reaches nothing.
    if (hintPopup.video.pending()) {
        hintPopup.video.cancel();
        unschedule(&BubbleJigsaw::reward);
    }
    if (hintPopupBusy()) return;
    closeByButton(hintPopup, true);
}

void BubbleJigsaw::reward(float) {
    const RewardRequest::Answer answer = hintPopup.video.poll();
    if (answer == RewardRequest::Answer::None) return;
    const bool watched = answer == RewardRequest::Answer::Watched;
    log(watched ? "Reward Complated" : "Reward UnComplated");
    unschedule(&BubbleJigsaw::reward);
    hintPopup.watchButton->stopAllActions();
    const auto removeLater = [this](float before, float after) {
        phaseNode->runAction(Sequence::create(DelayTime::create(before),
                                              CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                                              DelayTime::create(after), CallFunc::create([this] {
                                                  removePopup(hintPopup);
                                                  setKeypadEnabled(true);
                                              })));
    };
    if (watched) {
        Balance::add("gBTHint", 1);
        popupIcon->setTexture("hint_1_collect.png");
        popupIcon->runAction(Sequence::create(ScreenKit::pressPulse(1.1f, 0.1f), DelayTime::create(0.3f),
                                              MoveTo::create(1.0f, hintButton->getPosition()),
                                              ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.0f)));
        phaseNode->runAction(Sequence::create(DelayTime::create(1.6f), CallFunc::create([this] {
                                                  ScreenKit::playEffect("collect.mp3");
                                                  showHintCount(Balance::get("gBTHint"));
                                                  hintPlusLabel->setScale(0);
                                                  hintCountLabel->setScale(1);
                                              }),
                                              DelayTime::create(1.0f)));
        for (Node* n : {static_cast<Node*>(hintPopup.panel), static_cast<Node*>(hintPopup.watchButton),
                        static_cast<Node*>(hintPopup.closeButton)})
            n->runAction(shrinkAway(0.1f, 0.1f));
        removeLater(0.0f, 0.5f);
    } else {
        for (Node* n : {static_cast<Node*>(hintPopup.panel), static_cast<Node*>(hintPopup.watchButton),
                        static_cast<Node*>(hintPopup.closeButton), static_cast<Node*>(popupIcon)})
            n->runAction(shrinkAway(0.5f, 0.1f));
        removeLater(0.4f, 0.3f);
    }
}

void BubbleJigsaw::funSkipPopup() {
    if (popupOpen()) return;
    openPopup(skipPopup, "skip_lvl_pop.png", "skip_lvl_btn1.png", Vec2(384, 455), Vec2(670, 770),
              &BubbleJigsaw::ResumeSkipClicked, &BubbleJigsaw::cancleSkipClicked);
}

void BubbleJigsaw::ResumeSkipClicked() {
    if (skipPopupBusy()) return;
    skipPopup.watchButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)));
    if (!Rewards_Ads_Valable) {
        closeByButton(skipPopup, false);
        return;
    }
    clickedSound();
    skipPopup.video.start();
    schedule(&BubbleJigsaw::rewardSkip, 0);
}

void BubbleJigsaw::cancleSkipClicked() {
    // As with the free-hint popup: closing gives a pending video up.
    if (skipPopup.video.pending()) {
        skipPopup.video.cancel();
        unschedule(&BubbleJigsaw::rewardSkip);
        skipButton->setOpacity(ButtonActive);
    }
    if (skipPopupBusy()) return;
    closeByButton(skipPopup, false);
}

void BubbleJigsaw::rewardSkip(float) {
    const RewardRequest::Answer answer = skipPopup.video.poll();
    if (answer == RewardRequest::Answer::Watched) {
        log("Reward Complated");
        unschedule(&BubbleJigsaw::rewardSkip);
        skipButton->setOpacity(ButtonDimmed);
        // The watched video always skips; a pack already done keeps its count.
        markBubbleLevelDone(whichBblLevel, whichSubLevel);
        phaseNode->runAction(Sequence::create(
            DelayTime::create(0.4f), CallFunc::create([] { Navigation::open(nextBubbleLevelScreen(), 1.0f); })));
    } else if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        unschedule(&BubbleJigsaw::rewardSkip);
        skipButton->setOpacity(ButtonActive);
    }
}
