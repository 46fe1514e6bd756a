// The XML property-list reader and writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/PropertyList.h"

using eng::PlistStatus;
using eng::readPropertyList;
using eng::Value;
using eng::ValueMap;

namespace {

Value parse(const std::string& xml, PlistStatus* st = nullptr) {
    return readPropertyList(xml.data(), xml.size(), "test.plist", st);
}

const char* kLevelLike = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Main_Level_1</key>
	<dict>
		<key>Total_Square</key>
		<integer>16</integer>
		<key>Square_Scale</key>
		<real>0.85</real>
		<key>Is_Lock_View</key>
		<false/>
		<key>IS_Bomb</key>
		<true/>
		<key>Point_Diff_Box_Data</key>
		<dict/>
		<key>Box_Shape</key>
		<dict>
			<key>Shape_2</key>
			<integer>7</integer>
			<key>Shape_1</key>
			<integer>3</integer>
		</dict>
		<key>Name</key>
		<string>tap wood &amp; level</string>
		<key>Stamp</key>
		<date>2024-01-02T03:04:05Z</date>
		<key>Blob</key>
		<data>AAEC</data>
		<key>Polygons</key>
		<array>
			<array>
				<string>{64,32}</string>
				<string>{0,0}</string>
			</array>
			<array/>
		</array>
		<key>Empty</key>
		<string/>
		<key>Cdata</key>
		<string><![CDATA[a<b]]></string>
	</dict>
</dict>
</plist>
)";

}  // namespace

TEST(PlistReader, ReadsEveryKindOfTheLevelAndShapeFiles) {
    PlistStatus st;
    const Value root = parse(kLevelLike, &st);
    ASSERT_TRUE(st.ok);
    ASSERT_EQ(root.getKind(), Value::Kind::Map);
    const ValueMap& level = root.asValueMap().at("Main_Level_1").asValueMap();

    EXPECT_EQ(level.at("Total_Square").getKind(), Value::Kind::Int);
    EXPECT_EQ(level.at("Total_Square").asInt(), 16);
    EXPECT_EQ(level.at("Square_Scale").getKind(), Value::Kind::Double);
    EXPECT_FLOAT_EQ(level.at("Square_Scale").asFloat(), 0.85f);
    EXPECT_EQ(level.at("Is_Lock_View"), Value(false));
    EXPECT_EQ(level.at("IS_Bomb"), Value(true));
    EXPECT_EQ(level.at("Point_Diff_Box_Data").getKind(), Value::Kind::Map);
    EXPECT_TRUE(level.at("Point_Diff_Box_Data").asValueMap().empty());
    const ValueMap& shapes = level.at("Box_Shape").asValueMap();
    EXPECT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes.at("Shape_1").asInt(), 3);
    EXPECT_EQ(shapes.at("Shape_2").asInt(), 7);
    EXPECT_EQ(level.at("Name").asString(), "tap wood & level");
    EXPECT_EQ(level.at("Stamp").asString(), "2024-01-02T03:04:05Z");
    EXPECT_EQ(level.at("Blob").asString(), "AAEC");
    const auto& polys = level.at("Polygons").asValueVector();
    ASSERT_EQ(polys.size(), 2u);
    ASSERT_EQ(polys[0].asValueVector().size(), 2u);
    EXPECT_EQ(eng::pointFromString(polys[0].asValueVector()[0].asString()), eng::Vec2(64, 32));
    EXPECT_EQ(polys[1].getKind(), Value::Kind::Vector);
    EXPECT_TRUE(polys[1].asValueVector().empty());
    EXPECT_EQ(level.at("Empty"), Value(""));
    EXPECT_EQ(level.at("Cdata").asString(), "a<b");
}

TEST(PlistReader, MalformedInputLogsNameAndOffsetAndGivesNull) {
    struct Case {
        const char* label;
        std::string xml;
    } cases[] = {
        {"truncated", std::string(kLevelLike).substr(0, 400)},
        {"mismatched tags", "<plist><dict><key>a</key><integer>1</real></dict></plist>"},
        {"garbage", "\x01\x02 not xml <<<"},
        {"empty", ""},
        {"no root value", "<plist version=\"1.0\"></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        PlistStatus st;
        const Value v = parse(c.xml, &st);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(st.ok);
        EXPECT_TRUE(v.isNull());
        EXPECT_NE(log.find("test.plist"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    testing::internal::CaptureStderr();
    PlistStatus st;
    parse("<plist><dict><key>a</key><integer>1</real></dict></plist>", &st);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GT(st.offset, 30u);
    EXPECT_NE(log.find("byte offset " + std::to_string(st.offset)), std::string::npos) << log;
}

TEST(PlistReader, DeepNestingIsRejectedWithoutRecursingForever) {
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    testing::internal::CaptureStderr();
    PlistStatus st;
    parse(xml, &st);   // unclosed: the parser itself reports it
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(st.ok);

    xml = "<plist>";
    for (int i = 0; i < 5000; ++i) xml += "<array>";
    for (int i = 0; i < 5000; ++i) xml += "</array>";
    xml += "</plist>";
    testing::internal::CaptureStderr();
    const Value v = parse(xml, &st);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(st.ok);
    EXPECT_TRUE(v.isNull());
    EXPECT_NE(log.find("nesting"), std::string::npos);
}

TEST(PlistReader, OddButWellFormedContentReadsSafely) {
    // A value without a key is dropped, a later duplicate key wins, unknown
    // elements read as null, numbers take their leading digits.
    PlistStatus st;
    const Value v = parse(
        "<plist><dict><integer>5</integer><key>a</key><integer>1</integer>"
        "<key>a</key><integer> 2x</integer><key>u</key><unknown/><key>r</key><real>abc</real>"
        "<key>dangling</key></dict></plist>",
        &st);
    ASSERT_TRUE(st.ok);
    const ValueMap& m = v.asValueMap();
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m.at("a").asInt(), 2);
    EXPECT_TRUE(m.at("u").isNull());
    EXPECT_EQ(m.at("r").asDouble(), 0.0);
}

TEST(PlistWriter, RoundTripKeepsKindsAndExactNumbers) {
    ValueMap m;
    m["bool"] = Value(true);
    m["int"] = Value(-2147483647 - 1);
    m["float"] = Value(0.1f);
    m["float2"] = Value(3.4028235e38f);
    m["double"] = Value(0.1);
    m["text"] = Value(std::string("a<b>&c\r\n\"quoted\" 'x' \xc3\xa9"));
    m["empty"] = Value(ValueMap{});
    m["blank"] = Value(" \t ");
    m[" "] = Value(1);
    m["list"] = Value(eng::ValueVector{Value(1), Value("two"), Value(eng::ValueVector{})});
    const std::string xml = eng::writePropertyList(Value(m));
    PlistStatus st;
    const Value back = parse(xml, &st);
    ASSERT_TRUE(st.ok) << xml;
    const ValueMap& b = back.asValueMap();
    EXPECT_EQ(b.at("bool"), Value(true));
    EXPECT_EQ(b.at("int").asInt(), -2147483647 - 1);
    EXPECT_EQ(b.at("float").asFloat(), 0.1f);
    EXPECT_EQ(b.at("float2").asFloat(), 3.4028235e38f);
    EXPECT_EQ(b.at("double").asDouble(), 0.1);
    EXPECT_EQ(b.at("text").asString(), m["text"].asString());
    EXPECT_EQ(b.at("empty"), Value(ValueMap{}));
    EXPECT_EQ(b.at("blank").asString(), " \t ");
    EXPECT_EQ(b.at(" ").asInt(), 1);
    EXPECT_EQ(b.at("list"), m["list"]);
}
