// The shared point tables have room for 499 cells, blocks and gates (slots
// 1..499 of 500) and 99 border pieces and hurdles of each list (1..99 of 100):
// a level at the limit lays, one more is refused before any table is touched.
//
// Every row of the built-in table is far below these limits, so each case
// grows the parsed geometry of level 1 to the size it needs for its duration
// (the parsed rows live in an ordinary object of the table's cache) and puts
// it back afterwards.

#include <gtest/gtest.h>

#include <functional>

#include "GeometryTestSupport.h"

using woodblock::LevelGeometry;
using woodblock_test::agreeingRecord;
using woodblock_test::Portrait;
using woodblock_test::TablesSnapshot;
using woodblock_test::zeroShapes;

namespace {

/// Level 1's parsed geometry, grown by the case and restored at the end.
class GrownLevel {
public:
    GrownLevel() : g_(const_cast<LevelGeometry&>(*woodblock::findLevelGeometry(1))), saved_(g_) {}
    ~GrownLevel() { g_ = saved_; }
    LevelGeometry& geometry() { return g_; }

private:
    LevelGeometry& g_;
    const LevelGeometry saved_;
};

template <class T>
void growTo(std::vector<T>& list, size_t n, const T& filler) {
    list.resize(n, filler);
}

}  // namespace

TEST(WoodBlockGeometryCapacity, ALevelAtTheLimitLaysOneMoreIsRefused) {
    struct Case {
        const char* what;
        std::function<void(LevelGeometry&, size_t)> grow;
        size_t capacity;
        std::function<eng::Vec2()> lastSlot;  // the slot the largest accepted size writes
    } cases[] = {
        {"cells", [](LevelGeometry& g, size_t n) { growTo(g.cells, n, g.cells[0]); }, 500,
         [] { return Square_Point[499]; }},
        {"blocks", [](LevelGeometry& g, size_t n) { growTo(g.blocks, n, g.blocks[0]); }, 500,
         [] { return Box_Point[499]; }},
        {"gates", [](LevelGeometry& g, size_t n) { growTo(g.gates, n, g.gates[0]); }, 500,
         [] { return Machine_Point[499]; }},
        {"border pieces", [](LevelGeometry& g, size_t n) { growTo(g.borders, n, g.borders[0]); }, 100,
         [] { return Border_Point[99]; }},
        {"hurdles",
         [](LevelGeometry& g, size_t n) {
             growTo(g.hurdles, n, woodblock::HurdleRef{{1}, 1, 1});
         },
         100, [] { return Hardle_Point[99]; }},
        {"uncounted hurdles",
         [](LevelGeometry& g, size_t n) {
             growTo(g.uncountedHurdles, n, woodblock::HurdleRef{{1}, 1, 1});
         },
         100, [] { return Hardle_Point[99]; }},
    };
    for (const Case& c : cases) {
        for (const size_t n : {c.capacity - 1, c.capacity}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(n));
            GrownLevel grown;
            c.grow(grown.geometry(), n);
            // Marks on the last slots: the accepted size is seen to write its own.
            Square_Point[499] = Box_Point[499] = Machine_Point[499] = eng::Vec2(-1, -1);
            Border_Point[99] = Hardle_Point[99] = eng::Vec2(-1, -1);
            const TablesSnapshot before = TablesSnapshot::take();
            const LevelGeometryError e = FPLevelsQEV::Lay_Level(1, agreeingRecord(1), zeroShapes(1), Portrait);
            if (n < c.capacity) {
                EXPECT_EQ(e, LevelGeometryError::None) << levelGeometryErrorName(e);
                EXPECT_NE(c.lastSlot(), eng::Vec2(-1, -1)) << "the last slot is written";
            } else {
                EXPECT_EQ(e, LevelGeometryError::TableRowUnreadable) << levelGeometryErrorName(e);
                EXPECT_TRUE(TablesSnapshot::take() == before) << "nothing written";
            }
        }
    }
}
