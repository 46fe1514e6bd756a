// Conversions of the value type, as one table: input value on the left, what
// each getter gives on the right.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/io/Value.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

// One row of the table. The value is built once and all four getters are called on it, so a row
// also shows how the conversions of one value differ; the label only reaches the trace of a
// failure.
struct ConversionCase {
    const char* label;
    Value value;
    int asInt;
    float asFloat;
    bool asBool;
    const char* asString;
};

// A one-entry map where "a" holds 5. The conversion table uses it as a non-empty map, and the
// container test relies on the 5 to tell an original from its changed copy.
ValueMap someMap() {
    ValueMap m;
    m["a"] = Value(5);
    return m;
}

}  // namespace

// Numbers and truth follow different rules for text. asInt and asFloat read a leading number after
// blanks, so "12abc" gives 12 and "abc" gives 0, while asBool is false just for the exact texts
// "0" and "false". That is why "abc", "FALSE" and even "" are true although they read as 0. A real
// is true when it is not zero, so 0.25 is true while its integer is 0.
TEST(ValueConversion, TableOfCases) {
    const ConversionCase cases[] = {
        {"null", Value(), 0, 0.0f, false, ""},
        {"true", Value(true), 1, 1.0f, true, "true"},
        {"false", Value(false), 0, 0.0f, false, "false"},
        {"int", Value(42), 42, 42.0f, true, "42"},
        {"zero int", Value(0), 0, 0.0f, false, "0"},
        {"negative int", Value(-7), -7, -7.0f, true, "-7"},
        {"real truncates", Value(2.9), 2, 2.9f, true, "2.9"},
        {"negative real toward zero", Value(-2.9), -2, -2.9f, true, "-2.9"},
        {"small real is true", Value(0.25), 0, 0.25f, true, "0.25"},
        {"float", Value(1.5f), 1, 1.5f, true, "1.5"},
        {"huge real saturates", Value(1e30), std::numeric_limits<int>::max(), 1e30f, true, "1e+30"},
        {"string integer", Value("17"), 17, 17.0f, true, "17"},
        {"string leading integer", Value("12abc"), 12, 12.0f, true, "12abc"},
        {"string with blanks and sign", Value("  -3 x"), -3, -3.0f, true, "  -3 x"},
        {"string real", Value("3.75"), 3, 3.75f, true, "3.75"},
        {"string no number", Value("abc"), 0, 0.0f, true, "abc"},
        {"string zero is false", Value("0"), 0, 0.0f, false, "0"},
        {"string false is false", Value("false"), 0, 0.0f, false, "false"},
        {"string FALSE is true", Value("FALSE"), 0, 0.0f, true, "FALSE"},
        {"empty string", Value(""), 0, 0.0f, true, ""},
        {"string overflow saturates", Value("99999999999999"), std::numeric_limits<int>::max(), 1e14f, true,
         "99999999999999"},
        {"map", Value(someMap()), 0, 0.0f, false, ""},
        {"array", Value(ValueVector{Value(1), Value(2)}), 0, 0.0f, false, ""},
        {"empty map", Value(ValueMap{}), 0, 0.0f, false, ""},
    };
    // The checks are EXPECTs, so a getter that fails in one row hides neither the other getters
    // nor the later rows.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // EXPECT_FLOAT_EQ allows a few units in the last place, which a double such as 2.9 may
        // need once it is narrowed to float.
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

// Casting a double that does not fit into an int is undefined in C++, so the limits must be
// applied before the cast. NaN has no nearest integer and gives 0; values below the range, as a
// real or as text, stop at the lowest int.
TEST(ValueConversion, NaNAndInfinityDoNotOverflowIntegers) {
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(-std::numeric_limits<double>::infinity()).asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(Value("-99999999999999").asInt(), std::numeric_limits<int>::min());
}

TEST(ValueContainers, AccessOfAnotherKindIsEmptyAndStoresNothing) {
    Value number(3);
    EXPECT_TRUE(number.asValueMap().empty());
    number.asValueMap()["x"] = Value(1);  // goes to scratch, not into the number
    // The second access must be empty again: an entry written to the scratch map may not show up
    // in a later call.
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_EQ(number.asInt(), 3);
    // The const reference forces the read-only getter, which must give an empty container for
    // another kind as well.
    const Value& cnum = number;
    EXPECT_TRUE(cnum.asValueVector().empty());

    Value map(someMap());
    EXPECT_EQ(map.asValueMap().at("a").asInt(), 5);
    // The write of 6 goes to the copy alone. If both shared one map, the original would read 6 as
    // well.
    Value copy = map;
    copy.asValueMap()["a"] = Value(6);
    EXPECT_EQ(map.asValueMap().at("a").asInt(), 5) << "copies are deep";
    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT: moved-from is null by contract
    EXPECT_EQ(moved.asValueMap().at("a").asInt(), 6);
}

// The whole text has to match, or both coordinates are 0: "{12,3" does not keep the 12 it could
// read. Blanks around a number, a plus sign and an exponent are accepted, so "{+1,2e1}" is 1 and
// 20.
TEST(PointFromString, WellFormedAndMalformed) {
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"{12,-3.5}", 12, -3.5f},
        {"{0.5,0.5}", 0.5f, 0.5f},
        {"{ 64 , 32 }", 64, 32},
        {"{+1,2e1}", 1, 20},
        {"", 0, 0},
        {"12,3", 0, 0},
        {"{12,3", 0, 0},
        {"{12;3}", 0, 0},
        {"{12}", 0, 0},
        {"{a,b}", 0, 0},
        {"{1,2}x", 0, 0},
        {"{1,2,3}", 0, 0},
        {"{,}", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const eng::Vec2 p = eng::pointFromString(c.text);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

TEST(ValueMapTest, BehavesLikeAMapInAFixedOrder) {
    ValueMap m = ValueMap::fromUnsorted(
        {{"Shape_10", Value(10)}, {"Shape_2", Value(2)}, {"Shape_1", Value(1)}, {"Shape_2", Value(22)}});
    // Four pairs went in, but "Shape_2" came twice.
    ASSERT_EQ(m.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    // Plain string comparison would put "Shape_10" before "Shape_2", so this order needs a rule of
    // its own.
    EXPECT_EQ(keys, (std::vector<std::string>{"Shape_1", "Shape_2", "Shape_10"}));
    EXPECT_EQ(m.at("Shape_2").asInt(), 22) << "the later of two equal keys wins";
    EXPECT_THROW(m.at("Shape_3"), std::out_of_range);
    EXPECT_EQ(m.count("Shape_3"), 0u);
    EXPECT_TRUE(m.find("Shape_3") == m.end());

    EXPECT_TRUE(m["Shape_3"].isNull());  // operator[] inserts null
    EXPECT_EQ(m.size(), 4u);
    // Both calls return false because the key exists. They differ in the value: emplace leaves the
    // 1, insert_or_assign replaces it with 5.
    EXPECT_FALSE(m.emplace("Shape_1", Value(5)).second);
    EXPECT_EQ(m.at("Shape_1").asInt(), 1);
    EXPECT_FALSE(m.insert_or_assign("Shape_1", Value(5)).second);
    EXPECT_EQ(m.at("Shape_1").asInt(), 5);
    EXPECT_EQ(m.erase("Shape_10"), 1u);
    EXPECT_EQ(m.erase("Shape_10"), 0u);
    // The expected pairs are listed in another order on purpose; equality must not depend on the
    // order of insertion.
    EXPECT_EQ(m, (ValueMap{{"Shape_3", Value()}, {"Shape_1", Value(5)}, {"Shape_2", Value(22)}}));

    // Many keys in random order still find each other.
    ValueMap big;
    // 37 and 500 have no common factor, so the product modulo 500 takes each value from 0 to 499
    // once. The keys are 1 to 500 without repeats, in scattered order: i = 0 gives 1, i = 1 gives
    // 38, i = 14 gives 19.
    for (int i = 0; i < 500; ++i) big["Main_Level_" + std::to_string((i * 37) % 500 + 1)] = Value(i);
    ASSERT_EQ(big.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(big.at("Main_Level_" + std::to_string((i * 37) % 500 + 1)).asInt(), i);
}
