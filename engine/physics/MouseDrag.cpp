/*
 * Drags a body by a mouse joint held in the owner's pointer slot. Attaching a world comes first,
 * since grabbing does nothing without one; a grab then ends the old joint, looks for a body and
 * creates the new joint, and moves just retarget it. The slot is cleared on release or when the
 * world reports the joint destroyed.
 */
#include "engine/physics/MouseDrag.h"

namespace eng::physics {

MouseDrag::~MouseDrag() {
    // The world must still exist here, or have been detached with attach(nullptr).
    if (world_) world_->SetDestructionListener(nullptr);
}

void MouseDrag::attach(b2World* world) {
    if (world_ == world) {
        if (world_) world_->SetDestructionListener(this);
        return;
    }
    if (world_) {
        // The old joint has to go while world_ still points to the world that owns it.
        release();
        world_->SetDestructionListener(nullptr);
    }
    joint_ = nullptr;
    world_ = world;
    if (world_) world_->SetDestructionListener(this);
}

b2Body* firstBodyAt(b2World& world, const b2Vec2& point, const MouseDrag::BodyFilter& filter) {
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->GetFixtureList()) continue;
        if (filter && !filter(body)) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (f->GetShape()->TestPoint(body->GetTransform(), point)) return body;
    }
    return nullptr;
}

b2Body* MouseDrag::grab(b2Body* ground, const b2Vec2& point, const BodyFilter& filter, const MouseDragDef& def) {
    // Releasing before the search means that a grab which finds nothing still ends the previous
    // drag.
    release();
    if (!world_ || !ground) return nullptr;
    b2Body* body = firstBodyAt(*world_, point, filter);
    if (body) grabBody(ground, body, point, def);
    return body;
}

void MouseDrag::grabBody(b2Body* ground, b2Body* body, const b2Vec2& point, const MouseDragDef& def) {
    release();
    if (!world_ || !ground || !body) return;
    body->SetFixedRotation(true);
    b2MouseJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = body;
    jd.collideConnected = def.collideConnected;
    jd.target = point;
    // Scaling by mass gives light and heavy bodies the same largest acceleration: 9000 per
    // kilogram on 2 kg allows 18000 N.
    jd.maxForce = def.maxForcePerMass * body->GetMass();
    b2LinearStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, ground, body);
    joint_ = static_cast<b2MouseJoint*>(world_->CreateJoint(&jd));
    body->SetAwake(true);
}

void MouseDrag::moveTo(const b2Vec2& target) {
    if (joint_) joint_->SetTarget(target);
}

void MouseDrag::release() {
    if (joint_ && world_) world_->DestroyJoint(joint_);
    // Box2D does not call the listener for an explicit DestroyJoint, so the slot is cleared here.
    joint_ = nullptr;
}

void MouseDrag::SayGoodbye(b2Joint* joint) {
    // The world is already destroying this joint, so the pointer is dropped without another
    // DestroyJoint; other joints are ignored.
    if (joint == joint_) joint_ = nullptr;
}

}  // namespace eng::physics
