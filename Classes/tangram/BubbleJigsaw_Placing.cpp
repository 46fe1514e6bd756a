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
    if (popupOpen()) return true;

    if (settingsButton->getBoundingBox().containsPoint(location) && idle(settingsButton)) {
        clickedSound();
        settingsButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f),
                                                   CallFunc::create([this] { settingsAction(); }),
                                                   DelayTime::create(1.0f)));
        return true;
    }
    if (placing() && hintButton->getBoundingBox().containsPoint(location) && idle(hintButton)) {
        hintPress();
        return true;
    }
    if (skipButton->getOpacity() == ButtonActive && skipButton->getBoundingBox().containsPoint(location) &&
        idle(skipButton)) {
        // Once every bubble is popped the level is won: a skip would count it twice.
        if (pieceCount > 0 && poppedCount >= totalBubbles) return true;
        clickedSound();
        funSkipPopup();
        return true;
    }
    if (placing() && replayButton->getOpacity() == ButtonActive &&
        replayButton->getBoundingBox().containsPoint(location) && idle(replayButton)) {
        clickedSound();
        replayButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f),
                                                 CallFunc::create([this] { replayReset(); }),
                                                 FadeTo::create(0, ButtonDimmed), DelayTime::create(2.0f)));
        return true;
    }
    if (placing()) {
        pickPiece();
        if (!tutorialDone()) {
            handSprite->stopAllActions();
            handSprite->setScale(0);
        }
        return true;
    }
    popAt(location);
    return true;
}

bool BubbleJigsaw::pickPiece() {
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            if (selectedPiece != -1 || pieceBubble[i][0]->getOpacity() != BubbleNormal) continue;
            if (!pieceBubble[i][j]->getBoundingBox().containsPoint(location) || !idle(pieceBubble[i][j])) continue;
            clickedSound();
            selectedPiece = i;
            pieceBubble[i][0]->setPosition(location.x, location.y + 80);
            const std::string image = format("%s.png", pieceImage[i].c_str());
            for (int k = 0; k < cellCount; ++k) boardCell[k]->setTexture(image);
            for (int k = 0; k < bubbleCount[i]; ++k) {
                pieceBubble[i][k]->setLocalZOrder(BubbleDraggedZ);
                pieceBubble[i][k]->setPosition(pieceBubble[i][0]->getPosition() - bubbleOffset[i][k]);
                pieceBubble[i][k]->setScale(1);
            }
            return true;
        }
    }
    return false;
}

void BubbleJigsaw::onTouchMoved(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene || isRateUsPopup) return;
    if (!placing()) {
        if (!popupOpen()) popAt(location);
        return;
    }
    if (selectedPiece == -1) return;

    const int p = selectedPiece;
    const int count = bubbleCount[p];
    pieceBubble[p][0]->setPosition(location.x, location.y + 80);
    for (int k = 1; k < count; ++k)
        pieceBubble[p][k]->setPosition(pieceBubble[p][0]->getPosition() - bubbleOffset[p][k]);

    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < cellCount; ++c) {
            if (!liesOver(boardCell[c], pieceBubble[p][b]) && boardCell[c]->getOpacity() == CellCovered) {
                boardCell[c]->setOpacity(CellFree);
                boardCell[c]->setColor(Color3B::black());
            }
        }
    }
    matchCount = 0;
    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < cellCount; ++c) {
            if (boardCell[c]->getOpacity() == CellFree && liesOver(boardCell[c], pieceBubble[p][b])) {
                boardCell[c]->setOpacity(CellCovered);
                if (++matchCount == count) break;
            }
        }
    }
    for (int b = 0; b < count; ++b) {
        for (int q = 0; q < pieceCount; ++q) {
            if (q == p) continue;
            for (int j = 0; j < bubbleCount[q]; ++j) {
                if (liesOver(pieceBubble[q][j], pieceBubble[p][b])) {
                    matchCount = -1;
                    return;
                }
            }
        }
    }
    if (matchCount == count) {
        for (int c = 0; c < cellCount; ++c) {
            if (boardCell[c]->getOpacity() != CellCovered) continue;
            for (int b = 0; b < count; ++b) {
                if (liesOver(boardCell[c], pieceBubble[p][b])) {
                    boardCell[c]->setColor(Color3B::white());
                    break;
                }
            }
        }
    }
}

void BubbleJigsaw::onTouchEnded(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (selectedPiece == -1 || !placing()) return;
    const int p = selectedPiece;
    const int count = bubbleCount[p];
    if (matchCount != -1) {
        matchCount = 0;
        for (int b = 0; b < count; ++b) {
            for (int c = 0; c < cellCount; ++c) {
                if (boardCell[c]->getOpacity() == CellCovered && liesOver(boardCell[c], pieceBubble[p][b])) {
                    if (++matchCount == count) break;
                }
            }
        }
    }
    for (int c = 0; c < cellCount; ++c) boardCell[c]->setColor(Color3B::black());
    if (matchCount == count) dropOnBoard();
    else if (pieceBubble[p][0]->getLocalZOrder() == BubbleDraggedZ) returnToTray();
}

void BubbleJigsaw::dropOnBoard() {
    const int p = selectedPiece;
    if (VIBRATE) Device::vibrate(0.03f);
    ScreenKit::playEffect("put.mp3");
    if (replayButton->getOpacity() == ButtonDimmed) replayButton->setOpacity(ButtonActive);

    for (int b = 0; b < bubbleCount[p]; ++b) {
        Sprite* bubble = pieceBubble[p][b];
        for (int c = 0; c < cellCount; ++c) {
            if (boardCell[c]->getOpacity() != CellCovered || !liesOver(boardCell[c], bubble)) continue;
            bubble->setPosition(boardCell[c]->getPosition());
            bubble->setLocalZOrder(0);
            Sprite* target = targetSprite[p][b];
            if (target->getNumberOfRunningActions() == 1 && target->getPosition() == bubble->getPosition()) {
                target->setScale(0);
                bubble->setOpacity(BubbleLocked);
            }
        }
    }

    if (!tutorialDone()) {
        startTutorialHand(bubbleAt(1, 1), bubbleAt(1, 1) ? targetSprite[1][1] : nullptr);
        if (Sprite* unlocked = bubbleAt(1, 0)) unlocked->setOpacity(BubbleNormal);
    }

    matchCount = 0;
    for (int q = 0; q < pieceCount && phaseNode->getOpacity() == PhasePlacing; ++q) {
        for (int c = 0; c < cellCount; ++c) {
            if (!liesOver(pieceBubble[q][0], boardCell[c])) continue;
            if (++matchCount == pieceCount) {
                for (int k = 0; k < cellCount; ++k) {
                    boardCell[k]->setOpacity(CellFree);
                    boardCell[k]->setColor(Color3B::black());
                }
                phaseNode->setOpacity(PhasePopping);
                break;
            }
        }
    }
    if (!placing()) enterPopPhase();
    selectedPiece = -1;
}

void BubbleJigsaw::returnToTray() {
    const int p = selectedPiece;
    for (int k = 0; k < bubbleCount[p]; ++k) {
        pieceBubble[p][k]->setOpacity(BubbleNormal);
        pieceBubble[p][k]->setLocalZOrder(0);
        pieceBubble[p][k]->setScale(0.4f);
        pieceBubble[p][k]->setPosition(traySlotSprite[p][k]->getPosition());
    }
    selectedPiece = -1;

    if (!tutorialDone()) {
        Sprite* second = bubbleAt(1, 0);
        if (second && second->getOpacity() == BubbleNormal)
            startTutorialHand(bubbleAt(1, 1), bubbleAt(1, 1) ? targetSprite[1][1] : nullptr);
        else startTutorialHand(bubbleAt(0, 2), bubbleAt(0, 2) ? targetSprite[0][2] : nullptr);
    }

    if (replayButton->getOpacity() == ButtonActive) {
        bool onBoard = false;
        for (int i = 0; i < pieceCount && !onBoard; ++i)
            for (int j = 0; j < bubbleCount[i] && !onBoard; ++j)
                for (int c = 0; c < cellCount && !onBoard; ++c)
                    onBoard = pieceBubble[i][j]->getPosition() == boardCell[c]->getPosition();
        if (!onBoard) replayButton->setOpacity(ButtonDimmed);
    }
}

void BubbleJigsaw::replayReset() {
    for (int i = 0; i < pieceCount; ++i) {
        for (int j = 0; j < bubbleCount[i]; ++j) {
            pieceBubble[i][j]->setLocalZOrder(1);
            pieceBubble[i][j]->setScale(0.4f);
            pieceBubble[i][j]->setPosition(traySlotSprite[i][j]->getPosition());
            pieceBubble[i][j]->setOpacity(BubbleNormal);
            targetSprite[i][j]->stopAllActions();
            targetSprite[i][j]->setOpacity(0);
            targetSprite[i][j]->setScale(1);
            markSilhouetteUnder(targetSprite[i][j]);
        }
    }
}
