// The hint bar at play: locked texts, too few coins, the freeze that holds
// both clocks for 45.6 s, the hammer and the magnet on the board.

#include "PlayFixture.h"
#include "engine/core/Label.h"

using namespace wood_test;

namespace {

constexpr int Level = 6;

class WoodHints : public WoodPlay {
protected:
    void tapHint(int k) { stage->tap(worldOf(play->Hint_Button[k - 1])); }
    bool ticking() const { return play->isScheduled(&QEV_Play_Area_New::Time_Method); }
    eng::Node* freeCoins() const { return play->getChildByTag(QEV_Play_Area_New::Tag_Free_Coin); }
    void setCoins(int n) {
        store().setIntegerForKey("Coin_Count", n);
        store().flush();
    }
};

TEST_F(WoodHints, ALockedHintShowsItsLevelAndIsBusyForOneSecond) {
    ASSERT_TRUE(open(Level, 4));
    struct Case {
        int hint;
        const char* text;
    } cases[] = {{1, "Open At Level 5"}, {2, "Open At Level 8"}, {3, "Open At Level 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        tapHint(c.hint);
        stage->step();
        auto* label = dynamic_cast<eng::Label*>(stage->find([&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            return l && l->getString() == c.text && l->getParent() == play->Game_Layer;
        }));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLocalZOrder(), 10);
        EXPECT_GT(play->Hint_Button[c.hint - 1]->getNumberOfRunningActions(), 0u);
        stage->advance(1.05);
        EXPECT_EQ(play->Hint_Button[c.hint - 1]->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(coins(), 300);
    EXPECT_EQ(freeCoins(), nullptr);
}

TEST_F(WoodHints, APriceIsPaidFromExactlyTheBalanceAndNeverFromLess) {
    struct Case {
        int balance;
        bool bought;
    } cases[] = {{99, false}, {100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        TearDown();
        SetUp();
        setCoins(c.balance);
        ASSERT_TRUE(open(Level, 12));
        tapHint(1);
        stage->advance(0.2);
        EXPECT_EQ(freeCoins(), nullptr);
        stage->advance(0.1);
        EXPECT_EQ(coins(), c.bought ? 0 : c.balance);
        EXPECT_EQ(freeCoins() != nullptr, !c.bought);
        EXPECT_EQ(play->Freeze_Running, c.bought);
    }
}

TEST_F(WoodHints, TheFreezeHoldsTheClockFor45Point6SecondsThenItTicksAgain) {
    ASSERT_TRUE(open(Level, 12));
    tapHint(1);
    stage->step();
    EXPECT_EQ(played("Hint_Use_Sound.mp3"), 1);
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(play->Coin_Label->getString(), "200");
    EXPECT_FALSE(ticking());
    EXPECT_EQ(play->Hint_Panel->getOpacity(), QEV_Play_Area_New::Hint_Panel_Busy);
    const int clock = play->Total_Time;
    // The settings button and the hints are inert until the info popup closes.
    stage->advance(3.0);
    EXPECT_EQ(play->Hint_Panel->getOpacity(), QEV_Play_Area_New::Hint_Panel_Busy);
    stage->advance(0.2);
    EXPECT_EQ(play->Hint_Panel->getOpacity(), QEV_Play_Area_New::Hint_Panel_Idle);
    stage->advance(42.5);
    EXPECT_EQ(play->Total_Time, clock);
    EXPECT_TRUE(play->Freeze_Running);
    stage->advance(0.3);  // 46.0 s: the freeze ended at 45.85 s
    EXPECT_FALSE(play->Freeze_Running);
    EXPECT_TRUE(ticking());
    stage->advance(0.15);  // first tick 0.25 s after the end
    EXPECT_EQ(play->Total_Time, clock - 1);
    stage->advance(1.0);
    EXPECT_EQ(play->Total_Time, clock - 2);
}

TEST_F(WoodHints, ATapOnTheLockedFreezeIsNoFreezeForTheSettingsPanel) {
    ASSERT_TRUE(open(Level, 4));
    tapHint(1);  // locked: the button is busy for 1 s
    stage->step();
    stage->tap(worldOf(play->Setting_Button));
    stage->advance(0.75);
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Setting), nullptr);
    ASSERT_GT(play->Hint_Button[0]->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(ticking());
    stage->tap(worldOf(play->Setting_Close));
    stage->advance(0.4);
    EXPECT_TRUE(ticking()) << "the level timer must not stay stopped";
}

TEST_F(WoodHints, TheHammerTakesTheTappedBlockOutOfPlay) {
    ASSERT_TRUE(open(Level, 12));
    tapHint(2);
    stage->step();
    EXPECT_TRUE(play->Hammer_Mode);
    EXPECT_EQ(coins(), 200);
    stage->advance(0.7);
    ASSERT_TRUE(touchOn());
    stage->tap(world(cellPoint(14)));  // block 4
    stage->step();
    EXPECT_FALSE(play->Hammer_Mode);
    EXPECT_EQ(play->Removed_Blocks, 1);
    EXPECT_EQ(play->Body[104], nullptr);
    EXPECT_EQ(play->Hint_Panel->getOpacity(), QEV_Play_Area_New::Hint_Panel_Idle);
    EXPECT_FALSE(touchOn());
    stage->advance(2.0);
    EXPECT_EQ(played("HexaSort_HammerTap.mp3"), 2);
    EXPECT_GT(play->getChildByTag(104)->getPositionX(), 8999);
    stage->advance(0.65);
    EXPECT_TRUE(touchOn());
}

TEST_F(WoodHints, TheCloseButtonOfAnArmedHammerGivesTheCoinsBack) {
    ASSERT_TRUE(open(Level, 12));
    tapHint(2);
    stage->advance(0.9);
    ASSERT_EQ(coins(), 200);
    stage->tap(worldOf(play->Hint_Popup_Close));
    stage->step();
    EXPECT_EQ(coins(), 300);
    EXPECT_EQ(play->Coin_Label->getString(), "300");
    EXPECT_FALSE(play->Hammer_Mode);
    EXPECT_EQ(play->Hint_Panel->getOpacity(), QEV_Play_Area_New::Hint_Panel_Idle);
    // Once closed it gives nothing more.
    stage->advance(0.6);
    stage->tap(worldOf(play->Hint_Popup_Close));
    stage->step();
    EXPECT_EQ(coins(), 300);
}

TEST_F(WoodHints, TheMagnetCollectsTheFreeBlocksOfTheTappedColour) {
    ASSERT_TRUE(open(Level, 12));
    const int colour = play->Box_Color[3];  // block 4's colour
    int same = 0;
    for (int c : play->Box_Color) same += c == colour;
    tapHint(3);
    stage->advance(1.0);
    ASSERT_TRUE(play->Magnet_Mode);
    ASSERT_TRUE(touchOn());
    stage->tap(world(cellPoint(14)));
    stage->step();
    EXPECT_FALSE(play->Magnet_Mode);
    EXPECT_EQ(play->Removed_Blocks, same);
    for (int m = 1; m <= play->Total_Box; ++m)
        EXPECT_EQ(play->Body[QEV_Play_Area_New::kBlockTagBase + m] == nullptr, play->Box_Color[m - 1] == colour) << m;
    stage->advance(0.45 + 0.2 * same);
    EXPECT_EQ(played("Roboat_Sound.mp3"), 1);
}

}  // namespace

namespace {

// The magnet on the only free block of its colour: one flier that leaves at
// 0.25 s and arrives at 0.65 s with its sound; touches return at 1.45 s.
TEST_F(WoodHints, TheMagnetOnALoneColourFliesOneBlockAndGivesTouchesBackAt1Point45) {
    int level = 0, lone = 0;
    for (int l = 2; l <= 40 && !lone; ++l) {
        play = nullptr;
        if (!open(l, 12)) continue;
        for (int n = 1; n <= play->Total_Box && !lone; ++n) {
            if (play->Box_Shape[n - 1] > 6) continue;  // picked by its box anywhere on it
            int same = 0;
            for (int m = 1; m <= play->Total_Box; ++m) same += play->Box_Color[m - 1] == play->Box_Color[n - 1];
            const int marker = play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n)->getOpacity();
            if (same == 1 && marker != 250 && marker != 251) lone = n, level = l;
        }
    }
    ASSERT_NE(lone, 0) << "no level with a colour on one block only";
    SCOPED_TRACE(level);
    tapHint(3);
    stage->advance(1.0);
    ASSERT_TRUE(play->Magnet_Mode);
    ASSERT_TRUE(touchOn());
    const int before = played("Roboat_Sound.mp3");
    const double tapped = stage->elapsed();
    stage->tap(worldOf(play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + lone)));
    stage->step();
    EXPECT_FALSE(play->Magnet_Mode);
    EXPECT_EQ(play->Removed_Blocks, 1);
    EXPECT_EQ(play->Body[QEV_Play_Area_New::kBlockTagBase + lone], nullptr);
    struct Moment {
        double at;  // seconds after the tap
        bool sounded, touches;
    } moments[] = {{0.62, false, false}, {0.68, true, false}, {1.42, true, false}, {1.48, true, true}};
    for (const Moment& m : moments) {
        stage->advance(tapped + m.at - stage->elapsed());
        EXPECT_EQ(played("Roboat_Sound.mp3") - before, m.sounded ? 1 : 0) << m.at;
        EXPECT_EQ(touchOn(), m.touches) << m.at;
    }
}

// A hint tapped with too few coins a moment before the bomb goes off: the
// level is lost by the time the coins would be offered, so no offer opens to
// sit unseen under the level-failed popup and take its touches.
TEST_F(WoodHints, AHintTappedAsTheBombGoesOffOpensNoOfferUnderTheFailedLevel) {
    setCoins(50);
    ASSERT_TRUE(open(40, 12));
    ASSERT_TRUE(play->IS_Bomb);
    play->Bomb_Seconds = 2;
    ASSERT_GE(framesUntil([&] { return play->Bomb_Seconds == 1; }, 1.1), 0);
    stage->advance(0.85);
    tapHint(1);  // the bomb goes off 0.15 s later, the offer is due 0.1 s after that
    stage->advance(0.2);
    ASSERT_EQ(play->Bomb_Seconds, 0);
    stage->advance(1.6);
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed), nullptr);
    EXPECT_EQ(freeCoins(), nullptr);
    EXPECT_EQ(coins(), 50);
    stage->tap(worldOf(play->Level_Failed_Retry));
    stage->advance(1.0);
    QEV_Play_Area_New* next = findPlay();
    EXPECT_NE(next, nullptr) << "the retry button took the tap";
    if (next) {
        EXPECT_EQ(next->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed), nullptr);
    }
}

}  // namespace
