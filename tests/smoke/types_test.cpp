#include "engine/core/Types.h"

#include <gtest/gtest.h>

using eng::Rect;
using eng::Vec2;

TEST(Rect, TouchingEdgesIntersect) {
    struct Case {
        Rect a, b;
        bool meets;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true},                                           // overlap
        {{0, 0, 10, 10}, {10, 0, 10, 10}, true},                                          // shared edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true},                                           // shared corner
        {{0, 0, 10, 10}, {10.5f, 0, 10, 10}, false}, {{0, 0, 0, 0}, {0, 0, 0, 0}, true},  // two points at one place
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersectsRect(c.b), c.meets);
        EXPECT_EQ(c.b.intersectsRect(c.a), c.meets);
    }
}

TEST(Affine, InverseUndoesNonUniformScale) {
    eng::Affine t{2.0f, 0.0f, 0.0f, 0.5f, 10.0f, -20.0f};
    const Vec2 p{3.0f, 4.0f};
    const Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_FLOAT_EQ(back.x, p.x);
    EXPECT_FLOAT_EQ(back.y, p.y);
}

TEST(Affine, CollapsedTransformMapsEveryPointOutOfReach) {
    // A node at scale 0 (a popup about to grow) covers no point of the screen.
    const eng::Affine collapsed{0.0f, 0.0f, 0.0f, 0.0f, 384.0f, 512.0f};
    const Vec2 p = collapsed.inverse().apply({384.0f, 512.0f});
    EXPECT_FALSE(Rect(-1000, -1000, 3000, 3000).containsPoint(p));
}
