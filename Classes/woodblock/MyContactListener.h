#pragma once
// A Box2D contact listener that keeps the fixture pairs touching now, in the
// order their contacts began. The play scene does not install it.

#include <box2d/box2d.h>

#include <vector>

struct MyContact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    bool operator==(const MyContact& other) const { return fixtureA == other.fixtureA && fixtureB == other.fixtureB; }
};

class MyContactListener : public b2ContactListener {
public:
    MyContactListener() = default;
    ~MyContactListener() override = default;

    /// Appends the contact's pair (a pair that begins twice is kept twice).
    void BeginContact(b2Contact* contact) override;
    /// Removes the first equal pair, keeping the order of the rest.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    std::vector<MyContact> touchingPairs;
};
