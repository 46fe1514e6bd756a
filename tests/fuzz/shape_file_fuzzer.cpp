// libFuzzer target for the physics shape-file loader: whatever the file holds,
// the cache keeps only polygons Box2D can take, and every body it holds makes
// its fixtures on a real body of a real world that then steps.
#include <unistd.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GB2ShapeCache.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        eng::setLogToStderr(false);
        return "/tmp/ombrel-fuzz-shapes-" + std::to_string(::getpid()) + ".plist";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
    cache->reset();
    cache->addShapesWithFile(path);
    ::unlink(path.c_str());

    b2World world(b2Vec2(0, -25));
    for (const auto& [name, body] : cache->bodiesByName) {
        for (const GB2ShapeCache::FixtureDef* fx = body.fixtures.get(); fx; fx = fx->next.get()) {
            const b2Shape* shape = fx->shape.get();
            if (!shape) std::abort();
            if (shape->GetType() == b2Shape::e_polygon) {
                const auto* poly = static_cast<const b2PolygonShape*>(shape);
                if (poly->m_count < 3 || poly->m_count > b2_maxPolygonVertices) std::abort();
            }
        }
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* b = world.CreateBody(&def);
        cache->addFixturesToBody(b, name);
    }
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f, 10, 10);
    cache->reset();
    eng::clearLogLines();
    return 0;
}
