#pragma once
// The physics outlines of the wood-block pieces and hurdles, read from a
// shape file ("Box2dData.plist", format 1) and turned into Box2D fixtures on a
// body by name. One cache for the whole run; each load replaces the bodies of
// the same name.
//
// The loader hands Box2D only polygons it can take: 3 to 8 points, convex,
// of positive area, after a positive "ptm_ratio". A polygon, fixture or body
// that breaks a rule is skipped with one log line naming it; the rest of the
// file still loads. Asking for a body the cache does not hold logs and adds
// nothing.

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/core/io/FileUtils.h"
#include "engine/core/io/KeptFile.h"

class GB2ShapeCache {
public:
    /// One Box2D fixture to be made, and the next one of the same body.
    struct FixtureDef {
        FixtureDef() = default;
        FixtureDef(const FixtureDef&) = delete;
        FixtureDef& operator=(const FixtureDef&) = delete;
        std::unique_ptr<FixtureDef> next;
        b2FixtureDef fixture;  ///< shape points at the owned shape below
        std::unique_ptr<b2Shape> shape;
    };
    /// The fixtures of one body name, in file order.
    struct BodyDef {
        std::unique_ptr<FixtureDef> fixtures;
        eng::Vec2 anchorPoint;  ///< as read, not divided by the ratio
        int fixtureCount() const;
    };

    static GB2ShapeCache* sharedGB2ShapeCache();

    /// Loads a shape file; a missing or empty file changes nothing. The file
    /// of the last load that logged nothing is not read again while its stamp
    /// stays the same (eng::FileStamp): the entries it gave still stand.
    void addShapesWithFile(const std::string& plist);
    /// One fixture per stored definition of the body, in order. Returns the
    /// number made; an unknown name logs and makes none.
    int addFixturesToBody(b2Body* body, const std::string& shape);
    /// The stored anchor point; (0, 0) for an unknown name.
    eng::Vec2 anchorPointForShape(const std::string& shape) const;
    bool hasShape(const std::string& shape) const { return bodiesByName.count(shape) != 0; }
    const BodyDef* bodyDef(const std::string& shape) const;
    void reset();

    float ptmRatio = 0;
    std::map<std::string, BodyDef> bodiesByName;

private:
    GB2ShapeCache() = default;
    void addShapes(const std::string& plist, const eng::ValueMap& dict);

    /// The file of the last clean load, while no other load came after it.
    eng::KeptFile loaded_;
};
