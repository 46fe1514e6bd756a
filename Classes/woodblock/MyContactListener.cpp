/*
 * Mirrors Box2D's begin and end callbacks into a list of touching fixture pairs, matched with A
 * and B in the same order; the solver callbacks do nothing.
 */
#include "woodblock/MyContactListener.h"

#include <algorithm>

void MyContactListener::BeginContact(b2Contact* contact) {
    touchingPairs.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
    const MyContact pair{contact->GetFixtureA(), contact->GetFixtureB()};
    const auto it = std::find(touchingPairs.begin(), touchingPairs.end(), pair);
    // An end with no recorded begin is ignored.
    if (it != touchingPairs.end()) touchingPairs.erase(it);
}

void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
