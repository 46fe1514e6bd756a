// The level timer and the bomb countdown, the out-of-time and level-failed
// popups, the back key and the input switches of the play scene.

#include <gtest/gtest.h>

#include "WoodSceneFixture.h"
#include "engine/core/ActionInterval.h"
#include "engine/physics/Box2dHelpers.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"
#include "woodblock/WoodBlockTables.h"

// Helpers for tests that count frames at 60 per second. openAndStart stops exactly on the first
// tick, so that each nextTick of 60 frames lands exactly on the following one.
class Timers : public WoodSceneFixture {
protected:
    /// Data level 2 (no bomb) or 40 (a bomb on block 7), its timers started.
    void openAndStart(int level) {
        // Fatal assertions of GoogleTest return from the function they stand in, which is why this
        // helper returns void.
        ASSERT_NE(openDataLevel(level), nullptr);
        stage->step(59);  // the first tick is on frame 60 (1.0 s)
    }
    /// Frames to the next tick of a timer that ticked on this frame.
    void nextTick() { stage->step(60); }
    std::string timeText() const { return label(play->Time_Label); }
};

TEST_F(Timers, LevelTimerTextsWarningsAndTimeOut) {
    openAndStart(2);
    // The tick takes one second off before it writes the text: 126 becomes 125, which is 2 minutes
    // and 5 seconds.
    play->Total_Time = 126;
    nextTick();  // first tick with 126 left... the earlier tick already ran at 1.0 s
    EXPECT_EQ(timeText(), "2:05");
    play->Total_Time = 8;
    // Moves one frame past the tick. The loop below then reaches each tick with 59 frames and uses
    // the sixtieth to look at what starts one frame later.
    stage->step(1);
    // soundsSoFar is a running total. It rises at 0:06 and at 0:03 only, so the warning sound
    // plays every third second while the outline turns red on the odd ones.
    struct Tick {
        const char* text;
        bool red;
        int soundsSoFar;
    } ticks[] = {{"0:07", false, 0}, {"0:06", false, 1}, {"0:05", true, 1}, {"0:04", false, 1},
                 {"0:03", true, 2},  {"0:02", false, 2}, {"0:01", true, 2}};
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.text);
        stage->step(59);
        EXPECT_EQ(timeText(), t.text);
        // 0:07 comes before the warning, so neither its outline nor its pulse is checked.
        if (std::string(t.text) != "0:07") {
            const eng::Color4B outline = play->Time_Label->getOutlineColor();
            EXPECT_EQ(outline.r, t.red ? 255 : 22);
            EXPECT_GT(play->Time_Label->getNumberOfRunningActions(), 0u) << "pulsing";
        }
        stage->step(1);  // the warning action starts on the frame after the tick
        EXPECT_EQ(effectCount("Timer_Sound.mp3"), t.soundsSoFar);
        EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    }
    stage->step(59);
    EXPECT_EQ(timeText(), "0:00");
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time)->getLocalZOrder(), 11);
    EXPECT_EQ(effectCount("Timer_Sound.mp3"), 2) << "no warning sound at zero";
    EXPECT_EQ(effectCount("Level_Failed.mp3"), 1);
    // A pulse may be under way when the time runs out, so the label has to be back at its normal
    // size and outline colour.
    EXPECT_FLOAT_EQ(play->Time_Label->getScaleX(), 1.0f);
    EXPECT_EQ(play->Time_Label->getOutlineColor().r, 22);
    // The timer unschedules itself at zero; otherwise the next tick would count below it.
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    EXPECT_EQ(analytics().back(), "Dovrin_Wood_Block_OOT_2");
    EXPECT_FALSE(play->Touch_Listener->isEnabled());
    // 53 frames and one more make 54, which is 0.9 s at 60 frames per second. Checking both sides
    // of the limit pins the pause to the frame.
    stage->step(53);
    EXPECT_FALSE(play->Touch_Listener->isEnabled());
    stage->step(1);  // 0.9 s
    EXPECT_TRUE(play->Touch_Listener->isEnabled());
    EXPECT_GT(play->Out_Of_Time_Text->getPositionX(), 9000) << "the offer text stays off screen";
}

// Takes the offer away twice while no time is left. Each time the timer has to run again, hold at
// 0 and bring the offer back, so that a player cannot go on without time.
TEST_F(Timers, TimeAtOrBelowZeroIsATimeOutAgainAfterAnyRestart) {
    openAndStart(2);
    play->Total_Time = 1;
    nextTick();
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    // The offer goes with the time still out (a video that did not finish):
    // the timer runs again and its next tick brings the offer back.
    play->removeChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time);
    EXPECT_TRUE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    stage->advance(1.3);
    EXPECT_EQ(timeText(), "0:00") << "never 0:-1";
    EXPECT_EQ(play->Total_Time, 0);
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr) << "out of time again";
    EXPECT_EQ(analytics().back(), "Dovrin_Wood_Block_OOT_2");
    // Any later restart does the same.
    play->removeChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time);
    // The argument is the wait before the first tick. The 1.4 s that follow leave room for it.
    play->Start_Time_Method(0.35f);
    stage->advance(1.4);
    EXPECT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    EXPECT_EQ(timeText(), "0:00");
}

TEST_F(Timers, OutOfTimeBuyButtonByBalance) {
    // One coin short of the price and exactly the price: the button must look ready at 100, not
    // only above it.
    for (int coins : {99, 100}) {
        SCOPED_TRACE(coins);
        // Each balance needs its own scene, or the second pass would start with the offer of the
        // first one still open.
        newStage();
        store().setIntegerForKey("Coin_Count", coins);
        openAndStart(2);
        play->Total_Time = 1;
        nextTick();
        ASSERT_NE(play->Out_Of_Time_Buy, nullptr);
        EXPECT_EQ(play->Out_Of_Time_Buy->getOpacity(),
                  coins < 100 ? QEV_Play_Area_New::Buy_Button_Short : QEV_Play_Area_New::Buy_Button_Ready);
        EXPECT_EQ(label(play->Out_Of_Time_Coin_Label), std::to_string(coins));
        EXPECT_EQ(play->Extra_Time_Price, 100);
    }
}

// Follows the bomb from its label through the explosion to the failed popup. The explosion stops
// touches and both timers at once, while the popup waits 60 frames more.
TEST_F(Timers, BombCountsDownExplodesAndFailsTheLevelOneSecondLater) {
    openAndStart(40);
    ASSERT_TRUE(play->IS_Bomb);
    const int b = play->Box_Bomb_Grid[0];
    // The first tick of the bomb falls together with that of the level timer, so openAndStart has
    // already taken one second off.
    EXPECT_EQ(label(play->Bomb_Label[b]), "59");
    // Three ticks are left: the label shows 2, then 1, then 0, and the bomb goes off on 0.
    play->Bomb_Seconds = 3;
    nextTick();
    EXPECT_EQ(label(play->Bomb_Label[b]), "2");
    EXPECT_GT(play->Bomb_Label[b]->getNumberOfRunningActions(), 0u) << "warning pulse";
    nextTick();
    nextTick();
    EXPECT_EQ(label(play->Bomb_Label[b]), "0");
    EXPECT_EQ(effectCount("bomb.mp3"), 1);
    EXPECT_FALSE(play->Touch_Listener->isEnabled());
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
    stage->step(59);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed), nullptr);
    stage->step(1);
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed), nullptr);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed)->getLocalZOrder(), 15);
    // The popup and the event both name level 2 although data level 40 is loaded: the level the
    // player sees and the data it uses are separate numbers.
    EXPECT_EQ(label(play->Level_Failed_Level_Label), "LVL : 2");
    EXPECT_EQ(analytics().back(), "Brasquel_Wood_Block_LF_2");
    EXPECT_EQ(effectCount("Level_Failed.mp3"), 1);
    // 35 frames and one more make 36, or 0.6 s, the time touches stay off after the popup opens.
    stage->step(35);
    EXPECT_FALSE(play->Touch_Listener->isEnabled());
    stage->step(1);  // 0.6 s
    EXPECT_TRUE(play->Touch_Listener->isEnabled());
}

TEST_F(Timers, AFailedLevelClosesTheOutOfTimeOffer) {
    openAndStart(40);
    play->Total_Time = 1;
    // With 1 second on the clock and 2 on the bomb, the first tick opens the offer and leaves the
    // bomb at 1. The second tick sets it off while the offer is still up.
    play->Bomb_Seconds = 2;
    nextTick();
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    EXPECT_TRUE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb)) << "the bomb counts on under the offer";
    nextTick();  // the bomb explodes
    // The failed popup comes one second after the explosion and has to remove the offer as it
    // opens.
    stage->step(60);
    EXPECT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Level_Failed), nullptr);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr) << "no time sold on a lost level";
}

// Opens both popups directly, without waiting for the timers, and compares the children in drawing
// order with fixed positions. Adding, removing or reordering a child of either layer changes these
// lists.
TEST_F(Timers, PopupLayoutsWaitsAndInputPauses) {
    ASSERT_NE(openLevel(37, 2), nullptr);
    play->Create_Out_Of_Time();
    eng::Node* offer = play->Out_Of_Time_Layer;
    EXPECT_EQ(offer->getPosition(), eng::Vec2(1, 1.7f));
    EXPECT_FLOAT_EQ(offer->getScaleX(), play->Popup_Scale_X);
    // Drawing order and places; the offer text (entry 7) stays off screen.
    const eng::Vec2 offerAt[9] = {{375, 667}, {375, 700}, {652, 1017}, {375, 545}, {375, 420},
                                  {375, 866}, {375, 775}, {},          {112, 1290}};
    const auto& children = offer->getChildren();
    // An ASSERT, because the loop below indexes nine children.
    ASSERT_EQ(children.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // The empty entry in the table only fills the place of the offer text, which is checked by
        // being far off screen instead.
        if (i == 7) {
            EXPECT_GE(children[i]->getPositionX(), 9000);
            EXPECT_GE(children[i]->getPositionY(), 9000);
        } else {
            EXPECT_EQ(children[i]->getPosition(), offerAt[i]);
        }
    }
    EXPECT_FLOAT_EQ(play->Out_Of_Time_Backdrop->getScaleX(), 2.0f);
    EXPECT_EQ(label(play->Out_Of_Time_Text), "Add extra 60 seconds \nusing 100 Bucks!");
    // Each piece grows in 0.1 s after its own wait: the panel at 0.2 s, the coin counter last at 0.8 s.
    stage->advance(0.35);
    // At 0.35 s the panel has finished, as 0.2 + 0.1 = 0.3, while the coin counter has not begun.
    EXPECT_FLOAT_EQ(play->Out_Of_Time_Panel->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(play->Out_Of_Time_Coin->getScaleX(), 0.0f);
    // This makes 0.95 s in all, just past the end of the coin counter's growth at 0.9 s.
    stage->advance(0.6);
    EXPECT_FLOAT_EQ(play->Out_Of_Time_Coin->getScaleX(), 1.0f);
    EXPECT_EQ(analytics().back(), "Dovrin_Wood_Block_OOT_37");

    newStage();
    ASSERT_NE(openLevel(37, 2), nullptr);
    stage->step(120);
    play->Level_Failed_Popup();
    eng::Node* failed = play->Level_Failed_Layer;
    EXPECT_EQ(failed->getPosition(), eng::Vec2(1, 1));
    const eng::Vec2 failedAt[7] = {{375, 667}, {375, 1077}, {375, 910}, {375, 743}, {375, 604}, {375, 466}, {375, 336}};
    ASSERT_EQ(failed->getChildren().size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(failed->getChildren()[i]->getPosition(), failedAt[i]) << i;
    EXPECT_EQ(label(play->Level_Failed_Level_Label), "LVL : 37");
    EXPECT_EQ(label(play->Level_Failed_Text), "Keep Playing To Win!");
    EXPECT_EQ(analytics().back(), "Brasquel_Wood_Block_LF_37");
    // Touches pause for 0.6 s.
    stage->step(35);
    EXPECT_FALSE(play->Touch_Listener->isEnabled());
    stage->step(2);
    EXPECT_TRUE(play->Touch_Listener->isEnabled());
}

TEST_F(Timers, NoBombLevelNeverStartsTheBomb) {
    openAndStart(2);
    EXPECT_FALSE(play->IS_Bomb);
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
    // Even a direct call must do nothing on a level without a bomb, so callers need not check
    // IS_Bomb first.
    play->Start_Timer_Bomb(0.35f);
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
}

// Resume_Timers is the one place that decides whether the timers may run: a running freeze holds
// both, and a removed bomb holds the bomb alone. Closing a popup goes by the same rule.
TEST_F(Timers, OneFreezeRuleForEveryRestart) {
    openAndStart(40);
    play->Stop_Timers();
    play->Freeze_Running = true;  // a freeze bought
    play->Resume_Timers(0.35f, 0.35f);
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    // The settings panel closed by the back key during the freeze: still held.
    auto* settings = eng::Layer::create();
    play->addChild(settings, 15, QEV_Play_Area_New::Tag_Setting);
    play->Setting_Popup = settings;
    // The back key is ignored for the first 1.5 s of a level, so the test waits longer than that
    // before pressing it.
    stage->advance(1.6);
    stage->pressBack();
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
    play->Freeze_Running = false;  // the freeze's end
    // The two arguments are the waits of the level timer and of the bomb, in that order.
    play->Resume_Timers(0.35f, 1.0f);
    EXPECT_TRUE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    EXPECT_TRUE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
    play->Bomb_Removed = true;
    play->Stop_Timers();
    play->Resume_Timers(0.35f, 1.0f);
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb)) << "a removed bomb stays stopped";
}

class BackKey : public WoodSceneFixture {
protected:
    // Builds the least a popup needs for the back key: a layer under the right tag with a dimming
    // sprite in it. The sprite is handed out through backdrop, so that the scene's own pointer to
    // it can be set; null skips that.
    eng::Layer* popup(int tag, eng::Sprite** backdrop) {
        auto* layer = eng::Layer::create();
        auto* dim = eng::Sprite::create("Bg_Transparent.png");
        layer->addChild(dim);
        if (backdrop) *backdrop = dim;
        play->addChild(layer, 15, tag);
        return layer;
    }
};

TEST_F(BackKey, DoesNothingBeforeOnePointFiveSecondsThenLeavesForTheHub) {
    ASSERT_NE(openDataLevel(2), nullptr);
    // Opening the level has run one frame, so this makes 89, one short of the 90 that 1.5 s take.
    stage->step(88);  // 89 frames
    stage->pressBack();
    stage->advance(0.5);
    EXPECT_EQ(fade(), nullptr);
    stage->pressBack();
    // The key listener goes off with the accepted press, so a second press cannot start leaving
    // again.
    EXPECT_FALSE(play->Key_Listener->isEnabled());
    // 11 frames are 0.18 s and the two after them bring it to 0.22 s: the fade begins about 0.2 s
    // after the press.
    stage->step(11);
    EXPECT_EQ(fade(), nullptr);
    stage->step(2);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NEAR(fade()->getDuration(), 0.2, 1e-6);
    stage->advance(0.3);
    EXPECT_NE(findLayer<MainScreen>(), nullptr);
}

// Stacks two popups and closes them with separate presses. Only the press that closes the free
// coins restarts the timers, since the video error lies on top of a popup that still holds them.
TEST_F(BackKey, ClosesTheTopPopupInOrderAndRestartsWhatItStopped) {
    ASSERT_NE(openDataLevel(40), nullptr);
    stage->advance(1.6);
    play->Stop_Timers();
    popup(QEV_Play_Area_New::Tag_Free_Coin, &play->Free_Coin_Backdrop);
    popup(QEV_Play_Area_New::Tag_Video_Error, &play->Video_Error_Backdrop);
    stage->pressBack();
    stage->step();
    EXPECT_EQ(effectCount("Popup_Close.mp3"), 1);
    EXPECT_FALSE(play->Touch_Listener->isEnabled());
    // Closing takes 0.35 s, with touches off meanwhile; 0.4 s is enough to see it finished.
    stage->advance(0.4);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Video_Error), nullptr) << "the video error first";
    EXPECT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method)) << "closing it restarts nothing";
    EXPECT_TRUE(play->Touch_Listener->isEnabled());
    EXPECT_TRUE(play->Key_Listener->isEnabled());
    stage->pressBack();
    EXPECT_TRUE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    EXPECT_TRUE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
    stage->pressBack();  // within 0.35 s: nothing
    stage->advance(0.4);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::Tag_Free_Coin), nullptr);
    EXPECT_EQ(fade(), nullptr);
}

TEST_F(BackKey, FreeCoinsOverTheOutOfTimeOfferLeavesTheTimersStopped) {
    ASSERT_NE(openDataLevel(40), nullptr);
    stage->advance(1.6);
    play->Total_Time = 1;
    stage->advance(1.0);
    ASSERT_NE(play->getChildByTag(QEV_Play_Area_New::Tag_Out_Of_Time), nullptr);
    // The bomb goes on counting under the offer, so it has to be stopped by hand, as opening a
    // popup over it would.
    play->Stop_Timers();
    popup(QEV_Play_Area_New::Tag_Free_Coin, &play->Free_Coin_Backdrop);
    stage->pressBack();
    // Time is still out and the offer still open, so closing the free coins must not restart
    // anything.
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Time_Method));
    EXPECT_FALSE(play->isScheduled(&QEV_Play_Area_New::Create_Timer_Bomb));
    stage->advance(0.4);
    stage->pressBack();  // now with only the offer up: to the hub
    stage->advance(0.25);
    ASSERT_NE(fade(), nullptr);
}

TEST_F(BackKey, SettingsCloseRestartsTheTimerAfterAThirdAndTheBombAfterOneSecond) {
    ASSERT_NE(openDataLevel(40), nullptr);
    stage->advance(1.6);
    play->Stop_Timers();
    popup(QEV_Play_Area_New::Tag_Setting, &play->Setting_Backdrop);
    // Read after Stop_Timers, so both values stand still until the panel closes.
    const int time = play->Total_Time, bomb = play->Bomb_Seconds;
    stage->pressBack();
    // The frames add up from the press: 20 + 1 = 21 frames are 0.35 s, and 38 + 1 more reach 60,
    // which is 1.0 s.
    stage->step(20);
    EXPECT_EQ(play->Total_Time, time);
    stage->step(1);  // 0.35 s
    EXPECT_EQ(play->Total_Time, time - 1);
    stage->step(38);
    EXPECT_EQ(play->Bomb_Seconds, bomb);
    stage->step(1);  // 1.0 s
    EXPECT_EQ(play->Bomb_Seconds, bomb - 1);
}

class HeldBlock : public WoodSceneFixture {};

TEST_F(HeldBlock, SwitchingTouchesOffPutsAHeldBlockDownOnACell) {
    ASSERT_NE(openDataLevel(2), nullptr);
    stage->advance(1.3);
    // The body of block 1 sits under 101 in Body, while block(1) finds its sprite by the plain
    // number.
    const int tag = 101;
    eng::Sprite* b = block(1);
    const eng::Vec2 start = b->getPosition();
    // What the drag does on a pick: a dynamic body on a mouse joint.
    play->World->DestroyBody(play->Body[tag]);
    play->Create_Seat_DynamicBody(tag, 0, true, start, 1.0f);
    b2Body* body = play->Body[tag];
    body->SetFixedRotation(true);
    // Box2D works in metres at 32 points each, so the target lies 16 points to the right of the
    // block's start.
    const b2Vec2 target(start.x / 32 + 0.5f, start.y / 32);
    b2MouseJointDef def = eng::mouseJointDef(play->Wall_Body, body, target, 9000 * body->GetMass(), 5, 0.7f);
    EXPECT_GT(def.stiffness, 0.0f) << "a 2.4 mouse joint left at stiffness 0 never pulls";
    EXPECT_GT(def.damping, 0.0f);
    play->Mouse_Joint = static_cast<b2MouseJoint*>(play->World->CreateJoint(&def));
    // Steps the physics world alone, so the block moves without the rest of the scene running.
    for (int i = 0; i < 20; ++i) play->World->Step(1.0f / 60, 10, 10);  // dragged a little

    play->set_touch_off(0.25f);
    // Box2D frees a joint together with its body or on request, so the scene's pointer must be
    // cleared as well or it would dangle.
    EXPECT_EQ(play->Mouse_Joint, nullptr);
    EXPECT_EQ(play->World->GetJointCount(), 0);
    ASSERT_NE(play->Body[tag], nullptr);
    // The block ends as a kinematic body again, which the solver of Box2D does not push, so it
    // stays on its cell.
    EXPECT_EQ(play->Body[tag]->GetType(), b2_kinematicBody);
    const int cell = play->Drop_Cell_For(block(1));
    ASSERT_GT(cell, 0);
    EXPECT_EQ(block(1)->getPosition(), Square_Point[cell] - Point_Diff[Point_Diff_Grid_Data[0]] +
                                           eng::Vec2(GameLayerPositionX, GameLayerPositionY));
    // A second switch-off with nothing held changes nothing.
    play->set_touch_off(0.25f);
    EXPECT_EQ(play->Body[tag]->GetType(), b2_kinematicBody);
}
