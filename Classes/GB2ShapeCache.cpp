/*
 * Turns a shape file into chains of ready Box2D fixture definitions, keyed by body name, and later
 * makes fixtures from them. addShapesWithFile decides whether the file needs reading, addShapes
 * checks and converts it, and addFixturesToBody walks a finished chain, so a file has to be loaded
 * before its names are asked for. Coordinates are divided by the file's ratio during the load, so
 * the stored shapes are already in Box2D units. The running count of complaints links the two
 * loading steps: a load that raised it is not remembered as clean.
 */
#include "GB2ShapeCache.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/io/FileUtils.h"
#include "engine/core/io/Value.h"
#include "engine/physics/Box2dHelpers.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

int complaints = 0;  // assertion lines so far: a load that adds none read its file cleanly

void assertLog(const std::string& text) {
    ++complaints;
    eng::logPriority(eng::kLogError, "ombrel", "%s", text.c_str());
}

/// The value of key when the map holds it with the given kind, else null.
const Value* lookup(const ValueMap& map, const char* key) {
    // Presence is all that is tested; addShapes checks getKind itself where it needs a map or a
    // list.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// Counts stored definitions, not file entries: a polygon fixture with three usable polygons plus
// one circle gives 4.
int GB2ShapeCache::BodyDef::fixtureCount() const {
    int n = 0;
    for (const FixtureDef* f = fixtures.get(); f; f = f->next.get()) ++n;
    return n;
}

GB2ShapeCache* GB2ShapeCache::sharedGB2ShapeCache() {
    // Built on the first call and never deleted, so it outlives static destructors that may still
    // use it.
    static GB2ShapeCache* instance = new GB2ShapeCache();
    return instance;
}

void GB2ShapeCache::reset() {
    bodiesByName.clear();
    // Without this, the next addShapesWithFile of the same unchanged file would return early and
    // leave the map empty.
    loaded_.forget();
}

// The pointer survives loads of other names, since map entries do not move, but reset()
// invalidates it and a reload of the same name frees the chain behind it.
const GB2ShapeCache::BodyDef* GB2ShapeCache::bodyDef(const std::string& shape) const {
    const auto it = bodiesByName.find(shape);
    return it == bodiesByName.end() ? nullptr : &it->second;
}

void GB2ShapeCache::addShapesWithFile(const std::string& plist) {
    // The file of the last clean load, unchanged, would replace every entry
    // with its equal and log nothing: the entries already stand.
    const eng::KeptFile::Look now = eng::KeptFile::look(plist);
    if (loaded_.holds(now)) return;

    const ValueMap dict = eng::FileUtils::getInstance().getValueMapFromFile(plist);
    // Leaves before forget(), so a failed read disturbs neither the entries nor the remembered
    // file.
    if (dict.empty()) return;
    // Dropped before entries change: if this load logs anything, no file is remembered and the
    // next call reads again.
    loaded_.forget();
    const int complaintsBefore = complaints;
    addShapes(plist, dict);
    if (complaints == complaintsBefore) loaded_.keep(now);
}

void GB2ShapeCache::addShapes(const std::string& plist, const ValueMap& dict) {
    const Value* metadataValue = lookup(dict, "metadata");
    const Value* bodiesValue = lookup(dict, "bodies");
    if (!metadataValue || metadataValue->getKind() != Value::Kind::Map || !bodiesValue ||
        bodiesValue->getKind() != Value::Kind::Map) {
        assertLog(plist + ": no \"metadata\" or \"bodies\" dictionary; nothing loaded");
        return;
    }
    const ValueMap& metadata = metadataValue->asValueMap();
    const Value* format = lookup(metadata, "format");
    // Another format is logged and the load goes on, but the complaint keeps the file from being
    // remembered.
    if (!format || format->asInt() != 1) assertLog("format not supported!");
    const Value* ratio = lookup(metadata, "ptm_ratio");
    const float ptm = ratio ? ratio->asFloat() : 0.0f;
    // Written as a negation so that NaN is refused along with zero and negative ratios; the
    // divisions below rely on it.
    if (!(ptm > 0.0f)) {
        assertLog(plist + ": \"ptm_ratio\" is not a positive number; nothing loaded");
        return;
    }
    // Bodies from earlier loads were divided by their own ratio and are not rescaled by this new
    // one.
    ptmRatio = ptm;

    const ValueMap& bodies = bodiesValue->asValueMap();
    for (const auto& [bodyName, bodyValue] : bodies) {
        const ValueMap& bodyData = bodyValue.asValueMap();
        const Value* anchor = lookup(bodyData, "anchorpoint");
        const Value* fixtures = lookup(bodyData, "fixtures");
        if (!anchor || !fixtures || fixtures->getKind() != Value::Kind::Vector) {
            assertLog(plist + ": body \"" + bodyName + "\" lacks \"anchorpoint\" or \"fixtures\"; skipped");
            continue;
        }
        const ValueVector& fixtureList = fixtures->asValueVector();
        // An empty list stores nothing and logs nothing; an earlier entry of this name stays.
        if (fixtureList.empty()) continue;

        // If every fixture below is skipped, the body is still stored with an empty chain:
        // hasShape is then true and addFixturesToBody returns 0 without logging.
        BodyDef bodyDef;
        bodyDef.anchorPoint = eng::pointFromString(anchor->asString());
        // Appends at the end of the chain as it grows.
        std::unique_ptr<FixtureDef>* tail = &bodyDef.fixtures;

        int fixtureIndex = 0;
        for (const Value& fixtureValue : fixtureList) {
            ++fixtureIndex;
            const ValueMap& fixtureData = fixtureValue.asValueMap();
            const std::string where = plist + ": body \"" + bodyName + "\" fixture " + std::to_string(fixtureIndex);
            bool complete = true;
            // All eight keys are required up front because the at() calls below throw on a missing
            // one.
            for (const char* key : {"filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction",
                                    "density", "restitution", "isSensor", "fixture_type"})
                if (!lookup(fixtureData, key)) complete = false;
            if (!complete) {
                assertLog(where + " lacks a material, filter or type key; skipped");
                continue;
            }
            b2FixtureDef basic;
            // The casts keep the low 16 bits: a mask written as 65535 or as -1 becomes 0xFFFF
            // either way.
            basic.filter.categoryBits = uint16_t(fixtureData.at("filter_categoryBits").asInt());
            basic.filter.maskBits = uint16_t(fixtureData.at("filter_maskBits").asInt());
            basic.filter.groupIndex = int16_t(fixtureData.at("filter_groupIndex").asInt());
            basic.friction = fixtureData.at("friction").asFloat();
            basic.density = fixtureData.at("density").asFloat();
            basic.restitution = fixtureData.at("restitution").asFloat();
            basic.isSensor = fixtureData.at("isSensor").asInt() != 0;
            if (const Value* cb = lookup(fixtureData, "userdataCbValue")) (void)cb->asString();

            const std::string type = fixtureData.at("fixture_type").asString();
            if (type == "POLYGON") {
                const Value* polygons = lookup(fixtureData, "polygons");
                if (!polygons || polygons->getKind() != Value::Kind::Vector) {
                    assertLog(where + " is a polygon fixture without \"polygons\"; skipped");
                    continue;
                }
                int polygonIndex = 0;
                // One file fixture yields a definition per usable polygon, all with the same
                // material and filter, which lets a concave outline be given as convex pieces.
                for (const Value& polygon : polygons->asValueVector()) {
                    ++polygonIndex;
                    std::vector<b2Vec2> vertices;
                    for (const Value& pointText : polygon.asValueVector()) {
                        const eng::Vec2 p = eng::pointFromString(pointText.asString());
                        // With a ratio of 32, the point (64, 16) becomes (2, 0.5).
                        vertices.emplace_back(p.x / ptmRatio, p.y / ptmRatio);
                    }
                    std::string why;
                    // Tested before Set, which asserts on a bad vertex count instead of reporting
                    // it.
                    if (!eng::isUsablePolygon(vertices.data(), int(vertices.size()), &why)) {
                        assertLog(where + " polygon " + std::to_string(polygonIndex) + ": " + why + "; skipped");
                        continue;
                    }
                    auto def = std::make_unique<FixtureDef>();
                    def->fixture = basic;
                    auto shape = std::make_unique<b2PolygonShape>();
                    shape->Set(vertices.data(), int32(vertices.size()));
                    def->shape = std::move(shape);
                    // The raw pointer stays good when def is moved into the chain, because the
                    // shape itself does not move on the heap.
                    def->fixture.shape = def->shape.get();
                    *tail = std::move(def);
                    // Now names the empty next slot of the node just linked, so appending needs no
                    // walk and keeps file order.
                    tail = &(*tail)->next;
                }
            } else if (type == "CIRCLE") {
                const Value* circle = lookup(fixtureData, "circle");
                // The reference keeps the temporary map alive for this whole branch, so radius and
                // position may point into it. Without "circle" the map is empty and the check
                // below logs and skips.
                const ValueMap& circleData = circle ? circle->asValueMap() : ValueMap();
                const Value* radius = lookup(circleData, "radius");
                const Value* position = lookup(circleData, "position");
                const float r = radius ? radius->asFloat() / ptmRatio : 0.0f;
                if (!position || !(r > 0.0f)) {
                    assertLog(where + " is a circle without a positive \"radius\" and a \"position\"; skipped");
                    continue;
                }
                auto def = std::make_unique<FixtureDef>();
                def->fixture = basic;
                auto shape = std::make_unique<b2CircleShape>();
                const eng::Vec2 p = eng::pointFromString(position->asString());
                shape->m_radius = r;
                shape->m_p.Set(p.x / ptmRatio, p.y / ptmRatio);
                def->shape = std::move(shape);
                def->fixture.shape = def->shape.get();
                *tail = std::move(def);
                tail = &(*tail)->next;
            } else {
                // Adds no definition; the loop goes on with the body's next fixture.
                assertLog("Unknown fixtureType");
            }
        }
        // Stored once the whole chain is built (an earlier load's entry of the
        // same name is replaced).
        bodiesByName[bodyName] = std::move(bodyDef);
    }
}

int GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape) {
    const BodyDef* def = bodyDef(shape);
    // Tested before the null body, so an unknown name is logged even when there is no body to
    // fill.
    if (!def) {
        assertLog("shape cache holds no body \"" + shape + "\"; no fixture added");
        return 0;
    }
    if (!body) return 0;
    int made = 0;
    for (const FixtureDef* f = def->fixtures.get(); f; f = f->next.get()) {
        // Box2D clones the shape here, so the cache keeps its own and one definition can serve
        // many bodies.
        body->CreateFixture(&f->fixture);
        ++made;
    }
    return made;
}

eng::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) const {
    const BodyDef* def = bodyDef(shape);
    return def ? def->anchorPoint : eng::Vec2();
}
