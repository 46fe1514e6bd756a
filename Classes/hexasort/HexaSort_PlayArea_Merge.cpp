// The hexa-sort play scene's rules: the merge chain that moves runs between
// touching stacks, the removal of runs of ten, progress and the level's end.

#include "hexasort/HexaSort_PlayArea.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/Device.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/ScreenKit.h"

using namespace eng;
using namespace HexaSortDetail;

// --- Merge chain -------------------------------------------------------------------------

Vec2 HexaSort_PlayArea::slotOf(int cell, int level) const {
    // Level 1 is the cell's own position and higher levels go up by 7, so level 3 is 14 above it.
    const Vec2& c = cells[cell]->getPosition();
    return {c.x, c.y + kTileStep * (level - 1)};
}

// Returns an index into boardTiles, or -1 if no tile fits. Both name and place must match, so a
// tile still in flight, away from its slot, isn't taken for one at rest.
int HexaSort_PlayArea::tileAt(int cell, int level) const {
    const Vec2 slot = slotOf(cell, level);
    for (size_t t = 0; t < boardTiles.size(); ++t) {
        const Sprite* tile = boardTiles[t];
        if (namedAfter(tile, cell) && tile->getPosition().distance(slot) < kSlotReach) return static_cast<int>(t);
    }
    return -1;
}

// Gives -1 for an empty cell and also when no tile stands at the top level.
int HexaSort_PlayArea::topColour(int cell) const {
    const int h = cells[cell]->getTag();
    if (h < 1) return -1;
    const int t = tileAt(cell, h);
    return t < 0 ? -1 : boardTiles[t]->getTag();
}

// Lists the stack's runs from the top down, as indexes into boardTiles. Colours 2, 2, 5, 5, 5 from
// bottom to top give a first run of three 5s and a second of two 2s. An empty or busy cell gives
// no runs, which makes CheckStack pass it by.
std::vector<std::vector<int>> HexaSort_PlayArea::readRuns(int cell) const {
    std::vector<std::vector<int>> runs;
    const Sprite* c = cells[cell];
    const int h = c->getTag();
    if (h < 1 || c->getOpacity() != CellIdle) return runs;
    for (int level = h; level >= 1; --level) {
        const int t = tileAt(cell, level);
        if (t < 0) break;  // an idle stack always has a tile per level
        if (runs.empty() || boardTiles[runs.back().front()]->getTag() != boardTiles[t]->getTag()) runs.push_back({});
        runs.back().push_back(t);
    }
    return runs;
}

// One step of the merge chain. If a neighbour shows the same top colour, a transfer starts and its
// last tile calls back here for the giver. In all other cases control goes to scanOn, which tries
// the next filled cell.
void HexaSort_PlayArea::CheckStack(int cell) {
    if (cell < 0 || cell >= static_cast<int>(cells.size())) {
        scanOn();
        return;
    }
    const std::vector<std::vector<int>> checked = readRuns(cell);
    if (checked.empty()) {
        scanOn();
        return;
    }
    const int colour = boardTiles[checked.front().front()]->getTag();

    std::vector<int> partners;
    for (int j : neighbours.of(cell)) {
        const Sprite* n = cells[j];
        // Busy neighbours are left out because their heights are already changed while their tiles
        // still fly.
        if (n->getTag() >= 1 && n->getOpacity() == CellIdle && topColour(j) == colour) partners.push_back(j);
    }
    if (partners.empty()) {
        scanOn();
        return;
    }

    const int first = partners.front();
    const std::vector<std::vector<int>> partner = readRuns(first);
    bool partnerGives;
    if (partners.size() >= 2) {
        // With two or more partners this cell is the meeting point: the first partner's run comes
        // here, where it lies beside the others of that colour.
        partnerGives = true;
    } else if (checked.size() == 1) {
        // A stack of one colour receives if the partner has other colours below, which uncovers
        // the partner's next one. If both have a single colour, the checked cell gives and becomes
        // empty.
        partnerGives = partner.size() >= 2;
    } else if (partner.size() == 1) {
        // The partner has a single colour and the checked stack has more, so the checked stack
        // gives and shows its next colour.
        partnerGives = false;
    } else {
        // Both stacks show more below: the partner gives when its next colour
        // already has a taker beside it.
        const int nextColour = boardTiles[partner[1].front()]->getTag();
        partnerGives = false;
        // The checked cell is a neighbour of the partner too, but it can't count as the taker: its
        // top colour is the shared one, and the partner's next run has a different colour.
        for (int k : neighbours.of(first)) {
            const Sprite* n = cells[k];
            if (n->getTag() >= 1 && n->getOpacity() == CellIdle && topColour(k) == nextColour) {
                partnerGives = true;
                break;
            }
        }
    }
    if (partnerGives) startTransfer(first, cell, partner.front());
    else startTransfer(cell, first, checked.front());
}

// Heights change at once, while the tiles follow one by one. The busy mark on both cells keeps
// other checks and drops away until the last tile has landed.
void HexaSort_PlayArea::startTransfer(int giver, int receiver, const std::vector<int>& run) {
    Sprite* g = cells[giver];
    Sprite* r = cells[receiver];
    g->setOpacity(CellBusy);
    r->setOpacity(CellBusy);
    const int n = static_cast<int>(run.size());
    for (int m = 0; m < n; ++m) {
        // With heights 5 and 3 and a run of two, the giver ends at 3 and the receiver at 5. The
        // run is listed from the top, so the giver's top tile lands first, on level 4, and the
        // next on level 5.
        g->setTag(g->getTag() - 1);
        r->setTag(r->getTag() + 1);
        const int h = r->getTag();
        Sprite* tile = boardTiles[run[m]];
        const Vec2 target = slotOf(receiver, h);
        const bool last = m == n - 1;
        // The starts are spread over half a second whatever the run's length. Five tiles leave at
        // 0, 0.1, 0.2, 0.3 and 0.4 seconds, and the last is done 0.35 seconds after it leaves.
        tile->runAction(Sequence::create(DelayTime::create(0.5f * m / n), CallFuncN::create([](Node* t) {
                                             if (VIBRATE) Device::vibrate(0.01f);
                                             t->setLocalZOrder(10);
                                             ScreenKit::playEffect("HexaSort_countdown.mp3");
                                         }),
                                         JumpTo::create(0.25f, target, 50, 1), DelayTime::create(0.1f),
                                         CallFuncN::create([this, giver, receiver, last](Node* t) {
                                             t->setLocalZOrder(cells[receiver]->getLocalZOrder());
                                             t->setName(std::to_string(receiver));
                                             // The last tile has the longest delay, so the others
                                             // have landed and carry the receiver's name by now.
                                             if (!last) return;
                                             // Both cells must be idle before CheckStack, which
                                             // would find no runs in a busy one. The giver is
                                             // checked because a new colour may lie on top there.
                                             cells[giver]->setOpacity(CellIdle);
                                             cells[receiver]->setOpacity(CellIdle);
                                             CheckStack(giver);
                                         })));
    }
}

// Carries the chain over the board. scanIndex keeps its place between calls, so the scan goes on
// after a transfer instead of starting over, and CalculateHexa follows when the cells are used up.
void HexaSort_PlayArea::scanOn() {
    const int count = static_cast<int>(cells.size());
    if (scanIndex >= count) {
        CalculateHexa();
        return;
    }
    for (int x = scanIndex; x < count; ++x) {
        // Moved on before CheckStack, which calls back into scanOn when it finds no partner. With
        // the old index the same cell would be tried again without end.
        scanIndex = x + 1;
        if (cells[x]->getTag() >= 1) {
            CheckStack(x);
            return;
        }
        // When the last cell is empty no CheckStack takes over, so the removal has to be started
        // from here.
        if (x == count - 1) CalculateHexa();
    }
}

// --- Run removal and level end -----------------------------------------------------------

void HexaSort_PlayArea::CalculateHexa() {
    // The next chain scans from the first cell again.
    scanIndex = 0;
    bool removed = false;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        if (cells[i]->getTag() < kRemovableRun) continue;
        for (size_t t = 0; t < boardTiles.size(); ++t) {
            // Read anew for each tile, because removeRun lowers the height within this loop.
            const int h = cells[i]->getTag();
            if (h < 1) break;
            Sprite* top = boardTiles[t];
            if (!namedAfter(top, i) || top->getPosition().distance(slotOf(i, h)) >= kSlotReach) continue;
            std::vector<int> run = {static_cast<int>(t)};
            // Goes down from the top tile until the colour changes. A long run further down isn't
            // removed while another colour lies on it.
            for (int level = h - 1; level >= 1; --level) {
                const int below = tileAt(i, level);
                if (below < 0 || boardTiles[below]->getTag() != top->getTag()) break;
                run.push_back(below);
            }
            if (static_cast<int>(run.size()) >= kRemovableRun) {
                removeRun(i, run);
                removed = true;
            }
        }
    }
    // With nothing to remove the chain is at rest and the level can be judged. Cancelling a
    // waiting check first leaves a single one. After a removal, removeRun or removalDone carries
    // on instead.
    if (!removed) {
        unschedule(&HexaSort_PlayArea::CheckLevelComp);
        scheduleOnce(&HexaSort_PlayArea::CheckLevelComp, 0);
    }
}

void HexaSort_PlayArea::removeRun(int cell, const std::vector<int>& run) {
    const int n = static_cast<int>(run.size());
    Sprite* top = boardTiles[run.front()];
    // Read now, because the tags are set to -1 below and the streak still needs the colour.
    const int colourId = top->getTag();
    if (levelNo == 1 && tutorialLabel && tutorialLabel->getOpacity() == TutorialDropped) {
        tutorialLabel->setOpacity(TutorialRemoved);
        tutorialLabel->setString("Excellent !\nKeep Playing To Win.");
        tutorialLabel->runAction(Sequence::create(ScaleTo::create(0, 0), DelayTime::create(0.5f),
                                                  EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
    }
    // The whole run counts towards the target, so a run of 12 adds 12.
    clearedCount += n;
    Sprite* c = cells[cell];
    // The height drops before the animation starts, and the busy mark keeps the cell out of merges
    // and drops until removalDone.
    c->setTag(c->getTag() - n);
    c->setOpacity(CellBusy);
    ScreenKit::playEffect("HexaSort_thiefcrawl.mp3");

    ParticleSystem* bucket = ParticleSystem::create("HexaSort_bucketParticles.plist");
    bucket->setPosition(top->getPosition());
    boardLayer->addChild(bucket, top->getLocalZOrder());

    // Removed tiles stay in boardTiles, parked: once a run went, the Hammer
    // and the Swap are never dimmed again.
    for (int m = 0; m < n; ++m) {
        Sprite* tile = boardTiles[run[m]];
        // The new name takes the tile out of its old cell for tileAt. Keeping it in the list
        // leaves the indexes in this run and in other pending lists valid.
        tile->setTag(-1);
        tile->setName("99");
        const bool last = m == n - 1;
        // Five turns of 0.1 seconds last as long as the rise and the shrinking together, 0.5
        // seconds.
        auto* wobble = Repeat::create(
            Sequence::create(RotateTo::create(0.1f, 60), CallFuncN::create([](Node* t) { t->setRotation(0); })), 5);
        // In a run of ten the last tile starts at 0.45 seconds and is gone at 0.95, when
        // removalDone runs.
        tile->runAction(Sequence::create(
            DelayTime::create(0.5f * m / n),
            Spawn::create(Sequence::create(MoveBy::create(0.25f, Vec2(0, 25)), ScaleTo::create(0.25f, 0)), wobble),
            CallFunc::create([this, cell, colourId, last] {
                if (last) removalDone(cell, colourId);
            }),
            Place::create(ScreenKit::parkPoint())));
    }
    // removalDone doesn't continue the chain once the target is reached or the cell is empty, so
    // the level check is scheduled here for these cases.
    if (clearedCount >= targetCount || c->getTag() == 0) {
        unschedule(&HexaSort_PlayArea::CheckLevelComp);
        scheduleOnce(&HexaSort_PlayArea::CheckLevelComp, 0.85f);
    }
}

void HexaSort_PlayArea::removalDone(int cell, int colourId) {
    Sprite* c = cells[cell];
    // The clamp keeps the index within 0 to 10 for the colour table.
    auto* streak = MotionStreak::create(0.2f, 3, 40, tileColours[std::clamp(colourId, 0, 10)], "CloseNormal.png");
    addChild(streak, 3);
    // The cell and the streak have different parents, so the position goes through world space and
    // the layer's offset is taken off.
    const Vec2 world = c->getParent()->convertToWorldSpace(c->getPosition());
    const Vec2 start(world.x - layerOffsetX, world.y - layerOffsetY);
    streak->setPosition(start);
    const Vec2 end(topBar->getPositionX(), topBar->getPositionY() + 38);
    streak->runAction(Sequence::create(
        Show::create(),
        BezierTo::create(0.5f, Vec2(start.x - 75, start.y + 50), Vec2(start.x + 75, start.y + 100), end),
        DelayTime::create(0.5f), Hide::create()));
    if (VIBRATE) Device::vibrate(0.03f);
    // Must come before CheckStack, which gets no runs from a busy cell. What lay under the removed
    // run is now on top and may match a neighbour.
    c->setOpacity(CellIdle);
    ScreenKit::playEffect("HexaSort_energy_move.mp3");
    if (clearedCount < targetCount && c->getTag() >= 1) CheckStack(cell);
}

// Stuck means that no visible cell is empty and nothing is moving. A busy cell may still free some
// room, so it rules this out. Hidden cells don't count as room.
bool HexaSort_PlayArea::boardStuck() const {
    if (cells.empty()) return false;
    for (const Sprite* c : cells) {
        if (c->getOpacity() == CellBusy) return false;
        if (c->isVisible() && c->getTag() <= 0) return false;
    }
    return true;
}

void HexaSort_PlayArea::updateProgress() {
    // The label's tag is the number it shows, so d is what still has to be counted.
    const int d = clearedCount - progressLabel->getTag();
    if (d < 1) return;
    // A count in progress can be cut off without loss: the new one starts from the tag it had
    // reached and covers the rest.
    progressBar->stopAllActions();
    progressLabel->stopAllActions();
    const float percent = targetCount > 0 ? 100.0f * clearedCount / targetCount : 100.0f;
    progressBar->runAction(Sequence::create(DelayTime::create(0.6f), ProgressTo::create(0.3f, percent)));
    auto* step = CallFuncN::create([this](Node* n) {
        n->setTag(n->getTag() + 1);
        static_cast<Label*>(n)->setString(format("%i/%i", n->getTag(), targetCount));
    });
    // Label and bar finish together. Going from 10 to 22 takes 12 steps of 0.3 / 12 = 0.025
    // seconds, after the same 0.6 second wait.
    progressLabel->runAction(Sequence::create(DelayTime::create(0.6f),
                                              Repeat::create(Sequence::create(step, DelayTime::create(0.3f / d)), d)));
}

void HexaSort_PlayArea::CheckLevelComp() {
    const bool stuck = boardStuck();
    updateProgress();
    // Once the level is won nothing decides it again: no failed popup over the win.
    if (levelOver) return;
    // The target is tested before the full board, so a last move that does both wins the level.
    if (clearedCount >= targetCount) {
        winLevel();
    } else if (stuck) {
        loseLevel();
    } else {
        applyToolDimming();
        openProgressLocks();
    }
}

void HexaSort_PlayArea::winLevel() {
    if (levelNo == 1 && tutorialLabel) tutorialLabel->setString("");
    // Set before the popup appears: from here on drags are ignored and CheckLevelComp decides
    // nothing more.
    levelOver = true;
    NativeAdNetwork::addAnalyticsData1(format("Dovrin_HexaSort_S_%i", levelNo));
    // The stored level number goes up right away, not when the popup is closed. The member levelNo
    // isn't changed here, so the reward still follows the finished level.
    Balance::add("HexaSort_Level_No", 1);
    popupBackdrop->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { revealWinPopup(); }),
                                              DelayTime::create(0.2f), FadeTo::create(0.2f, 220)));
}

void HexaSort_PlayArea::loseLevel() {
    NativeAdNetwork::addAnalyticsData1(format("Dovrin_HexaSort_F_%i", levelNo));
    for (Sprite* b : {failedReplay, failedContinue}) {
        // The buttons start hidden at double size, and appear later shrinks them to normal.
        b->setVisible(false);
        b->setScale(2);
    }
    popupBackdrop->runAction(Sequence::create(
        FadeIn::create(0.25f), CallFunc::create([] { ScreenKit::playEffect("HexaSort_LevelFailSnd.mp3"); })));
    auto appear = [](Sprite* b, float delay) {
        b->runAction(Sequence::create(DelayTime::create(delay), Show::create(),
                                      EaseBackIn::create(ScaleTo::create(0.15f, 1.0f))));
    };
    // The popup is in place after 0.5 seconds. The delays in its callback count from there, so
    // Continue shows at 1.4 seconds and Replay at 1.5.
    failedPopup->runAction(Sequence::create(DelayTime::create(0.25f), Show::create(),
                                            EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                            CallFunc::create([this, appear] {
                                                appear(failedContinue, 0.9f);
                                                appear(failedReplay, 1.0f);
                                            })));
}

void HexaSort_PlayArea::revealWinPopup() {
    const int reward = levelNo <= 25 ? randomInt(4, 7) : randomInt(6, 10);
    // The tag holds the bare number, while the text has a plus sign in front.
    winRewardLabel->setTag(reward);
    winRewardLabel->setString(format("+%i", reward));
    winBanner->runAction(Sequence::create(DelayTime::create(0.4f), Show::create(),
                                          CallFunc::create([] { ScreenKit::playEffect("Popup_Open.mp3"); }),
                                          EaseBackOut::create(ScaleTo::create(0.25f, 1.05f))));
    // The celebration starts after 0.4 + 0.25 = 0.65 seconds, the moment the banner has reached
    // its full size.
    winBack->runAction(Sequence::create(Show::create(), DelayTime::create(0.4f), FadeIn::create(0.25f),
                                        CallFunc::create([this] { celebrate(); })));
}

void HexaSort_PlayArea::celebrate() {
    ScreenKit::playEffect("HexaSort_LevelCompSnd.mp3");
    ParticleSystem* confetti = ParticleSystem::create("HexaSort_LvlCompConfettiPar.plist");
    confetti->setPosition(320, isiPhoneX ? 1300 : 1136);
    confetti->setDuration(-1);
    addChild(confetti, 10);
    for (int side = 0; side < 2; ++side) {
        ParticleSystem* burst = ParticleSystem::create("HexaSort_lihua.plist");
        burst->setPosition(side == 0 ? 50 : 600, 250);
        // The right-hand burst is the left one mirrored.
        if (side == 1) burst->setScaleX(-1);
        addChild(burst, 10);
    }
    // The last argument is an optional step after the piece has grown; nullptr stands for none.
    auto appear = [](Node* n, float delay, FiniteTimeAction* then) {
        n->runAction(Sequence::create(DelayTime::create(delay), Show::create(), ScaleTo::create(0.1f, 1.0f), then));
    };
    appear(winLevelHolder, 0, nullptr);
    appear(winTitleLabel, 0.3f, nullptr);
    appear(winCoin, 0.5f, nullptr);
    appear(winGetCoin, 0.7f, CallFuncN::create([](Node* n) {
               // The state is written to the opacity after the button has reached full size, so it
               // isn't marked ready while still growing.
               n->setOpacity(Ready);
               n->runAction(
                   RepeatForever::create(Sequence::create(ScaleTo::create(0.4f, 1.05f), ScaleTo::create(0.4f, 1.0f))));
           }));
    appear(winContinue, 0.9f, CallFuncN::create([](Node* n) { n->setOpacity(Ready); }));
}

void HexaSort_PlayArea::openProgressLocks() {
    // Stops at the shorter of the two lists, since a lock sprite and its cell share an index.
    for (size_t j = 0; j < progressLockSprites.size() && j < progressLockedCells.size(); ++j) {
        Sprite* lock = progressLockSprites[j];
        // A lock without a threshold of its own gets 0 and opens at the first check.
        const int threshold = j < progressLockThresholds.size() ? progressLockThresholds[j] : 0;
        if (clearedCount < threshold || lock->getOpacity() != LockClosed) continue;
        ScreenKit::playEffect("HexaSort_HexaUnlockSnd.mp3", 0.7f);
        // Taking the lock out of LockClosed at once keeps the next level check from opening it
        // again during the fade.
        lock->setOpacity(LockOpened);
        lock->runAction(
            Sequence::create(Spawn::create(ScaleTo::create(0.3f, 1.2f), FadeOut::create(0.3f)), Hide::create()));
        const int id = progressLockedCells[j];
        if (id >= 0 && id < static_cast<int>(cells.size())) {
            // Being visible with height 0 makes the cell a place to drop a stack and counts as
            // room in boardStuck.
            cells[id]->setVisible(true);
            cells[id]->setTag(0);
        }
    }
}
