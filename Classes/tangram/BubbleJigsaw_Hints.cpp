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
using Which = BubblePopups::Which;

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

void BubbleJigsaw::hintPress() {
    if (findHintCandidate() < 0) return;
    if (Balance::get("gBTHint") >= 1) {
        ScreenKit::playEffect("hint1.mp3");
        Balance::spend("gBTHint", 1);
        bar_.showHintCount(Balance::get("gBTHint"));
        bar_.hintButton()->runAction(Sequence::create(
            ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] { blinkHint(); }), DelayTime::create(1.0f)));
    } else {
        clickedSound();
        bar_.hintButton()->runAction(
            Sequence::create(FadeTo::create(0, BubbleTopBar::ButtonPressed), ScreenKit::pressPulse(0.9f, 0.2f),
                             CallFunc::create([this] { funHintPopup(); }),
                             FadeTo::create(0, BubbleTopBar::ButtonActive), DelayTime::create(2.0f)));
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

void BubbleJigsaw::closeByButton(Which which, bool withIcon) {
    const Popup& popup = popups_.popup(which);
    clickedSound();
    popup.closeButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)));
    for (Node* n : {static_cast<Node*>(popup.panel), static_cast<Node*>(popup.watchButton),
                    static_cast<Node*>(popup.closeButton)})
        n->runAction(shrinkAway(0.6f, 0.2f));
    if (withIcon) popups_.popupIcon()->runAction(shrinkAway(0.6f, 0.1f));
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                               DelayTime::create(0.5f), CallFunc::create([this, which] {
                                   popups_.remove(which);
                                   setKeypadEnabled(true);
                                   isPushScene = false;
                               })));
}

void BubbleJigsaw::funHintPopup() {
    if (popups_.anyOpen()) return;
    popups_.open(
        Which::Hint, this, "free_hint_pop.png", "watch_now_btn.png", Vec2(384, 375), Vec2(670, 840),
        [this] { ResumeBtnClicked(); }, [this] { cancleBtnClicked(); });
    setKeypadEnabled(false);
    Sprite* panel = popups_.hintPopup().panel;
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

    popups_.popupIcon()->stopAllActions();
    popups_.popupIcon()->setTexture("hint_1_icon.png");
    popups_.popupIcon()->setScale(0);
    popups_.popupIcon()->setPosition(384, popups_.hintPopup().watchButton->getPositionY() + 180);
    popups_.popupIcon()->runAction(Sequence::create(DelayTime::create(0.2f), ScreenKit::pressPulse(1.1f, 0.2f)));
}

void BubbleJigsaw::ResumeBtnClicked() {
    if (popups_.hintBusy()) return;
    if (!Rewards_Ads_Valable) {
        closeByButton(Which::Hint, true);
        return;
    }
    clickedSound();
    popups_.video(Which::Hint).start();
    schedule(&BubbleJigsaw::reward, 0);
}

void BubbleJigsaw::cancleBtnClicked() {
    // A video that never answers must not hold the player here: closing gives
    // the request up, and a late answer then reaches nothing.
    if (popups_.video(Which::Hint).pending()) {
        popups_.video(Which::Hint).cancel();
        unschedule(&BubbleJigsaw::reward);
    }
    if (popups_.hintBusy()) return;
    closeByButton(Which::Hint, true);
}

void BubbleJigsaw::reward(float) {
    const RewardRequest::Answer answer = popups_.video(Which::Hint).poll();
    if (answer == RewardRequest::Answer::None) return;
    const bool watched = answer == RewardRequest::Answer::Watched;
    log(watched ? "Reward Complated" : "Reward UnComplated");
    unschedule(&BubbleJigsaw::reward);
    popups_.hintPopup().watchButton->stopAllActions();
    const auto removeLater = [this](float before, float after) {
        bar_.phaseNode()->runAction(Sequence::create(DelayTime::create(before),
                                                     CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                                                     DelayTime::create(after), CallFunc::create([this] {
                                                         popups_.remove(Which::Hint);
                                                         setKeypadEnabled(true);
                                                     })));
    };
    if (watched) {
        Balance::add("gBTHint", 1);
        popups_.popupIcon()->setTexture("hint_1_collect.png");
        popups_.popupIcon()->runAction(Sequence::create(ScreenKit::pressPulse(1.1f, 0.1f), DelayTime::create(0.3f),
                                                        MoveTo::create(1.0f, bar_.hintButton()->getPosition()),
                                                        ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.0f)));
        bar_.phaseNode()->runAction(Sequence::create(DelayTime::create(1.6f), CallFunc::create([this] {
                                                         ScreenKit::playEffect("collect.mp3");
                                                         bar_.showHintCount(Balance::get("gBTHint"));
                                                         bar_.hintPlusLabel()->setScale(0);
                                                         bar_.hintCountLabel()->setScale(1);
                                                     }),
                                                     DelayTime::create(1.0f)));
        for (Node* n :
             {static_cast<Node*>(popups_.hintPopup().panel), static_cast<Node*>(popups_.hintPopup().watchButton),
              static_cast<Node*>(popups_.hintPopup().closeButton)})
            n->runAction(shrinkAway(0.1f, 0.1f));
        removeLater(0.0f, 0.5f);
    } else {
        for (Node* n :
             {static_cast<Node*>(popups_.hintPopup().panel), static_cast<Node*>(popups_.hintPopup().watchButton),
              static_cast<Node*>(popups_.hintPopup().closeButton), static_cast<Node*>(popups_.popupIcon())})
            n->runAction(shrinkAway(0.5f, 0.1f));
        removeLater(0.4f, 0.3f);
    }
}

void BubbleJigsaw::funSkipPopup() {
    if (popups_.anyOpen()) return;
    popups_.open(
        Which::Skip, this, "skip_lvl_pop.png", "skip_lvl_btn1.png", Vec2(384, 455), Vec2(670, 770),
        [this] { ResumeSkipClicked(); }, [this] { cancleSkipClicked(); });
    setKeypadEnabled(false);
}

void BubbleJigsaw::ResumeSkipClicked() {
    if (popups_.skipBusy()) return;
    popups_.skipPopup().watchButton->runAction(
        Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)));
    if (!Rewards_Ads_Valable) {
        closeByButton(Which::Skip, false);
        return;
    }
    clickedSound();
    popups_.video(Which::Skip).start();
    schedule(&BubbleJigsaw::rewardSkip, 0);
}

void BubbleJigsaw::cancleSkipClicked() {
    // As with the free-hint popup: closing gives a pending video up.
    if (popups_.video(Which::Skip).pending()) {
        popups_.video(Which::Skip).cancel();
        unschedule(&BubbleJigsaw::rewardSkip);
        bar_.skipButton()->setOpacity(BubbleTopBar::ButtonActive);
    }
    if (popups_.skipBusy()) return;
    closeByButton(Which::Skip, false);
}

void BubbleJigsaw::rewardSkip(float) {
    const RewardRequest::Answer answer = popups_.video(Which::Skip).poll();
    if (answer == RewardRequest::Answer::Watched) {
        log("Reward Complated");
        unschedule(&BubbleJigsaw::rewardSkip);
        bar_.skipButton()->setOpacity(BubbleTopBar::ButtonDimmed);
        // The watched video always skips; a pack already done keeps its count.
        markBubbleLevelDone(whichBblLevel, whichSubLevel);
        bar_.phaseNode()->runAction(Sequence::create(
            DelayTime::create(0.4f), CallFunc::create([] { Navigation::open(nextBubbleLevelScreen(), 1.0f); })));
    } else if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        unschedule(&BubbleJigsaw::rewardSkip);
        bar_.skipButton()->setOpacity(BubbleTopBar::ButtonActive);
    }
}
