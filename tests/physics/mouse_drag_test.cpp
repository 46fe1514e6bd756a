// The finger drag on a real Box2D world: one joint per grab, a pointer that
// never outlives its joint, and a body that follows the finger.

#include <gtest/gtest.h>

#include "engine/physics/MouseDrag.h"

namespace {

using eng::physics::MouseDrag;

// Gives each test a fresh Box2D world with downward gravity, a ground body and a MouseDrag that
// keeps its current joint in slot. Tests grab, move and release, then compare the world's joint
// count with joint() and slot. The member order matters: slot exists before drag binds to it, and
// drag is destroyed before the world.
struct DragWorld : ::testing::Test {
    b2World world{b2Vec2(0, -25)};
    b2Body* ground = nullptr;
    b2MouseJoint* slot = nullptr;
    MouseDrag drag{slot};
    int tagA = 1;

    void SetUp() override {
        b2BodyDef gd;
        // A mouse joint needs a second body; this one is static by default and has no fixture, so
        // a grab cannot pick it.
        ground = world.CreateBody(&gd);
        drag.attach(&world);
    }

    /// A dynamic box at (x, y) with two overlapping fixtures, user data set.
    b2Body* twoFixtureBox(float x, float y) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(x, y);
        bd.userData.pointer = reinterpret_cast<uintptr_t>(&tagA);
        b2Body* body = world.CreateBody(&bd);
        // SetAsBox takes half sizes: a box at (3, 3) spans 2 to 4, and its centre lies in both
        // fixtures.
        b2PolygonShape a, b;
        a.SetAsBox(1, 1);
        b.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&a, 1.0f);
        body->CreateFixture(&b, 1.0f);
        return body;
    }
};

TEST_F(DragWorld, TwoFixturesUnderTheFingerMakeOneJoint) {
    b2Body* box = twoFixtureBox(3, 3);
    EXPECT_EQ(drag.grab(ground, b2Vec2(3, 3)), box);
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_EQ(drag.body(), box);
    EXPECT_EQ(slot, drag.joint());
    EXPECT_TRUE(box->IsFixedRotation());
    // A second grab replaces the joint rather than adding one.
    drag.grab(ground, b2Vec2(3.2f, 3));
    EXPECT_EQ(world.GetJointCount(), 1);
}

TEST_F(DragWorld, TheJointGoesWithItsBodyAndThePointerWithIt) {
    b2Body* box = twoFixtureBox(3, 3);
    drag.grab(ground, b2Vec2(3, 3));
    ASSERT_NE(drag.joint(), nullptr);
    // Box2D destroys a body's joints with it and reports them to the destruction listener, which
    // is the moment the pointer must be cleared.
    world.DestroyBody(box);
    EXPECT_EQ(drag.joint(), nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(world.GetJointCount(), 0);
    drag.moveTo(b2Vec2(5, 5));  // must not touch the destroyed joint
    drag.release();
    EXPECT_EQ(world.GetJointCount(), 0);
}

TEST_F(DragWorld, NothingUnderTheFingerOrFilteredOutGivesNoJoint) {
    twoFixtureBox(3, 3);
    EXPECT_EQ(drag.grab(ground, b2Vec2(10, 10)), nullptr);
    EXPECT_EQ(world.GetJointCount(), 0);
    // The filter accepts only bodies without user data, and the box carries the address of tagA.
    EXPECT_EQ(drag.grab(ground, b2Vec2(3, 3), [](b2Body* b) { return b->GetUserData().pointer == 0; }), nullptr);
    EXPECT_EQ(drag.joint(), nullptr);
}

TEST_F(DragWorld, TheNewestBodyUnderTheFingerWins) {
    b2Body* older = twoFixtureBox(3, 3);
    b2Body* newer = twoFixtureBox(3.5f, 3);
    // The boxes span 2 to 4 and 2.5 to 4.5, so 3.2 lies in both.
    EXPECT_EQ(drag.grab(ground, b2Vec2(3.2f, 3)), newer);
    (void)older;
}

TEST_F(DragWorld, TheBodyFollowsTheTarget) {
    b2Body* box = twoFixtureBox(3, 3);
    drag.grab(ground, b2Vec2(3, 3));
    drag.moveTo(b2Vec2(8, 3));
    // 120 steps make two seconds, in which the joint must also hold the box up against gravity.
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f, 10, 10);
    EXPECT_NEAR(box->GetPosition().x, 8, 0.1);
    EXPECT_NEAR(box->GetPosition().y, 3, 0.1);
    drag.release();
    EXPECT_EQ(world.GetJointCount(), 0);
}

TEST_F(DragWorld, DetachingLeavesTheWorldWithoutListener) {
    b2Body* box = twoFixtureBox(3, 3);
    drag.grab(ground, b2Vec2(3, 3));
    drag.attach(nullptr);
    EXPECT_EQ(world.GetJointCount(), 0);
    EXPECT_EQ(drag.joint(), nullptr);
    // With the drag detached, this must not call back into it.
    world.DestroyBody(box);
}

TEST_F(DragWorld, AGivenBodyIsJoinedWhereverTheFingerIs) {
    b2Body* box = twoFixtureBox(3, 3);
    // (9, 9) is outside the box, so no hit test may decide here.
    drag.grabBody(ground, box, b2Vec2(9, 9));
    EXPECT_EQ(drag.body(), box);
    EXPECT_EQ(world.GetJointCount(), 1);
    drag.grabBody(ground, box, b2Vec2(9, 9));
    EXPECT_EQ(world.GetJointCount(), 1);
}

}  // namespace
