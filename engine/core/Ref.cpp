#include "engine/core/Ref.h"

#include <vector>

namespace eng {
namespace {

std::vector<Ref*>& pool() {
    static std::vector<Ref*> p;
    return p;
}

}  // namespace

Ref::Ref() { pool().push_back(this); }

void Ref::release() {
    if (refCount_ == 0) return;
    if (--refCount_ == 0) delete this;
}

void drainAutoreleasePool() {
    // Destructors may create objects (which join the pool), so swap out first
    // and keep draining until the pool stays empty.
    static std::vector<Ref*> draining;
    while (!pool().empty()) {
        draining.swap(pool());
        for (Ref* r : draining) r->release();
        draining.clear();
    }
}

size_t autoreleasePoolSize() { return pool().size(); }

}  // namespace eng
