// Scheduler: member timers, keyed closures, rescheduling, order and pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

// Starts timers on a node in a running scene and checks in which simulated frame they fire. Screen
// supplies the member callbacks, which write to log or ticks, and SetUp gives each test a new one.
// Time moves only when a test calls step, which counts frames, or advance, which counts seconds at
// 60 frames each. A timer is known by its member function or its string key, and scheduling the
// same one again replaces the pending one.
struct Screen : Layer {
    std::vector<std::string> log;
    int ticks = 0;
    void setTouchOn(float) { log.push_back("setTouchOn"); }
    void popup() { log.push_back("popup"); }
    void Time_Method(float) { ++ticks; }
    void getReward(float) {
        log.push_back("poll");
        // Cancels itself from inside its own callback. The limit counts log entries, not polls, so
        // lines written by the other callbacks would use it up as well.
        if (log.size() >= 3) unschedule(&Screen::getReward);
    }
};

struct SchedulerTest : ::testing::Test {
    Stage stage;
    Screen* screen = nullptr;
    void SetUp() override {
        auto* scene = Scene::create();
        // The scene owns the screen once it is added; the fixture's pointer is only borrowed.
        screen = new Screen();
        screen->init();
        scene->addChild(screen);
        stage.runScene(scene);
    }
};

TEST_F(SchedulerTest, OneShotAfterDelayAndNextFrameWithoutDelay) {
    screen->scheduleOnce(&Screen::setTouchOn, 1.0f);
    // At 60 frames a second a delay of 1 s is due on frame 60, so 59 frames must leave it pending.
    stage.step(59);
    EXPECT_TRUE(screen->log.empty());
    EXPECT_TRUE(screen->isScheduled(&Screen::setTouchOn));
    stage.step();
    EXPECT_EQ(screen->log, std::vector<std::string>({"setTouchOn"}));
    EXPECT_FALSE(screen->isScheduled(&Screen::setTouchOn));
    stage.advance(5);
    EXPECT_EQ(screen->log.size(), 1u);

    screen->scheduleOnce(&Screen::popup, 0);
    // A delay of 0 does not run the callback inside the call; it waits for the next frame.
    EXPECT_EQ(screen->log.size(), 1u);
    stage.step();
    EXPECT_EQ(screen->log.back(), "popup");
}

TEST_F(SchedulerTest, RepeatingTimerWithFirstDelayAndCount) {
    // 1 s interval, 2 extra runs, first after 0.25 s: runs at 0.25, 1.25, 2.25.
    screen->schedule(&Screen::Time_Method, 1.0f, 2, 0.25f);
    stage.advance(0.25);
    EXPECT_EQ(screen->ticks, 1);
    stage.advance(1.0);
    EXPECT_EQ(screen->ticks, 2);
    stage.advance(1.0);
    EXPECT_EQ(screen->ticks, 3);
    stage.advance(5.0);
    EXPECT_EQ(screen->ticks, 3);
    // After its last run the timer removes itself, with no unschedule needed.
    EXPECT_FALSE(screen->isScheduled(&Screen::Time_Method));
}

TEST_F(SchedulerTest, ReschedulingRestartsInsteadOfAddingASecond) {
    screen->schedule(&Screen::Time_Method, 1.0f, kRepeatForever, 0.35f);
    stage.advance(0.5);
    EXPECT_EQ(screen->ticks, 1);
    // Rescheduled with a new first delay: one instance, restarted now.
    screen->schedule(&Screen::Time_Method, 1.0f, kRepeatForever, 1.6f);
    // The clock now stands at 2.0 s. The old timer would have run at 1.35, while the new one is
    // due at 0.5 + 1.6 = 2.1, so ticks must still be 1.
    stage.advance(1.5);
    EXPECT_EQ(screen->ticks, 1);
    stage.advance(0.1);
    EXPECT_EQ(screen->ticks, 2);
    stage.advance(3.0);
    // From 2.1 s the runs fall at 3.1, 4.1 and 5.1, taking ticks from 2 to 5.
    EXPECT_EQ(screen->ticks, 5);  // once a second, never twice
}

TEST_F(SchedulerTest, KeyedOneShotReplacesPending) {
    int fired = 0;
    screen->scheduleOnce([&](float) { ++fired; }, 1.5f, "enableKeypad");
    stage.advance(1.0);
    // The two closures add 1 and 10, so the total shows which one ran. The first was due at 1.5 s;
    // its replacement, made at 1.0 s, is due at 2.5 s.
    screen->scheduleOnce([&](float) { fired += 10; }, 1.5f, "enableKeypad");
    stage.advance(1.0);
    EXPECT_EQ(fired, 0);
    stage.advance(0.5);
    EXPECT_EQ(fired, 10);
    stage.advance(3);
    EXPECT_EQ(fired, 10);
}

TEST_F(SchedulerTest, UnscheduleOfUnscheduledIsNoOp) {
    screen->unschedule(&Screen::setTouchOn);
    screen->unschedule("nothing");
    EXPECT_FALSE(screen->isScheduled(&Screen::setTouchOn));
    screen->scheduleOnce(&Screen::setTouchOn, 0.5f);
    screen->unschedule(&Screen::setTouchOn);
    stage.advance(1);
    EXPECT_TRUE(screen->log.empty());
}

TEST_F(SchedulerTest, PerFrameTimerUnschedulesItself) {
    // Without an interval the timer runs each frame, so it is finished after three of the ten
    // frames below.
    screen->schedule(&Screen::getReward);
    EXPECT_TRUE(screen->isScheduled(&Screen::getReward));
    stage.step(10);
    EXPECT_EQ(screen->log.size(), 3u);
    EXPECT_FALSE(screen->isScheduled(&Screen::getReward));
}

TEST_F(SchedulerTest, SameFrameTimersFireInScheduleOrder) {
    std::vector<std::string> order;
    auto* other = Node::create();
    screen->addChild(other);
    // The first timer sits on a child node and has a later key than the second, so neither tree
    // order nor key order could give b, a, c.
    other->scheduleOnce([&](float) { order.push_back("b"); }, 1.0f, "b");
    screen->scheduleOnce([&](float) { order.push_back("a"); }, 1.0f, "a");
    screen->scheduleOnce([&](float) { order.push_back("c"); }, 1.0f, "c");
    stage.advance(1.0);
    EXPECT_EQ(order, std::vector<std::string>({"b", "a", "c"}));
}

TEST_F(SchedulerTest, NothingTicksWhilePausedOrStopped) {
    screen->schedule(&Screen::Time_Method, 1.0f);
    screen->scheduleUpdate();
    stage.director().pause();
    stage.advance(3);
    EXPECT_EQ(screen->ticks, 0);
    stage.director().resume();
    stage.advance(1);
    // The 3 s spent paused are not made up for: one second after resuming brings one tick, not
    // four.
    EXPECT_EQ(screen->ticks, 1);
    stage.director().stopAnimation();
    stage.advance(3);
    EXPECT_EQ(screen->ticks, 1);
    stage.director().startAnimation();
    stage.advance(1);
    EXPECT_EQ(screen->ticks, 2);
}

TEST_F(SchedulerTest, CleanupOnRemovalStopsTimersOfSubtree) {
    int fired = 0;
    auto* child = Node::create();
    auto* grandchild = Node::create();
    child->addChild(grandchild);
    screen->addChild(child);
    // The timer belongs to the grandchild while only the child is removed, so cleanup has to go
    // down the whole subtree.
    grandchild->scheduleOnce([&](float) { ++fired; }, 0.5f, "x");
    child->removeFromParentAndCleanup(true);
    stage.advance(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, TimerRescheduledFromItsOwnCallback) {
    int fired = 0;
    std::function<void(float)> again = [&](float) {
        ++fired;
        // The same key is scheduled again while its old timer is still firing, so clearing the
        // finished one must not remove the new one. Runs fall at 0.5, 1.0 and 1.5 s; advancing to
        // 2 s would expose a fourth.
        if (fired < 3) screen->scheduleOnce(again, 0.5f, "again");
    };
    screen->scheduleOnce(again, 0.5f, "again");
    stage.advance(2);
    EXPECT_EQ(fired, 3);
}

}  // namespace
