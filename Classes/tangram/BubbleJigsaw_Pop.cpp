// The bubble-tangram play scene: the pop phase, from the completed shape to
// the last bubble, and the level clear.
#include "tangram/BubbleJigsaw.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "shell/Globals.h"
#include "shell/RateUsPopup.h"
#include "shell/ResultOverlay.h"
#include "shell/ScreenKit.h"
#include "tangram/BubbleJigsaw_Detail.h"
#include "tangram/LCBblTangram.h"

using namespace eng;
using BubbleJigsawDetail::idle;
using BubbleJigsawDetail::kDemoKey;
using BubbleJigsawDetail::store;
using BubbleJigsawDetail::tutorialDone;

// --- Pop phase and level clear ---------------------------------------------------------

bool BubbleJigsaw::popAt(const Vec2& point) {
    // Pieces are tried in index order and the first match takes the tap, so where two bounding
    // boxes overlap the lower piece index wins and one tap pops at most one bubble.
    for (int i = 0; i < board_.pieceCount(); ++i) {
        for (int j = 0; j < board_.bubbleCount(i); ++j) {
            Sprite* b = board_.pieceBubble(i, j);
            // Opacity doubles as the bubble's state: enterPopPhase() sets BubblePoppable and
            // logic() replaces it with BubblePopped, so a popped bubble no longer matches and is
            // not counted twice.
            if (b->getOpacity() == BubbleBoard::BubblePoppable && b->getBoundingBox().containsPoint(point) && idle(b)) {
                // logic() takes no arguments and finds its bubble through these two members, so
                // both must be set before the call.
                selectedPiece_ = i;
                popIndex_ = j;
                logic();
                return true;
            }
        }
    }
    return false;
}

void BubbleJigsaw::enterPopPhase() {
    popIndex_ = 0;
    // The second level of pack 0 gets the pointing hand even when the tutorial is done. logic()
    // hides the hand under the negated form of this test, so the two conditions must change
    // together.
    if (tutorialDone() && !(whichBblLevel == 0 && whichSubLevel == 1)) {
        popBanner_->setScale(1);
        // The banner waits 1 s, moves for 1 s and fades for 0.5 s; its label waits 2 s before the
        // same fade, so both are gone at 2.5 s.
        popBanner_->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveBy::create(1.0f, Vec2(0, 100)), FadeOut::create(0.5f)));
        popBannerLabel_->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.5f)));
    } else {
        handSprite_->stopAllActions();
        handSprite_->setScale(1);
        // Without a bubble at this place the hand keeps its earlier position and still pulses.
        if (Sprite* first = board_.bubbleAt(0, 3)) handSprite_->setPosition(first->getPosition());
        handSprite_->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.15f), ScaleTo::create(0.3f, 1.0f))));
    }
    bar_.replayButton()->setOpacity(BubbleTopBar::ButtonDimmed);
    bar_.hintButton()->setOpacity(BubbleTopBar::ButtonDimmed);
    bar_.hintCountLabel()->setOpacity(BubbleTopBar::ButtonDimmed);
    bar_.hintPlusLabel()->setOpacity(BubbleTopBar::ButtonDimmed);
    for (int i = 0; i < board_.pieceCount(); ++i) {
        for (int j = 0; j < board_.bubbleCount(i); ++j) {
            board_.pieceBubble(i, j)->setOpacity(BubbleBoard::BubblePoppable);
            if (board_.targetSprite(i, j)->getNumberOfRunningActions() == 1) board_.targetSprite(i, j)->setScale(0);
        }
    }
}

void BubbleJigsaw::logic() {
    if (!tutorialDone() || (whichBblLevel == 0 && whichSubLevel == 1)) {
        store().setBoolForKey(kDemoKey, true);
        store().flush();
        handSprite_->stopAllActions();
        handSprite_->setScale(0);
    }
    poppedCount_ += 1;
    Sprite* bubble = board_.pieceBubble(selectedPiece_, popIndex_);
    bubble->setOpacity(BubbleBoard::BubblePopped);
    bubble->setTexture(format("s_%s.png", board_.pieceImage(selectedPiece_).c_str()));
    ScreenKit::playEffect("sfx-pop3.mp3");

    Sprite* blast = Sprite::create("balloon_blast_1.png");
    blast->setPosition(bubble->getPosition());
    blast->setScale(1);
    addChild(blast, 0);
    Animation* frames = Animation::create({"balloon_blast_1.png", "balloon_blast_2.png", "balloon_blast_3.png"}, 0.05f);
    // Three frames of 0.05 s play for 0.15 s, then the sprite removes itself, so blasts do not
    // pile up on the layer.
    blast->runAction(Sequence::create(Animate::create(frames), RemoveSelf::create()));

    if (VIBRATE) Device::vibrate(0.03f);
    // The count already includes this bubble: with 12 bubbles the twelfth pop schedules
    // levelClear() for one second later. Nothing is scheduled once isPushScene is set, as
    // levelClear() does.
    if (poppedCount_ == board_.totalBubbles() && !isPushScene)
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { levelClear(); })));
}

void BubbleJigsaw::levelClear() {
    log("Level Clear");
    isPushScene = true;
    // whichSubLevel counts from 0, so the rating question can come after the levels headed LEVEL 7
    // and LEVEL 13.
    const bool askRating = store().getIntegerForKey("gRateusCnt") <= 1 && !store().getBoolForKey("FirstTimeRateUs") &&
                           (whichSubLevel == 6 || whichSubLevel == 12);
    if (askRating) {
        // The overlay appears after 1 s and the rating popup 1 s after that; without the question
        // the overlay is added at once.
        runAction(Sequence::create(
            DelayTime::create(1.0f), CallFunc::create([this] { addLevelComplete(); }), DelayTime::create(1.0f),
            CallFunc::create([this] { addChild(RateUsPopup::create(), RateUsPopup::kZOrder); })));
    } else {
        addLevelComplete();
    }
}

void BubbleJigsaw::addLevelComplete() {
    auto* overlay = new LCBblTangram();
    if (overlay->init()) addChild(overlay, ResultOverlay::kZOrder);
}
