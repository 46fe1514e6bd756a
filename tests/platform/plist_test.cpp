// The XML property-list reader and writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/io/PropertyList.h"

using eng::PlistStatus;
using eng::readPropertyList;
using eng::Value;
using eng::ValueMap;

namespace {

// The text goes in with its explicit size, so a string holding a NUL byte reaches the reader
// whole. The fixed name test.plist is what the malformed-input test looks for in the log.
Value parse(const std::string& xml, PlistStatus* st = nullptr) {
    return readPropertyList(xml.data(), xml.size(), "test.plist", st);
}

// Also the source of the truncated cases: its first 400 bytes end right after the closing tag of
// the Point_Diff_Box_Data key, with both dictionaries and the plist element still open. A change
// before that point moves the cut.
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
    // ASSERT and not EXPECT, because the lookups below reach straight into the tree and mean
    // nothing if the read failed or the root is no map.
    ASSERT_TRUE(st.ok);
    ASSERT_EQ(root.getKind(), Value::Kind::Map);
    const ValueMap& level = root.asValueMap().at("Main_Level_1").asValueMap();

    EXPECT_EQ(level.at("Total_Square").getKind(), Value::Kind::Int);
    EXPECT_EQ(level.at("Total_Square").asInt(), 16);
    EXPECT_EQ(level.at("Square_Scale").getKind(), Value::Kind::Double);
    // The kind is Double but the comparison is made in float, with the few units of rounding that
    // EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(level.at("Square_Scale").asFloat(), 0.85f);
    EXPECT_EQ(level.at("Is_Lock_View"), Value(false));
    EXPECT_EQ(level.at("IS_Bomb"), Value(true));
    // A self-closed dict must come back as an empty map, not as null, so that code asking for its
    // entries finds none.
    EXPECT_EQ(level.at("Point_Diff_Box_Data").getKind(), Value::Kind::Map);
    EXPECT_TRUE(level.at("Point_Diff_Box_Data").asValueMap().empty());
    const ValueMap& shapes = level.at("Box_Shape").asValueMap();
    EXPECT_EQ(shapes.size(), 2u);
    // The file lists Shape_2 before Shape_1; each number must stay with its own key whatever the
    // order.
    EXPECT_EQ(shapes.at("Shape_1").asInt(), 3);
    EXPECT_EQ(shapes.at("Shape_2").asInt(), 7);
    EXPECT_EQ(level.at("Name").asString(), "tap wood & level");
    // Dates and data have no kind of their own here: both read as strings holding the element's
    // text, and the data is not decoded.
    EXPECT_EQ(level.at("Stamp").asString(), "2024-01-02T03:04:05Z");
    EXPECT_EQ(level.at("Blob").asString(), "AAEC");
    const auto& polys = level.at("Polygons").asValueVector();
    ASSERT_EQ(polys.size(), 2u);
    ASSERT_EQ(polys[0].asValueVector().size(), 2u);
    // The reader leaves a point as plain text such as {64,32}; it becomes a Vec2 only when the
    // caller passes it to pointFromString.
    EXPECT_EQ(eng::pointFromString(polys[0].asValueVector()[0].asString()), eng::Vec2(64, 32));
    EXPECT_EQ(polys[1].getKind(), Value::Kind::Vector);
    EXPECT_TRUE(polys[1].asValueVector().empty());
    EXPECT_EQ(level.at("Empty"), Value(""));
    // Inside CDATA the '<' is ordinary text and opens no element.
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
    // Each case must do all of this together: clear ok, return null, and log one line that names
    // the file. The trace label tells which input failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Googletest allows one stderr capture at a time, so each capture is ended by its
        // GetCapturedStderr before the next one begins.
        testing::internal::CaptureStderr();
        PlistStatus st;
        const Value v = parse(c.xml, &st);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(st.ok);
        EXPECT_TRUE(v.isNull());
        EXPECT_NE(log.find("test.plist"), std::string::npos) << log;
        // Counting line ends checks that one bad file costs exactly one log line, neither silence
        // nor a cascade of messages.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    testing::internal::CaptureStderr();
    PlistStatus st;
    parse("<plist><dict><key>a</key><integer>1</real></dict></plist>", &st);
    const std::string log = testing::internal::GetCapturedStderr();
    // The integer element starts at byte 25 and the wrong closing tag at byte 35. The bound of 30
    // asks that the offset point past the key, at the broken element, without fixing the exact
    // byte.
    EXPECT_GT(st.offset, 30u);
    // The status and the log must give the same offset, so it is built from st.offset and not
    // written out as a number.
    EXPECT_NE(log.find("byte offset " + std::to_string(st.offset)), std::string::npos) << log;
}

// Two inputs are needed. The first is deep and never closed, so it is malformed anyway; the second
// is deep but balanced, so only a limit on depth can refuse it.
TEST(PlistReader, DeepNestingIsRejectedWithoutRecursingForever) {
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    testing::internal::CaptureStderr();
    PlistStatus st;
    parse(xml, &st);  // unclosed: the parser itself reports it
    // The text is dropped, since only the failure matters here, but the call is still needed to
    // end the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(st.ok);

    xml = "<plist>";
    for (int i = 0; i < 5000; ++i) xml += "<array>";
    // As many closing as opening tags make this well-formed XML, which leaves its depth as the one
    // reason to fail.
    for (int i = 0; i < 5000; ++i) xml += "</array>";
    xml += "</plist>";
    testing::internal::CaptureStderr();
    const Value v = parse(xml, &st);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(st.ok);
    EXPECT_TRUE(v.isNull());
    // The message has to speak of nesting, which tells this refusal apart from a syntax error.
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
    // None of these oddities counts as an error: ok stays true and the rest of the dictionary is
    // kept.
    ASSERT_TRUE(st.ok);
    const ValueMap& m = v.asValueMap();
    // The three entries are a, u and r. The 5 has no key before it, the second a replaces the
    // first, and the dangling key has no value, so none of them adds an entry.
    EXPECT_EQ(m.size(), 3u);
    // The later text is " 2x": the blank before it is skipped and reading stops at the x, which
    // gives 2 in place of the earlier 1.
    EXPECT_EQ(m.at("a").asInt(), 2);
    // The unknown element still takes up its key, so at() finds an entry whose value is null.
    EXPECT_TRUE(m.at("u").isNull());
    // With no leading digits at all, as in abc, the number is 0.
    EXPECT_EQ(m.at("r").asDouble(), 0.0);
}

// Equal trees, NaN equal to NaN.
bool sameTree(const Value& a, const Value& b) {
    // Kinds are compared first, so an integer 1 and a real 1 count as different, and the accessors
    // below can be used on both sides alike.
    if (a.getKind() != b.getKind()) return false;
    switch (a.getKind()) {
        case Value::Kind::Double:
            // NaN never equals itself under ==, so without the first test a tree holding the real
            // "nan" would differ from its own copy.
            return (std::isnan(a.asDouble()) && std::isnan(b.asDouble())) || a.asDouble() == b.asDouble();
        case Value::Kind::Vector: {
            const auto& x = a.asValueVector();
            const auto& y = b.asValueVector();
            // Equal sizes are settled first, which keeps the index into y within its range in the
            // loop.
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!sameTree(x[i], y[i])) return false;
            return true;
        }
        case Value::Kind::Map: {
            const auto& x = a.asValueMap();
            const auto& y = b.asValueMap();
            if (x.size() != y.size()) return false;
            // Both maps are walked in step, which relies on equal maps giving their keys in the
            // same order. Only i is tested against the end, because the sizes were found equal.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !sameTree(i->second, j->second)) return false;
            return true;
        }
        default: return a == b;
    }
}

// Runs one input through both readers and compares the status as well as the tree. Input that
// fails must therefore fail with the same error text at the same offset, not merely fail in both.
void expectSameReads(const std::string& label, const std::string& xml) {
    SCOPED_TRACE(label);
    PlistStatus fast, dom;
    const Value a = readPropertyList(xml.data(), xml.size(), "test.plist", &fast, true);
    const Value b = eng::readPropertyListThroughDom(xml.data(), xml.size(), "test.plist", &dom, true);
    EXPECT_EQ(fast.ok, dom.ok);
    EXPECT_EQ(fast.error, dom.error);
    EXPECT_EQ(fast.offset, dom.offset);
    EXPECT_TRUE(sameTree(a, b));
}

// The one-pass read of the usual file shape and the general parser build the
// same tree, and anything outside that shape gives what the parser gives.
TEST(PlistReader, OnePassReadGivesTheGeneralParsersTree) {
    // The xml member is a std::string because two cases hold a NUL byte. They give their lengths,
    // 35 and 44, since a plain literal would end at the NUL; editing either text means counting
    // again.
    const struct {
        const char* label;
        std::string xml;
    } cases[] = {
        {"level-like file", kLevelLike},
        {"blanks kept inside text, text of blanks empty",
         "<plist>\n<dict>\n\t<key> a </key>\n\t<string>  x  </string>\n\t<key>b</key><string> \t\n</string>"
         "<key>  </key><integer>4</integer></dict>\n</plist>\n"},
        {"self-closed values",
         "<dict><key/><integer/><key>r</key><real/><key>s</key><string/><key>t</key><true></true>"
         "<key>f</key><false/><key>d</key><dict/><key>a</key><array/></dict>"},
        {"nested arrays and dictionaries",
         "<plist><array><integer>1</integer><array/><dict><key>k</key><array><real>1.5e3</real></array>"
         "</dict></array></plist>"},
        {"numbers by their leading digits",
         "<plist><array><integer> +12 </integer><integer>99999999999</integer><integer>x1</integer>"
         "<real> -0.5x</real><real>nan</real><real>  </real></array></plist>"},
        {"dates, data and other text",
         "<plist><array><date>2020-01-01T00:00:00Z</date><data>AAEC</data>"
         "<string>a > b \xC3\xA9</string></array></plist>"},
        {"keys out of order and a later duplicate",
         "<plist><dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
         "<key>b</key><integer>3</integer><key>Shape_10</key><true/><key>Shape_9</key><false/></dict></plist>"},
        {"value without its key, dangling key, unknown element",
         "<plist><dict><integer>5</integer><key>a</key><integer>1</integer><key>u</key><unknown/>"
         "<key>dangling</key></dict></plist>"},
        {"two keys in a row", "<plist><dict><key>a</key><key>b</key><integer>1</integer></dict></plist>"},
        {"entities", "<plist><dict><key>a&amp;b</key><string>&lt;x&gt; &#65;</string></dict></plist>"},
        {"carriage returns", "<plist>\r\n<dict>\r\n<key>a</key>\r\n<string>x\r\ny\rz</string></dict></plist>"},
        {"CDATA", "<plist><array><string><![CDATA[<x>]]></string><string>a<![CDATA[b]]>c</string></array></plist>"},
        {"comments", "<plist><!-- c --><dict><!-- d --><key>a</key><integer>1<!-- e --></integer></dict></plist>"},
        {"element inside text", "<plist><string>a<b/>c</string></plist>"},
        {"attributes on values", "<plist><dict><key a=\"1\">x</key><integer b='2'>1</integer></dict></plist>"},
        {"blank before a tag's end", "<plist><dict ><key>a</key><integer>1</integer ></dict></plist>"},
        {"text between values", "<plist><dict>junk<key>a</key><integer>1</integer></dict></plist>"},
        {"bare root value", "<dict><key>a</key><integer>-7</integer></dict>"},
        {"two values in the plist", "<plist><integer>1</integer><integer>2</integer></plist>"},
        {"content after the root", "<plist><integer>3</integer></plist><extra/>"},
        {"a DOCTYPE with a subset",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY e \"v\"> ]><plist><string>&e;</string></plist>"},
        {"a quoted '>' in the DOCTYPE", "<!DOCTYPE plist PUBLIC \"a>b\" \"c\"><plist><integer>1</integer></plist>"},
        {"byte order mark", "\xEF\xBB\xBF<plist><integer>1</integer></plist>"},
        {"NUL inside text", std::string("<plist><string>a\0b</string></plist>", 35)},
        {"mismatched tags", "<plist><dict><key>a</key><integer>1</real></dict></plist>"},
        {"truncated", std::string(kLevelLike).substr(0, 400)},
        {"no root value", "<plist version=\"1.0\"></plist>"},
        {"self-closed plist", "<plist/>"},
        {"root attributes", "<plist version='1.0' x=\"a>b\"><integer>1</integer></plist>"},
        {"a broken root attribute", "<?xml version=\"1.8\"?>\n<plist versio10\"n=.\">\n<dict/></plist>"},
        {"NUL inside the declaration", std::string("<?xml ver\0sion=\"1.0\"?><plist><true/></plist>", 44)},
        {"a DOCTYPE without a blank", "<!DOCTYPEplist><plist><integer>1</integer></plist>"},
        {"empty", ""},
    };
    for (const auto& c : cases) expectSameReads(c.label, c.xml);

    // 300 balanced levels, far fewer than the 5000 of the nesting test. The comparison asks only
    // that both readers give the same verdict, so a depth limit changed in one of them alone shows
    // up here.
    std::string deep = "<plist>";
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    expectSameReads("nesting too deep", deep + "</plist>");
}

TEST(PlistReader, OnePassReadOfTheGeneratedLevelFileMatchesTheGeneralParser) {
    // Opened in binary so that the bytes reach the reader unchanged, line ends included.
    std::ifstream in(std::string(OMBREL_ASSET_DIR) + "/Grid_Level_Data.plist", std::ios::binary);
    ASSERT_TRUE(in) << "the build's level file is missing";
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string xml = ss.str();
    PlistStatus st;
    const Value fast = readPropertyList(xml.data(), xml.size(), "Grid_Level_Data.plist", &st);
    ASSERT_TRUE(st.ok);
    // Without this count, two readers that both dropped the same levels would still agree with
    // each other and pass.
    EXPECT_EQ(fast.asValueMap().size(), 250u);
    EXPECT_TRUE(sameTree(fast, eng::readPropertyListThroughDom(xml.data(), xml.size(), "Grid_Level_Data.plist")));
}

// A reader that takes an unknown entity literally reads a stray '&' back
// as it was; text that spells an entity does not survive an unescaped '&'.
TEST(PlistWriter, MarkupCharactersInKeysAndStringsRoundTrip) {
    ValueMap m;
    // Each text serves as a key and again inside its value, so both places are tested: "&" maps to
    // "& & <&>". A text such as "&lt;" must come back as those four characters and not as "<".
    for (const char* text : {"&", "<", ">", "a&b", "<key>", "&lt;", "&amp;", "AT&T &gt; 1", "&#65;", "x]]>y"})
        m[text] = Value(std::string(text) + " & <" + text + ">");
    const std::string xml = eng::writePropertyList(Value(m));
    PlistStatus st;
    const Value back = parse(xml, &st);
    ASSERT_TRUE(st.ok) << xml;
    EXPECT_EQ(back, Value(m)) << xml;
}

TEST(PlistWriter, RoundTripKeepsKindsAndExactNumbers) {
    ValueMap m;
    m["bool"] = Value(true);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as one negated literal.
    m["int"] = Value(-2147483647 - 1);
    m["float"] = Value(0.1f);
    // The largest finite float. Six significant digits would give 3.40282e+38, which reads back as
    // a smaller number, so the exact comparison below needs the writer to keep more.
    m["float2"] = Value(3.4028235e38f);
    m["double"] = Value(0.1);
    // XML turns a literal carriage return and line feed into a single line feed on reading, so the
    // writer has to put the \r in another form for this text to return unchanged.
    m["text"] = Value(std::string("a<b>&c\r\n\"quoted\" 'x' \xc3\xa9"));
    m["empty"] = Value(ValueMap{});
    // Text and a key made only of blanks: a pair that a reader treating blanks as layout between
    // tags would lose.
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
    // Exact equality here and for the double, since the test is about losing no digit at all.
    EXPECT_EQ(b.at("float").asFloat(), 0.1f);
    EXPECT_EQ(b.at("float2").asFloat(), 3.4028235e38f);
    EXPECT_EQ(b.at("double").asDouble(), 0.1);
    EXPECT_EQ(b.at("text").asString(), m["text"].asString());
    EXPECT_EQ(b.at("empty"), Value(ValueMap{}));
    EXPECT_EQ(b.at("blank").asString(), " \t ");
    EXPECT_EQ(b.at(" ").asInt(), 1);
    EXPECT_EQ(b.at("list"), m["list"]);
}
