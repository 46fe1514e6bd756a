// Actions: timing against the frame loop, counts, composites and eases.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

// Checks the action system by moving a Stage through frames and then reading node state, callback
// counters and the number of running actions. The fixture puts one plain node into a running scene
// before each test, because actions wait while their node is off stage. Time moves with step,
// which counts frames, or advance, which takes seconds; one frame is 1/60 s. Callbacks capture
// test locals by reference, so those locals must live through the steps.
struct ActionTest : ::testing::Test {
    Stage stage;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        stage.runScene(scene);
    }
};

TEST_F(ActionTest, RunActionNeverStepsSynchronously) {
    int calls = 0;
    node->runAction(CallFunc::create([&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    // The action counts as running from the call to runAction, although its callback waits for the
    // next frame. An instant action is also finished and removed within that one frame.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stage.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionStartedInsideActionUpdateWaitsForNextFrame) {
    std::vector<int> order;
    node->runAction(CallFunc::create([&] {
        order.push_back(1);
        node->runAction(CallFunc::create([&] { order.push_back(2); }));
    }));
    // The inner action joins the node while this frame's actions are being stepped. If the pass
    // picked it up at once, order would already be {1, 2} here, and a callback that restarts
    // itself could loop inside one frame.
    stage.step();
    EXPECT_EQ(order, std::vector<int>({1}));
    stage.step();
    EXPECT_EQ(order, std::vector<int>({1, 2}));
}

TEST_F(ActionTest, StartedAndStoppedInTheSameTickNeverRuns) {
    // A warning sequence started and stopped in one tick plays no sound.
    int sounds = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { ++sounds; }), DelayTime::create(1)));
    node->stopAllActions();
    // 90 frames are 1.5 s, longer than the whole sequence, so a late start would show up too.
    stage.step(90);
    EXPECT_EQ(sounds, 0);
}

TEST_F(ActionTest, ActionsStepBeforePerFrameUpdate) {
    struct Probe : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    auto* p = new Probe();
    p->log = &log;
    scene->addChild(p);
    p->scheduleUpdate();
    // The update was scheduled before the action was added, yet the action logs first. The order
    // therefore comes from the phases of a frame and not from the order of registration.
    p->runAction(CallFunc::create([&] { log.push_back("action"); }));
    stage.step();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "action");
    EXPECT_EQ(log[1], "update");
}

TEST_F(ActionTest, RunningActionCounts) {
    auto* seq = Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {}));
    node->runAction(seq);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    stage.advance(0.25);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    stage.advance(0.25);  // the sequence ends exactly at 0.5 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Ten more rounds of the one-second rotation pass and it still counts as one running action;
    // stopAllActions is what ends it.
    stage.advance(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, DurationsLandOnFrameBoundaries) {
    // 60 frames of 1/60 s make one second; a delay of 1.0 fires in frame 60.
    int fired = 0;
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { ++fired; })));
    stage.step(59);
    EXPECT_EQ(fired, 0);
    stage.step();
    EXPECT_EQ(fired, 1);
    // The same at a sequence boundary in the middle.
    int mid = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++mid; }), DelayTime::create(0.5f)));
    // 30 frames of 1/60 s reach 0.5 s, so the callback fires in the frame that ends the first
    // delay, while the second delay is still to come.
    stage.step(30);
    EXPECT_EQ(mid, 1);
}

TEST_F(ActionTest, StopAllActionsInsideOwnCallbackIsSafe) {
    int after = 0;
    // The callback clears the node's actions while its own sequence is being stepped. Neither the
    // rest of that sequence nor the second action may run afterwards; left alone, the second one
    // would fire about five times in these 30 frames.
    node->runAction(
        Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })));
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++after; }))));
    stage.step(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfInsideSequenceReleasesNode) {
    auto* child = Sprite::create();
    node->addChild(child);
    int after = 0;
    child->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    stage.advance(0.5);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);  // clean-up stopped the rest of the sequence
}

TEST_F(ActionTest, StoppingActionsLeavesTimers) {
    int ticks = 0;
    // Timers and actions are kept apart on a node: stopAllActions drops the rotation, but this
    // timer still fires at 0.5 s and 1.0 s, giving 2.
    node->schedule([&](float) { ++ticks; }, 0.5f, "tick");
    node->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    node->stopAllActions();
    stage.advance(1.0);
    EXPECT_EQ(ticks, 2);
}

// One row of the table: a factory for the action and the full state expected at its end.
// Properties the action does not touch are listed with their starting values, so side effects are
// caught as well.
struct EndCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
};

TEST_F(ActionTest, ToActionsLandExactly) {
    const std::vector<EndCase> cases = {
        {"move to", [] { return MoveTo::create(0.3f, Vec2(10.1f, -20.7f)); }, {10.1f, -20.7f}, 1, 1, 0, 255},
        {"move by", [] { return MoveBy::create(0.5f, Vec2(30, 40)); }, {130, 140}, 1, 1, 0, 255},
        {"instant move", [] { return MoveTo::create(0, Vec2(5, 6)); }, {5, 6}, 1, 1, 0, 255},
        {"place", [] { return Place::create(Vec2(9000, 9001)); }, {9000, 9001}, 1, 1, 0, 255},
        {"jump to", [] { return JumpTo::create(0.4f, Vec2(50, 60), 50, 1); }, {50, 60}, 1, 1, 0, 255},
        {"bezier to",
         [] { return BezierTo::create(0.4f, Vec2(0, 300), Vec2(300, 300), Vec2(7, 8)); },
         {7, 8},
         1,
         1,
         0,
         255},
        {"scale to", [] { return ScaleTo::create(0.2f, 1.3f); }, {100, 100}, 1.3f, 1.3f, 0, 255},
        {"scale to xy", [] { return ScaleTo::create(0, 0.72f, -1); }, {100, 100}, 0.72f, -1, 0, 255},
        {"scale by", [] { return ScaleBy::create(0.2f, 2, 3); }, {100, 100}, 2, 3, 0, 255},
        {"rotate to", [] { return RotateTo::create(0.1f, 60); }, {100, 100}, 1, 1, 60, 255},
        {"rotate by", [] { return RotateBy::create(0.5f, -50); }, {100, 100}, 1, 1, -50, 255},
        {"fade to", [] { return FadeTo::create(0.3f, 253); }, {100, 100}, 1, 1, 0, 253},
        {"fade out", [] { return FadeOut::create(0.25f); }, {100, 100}, 1, 1, 0, 0},
        {"eased scale", [] { return EaseBackOut::create(ScaleTo::create(0.3f, 1)); }, {100, 100}, 1, 1, 0, 255},
        {"eased move", [] { return EaseBounceInOut::create(MoveTo::create(0.3f, Vec2(1, 2))); }, {1, 2}, 1, 1, 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = Node::create();
        // A start away from the origin tells absolute from relative moves: "move by" (30, 40) must
        // end at (130, 140), while "move to" ignores the start.
        n->setPosition(100, 100);
        scene->addChild(n);
        n->runAction(c.make());
        // One second outlasts the longest row, 0.5 s. The checks below use exact equality, so an
        // action has to finish on its target value itself and not on a rounded interpolation.
        stage.advance(1.0);
        EXPECT_EQ(n->getPosition(), c.position);
        EXPECT_EQ(n->getScaleX(), c.scaleX);
        EXPECT_EQ(n->getScaleY(), c.scaleY);
        EXPECT_EQ(n->getRotation(), c.rotation);
        EXPECT_EQ(n->getOpacity(), c.opacity);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, FadeFromMarkerOpacity) {
    node->setOpacity(254);
    node->runAction(FadeTo::create(0.5f, 100));
    stage.advance(0.25);
    // Halfway from 254 to 100 is 254 - 154 * 0.5 = 177.
    EXPECT_EQ(node->getOpacity(), 177);
    stage.advance(0.25);
    EXPECT_EQ(node->getOpacity(), 100);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsTheLongest) {
    node->runAction(Spawn::create(MoveTo::create(1, Vec2(60, 0)), ScaleTo::create(0.5f, 2)));
    // The scale is complete after 0.5 s while the move is at half of 60. The spawn counts as one
    // action and stays until its longest part ends.
    stage.advance(0.5);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stage.advance(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatCountsAndHugeCountsDoNotOverflow) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 5));
    // Five rounds of 0.1 s need 0.5 s; the remaining time would expose a sixth call.
    stage.advance(2);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    auto* rep = Repeat::create(RotateBy::create(1, 360), 4294967295u);
    EXPECT_EQ(rep->getTimes(), 4294967295ull);
    // The duration has to be held as a double: a float would round 4294967295 to 4294967296.
    EXPECT_DOUBLE_EQ(rep->getDuration(), 4294967295.0);
    auto* spin = Node::create();
    scene->addChild(spin);
    spin->runAction(rep);
    stage.advance(2.5);
    // At 360 degrees a second, 2.5 s give 900, so rotation adds up across rounds and is not
    // wrapped at 360.
    EXPECT_NEAR(spin->getRotation(), 900, 1e-2);
    EXPECT_EQ(spin->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverCarriesTimeAcrossRounds) {
    node->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.3f), ScaleTo::create(0.5f, 1))));
    // One round lasts 1 s, going from 1 up to 1.3 and back. The scale must be at 1 after 1.0 s and
    // at 1.3 after 1.5 s; time lost at the end of a round would shift these points.
    stage.advance(1.0);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-5);
    stage.advance(0.5);
    EXPECT_NEAR(node->getScale(), 1.3f, 1e-5);
    stage.advance(60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EaseWrapsAWholeSequence) {
    // A bouncing ease around a sequence passes every step and ends on the last value.
    std::vector<float> seen;
    // A bounce moves progress back and forth but keeps it between 0 and 1, so the sequence is also
    // played backwards at times. The scale must stay between its start, 1, and the last target, 3,
    // with a small margin for rounding.
    node->runAction(EaseBounceInOut::create(Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 3))));
    for (int i = 0; i < 60; ++i) {
        stage.step();
        seen.push_back(node->getScale());
    }
    EXPECT_EQ(node->getScale(), 3);
    for (float s : seen) {
        EXPECT_GE(s, 1.0f - 1e-4f);
        EXPECT_LE(s, 3.0f + 1e-4f);
    }
    // Back in-out swings below the start on the way.
    auto* n = Node::create();
    scene->addChild(n);
    // Zero is the node's starting x, so only a real swing to negative values can lower it.
    float lowest = 0;
    n->runAction(EaseBackInOut::create(MoveTo::create(1, Vec2(100, 0))));
    for (int i = 0; i < 60; ++i) {
        stage.step();
        lowest = std::min(lowest, n->getPositionX());
    }
    EXPECT_LT(lowest, 0);
    EXPECT_EQ(n->getPositionX(), 100);
}

TEST_F(ActionTest, StopByTagAndGetByTag) {
    auto* a = RepeatForever::create(RotateBy::create(1, 1));
    a->setTag(7);
    node->runAction(a);
    node->runAction(RepeatForever::create(RotateBy::create(1, 1)));
    // The lookup gives back the very pointer passed to runAction, so here the object itself runs
    // and not a copy.
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ShowHideAndFrameAnimation) {
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create()));
    // Hide takes no time and acts in the first frame; the sequence then spends 0.1 s in the delay
    // before Show.
    stage.step();
    EXPECT_FALSE(node->isVisible());
    stage.advance(0.1);
    EXPECT_TRUE(node->isVisible());

    auto* sprite = Sprite::create();
    scene->addChild(sprite);
    // Each picture lasts 0.05 s, or 3 frames. The checks fall on frame 1 (a), frame 4 (b) and
    // frame 10 (c), the last one past the full 0.15 s, so the final picture stays after the action
    // has ended.
    sprite->runAction(Animate::create(Animation::create({"a.png", "b.png", "c.png"}, 0.05f)));
    stage.step();
    EXPECT_EQ(sprite->getTextureFile(), "a.png");
    stage.step(3);
    EXPECT_EQ(sprite->getTextureFile(), "b.png");
    stage.step(6);
    EXPECT_EQ(sprite->getTextureFile(), "c.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileNodeIsOffStage) {
    auto* loose = Node::create();
    // The node has no parent yet, so the test holds its own reference through the steps. It is
    // released only after addChild, when the scene holds the node.
    loose->retain();
    int calls = 0;
    loose->runAction(CallFunc::create([&] { ++calls; }));
    stage.step(5);
    EXPECT_EQ(calls, 0);
    scene->addChild(loose);
    loose->release();
    stage.step();
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, SharedActionObjectRunsAsCopy) {
    auto* move = MoveBy::create(0.5f, Vec2(10, 0));
    auto* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    // The same object is started on a second node while the first still uses it. Each node must
    // get its own progress and start position, or they could not both reach 10.
    other->runAction(move);
    stage.advance(0.5);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(other->getPositionX(), 10);
}

}  // namespace
