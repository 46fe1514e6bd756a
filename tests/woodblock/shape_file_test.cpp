// The generated shape file: every body the game can ask for, with convex
// outlines inside their cells and the materials the blocks slide with.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GeometryTestSupport.h"
#include "LevelDesign.h"
#include "LevelFileSupport.h"
#include "woodblock/BlockShapes.h"

namespace {

const eng::ValueMap& bodies() { return woodblock_test::shapeFile().at("bodies").asValueMap(); }

/// Is the point text of the form {x,y}?
bool isPointText(const std::string& s) {
    double x, y;
    char close = 0;
    // Three conversions are needed, so "{1,2" fails with two, and the character right after the
    // second number must be the brace. The check on the last character turns away trailing text
    // such as "{1,2}x". It runs only after a match, so s is not empty there.
    return std::sscanf(s.c_str(), "{%lf,%lf%c", &x, &y, &close) == 3 && close == '}' && s.back() == '}';
}

struct Extent {
    double width, height;  // of the body's cells, design units
};

/// Checks one body; its cells' box is extent, centred on the sprite.
void checkBody(const std::string& name, Extent extent) {
    // A failed ASSERT leaves only this function, so the callers go on to the next body; the trace
    // puts the body's name in each failure message.
    SCOPED_TRACE(name);
    const auto it = bodies().find(name);
    ASSERT_NE(it, bodies().end());
    const eng::ValueMap& body = it->second.asValueMap();
    ASSERT_TRUE(isPointText(body.at("anchorpoint").asString()));
    const eng::ValueVector& fixtures = body.at("fixtures").asValueVector();
    ASSERT_FALSE(fixtures.empty());
    for (const eng::Value& f : fixtures) {
        const eng::ValueMap& fixture = f.asValueMap();
        // Checked before any value is read, because the at() calls below need the keys to exist.
        for (const char* key : {"density", "friction", "restitution", "filter_categoryBits", "filter_maskBits",
                                "filter_groupIndex", "isSensor", "fixture_type", "polygons"})
            ASSERT_EQ(fixture.count(key), 1u) << key;
        EXPECT_GT(fixture.at("density").asDouble(), 0.0);
        EXPECT_LE(fixture.at("friction").asDouble(), 0.3);
        EXPECT_EQ(fixture.at("restitution").asDouble(), 0.0);
        EXPECT_EQ(fixture.at("filter_categoryBits").asInt(), 1);
        // Category 1 is within the full mask, so two of these fixtures pass Box2D's mask test in
        // both directions.
        EXPECT_EQ(fixture.at("filter_maskBits").asInt(), 0xFFFF);
        EXPECT_EQ(fixture.at("isSensor").asInt(), 0);
        EXPECT_EQ(fixture.at("fixture_type").asString(), "POLYGON");
        const eng::ValueVector& polygons = fixture.at("polygons").asValueVector();
        ASSERT_FALSE(polygons.empty());
        for (const eng::Value& poly : polygons) {
            const eng::ValueVector& points = poly.asValueVector();
            ASSERT_GE(points.size(), 3u);
            // Eight is Box2D's usual limit for the corners of a polygon.
            ASSERT_LE(points.size(), 8u);
            std::vector<eng::Vec2> p;
            for (const eng::Value& v : points) {
                ASSERT_TRUE(isPointText(v.asString())) << v.asString();
                p.push_back(eng::pointFromString(v.asString()));
            }
            double area = 0;
            bool convex = true;
            for (size_t i = 0; i < p.size(); ++i) {
                const eng::Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
                // Sums the cross products of neighbouring corners, which gives twice the signed
                // area: a unit square taken counter-clockwise adds up to 2. The index wraps so
                // that the closing edge counts too.
                area += double(a.x) * b.y - double(b.x) * a.y;
                // Each corner must turn left. A straight corner gives 0 and fails like a dent, as
                // the comparison is strict.
                convex &= (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x) > 0;
                // inside the cells' box, a few units in from its outer faces
                EXPECT_LE(std::fabs(a.x), extent.width / 2 - woodblock::Outline_Inset + 1e-9);
                EXPECT_LE(std::fabs(a.y), extent.height / 2 - woodblock::Outline_Inset + 1e-9);
            }
            // Positive means the corners run counter-clockwise.
            EXPECT_GT(area / 2, 0.0);
            EXPECT_TRUE(convex);
        }
    }
}

}  // namespace

TEST(WoodBlockShapeFile, MetadataOfFormatOneAt32UnitsPerMetre) {
    const eng::ValueMap& metadata = woodblock_test::shapeFile().at("metadata").asValueMap();
    EXPECT_EQ(metadata.at("format").asInt(), 1);
    // At this ratio a cell of 100 units is 3.125 m wide.
    EXPECT_EQ(metadata.at("ptm_ratio").asDouble(), 32.0);
}

TEST(WoodBlockShapeFile, EveryBlockShapeHasItsBody) {
    // Sizes are in cells of 100 units, so a shape 3 wide and 2 high must fit a box of 300 by 200.
    for (const woodblock::BlockShape& s : woodblock::Block_Shapes)
        checkBody("PA_Grid_" + std::to_string(s.number) + "_1", {s.width * 100.0, s.height * 100.0});
}

TEST(WoodBlockShapeFile, EveryHurdleTheGameBuildsHasItsBody) {
    // Collects the names only to show at the end that the levels had hurdles at all; with none,
    // the loops would pass without checking anything.
    std::set<std::string> asked;
    for (int level = 1; level <= 250; ++level) {
        const auto& g = woodblock_test::geometry(level);
        for (const auto& h : g.hurdles) {
            const std::string name = "PA_Hardle_" + std::to_string(level) + "_" + std::to_string(h.body);
            asked.insert(name);
            // The entries of h.cells count from 1, hence the - 1 when indexing g.cells. Two cells
            // in the same row lie side by side; any other pair is taken as upright, 100 by 200.
            const bool pairAcross = h.cells.size() == 2 && g.cells[h.cells[1] - 1].row == g.cells[h.cells[0] - 1].row;
            const Extent extent = h.cells.size() == 4   ? Extent{200, 200}
                                  : h.cells.size() == 1 ? Extent{100, 100}
                                  : pairAcross          ? Extent{200, 100}
                                                        : Extent{100, 200};
            checkBody(name, extent);
        }
    }
    EXPECT_FALSE(asked.empty());
}

TEST(WoodBlockShapeFile, BlockOutlinesFollowTheirMasks) {
    // A polygon point never lies in an empty cell of the shape's box.
    for (const woodblock::BlockShape& s : woodblock::Block_Shapes) {
        const eng::ValueMap& body = bodies().at("PA_Grid_" + std::to_string(s.number) + "_1").asValueMap();
        for (const eng::Value& f : body.at("fixtures").asValueVector())
            for (const eng::Value& poly : f.asValueMap().at("polygons").asValueVector()) {
                // One cell is tested for each polygon, the one that holds the average of its
                // corners. For a convex outline that point lies inside it.
                double cx = 0, cy = 0;
                const auto& pts = poly.asValueVector();
                for (const eng::Value& v : pts) {
                    const eng::Vec2 p = eng::pointFromString(v.asString());
                    cx += p.x / pts.size();
                    cy += p.y / pts.size();
                }
                // The body is centred on the origin, so half the width is added first: at width 2,
                // cx = -50 gives 0.5 and column 0. floor() keeps a point left of the box at -1,
                // where a plain cast could round it to 0.
                const int colFromLeft = int(std::floor((cx + s.width * 50.0) / 100.0));
                // y points up while rows count down from the top: at height 2, cy = 50 gives 0.5
                // and row 0.
                const int rowFromTop = int(std::floor((s.height * 50.0 - cy) / 100.0));
                // shapeCovers is given the column counted from the right, so at width 3 the
                // leftmost column is passed as 2.
                EXPECT_TRUE(woodblock::shapeCovers(s, s.width - 1 - colFromLeft, rowFromTop)) << "shape " << s.number;
            }
    }
}
