// The bubble-tangram play scene: the touch dispatch of the top bar, and
// dragging, dropping, returning and replaying the pieces.
#include "tangram/BubbleJigsaw.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "shell/Globals.h"
#include "shell/ScreenKit.h"
#include "tangram/BubbleJigsaw_Detail.h"

using namespace eng;
using BubbleJigsawDetail::idle;
using BubbleJigsawDetail::tutorialDone;

namespace {

/// A lies over B: the 30 x 30 squares whose lower-left corners are their
/// positions meet (touching edges count).
bool liesOver(const Node* a, const Node* b) {
    return Rect(a->getPosition(), Size(30, 30)).intersectsRect(Rect(b->getPosition(), Size(30, 30)));
}

}  // namespace

// --- Touches ------------------------------------------------------------------------

bool BubbleJigsaw::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return true;
    // An open popup takes its touches through its own menus, one finger at a
    // time; a second finger must not reach the scene under it (on SKIP it
    // would open a second popup whose backdrop outlives the visible one).
    if (popups_.anyOpen()) return true;

    if (bar_.settingsButton()->getBoundingBox().containsPoint(location) && idle(bar_.settingsButton())) {
        clickedSound();
        bar_.settingsButton()->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f),
                                                          CallFunc::create([this] { settingsAction(); }),
                                                          DelayTime::create(1.0f)));
        return true;
    }
    if (bar_.placing() && bar_.hintButton()->getBoundingBox().containsPoint(location) && idle(bar_.hintButton())) {
        hintPress();
        return true;
    }
    if (bar_.skipButton()->getOpacity() == BubbleTopBar::ButtonActive &&
        bar_.skipButton()->getBoundingBox().containsPoint(location) && idle(bar_.skipButton())) {
        // Once every bubble is popped the level is won: a skip would count it twice.
        if (board_.pieceCount() > 0 && poppedCount_ >= board_.totalBubbles()) return true;
        clickedSound();
        funSkipPopup();
        return true;
    }
    if (bar_.placing() && bar_.replayButton()->getOpacity() == BubbleTopBar::ButtonActive &&
        bar_.replayButton()->getBoundingBox().containsPoint(location) && idle(bar_.replayButton())) {
        clickedSound();
        bar_.replayButton()->runAction(
            Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] { replayReset(); }),
                             FadeTo::create(0, BubbleTopBar::ButtonDimmed), DelayTime::create(2.0f)));
        return true;
    }
    if (bar_.placing()) {
        pickPiece();
        if (!tutorialDone()) {
            handSprite_->stopAllActions();
            handSprite_->setScale(0);
        }
        return true;
    }
    popAt(location);
    return true;
}

bool BubbleJigsaw::pickPiece() {
    for (int i = 0; i < board_.pieceCount(); ++i) {
        for (int j = 0; j < board_.bubbleCount(i); ++j) {
            if (selectedPiece_ != -1 || board_.pieceBubble(i, 0)->getOpacity() != BubbleBoard::BubbleNormal) continue;
            if (!board_.pieceBubble(i, j)->getBoundingBox().containsPoint(location) || !idle(board_.pieceBubble(i, j)))
                continue;
            clickedSound();
            selectedPiece_ = i;
            board_.pieceBubble(i, 0)->setPosition(location.x, location.y + 80);
            const std::string image = format("%s.png", board_.pieceImage(i).c_str());
            for (int k = 0; k < board_.cellCount(); ++k) board_.boardCell(k)->setTexture(image);
            for (int k = 0; k < board_.bubbleCount(i); ++k) {
                board_.pieceBubble(i, k)->setLocalZOrder(BubbleBoard::BubbleDraggedZ);
                board_.pieceBubble(i, k)->setPosition(board_.pieceBubble(i, 0)->getPosition() -
                                                      board_.bubbleOffset(i, k));
                board_.pieceBubble(i, k)->setScale(1);
            }
            return true;
        }
    }
    return false;
}

void BubbleJigsaw::onTouchMoved(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return;
    if (!bar_.placing()) {
        if (!popups_.anyOpen()) popAt(location);
        return;
    }
    if (selectedPiece_ == -1) return;

    const int p = selectedPiece_;
    const int count = board_.bubbleCount(p);
    board_.pieceBubble(p, 0)->setPosition(location.x, location.y + 80);
    for (int k = 1; k < count; ++k)
        board_.pieceBubble(p, k)->setPosition(board_.pieceBubble(p, 0)->getPosition() - board_.bubbleOffset(p, k));

    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < board_.cellCount(); ++c) {
            if (!liesOver(board_.boardCell(c), board_.pieceBubble(p, b)) &&
                board_.boardCell(c)->getOpacity() == BubbleBoard::CellCovered) {
                board_.boardCell(c)->setOpacity(BubbleBoard::CellFree);
                board_.boardCell(c)->setColor(Color3B::black());
            }
        }
    }
    matchCount_ = 0;
    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < board_.cellCount(); ++c) {
            if (board_.boardCell(c)->getOpacity() == BubbleBoard::CellFree &&
                liesOver(board_.boardCell(c), board_.pieceBubble(p, b))) {
                board_.boardCell(c)->setOpacity(BubbleBoard::CellCovered);
                if (++matchCount_ == count) break;
            }
        }
    }
    for (int b = 0; b < count; ++b) {
        for (int q = 0; q < board_.pieceCount(); ++q) {
            if (q == p) continue;
            for (int j = 0; j < board_.bubbleCount(q); ++j) {
                if (liesOver(board_.pieceBubble(q, j), board_.pieceBubble(p, b))) {
                    matchCount_ = -1;
                    return;
                }
            }
        }
    }
    if (matchCount_ == count) {
        for (int c = 0; c < board_.cellCount(); ++c) {
            if (board_.boardCell(c)->getOpacity() != BubbleBoard::CellCovered) continue;
            for (int b = 0; b < count; ++b) {
                if (liesOver(board_.boardCell(c), board_.pieceBubble(p, b))) {
                    board_.boardCell(c)->setColor(Color3B::white());
                    break;
                }
            }
        }
    }
}

void BubbleJigsaw::onTouchEnded(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (selectedPiece_ == -1 || !bar_.placing()) return;
    const int p = selectedPiece_;
    const int count = board_.bubbleCount(p);
    if (matchCount_ != -1) {
        matchCount_ = 0;
        for (int b = 0; b < count; ++b) {
            for (int c = 0; c < board_.cellCount(); ++c) {
                if (board_.boardCell(c)->getOpacity() == BubbleBoard::CellCovered &&
                    liesOver(board_.boardCell(c), board_.pieceBubble(p, b))) {
                    if (++matchCount_ == count) break;
                }
            }
        }
    }
    for (int c = 0; c < board_.cellCount(); ++c) board_.boardCell(c)->setColor(Color3B::black());
    if (matchCount_ == count) dropOnBoard();
    else if (board_.pieceBubble(p, 0)->getLocalZOrder() == BubbleBoard::BubbleDraggedZ) returnToTray();
}

void BubbleJigsaw::dropOnBoard() {
    const int p = selectedPiece_;
    if (VIBRATE) Device::vibrate(0.03f);
    ScreenKit::playEffect("put.mp3");
    if (bar_.replayButton()->getOpacity() == BubbleTopBar::ButtonDimmed)
        bar_.replayButton()->setOpacity(BubbleTopBar::ButtonActive);

    for (int b = 0; b < board_.bubbleCount(p); ++b) {
        Sprite* bubble = board_.pieceBubble(p, b);
        for (int c = 0; c < board_.cellCount(); ++c) {
            if (board_.boardCell(c)->getOpacity() != BubbleBoard::CellCovered || !liesOver(board_.boardCell(c), bubble))
                continue;
            bubble->setPosition(board_.boardCell(c)->getPosition());
            bubble->setLocalZOrder(0);
            Sprite* target = board_.targetSprite(p, b);
            if (target->getNumberOfRunningActions() == 1 && target->getPosition() == bubble->getPosition()) {
                target->setScale(0);
                bubble->setOpacity(BubbleBoard::BubbleLocked);
            }
        }
    }

    if (!tutorialDone()) {
        startTutorialHand(board_.bubbleAt(1, 1), board_.bubbleAt(1, 1) ? board_.targetSprite(1, 1) : nullptr);
        if (Sprite* unlocked = board_.bubbleAt(1, 0)) unlocked->setOpacity(BubbleBoard::BubbleNormal);
    }

    matchCount_ = 0;
    for (int q = 0; q < board_.pieceCount() && bar_.phaseNode()->getOpacity() == BubbleTopBar::PhasePlacing; ++q) {
        for (int c = 0; c < board_.cellCount(); ++c) {
            if (!liesOver(board_.pieceBubble(q, 0), board_.boardCell(c))) continue;
            if (++matchCount_ == board_.pieceCount()) {
                for (int k = 0; k < board_.cellCount(); ++k) {
                    board_.boardCell(k)->setOpacity(BubbleBoard::CellFree);
                    board_.boardCell(k)->setColor(Color3B::black());
                }
                bar_.phaseNode()->setOpacity(BubbleTopBar::PhasePopping);
                break;
            }
        }
    }
    if (!bar_.placing()) enterPopPhase();
    selectedPiece_ = -1;
}

void BubbleJigsaw::returnToTray() {
    const int p = selectedPiece_;
    for (int k = 0; k < board_.bubbleCount(p); ++k) {
        board_.pieceBubble(p, k)->setOpacity(BubbleBoard::BubbleNormal);
        board_.pieceBubble(p, k)->setLocalZOrder(0);
        board_.pieceBubble(p, k)->setScale(0.4f);
        board_.pieceBubble(p, k)->setPosition(board_.traySlotSprite(p, k)->getPosition());
    }
    selectedPiece_ = -1;

    if (!tutorialDone()) {
        Sprite* second = board_.bubbleAt(1, 0);
        if (second && second->getOpacity() == BubbleBoard::BubbleNormal)
            startTutorialHand(board_.bubbleAt(1, 1), board_.bubbleAt(1, 1) ? board_.targetSprite(1, 1) : nullptr);
        else startTutorialHand(board_.bubbleAt(0, 2), board_.bubbleAt(0, 2) ? board_.targetSprite(0, 2) : nullptr);
    }

    if (bar_.replayButton()->getOpacity() == BubbleTopBar::ButtonActive) {
        bool onBoard = false;
        for (int i = 0; i < board_.pieceCount() && !onBoard; ++i)
            for (int j = 0; j < board_.bubbleCount(i) && !onBoard; ++j)
                for (int c = 0; c < board_.cellCount() && !onBoard; ++c)
                    onBoard = board_.pieceBubble(i, j)->getPosition() == board_.boardCell(c)->getPosition();
        if (!onBoard) bar_.replayButton()->setOpacity(BubbleTopBar::ButtonDimmed);
    }
}

void BubbleJigsaw::replayReset() {
    for (int i = 0; i < board_.pieceCount(); ++i) {
        for (int j = 0; j < board_.bubbleCount(i); ++j) {
            board_.pieceBubble(i, j)->setLocalZOrder(1);
            board_.pieceBubble(i, j)->setScale(0.4f);
            board_.pieceBubble(i, j)->setPosition(board_.traySlotSprite(i, j)->getPosition());
            board_.pieceBubble(i, j)->setOpacity(BubbleBoard::BubbleNormal);
            board_.targetSprite(i, j)->stopAllActions();
            board_.targetSprite(i, j)->setOpacity(0);
            board_.targetSprite(i, j)->setScale(1);
            board_.markSilhouetteUnder(board_.targetSprite(i, j));
        }
    }
}
