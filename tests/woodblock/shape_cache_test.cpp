// The physics shape cache: shape files read into fixtures in metres, bodies
// replaced by name, and every outline Box2D could not take skipped with a
// log line.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GB2ShapeCache.h"
#include "engine/core/Log.h"
#include "engine/core/io/PropertyList.h"
#include "engine/physics/Box2dHelpers.h"
#include "woodblock/MyContactListener.h"

namespace {

// Each text is one corner in the "{x,y}" form, kept as a string, and the whole list is one polygon
// in the file's own units. load() writes a ratio of 32 by default, so "{64,32}" stands for (2, 1)
// in metres.
eng::Value points(std::initializer_list<const char*> texts) {
    eng::ValueVector v;
    for (const char* t : texts) v.emplace_back(t);
    return eng::Value(v);
}

// Builds one fixture dictionary with every key filled in. The friction, density and filter values
// apply to all the polygons in the list, so a test that needs two materials must pass two
// dictionaries to body(). By default the fixture is solid, in group 0 and category 1, with a full
// 16-bit mask.
eng::ValueMap fixture(const char* type, eng::ValueVector polygons, int sensor = 0, int group = 0, int category = 1) {
    eng::ValueMap f;
    f["filter_categoryBits"] = eng::Value(category);
    f["filter_maskBits"] = eng::Value(0xFFFF);
    f["filter_groupIndex"] = eng::Value(group);
    f["friction"] = eng::Value(0.2);
    f["density"] = eng::Value(2.0);
    f["restitution"] = eng::Value(0.0);
    f["isSensor"] = eng::Value(sensor);
    f["fixture_type"] = eng::Value(type);
    f["polygons"] = eng::Value(std::move(polygons));
    return f;
}

// 64 units on a side and centred on the origin, with counter-clockwise corners: 2 m by 2 m at the
// default ratio. The tests use it as the outline that must load, next to others that must not.
const eng::Value kSquare = points({"{-32,-32}", "{32,-32}", "{32,32}", "{-32,32}"});

class ShapeCache : public testing::Test {
protected:
    // The cache is one shared object, so bodies and log lines left by an earlier test would
    // otherwise be seen here. The process id in the directory name keeps test processes that run
    // side by side from overwriting each other's shape file.
    void SetUp() override {
        cache()->reset();
        eng::clearLogLines();
        dir_ = std::filesystem::temp_directory_path() / ("ombrel_shapes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    // Empties the shared cache again, so later tests in the same process do not find these bodies,
    // and deletes the files that load() wrote.
    void TearDown() override {
        cache()->reset();
        std::filesystem::remove_all(dir_);
    }
    static GB2ShapeCache* cache() { return GB2ShapeCache::sharedGB2ShapeCache(); }
    /// Writes a shape file with these bodies and loads it.
    void load(const eng::ValueMap& bodies, int format = 1, double ratio = 32) {
        eng::ValueMap metadata{{"format", eng::Value(format)}, {"ptm_ratio", eng::Value(ratio)}};
        eng::ValueMap root{{"metadata", eng::Value(metadata)}, {"bodies", eng::Value(bodies)}};
        // Every load in a test writes to this same path, so a second call replaces the file. The
        // reload test depends on that, since it builds the same path itself.
        const std::string path = (dir_ / "shapes.plist").string();
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the cache opens it on the next line; a named stream could
        // still hold unwritten text.
        std::ofstream(path) << eng::writePropertyList(eng::Value(root));
        cache()->addShapesWithFile(path);
    }
    // An empty fixture list is allowed and gives a body without fixtures, which FileLevelProblems
    // uses.
    static eng::Value body(std::vector<eng::ValueMap> fixtures, const char* anchor = "{0.5,0.5}") {
        eng::ValueVector list;
        for (auto& f : fixtures) list.emplace_back(std::move(f));
        return eng::Value(eng::ValueMap{{"anchorpoint", eng::Value(anchor)}, {"fixtures", eng::Value(list)}});
    }
    // Looks for part anywhere in a line, but counts only lines of error priority or above, so the
    // same words logged at a lower level do not satisfy a test.
    static bool logged(const std::string& part) {
        for (const auto& line : eng::logLines())
            if (line.text.find(part) != std::string::npos && line.priority >= eng::kLogError) return true;
        return false;
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(ShapeCache, OutlinesInMetresAndMaterialsSharedByTheDictionarysPolygons) {
    load({{"A",
           body({fixture("POLYGON", {points({"{0,0}", "{64,0}", "{64,32}"}), kSquare, kSquare}, 1, -1, 0x12345)})}});
    const GB2ShapeCache::BodyDef* def = cache()->bodyDef("A");
    ASSERT_NE(def, nullptr);
    // One dictionary with three polygons becomes three linked fixture definitions, one for each
    // polygon.
    EXPECT_EQ(def->fixtureCount(), 3);
    EXPECT_EQ(cache()->anchorPointForShape("A"), eng::Vec2(0.5f, 0.5f)) << "not divided by the ratio";
    const auto* first = static_cast<const b2PolygonShape*>(def->fixtures->fixture.shape);
    bool found = false;
    // Box2D may start its vertex list at another corner than the file does, so the point is
    // searched for and not expected at a fixed index. Exact comparison works because 64/32 and
    // 32/32 have no rounding error.
    for (int i = 0; i < first->m_count; ++i) found |= first->m_vertices[i] == b2Vec2(2, 1);
    EXPECT_TRUE(found) << "{64,32} is (2, 1) m";
    for (const GB2ShapeCache::FixtureDef* f = def->fixtures.get(); f; f = f->next.get()) {
        EXPECT_FLOAT_EQ(f->fixture.friction, 0.2f);
        EXPECT_FLOAT_EQ(f->fixture.density, 2.0f);
        EXPECT_TRUE(f->fixture.isSensor);
        EXPECT_EQ(f->fixture.filter.groupIndex, -1);
        // The file's 0x12345 does not fit Box2D's 16-bit category field; masked with 0xFFFF it
        // leaves 0x2345.
        EXPECT_EQ(f->fixture.filter.categoryBits, 0x2345) << "the low 16 bits";
    }
    b2World world(b2Vec2(0, -25));
    b2BodyDef bd;
    b2Body* b = world.CreateBody(&bd);
    EXPECT_EQ(cache()->addFixturesToBody(b, "A"), 3);
    // Counts the fixtures on the body itself, so the number returned by addFixturesToBody is
    // checked against what Box2D really holds.
    int n = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    EXPECT_EQ(n, 3);
}

// Each filter field from its own key: the game's shape file happens to give
// every fixture a mask equal to its category.
TEST_F(ShapeCache, FilterFieldsEachFromTheirOwnKey) {
    // Group 3, category 0x0002 and mask 0x00F4 all differ, so a value read from the wrong key
    // shows up as a mismatch.
    eng::ValueMap f = fixture("POLYGON", {kSquare}, 0, 3, 0x0002);
    f["filter_maskBits"] = eng::Value(0x00F4);
    load({{"M", body({f})}});
    const GB2ShapeCache::BodyDef* def = cache()->bodyDef("M");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->fixtures->fixture.filter.categoryBits, 0x0002);
    EXPECT_EQ(def->fixtures->fixture.filter.maskBits, 0x00F4);
    EXPECT_EQ(def->fixtures->fixture.filter.groupIndex, 3);
    b2World world(b2Vec2(0, -25));
    b2BodyDef bd;
    b2Body* b = world.CreateBody(&bd);
    ASSERT_EQ(cache()->addFixturesToBody(b, "M"), 1);
    // The definition was checked above; this checks that the filter also reaches the fixture Box2D
    // created. The body has just one, so the head of its list is that fixture.
    EXPECT_EQ(b->GetFixtureList()->GetFilterData().categoryBits, 0x0002);
    EXPECT_EQ(b->GetFixtureList()->GetFilterData().maskBits, 0x00F4);
}

TEST_F(ShapeCache, LoadingTwiceKeepsOneEntryPerName) {
    const eng::ValueMap bodies{{"A", body({fixture("POLYGON", {kSquare})})},
                               {"B", body({fixture("POLYGON", {kSquare})})}};
    load(bodies);
    load(bodies);
    EXPECT_EQ(cache()->bodiesByName.size(), 2u);
    // A load that appended to the existing entry would give 2 here.
    EXPECT_EQ(cache()->bodyDef("A")->fixtureCount(), 1);
}

TEST_F(ShapeCache, SkipsWhatBox2dCouldNotTakeAndSaysSo) {
    // The dent turns the wrong way at (32,10): the edges (-32,10) and (32,54) have the cross
    // product -2048, while the corner before it gives +640. The star is harder, as all five of its
    // turns have the same sign, yet its edges cross and it winds round twice. Equal turn signs
    // alone therefore do not make an outline convex.
    struct Case {
        const char* what;
        eng::Value polygon;
        const char* reason;
    } cases[] = {
        {"two points", points({"{0,0}", "{32,0}"}), "fewer than 3 points"},
        {"nine points",
         points(
             {"{32,0}", "{25,20}", "{10,31}", "{-10,31}", "{-25,20}", "{-32,0}", "{-25,-20}", "{0,-32}", "{25,-20}"}),
         "more than 8 points"},
        {"a dent", points({"{0,0}", "{64,0}", "{32,10}", "{64,64}", "{0,64}"}), "not convex"},
        {"a line", points({"{0,0}", "{32,0}", "{64,0}"}), "three points in a line"},
        {"a point twice", points({"{0,0}", "{0,0}", "{32,32}", "{0,32}"}), "two points in one place"},
        {"a star", points({"{0,32}", "{19,-26}", "{-30,10}", "{30,10}", "{-19,-26}"}), "not convex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty cache and log. Two cases expect "not convex", so a line
        // left over from the first could satisfy the second.
        cache()->reset();
        eng::clearLogLines();
        // The bad polygon comes first, so a count of 1 also shows that loading went on past it to
        // the square.
        load({{"A", body({fixture("POLYGON", {c.polygon, kSquare})})}});
        ASSERT_NE(cache()->bodyDef("A"), nullptr);
        EXPECT_EQ(cache()->bodyDef("A")->fixtureCount(), 1) << "the good polygon stays";
        EXPECT_TRUE(logged(c.reason));
    }
}

TEST_F(ShapeCache, FileLevelProblems) {
    // Unknown type (small letters too), another format, an empty fixture list.
    load({{"A", body({fixture("polygon", {kSquare}), fixture("POLYGON", {kSquare})})}, {"E", body({})}}, 2);
    EXPECT_TRUE(logged("Unknown fixtureType"));
    // The format message does not stop the load: body "A" still gets its one valid fixture from
    // the same file.
    EXPECT_TRUE(logged("format not supported!"));
    EXPECT_EQ(cache()->bodyDef("A")->fixtureCount(), 1);
    EXPECT_FALSE(cache()->hasShape("E")) << "a body with no fixtures is not stored";
    // A ratio that is not positive loads nothing.
    cache()->reset();
    // Coordinates are divided by the ratio, so zero could give no usable outline. The reset before
    // this matters, because "A" was stored by the load above.
    load({{"A", body({fixture("POLYGON", {kSquare})})}}, 1, 0);
    EXPECT_FALSE(cache()->hasShape("A"));
    EXPECT_TRUE(logged("\"ptm_ratio\" is not a positive number"));
    // A missing file changes nothing, silently; an unknown name adds nothing.
    load({{"A", body({fixture("POLYGON", {kSquare})})}});
    eng::clearLogLines();
    cache()->addShapesWithFile((dir_ / "none.plist").string());
    EXPECT_TRUE(cache()->hasShape("A"));
    b2World world(b2Vec2(0, 0));
    b2BodyDef bd;
    EXPECT_EQ(cache()->addFixturesToBody(world.CreateBody(&bd), "PA_Grid_99_1"), 0);
    EXPECT_TRUE(logged("no body \"PA_Grid_99_1\""));
}

// Every scene build loads the shape file: one that loaded cleanly and has not
// changed since is not read again (its entries stand as it left them); a
// changed file, a reset cache or a file that logged loads again.
TEST_F(ShapeCache, AnUnchangedCleanFileIsNotLoadedAgain) {
    const eng::ValueMap one{{"A", body({fixture("POLYGON", {kSquare})})}};
    load(one);
    const std::string path = (dir_ / "shapes.plist").string();
    eng::FileStamp stamp;
    // Waits up to 100 times 50 ms, about 5 seconds, for the stamp to settle, and gives up early if
    // the file cannot be stamped.
    for (int i = 0; i < 100 && eng::FileStamp::of(path, stamp) && !stamp.settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cache()->addShapesWithFile(path);  // settled now: this load is the one kept
    // The address of the first definition tells the two outcomes apart: a reload replaces the
    // entry with newly made definitions, while a skipped load leaves this one in place.
    const GB2ShapeCache::FixtureDef* kept = cache()->bodyDef("A")->fixtures.get();
    cache()->addShapesWithFile(path);
    EXPECT_EQ(cache()->bodyDef("A")->fixtures.get(), kept) << "not loaded again";

    cache()->reset();
    cache()->addShapesWithFile(path);
    ASSERT_TRUE(cache()->hasShape("A")) << "a reset cache loads again";

    // Two fixture dictionaries now: the file's stamp changed.
    load({{"A", body({fixture("POLYGON", {kSquare}), fixture("POLYGON", {kSquare})})}});
    EXPECT_EQ(cache()->bodyDef("A")->fixtureCount(), 2);

    // A file that logged says so at every load.
    load({{"A", body({fixture("POLYGON", {kSquare})})}}, 2);
    // Without this wait an unsettled stamp could be the reason for the repeated loads, and the
    // test would not show that the logged message is.
    for (int i = 0; i < 100 && eng::FileStamp::of(path, stamp) && !stamp.settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    eng::clearLogLines();
    cache()->addShapesWithFile(path);
    cache()->addShapesWithFile(path);
    int lines = 0;
    // Adds 1 for each line with exactly this text, so two loads must give 2.
    for (const auto& line : eng::logLines()) lines += line.text == "format not supported!";
    EXPECT_EQ(lines, 2);
}

TEST(WoodBlockContacts, RecordsTouchingPairsInOrder) {
    // Three overlapping circles: Box2D begins three contacts on the first step.
    b2World world(b2Vec2(0, 0));
    MyContactListener listener;
    world.SetContactListener(&listener);
    b2CircleShape circle;
    circle.m_radius = 1;
    b2Body* bodies[3];
    for (int i = 0; i < 3; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        // The centres are at 0, 0.5 and 1. The farthest two are 1 apart, less than the radii's sum
        // of 2, so all three pairs touch. The bodies must be dynamic, since Box2D makes no contact
        // between two bodies that are both not dynamic.
        bd.position.Set(0.5f * i, 0);
        bodies[i] = world.CreateBody(&bd);
        bodies[i]->CreateFixture(&circle, 1);
    }
    world.Step(1.0f / 60, 10, 10);
    ASSERT_EQ(listener.touchingPairs.size(), 3u);
    std::vector<b2Contact*> contacts;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) contacts.push_back(c);
    ASSERT_EQ(contacts.size(), 3u);
    const MyContact first{contacts[0]->GetFixtureA(), contacts[0]->GetFixtureB()};

    // A pair that begins twice is kept twice; one end removes the earlier only.
    listener.BeginContact(contacts[0]);
    EXPECT_EQ(listener.touchingPairs.size(), 4u);
    listener.EndContact(contacts[0]);
    ASSERT_EQ(listener.touchingPairs.size(), 3u);
    // The copy that remains is the one just appended, so it is last.
    EXPECT_EQ(listener.touchingPairs.back(), first);

    // From the middle: the order of the rest stays.
    const std::vector<MyContact> before = listener.touchingPairs;
    // Taken from the recorded order, as the world's contact list need not follow it; the loop
    // below then finds the contact with the same two fixtures.
    const MyContact middle = before[1];
    b2Contact* middleContact = nullptr;
    for (b2Contact* c : contacts)
        if (MyContact{c->GetFixtureA(), c->GetFixtureB()} == middle) middleContact = c;
    ASSERT_NE(middleContact, nullptr);
    listener.EndContact(middleContact);
    ASSERT_EQ(listener.touchingPairs.size(), 2u);
    EXPECT_EQ(listener.touchingPairs[0], before[0]);
    EXPECT_EQ(listener.touchingPairs[1], before[2]);

    // The other order is another pair; a pair never recorded changes nothing.
    listener.touchingPairs = {{first.fixtureB, first.fixtureA}};
    listener.EndContact(contacts[0]);
    EXPECT_EQ(listener.touchingPairs.size(), 1u);
    listener.touchingPairs.clear();
    listener.EndContact(contacts[0]);
    EXPECT_TRUE(listener.touchingPairs.empty());
    // The listener is declared after the world and so is destroyed first; this keeps the world
    // from holding a pointer to it.
    world.SetContactListener(nullptr);
}
