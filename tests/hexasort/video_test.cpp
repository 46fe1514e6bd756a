// The popups' buttons and their rewarded videos against the desktop host's
// answers: a video watched to the end, one that closes early, no video ready,
// no connection, and a host that never answers.

#include "DesktopHost.h"
#include "HexaFixture.h"

using namespace hexa_test;

namespace {

// Drives the popups' video buttons against a real DesktopHost set to one of five answers and
// checks what each answer grants: a tool, cleared cells, an opened cell or coins. startHost picks
// the answer, openReady or a level helper brings the play area to the popup, and tap and run move
// touch, stage and host forward together. The tests then read stored counts and node states. A
// host must be started before run or tap is used, and its answer can arrive only while run passes
// time.
enum class Host { Watched, ClosesEarly, NoVideo, Offline, NeverAnswers };

const char* name(Host h) {
    switch (h) {
        case Host::Watched: return "watched";
        case Host::ClosesEarly: return "closes early";
        case Host::NoVideo: return "no video";
        case Host::Offline: return "offline";
        case Host::NeverAnswers: return "never answers";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new mode has no label.
    return "";
}

class VideoTest : public HexaTest {
protected:
    void TearDown() override {
        // Members outlive TearDown, so without this the host would still exist while the base
        // fixture takes its own state down.
        host.reset();
        HexaTest::TearDown();
    }
    // Watched sets none of the three failure flags, so it is the plain path of a video that runs
    // to its end.
    void startHost(Host mode) {
        // Assigning the new host alone would build it while the old one still existed.
        host.reset();
        desktop::Options options;
        options.dataDir = eng::PlatformRecorders::settingsDirectory();
        // The waits in the tests are built on these two seconds: 0.6 s falls inside a running
        // video, 3.5 s lies well past its end.
        options.videoSeconds = 2.0;
        options.videoFails = mode == Host::ClosesEarly;
        options.videoUnavailable = mode == Host::NoVideo;
        options.offline = mode == Host::Offline;
        host = std::make_unique<desktop::DesktopHost>(options, desktop::HostCallbacks::game(), desktop::HostHooks{});
        host->install();
        // Registered after install, so this fixed answer is the last one set: the request is
        // accepted with true and no result follows.
        if (mode == Host::NeverAnswers) hostMethod("showRewardAd", "()Z", eng::Value(true));
    }
    /// Runs the game and the host side by side.
    void run(double seconds) {
        // Adding kFrame many times can leave t a hair below seconds; the 1e-9 keeps that rounding
        // from adding one frame too many. The stage steps before the host, so whatever the host
        // does in update meets the stage on the next pass.
        for (double t = 0; t < seconds - 1e-9; t += eng::Stage::kFrame) {
            stage->step(1);
            host->update(eng::Stage::kFrame);
        }
    }
    // Press and release each get a frame of both stage and host, so a tap costs about 1/30 s of
    // test time. The centre is worked out again for the release, which keeps the touch on a node
    // that moved or scaled when pressed.
    void tap(const eng::Node* n) {
        stage->touchDown(centre(n));
        run(1.0 / 60);
        stage->touchUp(centre(n));
        run(1.0 / 60);
    }
    // Tests note this count before a tap and compare the difference, so requests from earlier
    // rounds do not matter.
    int videosAsked() const { return hostCalls("showRewardAd"); }
    // Counts analytics entries equal to the level's whole event name, so level 3 does not also
    // match level 30.
    int scenesBuilt(int level) const {
        int n = 0;
        for (const std::string& e : analytics()) n += e == eng::format("PS_Dovrin_HexaSort_B_%i", level);
        return n;
    }
    /// Level 2 won: the level-complete popup is on screen with its buttons ready.
    HexaSort_PlayArea* wonLevel() {
        HexaSort_PlayArea* a = openReady(2);
        // Meeting the target by hand lets CheckLevelComp find a win without a single stack being
        // cleared.
        a->clearedCount = a->targetCount;
        a->CheckLevelComp();
        run(2.5);
        // Opacity doubles as the button's state here, so this confirms the wait was long enough
        // for it to take a press.
        EXPECT_EQ(a->winContinue->getOpacity(), HexaSort_PlayArea::Ready);
        return a;
    }
    /// Level 4 lost on a full board: the failed popup with its buttons shown.
    HexaSort_PlayArea* lostLevel() {
        HexaSort_PlayArea* a = openReady(4);
        // Fills each visible cell with tag 0 with a stack of one tile, its letter cycling from a
        // to k: cell 10 gets k, cell 11 gets a again. One tile per stack is what lets the continue
        // test expect five tiles fewer for five cleared cells.
        for (int i = 0; i < static_cast<int>(a->cells.size()); ++i)
            if (a->cells[i]->isVisible() && a->cells[i]->getTag() == 0) put(a, i, std::string(1, char('a' + i % 11)));
        a->CheckLevelComp();
        run(1.6);
        EXPECT_TRUE(a->failedContinue->isVisible());
        return a;
    }
    // Null until startHost is called; run uses it unchecked.
    std::unique_ptr<desktop::DesktopHost> host;
};

}  // namespace

TEST_F(VideoTest, TheBoostVideoGrantsTheToolOnlyWhenWatched) {
    for (Host mode : {Host::Watched, Host::ClosesEarly, Host::NoVideo, Host::Offline, Host::NeverAnswers}) {
        SCOPED_TRACE(name(mode));
        startHost(mode);
        store().setIntegerForKey("Coin_Count", 0);
        store().setIntegerForKey("HexaSort_Level_No", 1);
        // With no coins and no tools left, pressing tool button 0 brings up the boost popup.
        for (int i = 0; i < 3; ++i) store().setIntegerForKey(eng::format("total_hint%i", i), 0);
        HexaSort_PlayArea* a = openReady(8);
        stage->tap(worldOfLayer(a, a->toolButtons[0]->getPosition()));
        run(0.5);
        ASSERT_TRUE(a->boostPopup->isVisible());
        const int asked = videosAsked();
        tap(a->boostWatchAd);
        // The popup goes NotReady within the tap itself, before the host's video can have ended.
        EXPECT_EQ(a->boostPopup->getOpacity(), HexaSort_PlayArea::NotReady);
        run(0.3);
        // Offline, the no-network popup comes up in place of a request, so the host is not asked
        // at all.
        EXPECT_EQ(videosAsked(), asked + (mode == Host::Offline ? 0 : 1));
        run(3.5);
        const bool granted = mode == Host::Watched;
        EXPECT_EQ(store().getIntegerForKey("total_hint0"), granted ? 1 : 0);
        EXPECT_EQ(a->toolCountBadges[0]->isVisible(), granted);
        EXPECT_EQ(a->boostPopup->isVisible(), !granted);
        EXPECT_EQ(a->noNetworkPopup->isVisible(), mode == Host::Offline);
        // The scheduled callback may stay only while an answer is still outstanding; in the other
        // four modes nothing may be left waiting.
        EXPECT_EQ(a->isScheduled(&HexaSort_PlayArea::Get_Rewards_Ads), mode == Host::NeverAnswers);
        if (granted) {
            EXPECT_EQ(effectCount("HexaSort_HintGet2.mp3"), 1);
            EXPECT_FALSE(a->popupCoinPanel->isVisible());
        }
        if (mode == Host::ClosesEarly || mode == Host::NoVideo) {
            EXPECT_EQ(a->boostPopup->getOpacity(), HexaSort_PlayArea::NotReady)
                << "the watch button waits for the popup to open again";
        }
        // No video was started, so the boost popup is Ready again at once. The backdrop rises to
        // z-order 6 for the no-network popup and must return to 4 when that closes, leaving the
        // boost popup usable.
        if (mode == Host::Offline) {
            EXPECT_EQ(a->boostPopup->getOpacity(), HexaSort_PlayArea::Ready);
            EXPECT_EQ(a->popupBackdrop->getLocalZOrder(), 6);
            tap(a->noNetworkOk);
            run(0.6);
            EXPECT_FALSE(a->noNetworkPopup->isVisible());
            EXPECT_TRUE(a->boostPopup->isVisible());
            EXPECT_EQ(a->popupBackdrop->getLocalZOrder(), 4);
        }
        // Closing has to work even while the popup is NotReady, and also while the host still owes
        // an answer.
        if (!granted) {
            tap(a->boostClose);
            run(0.6);
            EXPECT_FALSE(a->boostPopup->isVisible());
            EXPECT_FALSE(a->popupCoinPanel->isVisible());
        }
        // Drops this round's sounds so the next round's effect counts start from zero.
        audio().clear();
    }
}

TEST_F(VideoTest, TheContinueVideoClearsFiveStacksAndPressingTwiceAsksOnce) {
    for (Host mode : {Host::Watched, Host::ClosesEarly, Host::NeverAnswers}) {
        SCOPED_TRACE(name(mode));
        startHost(mode);
        HexaSort_PlayArea* a = lostLevel();
        const size_t tiles = a->boardTiles.size();
        const int asked = videosAsked();
        tap(a->failedContinue);
        run(0.3);
        // The first tap and the wait put this press about 0.33 s after the first one.
        tap(a->failedContinue);  // within 0.75 s: the button is busy
        run(3.5);
        EXPECT_EQ(videosAsked(), asked + 1);
        int empty = 0;
        // A cell counts as empty when it is visible and its tag is 0; hidden cells are left out.
        for (const eng::Sprite* c : a->cells) empty += c->isVisible() && c->getTag() == 0;
        const bool granted = mode == Host::Watched;
        EXPECT_EQ(empty, granted ? 5 : 0);
        EXPECT_EQ(a->boardTiles.size(), granted ? tiles - 5 : tiles);
        EXPECT_EQ(a->failedPopup->isVisible(), !granted);
        // Stacks removed by the continue do not count towards the level's target.
        EXPECT_EQ(a->clearedCount, 0);
        // About 3.9 s after the first press the busy time is over, so a new press asks again, even
        // where the first request was never answered.
        if (!granted) {
            // The button works again.
            tap(a->failedContinue);
            run(0.3);
            EXPECT_EQ(videosAsked(), asked + 2);
        }
    }
}

// A board with fewer than five visible cells: the continue clears every
// visible cell instead of drawing for ever.
TEST_F(VideoTest, TheContinueOnATinyBoardClearsEveryVisibleCell) {
    startHost(Host::Watched);
    HexaSort_PlayArea* a = lostLevel();
    int visible = 0;
    // Keeps the first three visible cells and hides the rest: the count goes 1, 2, 3, and from
    // then on each cell is hidden before it is counted, so it stays at 3.
    for (eng::Sprite* c : a->cells) {
        if (visible >= 3) c->setVisible(false);
        visible += c->isVisible();
    }
    tap(a->failedContinue);
    run(3.5);
    for (const eng::Sprite* c : a->cells) {
        if (c->isVisible()) {
            EXPECT_EQ(c->getTag(), 0);
        }
    }
    EXPECT_FALSE(a->failedPopup->isVisible());
}

TEST_F(VideoTest, TheUnlockVideoOpensExactlyThatCell) {
    for (Host mode : {Host::Watched, Host::ClosesEarly, Host::Offline}) {
        SCOPED_TRACE(name(mode));
        startHost(mode);
        HexaSort_PlayArea* a = openReady(4);  // video-locked cells 4 and 24
        // The order matters below: cell 24 is the second entry, so its lock is
        // videoLockSprites[1].
        ASSERT_EQ(a->videoLockedCells, (std::vector<int>{4, 24}));
        stage->tap(worldOfBoard(a, a->cells[24]->getPosition()));
        run(0.5);
        ASSERT_TRUE(a->unlockPopup->isVisible());
        EXPECT_EQ(a->unlockPopup->getTag(), 1);
        tap(a->unlockPopupButton);
        run(3.0);
        const bool granted = mode == Host::Watched;
        EXPECT_EQ(a->cells[24]->isVisible(), granted);
        // The other video-locked cell must stay shut in every mode.
        EXPECT_FALSE(a->cells[4]->isVisible());
        EXPECT_EQ(a->unlockPopup->isVisible(), !granted);
        if (granted) {
            EXPECT_EQ(a->cells[24]->getTag(), 0);
            // The cell is already open and empty while its lock is still on the way out; the sound
            // and the hiding of the lock are due within the next second.
            EXPECT_EQ(a->videoLockSprites[1]->getOpacity() < HexaSort_PlayArea::LockClosed, true);
            const int sounds = effectCount("HexaSort_HexaUnlockSnd.mp3");
            run(1.0);
            EXPECT_EQ(effectCount("HexaSort_HexaUnlockSnd.mp3"), sounds + 1);
            EXPECT_FALSE(a->videoLockSprites[1]->isVisible());
        } else if (mode == Host::Offline) {
            EXPECT_TRUE(a->noNetworkPopup->isVisible());
        } else {
            tap(a->unlockPopupClose);
            run(0.6);
            EXPECT_FALSE(a->unlockPopup->isVisible());
            EXPECT_EQ(a->popupBackdrop->getOpacity(), 0);
        }
    }
}

TEST_F(VideoTest, TheLevelCoinsArePaidOnceWhicheverButtonPays) {
    // With both flags set, the bonus is pressed first and continue follows about 0.6 s later,
    // while a two-second video would still be playing.
    struct Case {
        const char* what;
        Host mode;
        bool pressBonus, pressContinue;
        int bonusPaid;  // 0: only the level's coins
    } cases[] = {
        {"continue", Host::Watched, false, true, 0},
        {"the bonus video", Host::Watched, true, false, 100},
        {"a bonus video that closes early, then continue", Host::ClosesEarly, true, true, 0},
        // While a slow video runs, continue pays the level's coins; the video's
        // late end then pays nothing more and changes no scene.
        {"continue during a host that never answers", Host::NeverAnswers, true, true, 0},
        {"continue while the bonus video plays", Host::Watched, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startHost(c.mode);
        const int coins = 300;
        store().setIntegerForKey("Coin_Count", coins);
        HexaSort_PlayArea* a = wonLevel();
        // Read before any press, as the plain level reward that the final sum is built from.
        const int reward = a->winRewardLabel->getTag();
        if (c.pressBonus) {
            tap(a->winGetCoin);
            run(0.6);
            EXPECT_FALSE(a->winGetCoin->isVisible());
        }
        if (c.pressContinue) {
            ASSERT_TRUE(a->winContinue->isVisible());
            tap(a->winContinue);
        }
        // The next level replaces the scene during this wait, so the checks use the store and
        // current() instead of a.
        run(6.0);
        // From 300 coins, the bonus video case ends at 300 + reward + 100 and the other four at
        // 300 + reward.
        EXPECT_EQ(store().getIntegerForKey("Coin_Count"), coins + reward + c.bonusPaid);
        EXPECT_EQ(scenesBuilt(3), 1) << "one next level";
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->levelNo, 3);
        // Each case expects exactly one scene for level 3, so calls recorded by a finished case
        // must not carry over.
        eng::PlatformRecorders::clearHostCalls();
    }
}

TEST_F(VideoTest, TheBonusStaysOfferedWithoutAConnection) {
    startHost(Host::Offline);
    HexaSort_PlayArea* a = wonLevel();
    tap(a->winGetCoin);
    run(0.6);
    EXPECT_TRUE(a->noNetworkPopup->isVisible());
    EXPECT_TRUE(a->winGetCoin->isVisible());
    // The failed press must leave the button at full size, ready for another try.
    EXPECT_EQ(a->winGetCoin->getScale(), 1.0f);
    tap(a->noNetworkOk);
    run(0.8);
    EXPECT_FALSE(a->noNetworkPopup->isVisible());
    EXPECT_TRUE(a->winBack->isVisible());
    // Back online: the same offer pays its bonus.
    startHost(Host::Watched);
    store().setIntegerForKey("Coin_Count", 0);
    const int reward = a->winRewardLabel->getTag();
    tap(a->winGetCoin);
    // Long enough for the two-second video and its payment, yet the scene must still be there
    // because the label is read from a below.
    run(4.0);
    EXPECT_EQ(store().getIntegerForKey("Coin_Count"), reward + 100);
    EXPECT_EQ(a->winRewardLabel->getString(), eng::format("+%i", reward + 100));
}

TEST_F(VideoTest, ALateAnswerAfterItsPopupClosedGrantsNothing) {
    enum class Popup { Boost, Unlock };
    for (Popup which : {Popup::Boost, Popup::Unlock}) {
        SCOPED_TRACE(which == Popup::Boost ? "boost" : "unlock");
        startHost(Host::NeverAnswers);
        store().setIntegerForKey("Coin_Count", 0);
        for (int i = 0; i < 3; ++i) store().setIntegerForKey(eng::format("total_hint%i", i), 0);
        HexaSort_PlayArea* a = nullptr;
        if (which == Popup::Boost) {
            store().setIntegerForKey("HexaSort_Level_No", 1);
            a = openReady(8);
            stage->tap(worldOfLayer(a, a->toolButtons[0]->getPosition()));
            run(0.5);
            ASSERT_TRUE(a->boostPopup->isVisible());
            tap(a->boostWatchAd);
        } else {
            a = openReady(4);
            stage->tap(worldOfBoard(a, a->cells[24]->getPosition()));
            run(0.5);
            ASSERT_TRUE(a->unlockPopup->isVisible());
            tap(a->unlockPopupButton);
        }
        run(0.8);
        // Makes sure a request really is outstanding; otherwise the late answer would prove
        // nothing.
        ASSERT_TRUE(a->video.pending());
        tap(which == Popup::Boost ? a->boostClose : a->unlockPopupClose);
        run(0.6);
        // Closing the popup has to give up the wait, so a later answer finds nothing to pay.
        EXPECT_FALSE(a->video.pending());
        // Delivers by hand the completion that this host never sends; the two seconds after it
        // give a wrong grant time to show.
        TavloActivity::rewardAdShowDone();
        run(2.0);
        EXPECT_EQ(store().getIntegerForKey("total_hint0"), 0);
        EXPECT_FALSE(a->toolCountBadges[0]->isVisible());
        if (which == Popup::Unlock) {
            EXPECT_FALSE(a->cells[24]->isVisible()) << "the locked cell stays locked";
        }
        EXPECT_EQ(effectCount("HexaSort_HintGet1.mp3"), 0);
        audio().clear();
    }
}
