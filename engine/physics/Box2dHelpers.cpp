/*
 * Checks a point list against the rules for a Box2D polygon, cheapest rules first, and fills in a
 * mouse joint definition with a spring computed from the bodies' masses.
 */
#include "engine/physics/Box2dHelpers.h"

#include <cmath>

namespace eng {

bool isUsablePolygon(const b2Vec2* p, int count, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (!p || count < 3) return fail("fewer than 3 points");
    if (count > b2_maxPolygonVertices) return fail("more than 8 points");
    // This is half the linear slop, squared so that it compares with squared distances without a
    // root.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (b2DistanceSquared(p[i], p[j]) < weld) return fail("two points in one place");
    double area = 0;
    int sign = 0;
    for (int i = 0; i < count; ++i) {
        const b2Vec2 a = p[i], b = p[(i + 1) % count], c = p[(i + 2) % count];
        area += double(a.x) * b.y - double(b.x) * a.y;
        // The cross product of two successive edges is positive for a left turn and negative for a
        // right one. Either winding passes as long as each corner agrees with the first.
        const double turn = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        const int s = turn > 1e-12 ? 1 : turn < -1e-12 ? -1 : 0;
        if (s == 0) return fail("three points in a line");
        if (sign == 0) sign = s;
        if (s != sign) return fail("not convex");
    }
    area = area < 0 ? -area / 2 : area / 2;
    if (area <= double(b2_linearSlop) * b2_linearSlop) return fail("no area");
    // A star (a pentagram) turns one way at every corner yet crosses itself:
    // its corners wind twice around the centre.
    double turned = 0;
    // The signed corner angles of a simple convex polygon add up to one full turn: a square gives
    // 4 x 90 = 360 degrees. A pentagram gives 5 x 144 = 720 and fails.
    for (int i = 0; i < count; ++i) {
        const b2Vec2 e1 = p[(i + 1) % count] - p[i], e2 = p[(i + 2) % count] - p[(i + 1) % count];
        turned += std::atan2(double(b2Cross(e1, e2)), double(b2Dot(e1, e2)));
    }
    if (std::abs(std::abs(turned) - 2 * b2_pi) > 1e-3) return fail("not convex");
    return true;
}

b2MouseJointDef mouseJointDef(b2Body* ground, b2Body* body, const b2Vec2& target, float maxForce, float frequencyHz,
                              float dampingRatio, bool collideConnected) {
    b2MouseJointDef def;
    def.bodyA = ground;
    def.bodyB = body;
    def.target = target;
    def.maxForce = maxForce;
    def.collideConnected = collideConnected;
    // The stiffness depends on the masses at this moment, so the body needs its fixtures first.
    // Without both bodies the spring keeps its defaults.
    if (ground && body) b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, ground, body);
    return def;
}

}  // namespace eng
