// The hexa-sort play scene's tray: dealing three new stacks, picking one up,
// dragging it over the board and dropping it (or a swapped stack) on a cell.

#include "hexasort/HexaSort_PlayArea.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Touch.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/ScreenKit.h"

using namespace eng;
using namespace HexaSortDetail;

// --- Tray deal ---------------------------------------------------------------------------

void HexaSort_PlayArea::GenerateNumber() {
    // The colour ceiling grows with the cleared share of the target. Past the
    // target it could run beyond the colour table: it stops at its last entry.
    int ceiling;
    // The ceiling is the highest index drawn from colourPermutation. With a target of 100, these
    // levels use indexes 0 to 2 up to 49 cleared tiles and 0 to 3 from 50 on.
    if (levelNo <= 8) {
        ceiling = clearedCount >= targetCount / 2 ? 3 : 2;
    } else {
        // One more colour joins per step of cleared tiles. On level 10 with a target of 200 the
        // step is 200 * 24 / 100 = 48, so 100 cleared tiles give 2 + 100 / 48 = 4.
        const int percent = levelNo <= 20 ? 24 : levelNo <= 75 ? 20 : 19;
        const int step = levelNo > 20 && levelNo <= 75 ? targetCount / 5 : targetCount * percent / 100;
        // A very small target rounds the step down to 0, for example 4 * 24 / 100, and the
        // division must then be skipped.
        ceiling = step > 0 ? 2 + clearedCount / step : 2;
    }
    const int lastColour = static_cast<int>(colourPermutation.size()) - 1;
    ceiling = std::clamp(ceiling, 0, lastColour);

    for (int s = 0; s < 3; ++s) {
        // From 200 cleared tiles on, stacks of two are no longer dealt.
        const int height = clearedCount >= 200 ? randomInt(3, 6) : randomInt(2, 6);
        std::vector<Sprite*> stack;
        int index = 0;
        for (int j = 0; j < height; ++j) {
            // A colour is drawn on even j and kept for the next tile, so colours come in pairs: a
            // stack of five has two pairs and a single on top. Neighbouring pairs may draw the
            // same colour and form a longer run.
            if (j % 2 == 0) index = levelNo == 1 ? randomInt(0, 1) : randomInt(0, ceiling);
            const int colourId = colourPermutation[std::clamp(index, 0, lastColour)];
            Sprite* tile = Sprite::create(format("HexaSort_Block%i.png", colourId));
            tile->setPosition(traySlotPositions[s].x, traySlotPositions[s].y + kTileStep * j);
            // The tag carries the colour id, which the merge rules compare to find runs.
            tile->setTag(colourId);
            tile->setOpacity(0);
            boardLayer->addChild(tile, 10);
            stack.push_back(tile);
        }
        trayStacks.push_back(stack);
    }

    Vec2 handStart;
    // Taken before the tiles are lowered, so the hand starts 50 below the resting place of the
    // first stack's top tile.
    if (!trayStacks.empty() && !trayStacks.front().empty())
        handStart = trayStacks.front().back()->getPosition() - Vec2(0, 50);
    for (const auto& stack : trayStacks) {
        for (Sprite* tile : stack) {
            // The tiles drop by 50 and rise by the same amount, so a tile dealt at y 200 starts at
            // 150 and ends at 200 again.
            tile->setPosition(tile->getPosition() - Vec2(0, 50));
            tile->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(0, 50)), FadeIn::create(0.2f)));
        }
    }
    // The tray opens for touches after 0.25 seconds, when the 0.2 second rise is over. A stack
    // taken earlier would store a half-way position as its origin.
    bgSprite->runAction(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { trayStackHeld = false; })));

    // The hand's opacity doubles as its state. Moving it from HandWaiting to HandLooping keeps a
    // later deal from starting a second loop. The size check covers the use of cells[12].
    if (levelNo == 1 && tutorialHand && tutorialHand->getOpacity() == HandWaiting && cells.size() > 12) {
        tutorialHand->setOpacity(HandLooping);
        tutorialHand->runAction(Sequence::create(
            DelayTime::create(0.5f),
            Repeat::create(Sequence::create(Place::create(handStart), MoveTo::create(0.75f, cells[12]->getPosition()),
                                            DelayTime::create(0.25f)),
                           kRepeatForever)));
    }
}

// Takes the first stack whose bottom tile's box holds the point and returns true. It refuses while
// trayStackHeld is set, which covers a stack in hand, one on its way and a fresh deal still
// rising.
bool HexaSort_PlayArea::touchTray(Vec2 boardPoint, int touchId) {
    if (trayStackHeld) return false;
    for (size_t s = 0; s < trayStacks.size(); ++s) {
        std::vector<Sprite*>& stack = trayStacks[s];
        if (stack.empty() || !stack.front()->getBoundingBox().containsPoint(boardPoint)) continue;
        heldTraySlot = static_cast<int>(s);
        heldTouchId = touchId;
        // No cell is chosen until a move finds one, so a tap without a drag sends the stack back
        // to the tray.
        dropCell = -1;
        trayStackHeld = true;
        // Must be read before the tiles are moved to the finger, as returnToTray uses it as the
        // way back.
        heldStackOrigin = stack.front()->getPosition();
        for (size_t k = 0; k < stack.size(); ++k) {
            stack[k]->setLocalZOrder(11);
            // The third tile, k = 2, floats 2 * 7 + 60 = 74 units above the finger.
            stack[k]->setPosition(boardPoint.x, boardPoint.y + kTileStep * k + kHeldLift);
        }
        if (levelNo == 1 && tutorialHand) {
            tutorialHand->stopAllActions();
            tutorialHand->setPosition(ScreenKit::parkPoint());
        }
        ScreenKit::playEffect("HexaSort_click.mp3");
        return true;
    }
    return false;
}

// --- Dragging and dropping ----------------------------------------------------------------

Touch* HexaSort_PlayArea::heldTouch(const std::vector<Touch*>& touches) const {
    // Null means the finger holding the stack isn't among these touches, and both handlers then do
    // nothing.
    for (Touch* t : touches)
        if (t->getID() == heldTouchId) return t;
    return nullptr;
}

// Takes back what onTouchesMoved built for a swap: the markers go and the hidden tiles show again.
// swapTilesB holds indexes into boardTiles, so that list's order must not change while a preview
// stands.
void HexaSort_PlayArea::clearSwapPreview() {
    for (Node* marker : swapMarkers) {
        marker->setVisible(false);
        marker->removeFromParent();
    }
    swapMarkers.clear();
    for (int t : swapTilesB) boardTiles[t]->setVisible(true);
    swapTilesB.clear();
}

// Handles two kinds of drag. For a tray stack heldTraySlot is an index into trayStacks; for a
// swap, marked by a filled swapTilesA, it is the board cell the stack came from. dropCell is
// worked out afresh on each move and read by onTouchesEnded.
void HexaSort_PlayArea::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // Only the finger that picked the stack moves it.
    Touch* touch = heldTouch(touches);
    if (!touch) return;
    const Vec2 finger = boardLayer->convertToNodeSpace(touch->getLocation());
    if (heldTraySlot == -1 || stackInMotion || levelOver) return;
    dropCell = -1;

    const bool swapping = !swapTilesA.empty();
    // A tray stack moves as it is listed (no copy: a moving finger allocates nothing).
    std::vector<Sprite*> swapped;
    if (swapping)
        for (int t : swapTilesA) swapped.push_back(boardTiles[t]);
    // A slot index beyond the tray falls back to the empty swapped list, and the check below ends
    // the move.
    const std::vector<Sprite*>& held =
        !swapping && heldTraySlot < static_cast<int>(trayStacks.size()) ? trayStacks[heldTraySlot] : swapped;
    if (held.empty()) return;
    for (size_t k = 0; k < held.size(); ++k) held[k]->setPosition(finger.x, finger.y + kTileStep * k + kHeldLift);
    // The lowest held tile decides the cell, not the finger, which is 60 units below it. The box
    // is read after the tiles have moved.
    const Rect bottom = held.front()->getBoundingBox();

    const int count = static_cast<int>(cells.size());
    for (int n = 0; n < count; ++n) {
        Sprite* c = cells[n];
        const bool over = bottom.containsPoint(c->getPosition()) && c->isVisible();
        if (!swapping) {
            // A cell's tag is its stack height, so 0 means empty. The idle test also turns down a
            // cell whose last tiles are still flying to a neighbour: its tag is 0 already, but it
            // is busy.
            if (over && c->getTag() <= 0 && c->getOpacity() == CellIdle) {
                dropCell = n;
                dropHighlight->setPosition(c->getPosition());
                dropHighlight->setLocalZOrder(c->getLocalZOrder());
                return;
            }
            dropHighlight->setPosition(ScreenKit::parkPoint());
            continue;
        }
        // A swap accepts any visible cell except its own, whether it is empty or not.
        if (!over || n == heldTraySlot) continue;
        // The old preview has to go first, or its indexes would stay in swapTilesB and be handed
        // to the wrong cell.
        clearSwapPreview();
        dropCell = n;
        dropHighlight->setPosition(c->getPosition());
        dropHighlight->setLocalZOrder(c->getLocalZOrder());
        // Going up from level 1 lists the tiles from bottom to top. The markers and finishSwap use
        // the place in this list as the height.
        for (int level = 1; level <= c->getTag(); ++level) {
            const Vec2 slot = slotOf(n, level);
            for (size_t t = 0; t < boardTiles.size(); ++t) {
                Sprite* tile = boardTiles[t];
                if (!namedAfter(tile, n) || tile->getPosition().distance(slot) >= kSlotReach) continue;
                tile->setVisible(false);
                swapTilesB.push_back(static_cast<int>(t));
            }
        }
        const Sprite* source = cells[heldTraySlot];
        // The markers are faint copies of the target's tiles, shown on the source cell to preview
        // the exchange. The real tiles stay in place, hidden, until the drop.
        for (size_t m = 0; m < swapTilesB.size(); ++m) {
            Sprite* marker = Sprite::create(boardTiles[swapTilesB[m]]->getTextureFile());
            marker->setPosition(source->getPositionX(), source->getPositionY() + kTileStep * m);
            marker->setOpacity(150);
            boardLayer->addChild(marker, source->getLocalZOrder());
            swapMarkers.push_back(marker);
        }
        return;
    }
    // Reached when the stack is over no cell or over its own, so the last preview must not remain.
    if (swapping) {
        clearSwapPreview();
        dropHighlight->setPosition(ScreenKit::parkPoint());
    }
}

void HexaSort_PlayArea::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    // A second finger lifting leaves the held stack in hand.
    Touch* touch = heldTouch(touches);
    if (!touch) return;
    const Vec2 endPoint = convertToNodeSpace(touch->getLocation());
    if (!trayStackHeld || heldTraySlot == -1 || stackInMotion || levelOver) return;
    // Clearing the id ends the drag, and stackInMotion keeps further moves out until the stack has
    // come to rest.
    heldTouchId = -1;
    stackInMotion = true;
    dropHighlight->setPosition(ScreenKit::parkPoint());

    if (!swapTilesA.empty()) {
        // A swap without a target puts the tiles straight back. Names and heights weren't changed
        // by the drag, so positions and draw order are all there is to restore. The tool's count
        // and activeTool stay as they are.
        if (dropCell == -1 || dropCell == heldTraySlot) {
            const Sprite* source = cells[heldTraySlot];
            for (size_t k = 0; k < swapTilesA.size(); ++k) {
                Sprite* tile = boardTiles[swapTilesA[k]];
                tile->setPosition(heldStackOrigin.x, heldStackOrigin.y + kTileStep * k);
                tile->setLocalZOrder(source->getLocalZOrder());
            }
            swapTilesA.clear();
            heldTraySlot = -1;
            stackInMotion = false;
            trayStackHeld = false;
            return;
        }
        finishSwap();
        return;
    }
    if (dropCell == -1) returnToTray(endPoint);
    else dropOnCell(dropCell);
}

// Exchanges the two stacks by position, draw order and name, then sets both heights. All of these
// must agree, because tileAt finds a tile by its cell's name and the place of its level.
void HexaSort_PlayArea::finishSwap() {
    ScreenKit::playEffect("HexaSort_SwapSnd.mp3");
    // Copied because heldTraySlot is reset before the work is done.
    const int source = heldTraySlot;
    Sprite* from = cells[source];
    Sprite* to = cells[dropCell];
    for (size_t k = 0; k < swapTilesB.size(); ++k) {
        Sprite* tile = boardTiles[swapTilesB[k]];
        tile->setPosition(from->getPositionX(), from->getPositionY() + kTileStep * k);
        tile->setLocalZOrder(from->getLocalZOrder());
        tile->setName(std::to_string(source));
        tile->setVisible(true);
    }
    for (size_t k = 0; k < swapTilesA.size(); ++k) {
        Sprite* tile = boardTiles[swapTilesA[k]];
        tile->setPosition(to->getPositionX(), to->getPositionY() + kTileStep * k);
        tile->setLocalZOrder(to->getLocalZOrder());
        tile->setName(std::to_string(dropCell));
    }
    for (Node* marker : swapMarkers) {
        marker->setVisible(false);
        marker->removeFromParent();
    }
    // The list sizes become the new heights, so this must come before the lists are cleared. Four
    // held tiles dropped on a stack of two leave 4 on the target and 2 on the source; an empty
    // target leaves 0.
    from->setTag(static_cast<int>(swapTilesB.size()));
    to->setTag(static_cast<int>(swapTilesA.size()));
    heldTraySlot = -1;
    swapTilesA.clear();
    swapTilesB.clear();
    swapMarkers.clear();
    showToolCount(kSwap, Balance::add(toolCountKey(kSwap), -1));
    // Keeps the target cell until the tool popup has closed. The touch flags are released in that
    // callback, and the merge chain starts there from the target; the source is left to the scan.
    swapCellA = dropCell;
    activeTool = kNoTool;
    boardBackdrop->runAction(FadeOut::create(0.2f));
    toolInfoPopup->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.2f, 0)), CallFunc::create([this] {
                                                  const int target = swapCellA;
                                                  swapCellA = -1;
                                                  stackInMotion = false;
                                                  trayStackHeld = false;
                                                  setTrayVisible(true);
                                                  CheckStack(target);
                                              })));
}

void HexaSort_PlayArea::returnToTray(Vec2 endPoint) {
    const std::vector<Sprite*> stack = trayStacks[heldTraySlot];
    const Vec2 origin = heldStackOrigin;
    // A finger that ends within 15 units of its start counts as a tap, and the put-down sound is
    // left out.
    const bool dragged = endPoint.distance(touchStartPoint) > 15;
    for (size_t k = 0; k < stack.size(); ++k) {
        const bool top = k + 1 == stack.size();
        // The tiles all take 0.25 seconds, and the top one's callback alone ends the motion, so
        // the flags are released once. Until then trayStackHeld blocks another pick-up.
        stack[k]->runAction(Sequence::create(
            MoveTo::create(0.25f, Vec2(origin.x, origin.y + kTileStep * k)),
            CallFuncN::create([this, top, dragged, origin](Node* t) {
                t->setLocalZOrder(10);
                if (!top) return;
                stackInMotion = false;
                trayStackHeld = false;
                heldTraySlot = -1;
                if (dragged) ScreenKit::playEffect("HexaSort_HexaPutSnd.mp3");
                // Picking the stack up stopped the hand, so its loop is started again here as long
                // as the first tutorial text is still showing.
                if (levelNo == 1 && tutorialLabel && tutorialHand && tutorialLabel->getOpacity() == TutorialFirstText &&
                    cells.size() > 12) {
                    const Vec2 centre = cells[12]->getPosition();
                    tutorialHand->runAction(Sequence::create(
                        DelayTime::create(0.25f), CallFuncN::create([origin, centre](Node* hand) {
                            hand->runAction(RepeatForever::create(Sequence::create(
                                Place::create(origin), MoveTo::create(0.75f, centre), DelayTime::create(0.25f))));
                        })));
                }
            })));
    }
}

void HexaSort_PlayArea::dropOnCell(int cell) {
    // The slot is copied for the callbacks, which run after the move and need the index the stack
    // had at the drop.
    const int slot = heldTraySlot;
    const std::vector<Sprite*> stack = trayStacks[slot];
    const Vec2 at = cells[cell]->getPosition();
    for (size_t k = 0; k < stack.size(); ++k) {
        const bool top = k + 1 == stack.size();
        stack[k]->runAction(Sequence::create(
            MoveTo::create(0.1f, Vec2(at.x, at.y + kTileStep * k)), CallFuncN::create([this, cell, slot, top](Node* t) {
                // The name ties the tile to its cell for tileAt. The top tile's part below relies
                // on the lower tiles having been named already.
                t->setName(std::to_string(cell));
                t->setLocalZOrder(cells[cell]->getLocalZOrder());
                if (!top) return;
                if (levelNo == 1 && tutorialLabel && tutorialLabel->getOpacity() == TutorialFirstText) {
                    tutorialLabel->setOpacity(TutorialDropped);
                    tutorialLabel->setString("Make Same Color Stack Upto 10 Height\nTo Remove From Board");
                    tutorialLabel->runAction(Sequence::create(ScaleTo::create(0, 0), DelayTime::create(0.5f),
                                                              EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
                }
                std::vector<Sprite*> placed = trayStacks[slot];
                // The height and the board list must be complete before CheckStack reads the cell.
                // Adding at the end keeps the indexes of older tiles valid.
                cells[cell]->setTag(static_cast<int>(placed.size()));
                boardTiles.insert(boardTiles.end(), placed.begin(), placed.end());
                // Later stacks move down one index: after the first of three is placed, the others
                // are 0 and 1. An index into trayStacks is therefore no fixed place on screen.
                trayStacks.erase(trayStacks.begin() + slot);
                ScreenKit::playEffect("HexaSort_HexaPlacedSnd.mp3");
                heldTraySlot = -1;
                CheckStack(cell);
                stackInMotion = false;
                // After the last stack trayStackHeld stays true, and GenerateNumber releases it
                // once the new tiles have risen. Otherwise the next stack can be taken at once,
                // even while a transfer is still running.
                if (trayStacks.empty()) GenerateNumber();
                else trayStackHeld = false;
            })));
    }
}
