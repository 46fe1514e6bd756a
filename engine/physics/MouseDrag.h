#pragma once
// Dragging one Box2D body by a finger: one mouse joint at a time, made on the
// first body under the finger, whose pointer can never outlive the joint.
//
// The drag writes its joint into a pointer slot that its owner keeps (and may
// clear itself after destroying the joint). Box2D destroys a body's joints
// with the body without telling anybody but the world's destruction listener,
// so a MouseDrag installs itself as that listener and clears the slot the
// moment the world destroys its joint. A world has one destruction listener:
// give it to the drag and to nothing else.

#include <box2d/box2d.h>

#include <functional>

namespace eng::physics {

/// How the joint pulls its body; set in the constructor, read at grab time.
struct MouseDragDef {
    /// Largest pull, in Newtons per kilogram of the dragged body's mass.
    float maxForcePerMass = 9000.0f;
    /// Spring of the pull, in Hertz.
    float frequencyHz = 5.0f;
    /// Damping of the pull, as a ratio (1 = critical).
    float dampingRatio = 0.7f;
    /// The ground and the dragged body still collide.
    bool collideConnected = true;
};

class MouseDrag : public b2DestructionListener {
public:
    /// Which bodies may be grabbed (bodies without fixtures never are).
    using BodyFilter = std::function<bool(b2Body*)>;

    /// slot holds the joint of the drag, or null; the owner keeps it.
    explicit MouseDrag(b2MouseJoint*& slot) : joint_(slot) {}
    /// Leaves the world without listener; the joint, if any, stays to the world.
    ~MouseDrag() override;
    MouseDrag(const MouseDrag&) = delete;
    MouseDrag& operator=(const MouseDrag&) = delete;

    /// Becomes the world's destruction listener; a null world detaches (the
    /// joint of the old world is destroyed first).
    void attach(b2World* world);

    /// Ends any joint, then joins the first body in the world's list order
    /// that passes the filter and has a fixture containing point (metres) to
    /// ground with one mouse joint, fixes its rotation and wakes it. Returns
    /// the body, or null when none is under the point.
    b2Body* grab(b2Body* ground, const b2Vec2& point, const BodyFilter& filter = {},
                 const MouseDragDef& def = MouseDragDef());

    /// Ends any joint, then joins body to ground at point (metres) as grab does.
    void grabBody(b2Body* ground, b2Body* body, const b2Vec2& point, const MouseDragDef& def = MouseDragDef());

    /// Moves the target of the joint (metres); nothing without a joint.
    void moveTo(const b2Vec2& target);

    /// Destroys the joint, if any.
    void release();

    b2MouseJoint* joint() const { return joint_; }
    b2Body* body() const { return joint_ ? joint_->GetBodyB() : nullptr; }

    // b2DestructionListener
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    b2World* world_ = nullptr;
    b2MouseJoint*& joint_;
};

/// The first body in the world's list order with a fixture containing point
/// and passing the filter; null when none.
b2Body* firstBodyAt(b2World& world, const b2Vec2& point, const MouseDrag::BodyFilter& filter = {});

}  // namespace eng::physics
