// The hexa-sort play scene's rewarded videos: asking for a video, what a
// watched video grants, and what giving one up leaves.

#include "hexasort/HexaSort_PlayArea.h"

#include <algorithm>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/Random.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"

using namespace eng;
using namespace HexaSortDetail;

// Pays the plain level reward, with no video bonus. The amount comes from the tag of
// winRewardLabel, so that tag has to be set before this runs. The balance grows in one step and
// the label catches up: 0.3 s is divided by the reward, so 30 coins give 0.01 s each.
// levelRewardPaid is not touched here.
void HexaSort_PlayArea::collectLevelCoins() {
    const int reward = winRewardLabel->getTag();
    Diamond_Effets(popupBackdrop->getPosition());
    Balance::add("Coin_Count", reward);
    countCoinLabel(reward, 0.3f / reward, 1.35f, true, false);
}

// The button's own running action is its lock. The sequence lasts 0.25 + 0.5 = 0.75 s and a tap
// within that time is dropped, so one press makes one request, sent after the first 0.25 s.
void HexaSort_PlayArea::pressVideoButton(Sprite* button, int code) {
    if (button->getNumberOfRunningActions() > 0) return;
    press(button);
    set_touch_off(0.25f);
    button->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this, code] { requestVideo(code); }),
                                       DelayTime::create(0.5f)));
}

// Returns true once a request is running and false when the no-network popup is shown instead. The
// outcome arrives later through Get_Rewards_Ads, which polls with interval 0, that is, once a
// frame.
bool HexaSort_PlayArea::requestVideo(int code) {
    if (NativeBridge::InternetConnected()) {
        rewardCode = code;
        // The lock index is copied now, because the grant comes only after the video and must not
        // depend on what the popup's tag holds by then.
        if (code == kRewardLockedCell) unlockingLockIndex = unlockPopup->getTag();
        video.start();
        // Unscheduling first leaves a single poll running when a request follows an earlier one.
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
        schedule(&HexaSort_PlayArea::Get_Rewards_Ads, 0);
        return true;
    }
    reorderChild(popupBackdrop, 6);
    // Opacity doubles as a state here: no video was started, so the tool popup goes back to Ready.
    if (code == kRewardTool) boostPopup->setOpacity(Ready);
    noNetworkPopup->runAction(Sequence::create(Show::create(),
                                               CallFunc::create([] { ScreenKit::playEffect("Popup_Open.mp3"); }),
                                               EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))));
    return false;
}

// Cancels only if the pending request was made for this code, so closing one popup cannot drop a
// video asked for by another.
void HexaSort_PlayArea::giveUpVideo(int code) {
    if (rewardCode != code || !video.pending()) return;
    video.cancel();
    unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
}

// Any answer other than Watched or NotCompleted leaves the poll scheduled. NotCompleted ends it
// without a grant.
void HexaSort_PlayArea::Get_Rewards_Ads(float) {
    const RewardRequest::Answer answer = video.poll();
    if (answer == RewardRequest::Answer::Watched) {
        // The code is captured by value, so a new request within the 0.2 s delay cannot change
        // which reward is paid.
        const int code = rewardCode;
        bgSprite->runAction(
            Sequence::create(DelayTime::create(0.2f), CallFunc::create([this, code] { grantReward(code); })));
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
    } else if (answer == RewardRequest::Answer::NotCompleted) {
        unschedule(&HexaSort_PlayArea::Get_Rewards_Ads);
    }
}

void HexaSort_PlayArea::grantReward(int code) {
    switch (code) {
        case kRewardTool: grantTool(); break;
        case kRewardContinue: grantContinue(); break;
        case kRewardLevelCoins: grantLevelCoins(); break;
        case kRewardLockedCell: grantLockedCell(); break;
        default: break;
    }
}

void HexaSort_PlayArea::grantTool() {
    // The popup's tag names the tool. Clamping keeps it a valid index for toolButtons and for the
    // key, so a tag of -1 becomes tool 0.
    const int tool = std::clamp(boostPopup->getTag(), 0, kToolCount - 1);
    // The count is stored before the animation starts, so leaving the scene in mid-flight does not
    // lose the tool. It is set to 1, matching the 1 that showToolCount displays on landing.
    Balance::set(toolCountKey(tool), 1);
    popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f),
                                              CallFunc::create([this] { popupCoinPanel->setVisible(false); })));
    boostPopup->runAction(
        Sequence::create(DelayTime::create(0.25f), EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create()));

    // Taken before the popup starts to shrink, while its art still stands at full size. The point
    // goes from popup space through world space into this layer's space.
    const Vec2 from = convertToNodeSpace(boostPopup->convertToWorldSpace(boostArt->getPosition()));
    const Vec2 to = toolButtons[tool]->getPosition();
    Sprite* art = Sprite::create(format("HexaSort_BoostPopOb%i.png", tool));
    art->setPosition(from);
    art->setScale(0);
    addChild(art, 10);
    auto* streak = MotionStreak::create(0.2f, 3, 80, Color3B(255, 217, 150), "CloseNormal.png");
    streak->setPosition(from);
    addChild(streak, 9);
    ScreenKit::playEffect("HexaSort_HintGet1.mp3");

    // The streak waits 0.5 s, as long as the art needs to pop up and pause (0.25 + 0.25). Both
    // then make the same eased 0.75 s move, so the trail stays on the art.
    streak->runAction(
        Sequence::create(DelayTime::create(0.5f), EaseBackIn::create(MoveTo::create(0.75f, to)), RemoveSelf::create()));
    art->runAction(
        Sequence::create(EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)), DelayTime::create(0.25f),
                         Spawn::create(EaseBackIn::create(MoveTo::create(0.75f, to)), ScaleTo::create(0.75f, 0.5f)),
                         CallFunc::create([this, tool] {
                             toolButtons[tool]->runAction(ScreenKit::pressPulse(1.2f, 0.1f));
                             showToolCount(tool, 1);
                             ScreenKit::playEffect("HexaSort_HintGet2.mp3");
                         }),
                         RemoveSelf::create()));
}

void HexaSort_PlayArea::grantContinue() {
    popupBackdrop->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
    failedPopup->runAction(Sequence::create(
        DelayTime::create(0.25f), EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create(),
        CallFunc::create([this] {
            // Five distinct visible cells, or every visible cell of a smaller board.
            std::vector<int> visible;
            for (int id = 0; id < static_cast<int>(cells.size()); ++id)
                if (cells[id]->isVisible()) visible.push_back(id);
            // Capping the number at the visible cells lets the random draw below end: with 3
            // visible cells it stops at 3. With no cells it is 0 and randomInt is never called.
            const size_t wanted = std::min<size_t>(kContinueClears, visible.size());
            std::vector<int> chosen;
            while (chosen.size() < wanted) {
                const int id = randomInt(0, static_cast<int>(cells.size()) - 1);
                if (!cells[id]->isVisible() || std::find(chosen.begin(), chosen.end(), id) != chosen.end()) continue;
                chosen.push_back(id);
            }
            for (int id : chosen) {
                std::vector<int> mine;
                for (size_t t = 0; t < boardTiles.size(); ++t)
                    if (namedAfter(boardTiles[t], id)) mine.push_back(static_cast<int>(t));
                for (int t : mine)
                    boardTiles[t]->runAction(
                        Sequence::create(MoveTo::create(0.2f, cells[id]->getPosition()), ScaleTo::create(0.1f, 0)));
                // Indices are erased from the highest down so that the rest stay valid. For 2, 4
                // and 7, erasing 2 first would move tile 7 to index 6.
                std::sort(mine.rbegin(), mine.rend());
                for (int t : mine) boardTiles.erase(boardTiles.begin() + t);
                // Tag 0 goes with a cell that holds no tiles, as for the cell grantLockedCell
                // opens.
                cells[id]->setTag(0);
            }
        })));
}

void HexaSort_PlayArea::grantLevelCoins() {
    // One payment per level: Continue may already have paid.
    if (levelRewardPaid) return;
    levelRewardPaid = true;
    // Continue is stopped and moved off the screen, so it cannot be pressed while the coins are
    // counted.
    winContinue->stopAllActions();
    winContinue->setPosition(ScreenKit::parkPoint());
    Diamond_Effets(popupBackdrop->getPosition());
    const int reward = winRewardLabel->getTag();
    const int bonus = winGetCoin->getTag();
    Balance::add("Coin_Count", static_cast<long long>(reward) + bonus);
    // Counts the label up from reward to reward + bonus using its tag: 20 with a bonus of 40 takes
    // 40 steps of 0.0075 s to +60. A zero bonus is skipped, as it would divide by zero.
    if (bonus > 0) {
        auto* step = CallFuncN::create([](Node* n) {
            n->setTag(n->getTag() + 1);
            static_cast<Label*>(n)->setString(format("+%i", n->getTag()));
        });
        winRewardLabel->runAction(Repeat::create(Sequence::create(step, DelayTime::create(0.3f / bonus)), bonus));
    }
    countCoinLabel(reward + bonus, 0.3f / (reward + bonus), 1.35f, true, false);
    // Waits for the 1.35 s and 0.3 s handed to countCoinLabel, then starts the new game.
    coinLabel->runAction(
        Sequence::create(DelayTime::create(1.35f + 0.3f), CallFunc::create([this] { replaceWithNewGame(); })));
}

void HexaSort_PlayArea::grantLockedCell() {
    const int k = unlockingLockIndex;
    // k indexes both the lock sprites and the cell ids, so it is checked against both lists before
    // the popup is touched.
    if (k < 0 || k >= static_cast<int>(videoLockSprites.size()) || k >= static_cast<int>(videoLockedCells.size())) {
        eng::logWarning("hexa sort: no video-locked cell %i to open", k);
        return;
    }
    popupBackdrop->runAction(FadeOut::create(0.25f));
    unlockPopup->runAction(Sequence::create(
        EaseBackIn::create(ScaleTo::create(0.25f, 0)), Hide::create(), CallFunc::create([this, k] {
            const int id = videoLockedCells[k];
            if (id >= 0 && id < static_cast<int>(cells.size())) {
                cells[id]->setVisible(true);
                cells[id]->setTag(0);
            }
            Sprite* lock = videoLockSprites[k];
            lock->setOpacity(LockOpened);
            // The turns of -10, +20 and -10 degrees cancel out, so the lock is upright again after
            // 0.6 s, then swells and fades. The unlock sound is scheduled for that same moment.
            lock->runAction(
                Sequence::create(RotateBy::create(0.15f, -10), RotateBy::create(0.3f, 20), RotateBy::create(0.15f, -10),
                                 Spawn::create(ScaleTo::create(0.2f, 1.25f), FadeOut::create(0.2f)), Hide::create()));
            scheduleOnce([](float) { ScreenKit::playEffect("HexaSort_HexaUnlockSnd.mp3", 0.7f); }, 0.6f, "unlockSound");
        })));
}

void HexaSort_PlayArea::replaceWithNewGame() { leaveTo(Screen::HexaSort); }

void HexaSort_PlayArea::leaveTo(Screen screen) {
    // One scene change: a second request while the first fade runs is dropped.
    if (leavingScene) return;
    leavingScene = true;
    Navigation::open(screen, 0.5f);
}
