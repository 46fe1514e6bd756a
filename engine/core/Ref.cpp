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

Ref::~Ref() {
    if (!inPool_) return;
    // Deleted before the pool drained: forget it (recent objects sit at the back).
    auto& p = pool();
    for (size_t i = p.size(); i-- > 0;)
        if (p[i] == this) {
            p[i] = nullptr;
            return;
        }
}

void Ref::destroy() { delete this; }

void drainAutoreleasePool() {
    // Destructors may create objects (which join the pool), so swap out first
    // and keep draining until the pool stays empty.
    static std::vector<Ref*> draining;
    static bool busy = false;
    if (busy) return;  // a destructor asked again: the running drain covers it
    busy = true;
    while (!pool().empty()) {
        draining.swap(pool());
        for (Ref* r : draining)
            if (r) r->inPool_ = false;
        for (size_t i = 0; i < draining.size(); ++i)
            if (Ref* r = draining[i]) r->release();
        draining.clear();
    }
    busy = false;
}

size_t autoreleasePoolSize() { return pool().size(); }

}  // namespace eng
