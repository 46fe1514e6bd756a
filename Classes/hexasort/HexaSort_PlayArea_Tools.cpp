// The hexa-sort play scene's touch routing and its tools: the Hammer, the
// Swap pick and the Refresh, buying them, and the video-locked cells.

#include "hexasort/HexaSort_PlayArea.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Touch.h"
#include "engine/platform/SettingsStore.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/GameHelper.h"
#include "shell/ScreenKit.h"

using namespace eng;
using namespace HexaSortDetail;

// --- Touches ------------------------------------------------------------------------------

bool HexaSort_PlayArea::anyCellBusy() const {
    // A cell's opacity carries its state, and one cell at CellBusy is enough. With no cells the
    // answer is false.
    return std::any_of(cells.begin(), cells.end(), [](const Sprite* c) { return c->getOpacity() == CellBusy; });
}

// Feedback alone: it neither blocks further touches nor delays anything, so callers add
// set_touch_off and their own delays.
void HexaSort_PlayArea::press(Node* button) {
    GameHelper::Scale_in_out_once(button);
    GameHelper::Tap_sound();
}

// Offers the first finger's touch to one handler at a time, topmost layer first. The no-network
// popup leads because it can lie over another popup. An armed tool comes before the settings
// button, so settings cannot open while a tool is waiting for its target.
void HexaSort_PlayArea::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 world = touches.front()->getLocation();
    const Vec2 boardPoint = boardLayer->convertToNodeSpace(world);
    const Vec2 layerPoint = convertToNodeSpace(world);
    touchStartPoint = layerPoint;
    const int touchId = touches.front()->getID();

    // Any action running on the layer itself blocks touches; actions on its children do not count.
    if (getNumberOfRunningActions() > 0) return;
    if (noNetworkPopup->isVisible()) return touchPopupNoNetwork(world);
    if (winBack->isVisible()) return touchPopupLevelComplete(layerPoint);
    if (unlockPopup->isVisible()) return touchPopupUnlock(world);
    if (failedPopup->isVisible()) return touchPopupFailed(world);
    if (boostPopup->isVisible()) return touchPopupBoost(world);
    if (settingsPopup->isVisible()) return touchPopupSettings(world);
    if (boardBackdrop->getOpacity() == BackdropArmed) return touchArmedTool(world, boardPoint, touchId);
    if (hits(topBar, settingsButton, world)) return openSettings();
    // While the backdrop fades it is neither armed nor clear, so the tray, the locks and the tools
    // stay closed until the fade is over.
    if (boardBackdrop->getOpacity() != BackdropClear) return;

    if (touchTray(boardPoint, touchId)) return;
    if (touchVideoLocks(boardPoint)) return;
    touchToolButtons(layerPoint);
}

// Returns true once a lock has taken the touch, so the same tap cannot also reach a tool button.
// Locks are passed over while a stack is held.
bool HexaSort_PlayArea::touchVideoLocks(Vec2 boardPoint) {
    for (size_t k = 0; k < videoLockSprites.size(); ++k) {
        Sprite* lock = videoLockSprites[k];
        if (trayStackHeld || !lock->isVisible() || lock->getOpacity() != LockClosed ||
            !lock->getBoundingBox().containsPoint(boardPoint))
            continue;
        press(lock);
        // The lock's index travels in the popup's tag, since the popup itself is shared between
        // the locks.
        unlockPopup->setTag(static_cast<int>(k));
        set_touch_off(0.45f);
        popupBackdrop->runAction(FadeIn::create(0.25f));
        unlockPopup->runAction(Sequence::create(Show::create(), DelayTime::create(0.2f),
                                                EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
        return true;
    }
    return false;
}

// The badge's tag is the count that touchToolButtons later reads, so it must change along with the
// text. Badge and price exclude each other: an unlocked tool with 3 left shows its badge, with 0
// left its price, and a locked tool shows neither.
void HexaSort_PlayArea::showToolCount(int tool, int count) {
    toolCountBadges[tool]->setTag(count);
    toolCountLabels[tool]->setString(format("%i", count));
    toolCountBadges[tool]->setVisible(count >= 1 && !toolLocks[tool]->isVisible());
    // Reads the visibility set on the line above, so the two lines cannot change places.
    toolPriceTags[tool]->setVisible(!toolCountBadges[tool]->isVisible() && !toolLocks[tool]->isVisible());
}

// A usable tool with a count is used or armed. Without one it is bought if the coins cover the
// price, or else the boost popup opens: at a price of 200, 200 coins buy and 199 do not. Buying
// does not arm the tool; that takes another tap.
void HexaSort_PlayArea::touchToolButtons(Vec2 layerPoint) {
    for (int i = 0; i < kToolCount; ++i) {
        Sprite* button = toolButtons[i];
        Sprite* lock = toolLocks[i];
        if (!button->getBoundingBox().containsPoint(layerPoint) || trayStackHeld) continue;
        if (button->getOpacity() == ToolUsable && !lock->isVisible()) {
            // Tools wait while a merge runs: no tool is ever armed over a busy cell.
            if (anyCellBusy()) return;
            const int count = toolCountBadges[i]->getTag();
            if (count >= 1) {
                press(button);
                if (i == kRefresh) useRefresh();
                else armTool(i);
            } else {
                const int coins = Balance::get("Coin_Count");
                press(button);
                if (coins >= toolPriceTags[i]->getTag()) buyTool(i);
                else openBoostPopup(i);
            }
            return;
        }
        if (lock->isVisible() && lock->getNumberOfRunningActions() == 0) {
            press(button);
            // The running delay is what ignores a second tap within the second.
            lock->runAction(DelayTime::create(1.0f));
            Label* note = makeLabel(format("Unlock at\nLevel %i", kToolUnlockLevel[i]), 25);
            outline(note, Color3B::black(), 1);
            note->setAlignment(TextHAlignment::Center);
            note->setPosition(button->getPosition());
            addChild(note, 5);
            // The note rises for a second, fades for 0.2 and then removes itself, so repeated taps
            // do not pile up labels on the layer.
            note->runAction(
                Sequence::create(MoveBy::create(1.0f, Vec2(0, 30)), FadeOut::create(0.2f), RemoveSelf::create()));
            return;
        }
        return;  // dimmed: nothing
    }
}

void HexaSort_PlayArea::setTrayVisible(bool visible) {
    for (const auto& stack : trayStacks)
        for (Sprite* tile : stack) tile->setVisible(visible);
}

// Arming costs nothing: the count drops when the hammer strikes, and closing the info popup gives
// the tool back unused. Board taps reach the tool once the backdrop has faded to its armed
// opacity, not as soon as activeTool is set.
void HexaSort_PlayArea::armTool(int tool) {
    heldTraySlot = -1;
    boardBackdrop->runAction(FadeIn::create(0.4f));
    activeTool = tool;
    toolInfoPopup->setTexture(format("HexaSort_HintInfo%i.png", tool));
    toolInfoPopup->runAction(Sequence::create(DelayTime::create(0.4f), ScaleTo::create(0.2f, 0.9f)));
    toolInfoText->setString(toolTexts[tool]);
    setTrayVisible(false);
}

// The upper tiles slide onto the bottom one in 0.1 seconds, which then shrinks away in another
// 0.1.
void HexaSort_PlayArea::useRefresh() {
    for (const auto& stack : trayStacks) {
        if (stack.empty()) continue;
        const Vec2 bottom = stack.front()->getPosition();
        stack.front()->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.1f, 0), Hide::create()));
        for (size_t k = 1; k < stack.size(); ++k)
            stack[k]->runAction(Sequence::create(MoveTo::create(0.1f, bottom), Hide::create()));
    }
    ScreenKit::playEffect("HexaSort_SwapSnd.mp3");
    showToolCount(kRefresh, Balance::add(toolCountKey(kRefresh), -1));
    // The lists are emptied at once while the sprites finish their actions. New stacks come after
    // 0.25 seconds, just past the 0.2 that the old tiles need to vanish.
    trayStacks.clear();
    scheduleOnce(&HexaSort_PlayArea::GenerateNumber, 0.25f);
}

// Expects the caller to have compared coins and price, as nothing is checked here. The count is
// set to 1, not raised, because a tool is bought only when none is left.
void HexaSort_PlayArea::buyTool(int tool) {
    const eng::SettingsStore::FlushBatch oneSave;  // the coins paid and the tool bought
    Diamond_Effets_Reverse(toolButtons[tool]->getPosition());
    CoinManage(0, toolPriceTags[tool]->getTag(), 0.25f);
    Balance::set(toolCountKey(tool), 1);
    showToolCount(tool, 1);
}

// The images, the tag and the coin text are set up before the growth starts. Ready comes at its
// end, which is when the ad button begins to answer.
void HexaSort_PlayArea::openBoostPopup(int tool) {
    boostArt->setTexture(format("HexaSort_BoostPopOb%i.png", tool));
    boostPopup->setTexture(format("HexaSort_BoostPop%i.png", tool));
    boostPopup->setVisible(true);
    popupBackdrop->runAction(FadeIn::create(0.2f));
    set_touch_off(0.25f);
    boostPopup->setTag(tool);
    popupCoinLabel->setString(coinLabel->getString());
    // Fitted again after each new text, since the width changes with the number of digits.
    fitCoinLabel(popupCoinLabel);
    popupCoinPanel->setVisible(true);
    boostPopup->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                           CallFuncN::create([](Node* n) { n->setOpacity(Ready); })));
}

void HexaSort_PlayArea::touchArmedTool(Vec2 world, Vec2 boardPoint, int touchId) {
    // The popup must be at rest, so a tap during its 0.6 second entrance cannot close it and leave
    // two scale actions working against each other.
    if (hits(toolInfoPopup, toolInfoClose, world) && toolInfoPopup->getNumberOfRunningActions() == 0) {
        press(toolInfoClose);
        boardBackdrop->runAction(Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.2f)));
        // Cleared at once, though the backdrop stays armed for another 0.2 seconds: taps in that
        // gap still arrive here and are dropped by the check below.
        activeTool = kNoTool;
        toolInfoPopup->runAction(Sequence::create(DelayTime::create(0.2f), EaseBackIn::create(ScaleTo::create(0.2f, 0)),
                                                  CallFunc::create([this] { setTrayVisible(true); })));
        return;
    }
    if (activeTool != kHammer && activeTool != kSwap) return;
    const int cell = touchedStack(boardPoint);
    // A tap beside the stacks leaves the tool armed for another try.
    if (cell < 0) return;
    if (activeTool == kHammer) hammer(cell);
    else pickForSwap(cell, boardPoint, touchId);
}

// Finds the cell whose top tile was touched, or -1. A cell's tag is its stack height, so with a
// tag of 4 the tile is compared with slot 4 alone. If the touched tile does not match, the search
// goes on, since tiles overlap and another may contain the same point.
int HexaSort_PlayArea::touchedStack(Vec2 boardPoint) const {
    for (const Sprite* tile : boardTiles) {
        if (!tile->getBoundingBox().containsPoint(boardPoint)) continue;
        for (int n = 0; n < static_cast<int>(cells.size()); ++n) {
            const int h = cells[n]->getTag();
            if (namedAfter(tile, n) && tile->getPosition().distance(slotOf(n, h)) < kSlotReach) return n;
        }
    }
    return -1;
}

// The board's data changes at once while the animation plays on for about two seconds. The tile
// sprites finish their own actions after they have left boardTiles.
void HexaSort_PlayArea::hammer(int cell) {
    Sprite* c = cells[cell];
    std::vector<int> stack;
    // Walks from the top level down, so the first index found belongs to the top tile, where the
    // hammer is placed. The values are indices into boardTiles and hold only until that list
    // changes.
    for (int level = c->getTag(); level >= 1; --level) {
        const Vec2 slot = slotOf(cell, level);
        for (size_t t = 0; t < boardTiles.size(); ++t)
            if (namedAfter(boardTiles[t], cell) && boardTiles[t]->getPosition().distance(slot) < kSlotReach)
                stack.push_back(static_cast<int>(t));
    }
    const Vec2 top = stack.empty() ? c->getPosition() : boardTiles[stack.front()]->getPosition();

    Sprite* hammerSprite = Sprite::create("HexaSort_HammerUse.png");
    hammerSprite->setAnchorPoint({0.2f, 0.19f});
    hammerSprite->setRotation(30);
    hammerSprite->setPosition(top.x - 115, top.y + 25);
    boardLayer->addChild(hammerSprite, 15);
    const Vec2 centre = c->getPosition();
    auto* blow = Sequence::create(RotateBy::create(0.3f, -50), RotateBy::create(0.2f, 50),
                                  CallFunc::create([] { ScreenKit::playEffect("HexaSort_HammerTap.mp3"); }));
    // Two blows of 0.5 seconds, a 0.4 wind-up and a 0.2 strike bring the dust at 1.6 seconds, the
    // same delay the tiles wait before they collapse. Changing one of these times means changing
    // the other. The centre is captured by value because this function has long returned by then.
    hammerSprite->runAction(Sequence::create(
        Repeat::create(blow, 2), Spawn::create(ScaleTo::create(0.4f, 1.5f), RotateBy::create(0.4f, -60)),
        Spawn::create(ScaleTo::create(0.2f, 1.0f), RotateBy::create(0.2f, 60)), CallFunc::create([this, centre] {
            ParticleSystem* dust = ParticleSystem::create("HexaSort_HammerBreakPar.plist");
            dust->setPosition(centre);
            boardLayer->addChild(dust, 10);
            ScreenKit::playEffect("HexaSort_HammerTap.mp3");
        }),
        DelayTime::create(0.2f), CallFunc::create([] { ScreenKit::playEffect("HexaSort_vanish.mp3"); }), Hide::create(),
        RemoveSelf::create()));

    for (int t : stack) {
        boardTiles[t]->runAction(Sequence::create(
            DelayTime::create(1.6f), Spawn::create(MoveTo::create(0.3f, centre), ScaleTo::create(0.3f, 1.3f)),
            CallFuncN::create([](Node* n) { n->setScale(0); })));
    }
    std::vector<int> order = stack;
    // Highest index first, because each erase shifts the later tiles down. With 3, 5 and 7,
    // erasing 3 first would move the tile at 7 to 6, and the wrong one would go.
    std::sort(order.rbegin(), order.rend());
    for (int t : order) boardTiles.erase(boardTiles.begin() + t);
    c->setTag(0);
    showToolCount(kHammer, Balance::add(toolCountKey(kHammer), -1));
    activeTool = kNoTool;

    // The backdrop stays armed for 2 seconds, but activeTool is already cleared, so taps during
    // the blow do nothing. The tray returns at 2.2 seconds and can be touched once the fade ends
    // at 2.4.
    boardBackdrop->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.4f)));
    toolInfoPopup->runAction(Sequence::create(DelayTime::create(2.0f), EaseBackIn::create(ScaleTo::create(0.2f, 0)),
                                              CallFunc::create([this] { setTrayVisible(true); })));
}

// Lifts the whole stack under the finger as a held stack. heldTraySlot carries a board cell here,
// not a tray slot, and the cell's position is kept as the stack's origin. No tool is spent at this
// point.
void HexaSort_PlayArea::pickForSwap(int cell, Vec2 boardPoint, int touchId) {
    Sprite* c = cells[cell];
    heldTraySlot = cell;
    heldTouchId = touchId;
    dropCell = -1;
    trayStackHeld = true;
    heldStackOrigin = c->getPosition();
    swapTilesA.clear();
    for (int k = 0; k < c->getTag(); ++k) {
        const Vec2 slot = slotOf(cell, k + 1);
        for (size_t t = 0; t < boardTiles.size(); ++t) {
            Sprite* tile = boardTiles[t];
            if (!namedAfter(tile, cell) || tile->getPosition().distance(slot) >= kSlotReach) continue;
            // Collected from the bottom up, as indices into boardTiles, so tiles must not be
            // erased from that list while the stack is held.
            swapTilesA.push_back(static_cast<int>(t));
            tile->setLocalZOrder(11);
            // The bottom tile sits kHeldLift above the finger and each next one kTileStep higher;
            // the third tile, k = 2, is raised by two steps plus the lift.
            tile->setPosition(boardPoint.x, boardPoint.y + kTileStep * k + kHeldLift);
        }
    }
}

// --- Tool dimming ---------------------------------------------------------------------------

void HexaSort_PlayArea::applyToolDimming() {
    // Hammer and Swap need a tile to work on, so they dim on an empty board and come back with the
    // first tile unless locked. Refresh acts on the tray and is left out. An opacity other than
    // these two states stays untouched.
    for (int i : {kHammer, kSwap}) {
        Sprite* button = toolButtons[i];
        if (!boardTiles.empty() && button->getOpacity() == ToolDimmed && !toolLocks[i]->isVisible())
            button->setOpacity(ToolUsable);
        else if (boardTiles.empty() && button->getOpacity() == ToolUsable) button->setOpacity(ToolDimmed);
    }
}
