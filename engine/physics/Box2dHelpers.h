#pragma once
// Box2D 2.4 helpers that are not game rules: the check a polygon must pass
// before b2PolygonShape::Set (which asserts or falls back to a unit box on a
// bad one), and a mouse joint definition from a frequency and a damping ratio
// (2.4 takes stiffness and damping, both 0 by default: a joint left at its
// defaults never pulls its body).

#include <box2d/box2d.h>

#include <string>

namespace eng {

/// True when the points form a polygon Box2D takes as given: 3 to
/// b2_maxPolygonVertices points, no two closer than Box2D's weld distance,
/// strictly convex in one winding, area above Box2D's slop. why (when given)
/// names the first rule broken.
bool isUsablePolygon(const b2Vec2* points, int count, std::string* why = nullptr);

/// A mouse joint pulling body toward target (metres) with the spring of
/// frequencyHz and dampingRatio, turned into stiffness and damping by
/// b2LinearStiffness for the pair (ground, body).
b2MouseJointDef mouseJointDef(b2Body* ground, b2Body* body, const b2Vec2& target, float maxForce, float frequencyHz,
                              float dampingRatio, bool collideConnected = true);

}  // namespace eng
