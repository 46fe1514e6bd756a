// Label boxes and glyph placement through FreeType.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/io/FileUtils.h"
#include "engine/core/text/TextLayout.h"
#include "support/TempDir.h"

namespace {

// Lays out short strings with one system font and checks the box, pen positions and baselines
// mostly against each other or against the layout's own metrics, so few pixel values are fixed.
// Tests start from a common run, change a field or two and compare the results. Baselines are
// measured up from the bottom of the box, which is why the alignment tests subtract from the box
// height. The fallback test also changes the process-wide search paths and font cache, and has to
// put them back for the tests after it.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Leaves dimensions, alignment and outline at their defaults, so the box is sized by the text;
// tests that need a fixed box or an outline set those fields on the returned copy.
eng::TextRun run(const std::string& text, float size = 32) {
    eng::TextRun r;
    r.fontFile = kFont;
    r.fontSize = size;
    r.text = text;
    return r;
}

}  // namespace

TEST(TextLayout, OneLineIsOneLineHighAndGrowsWithText) {
    const eng::TextLayout one = eng::layoutText(run("Coins"));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_FLOAT_EQ(one.size.height, std::ceil(one.lineHeight));
    EXPECT_GT(one.size.width, 40);
    // Two words and a space come to more than twice one word; the factor 1.8 leaves room for
    // rounding.
    EXPECT_GT(eng::measureText(run("Coins Coins")).width, one.size.width * 1.8f);
    // Twice the font size, about twice the box.
    const eng::Size big = eng::measureText(run("Coins", 64));
    EXPECT_NEAR(big.width / one.size.width, 2.0f, 0.15f);
    EXPECT_NEAR(big.height / one.size.height, 2.0f, 0.1f);
}

TEST(TextLayout, LinesStackAndTheWidestSetsTheWidth) {
    const eng::Size wide = eng::measureText(run("Not Enough Coins!!!"));
    const eng::TextLayout two = eng::layoutText(run("Not\nNot Enough Coins!!!"));
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_FLOAT_EQ(two.size.width, wide.width);
    // Rounding up is done once on the whole block, not per line: a line height of 37.25 gives 75
    // for two lines, where rounding each line would give 76.
    EXPECT_FLOAT_EQ(two.size.height, std::ceil(2 * two.lineHeight));
    // The newline gets no glyph but spaces do, so 3 + 19 characters make 22 glyphs.
    EXPECT_EQ(two.glyphs.size(), std::string("NotNot Enough Coins!!!").size());
    // The first line sits above the second.
    EXPECT_GT(two.glyphs.front().baselineY, two.glyphs.back().baselineY);
}

TEST(TextLayout, OutlineWidensEverySide) {
    eng::TextRun plain = run("LVL : 12");
    eng::TextRun outlined = plain;
    outlined.outlineWidth = 3;
    const eng::TextLayout a = eng::layoutText(plain);
    const eng::TextLayout b = eng::layoutText(outlined);
    // The outline of 3 adds to both sides, hence 6 on each dimension, while the first pen position
    // moves by the left side's 3 alone.
    EXPECT_FLOAT_EQ(b.size.width, a.size.width + 6);
    EXPECT_FLOAT_EQ(b.size.height, a.size.height + 6);
    EXPECT_FLOAT_EQ(b.glyphs[0].penX, a.glyphs[0].penX + 3);
}

TEST(TextLayout, FixedDimensionsAndAlignment) {
    struct Case {
        int hAlign;
        float expectedX;
    };
    eng::TextRun r = run("ab\nabcdef");
    r.dimensions = eng::Size(400, 120);
    // The last glyph's pen position plus its advance is the line's width, as this left-aligned
    // line starts at 0. Each line is aligned by its own width, so "ab" is measured without its
    // longer neighbour.
    const float shortLine = eng::layoutText(run("ab")).glyphs[1].penX + eng::layoutText(run("ab")).glyphs[1].advance;
    const Case cases[] = {
        {0, 0.0f}, {1, std::floor((400 - shortLine) / 2 + 0.5f)}, {2, std::floor(400 - shortLine + 0.5f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hAlign);
        r.hAlign = c.hAlign;
        const eng::TextLayout l = eng::layoutText(r);
        EXPECT_EQ(l.size, eng::Size(400, 120));
        EXPECT_FLOAT_EQ(l.glyphs[0].penX, c.expectedX);
        // The text starts at the top of the box.
        EXPECT_FLOAT_EQ(l.glyphs[0].baselineY, std::floor(120 - l.ascender + 0.5f));
    }
}

TEST(TextLayout, VerticalAlignmentInAFixedBox) {
    eng::TextRun r = run("Hub");
    r.dimensions = eng::Size(300, 200);
    const float textH = std::ceil(eng::layoutText(run("Hub")).lineHeight);
    struct Case {
        int vAlign;
        float drop;
    };
    // How far the text block moves down from the top of the box. For a block 37 high the drops are
    // 0, 81 (81.5 floored) and 163; each is subtracted because baselines count upwards.
    const Case cases[] = {{0, 0}, {1, std::floor((200 - textH) / 2)}, {2, 200 - textH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vAlign);
        r.vAlign = c.vAlign;
        const eng::TextLayout l = eng::layoutText(r);
        EXPECT_FLOAT_EQ(l.glyphs[0].baselineY, std::floor(200 - c.drop - l.ascender + 0.5f));
    }
}

TEST(TextLayout, GlyphInkStaysInsideTheBox) {
    // The text mixes descenders, a tall bar and a 'J' that reaches left of its pen, on two lines,
    // to push ink at all four edges. Only the horizontal checks get slack, 4 pixels at this size;
    // the outline has to fit in the height exactly.
    eng::TextRun r = run("Jellee gyp\nQ|j", 40);
    r.outlineWidth = 2;
    const eng::TextLayout l = eng::layoutText(r);
    // Lines are as wide as their advances; a negative side bearing ('J') may
    // overhang by a few pixels, as in any typesetter.
    const float overhang = 0.1f * r.fontSize;
    for (const eng::PlacedGlyph& g : l.glyphs) {
        SCOPED_TRACE(g.codepoint);
        EXPECT_GE(g.quad.getMinX(), -overhang);
        EXPECT_LE(g.quad.getMaxX(), l.size.width + overhang);
        EXPECT_GE(g.quad.getMinY(), 0.0f);
        EXPECT_LE(g.quad.getMaxY(), l.size.height);
    }
}

TEST(TextLayout, ALayoutReusedForAnotherTextKeepsNothingOfTheLastOne) {
    // Labels lay out again into their last layout; what it held must not show.
    eng::TextRun centred = run("x", 20);
    centred.dimensions = eng::Size(300, 200);
    centred.hAlign = 1;
    centred.vAlign = 1;
    eng::TextRun missing = run("Hello");
    missing.fontFile = "no-such-font.ttf";
    // The runs differ in line count, glyph count, fixed or fitted box and success, so a field left
    // over from one shows up in another. Pairing each with each, itself included, gives 36
    // sequences.
    const eng::TextRun texts[] = {
        run("Not\nNot Enough Coins!!!"), run("ab"), centred, run(""), missing, run("1:59", 48)};
    eng::TextLayout reused;
    for (const eng::TextRun& previous : texts) {
        for (const eng::TextRun& next : texts) {
            SCOPED_TRACE(previous.text + " then " + next.text);
            eng::layoutText(previous, reused);
            eng::layoutText(next, reused);
            const eng::TextLayout fresh = eng::layoutText(next);
            EXPECT_EQ(reused.ok, fresh.ok);
            EXPECT_EQ(reused.size, fresh.size);
            EXPECT_EQ(reused.lineCount, fresh.lineCount);
            EXPECT_FLOAT_EQ(reused.lineHeight, fresh.lineHeight);
            EXPECT_FLOAT_EQ(reused.ascender, fresh.ascender);
            // Must stop the test on a mismatch, since the loop below indexes both glyph lists by
            // the fresh one's size.
            ASSERT_EQ(reused.glyphs.size(), fresh.glyphs.size());
            for (size_t i = 0; i < fresh.glyphs.size(); ++i) {
                EXPECT_EQ(reused.glyphs[i].codepoint, fresh.glyphs[i].codepoint);
                EXPECT_FLOAT_EQ(reused.glyphs[i].penX, fresh.glyphs[i].penX);
                EXPECT_FLOAT_EQ(reused.glyphs[i].baselineY, fresh.glyphs[i].baselineY);
            }
        }
    }
}

TEST(TextLayout, MissingFontAndEmptyTextMeasureNothing) {
    eng::TextRun missing = run("Hello");
    missing.fontFile = "no-such-font.ttf";
    EXPECT_FALSE(eng::layoutText(missing).ok);
    EXPECT_EQ(eng::measureText(missing), eng::Size(0, 0));
    // Empty text measures zero in height too, not one blank line.
    EXPECT_EQ(eng::measureText(run("")), eng::Size(0, 0));
    eng::GlyphBitmap bm;
    EXPECT_FALSE(eng::rasterizeGlyph("no-such-font.ttf", 20, 'A', 0, bm));
}

TEST(TextLayout, AMissingOrBrokenFontFallsBackToAnotherFontOfTheAssets) {
    TempDir assets;
    std::system(("cp " + std::string(kFont) + " '" + assets.file("Stand-In.ttf") + "'").c_str());
    { std::ofstream(assets.file("Broken.ttf")) << "not a font"; }
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The search paths belong to a singleton shared with other tests, so they are kept here and
    // restored at the end.
    const std::vector<std::string> before = files.getSearchPaths();
    files.setSearchPaths({assets.path()});
    // Fonts already cached could answer without looking in the new folder.
    eng::clearFontCache();
    const float expected = eng::measureText(run("1234")).width;
    struct Case {
        const char* font;
        const char* logged;
    } cases[] = {{"Broken.ttf", "text: broken font \"Broken.ttf\"; \"Stand-In.ttf\" stands in for it"},
                 {"Missing.ttf", "text: missing font \"Missing.ttf\"; \"Stand-In.ttf\" stands in for it"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        eng::clearLogLines();
        eng::TextRun r = run("1234");
        r.fontFile = c.font;
        EXPECT_TRUE(eng::layoutText(r).ok);
        EXPECT_FLOAT_EQ(eng::measureText(r).width, expected);
        eng::GlyphBitmap bm;
        EXPECT_TRUE(eng::rasterizeGlyph(c.font, 20, '1', 0, bm));
        // Layout, measuring and rasterizing each ask for the same bad font, yet the substitution
        // may be logged just once. Lines that don't mention a font are skipped.
        int lines = 0;
        for (const eng::LogLine& l : eng::logLines()) {
            if (l.text.find("font") == std::string::npos) continue;
            ++lines;
            EXPECT_EQ(l.text, c.logged);
        }
        EXPECT_EQ(lines, 1);
    }
    // Without another font in the assets, nothing stands in.
    std::system(("rm '" + assets.file("Stand-In.ttf") + "'").c_str());
    eng::clearFontCache();
    eng::TextRun r = run("1234");
    r.fontFile = "Broken.ttf";
    EXPECT_FALSE(eng::layoutText(r).ok);
    files.setSearchPaths(before);
    eng::clearFontCache();
}

TEST(TextLayout, OutlineBitmapIsTheFillGrownByTheWidth) {
    eng::GlyphBitmap fill, border;
    ASSERT_TRUE(eng::rasterizeGlyph(kFont, 32, 'H', 0, fill));
    ASSERT_TRUE(eng::rasterizeGlyph(kFont, 32, 'H', 3, border));
    EXPECT_GT(fill.width, 10);
    // Three pixels on each side make 6 more in width and rows. The left edge moves 3 further left
    // and the top 3 higher; the tolerances absorb rasterizer rounding.
    EXPECT_NEAR(border.width, fill.width + 6, 2);
    EXPECT_NEAR(border.rows, fill.rows + 6, 2);
    EXPECT_NEAR(border.left, fill.left - 3, 1);
    EXPECT_NEAR(border.top, fill.top + 3, 1);
    int inked = 0;
    for (uint8_t v : fill.coverage) inked += v > 128;
    EXPECT_GT(inked, 50);
}

TEST(TextLayout, Utf8Decoding) {
    struct Case {
        std::string in;
        std::vector<uint32_t> out;
    };
    // Valid sequences run from one to four bytes: C3 A9 gives (3 << 6) + 0x29 = 0xE9. A malformed
    // byte becomes U+FFFD and decoding resumes at the next one, so the cut-off pair E2 82 yields
    // two of them. The literal before 'a' is split because a hex escape would take the 'a' as
    // another digit.
    const Case cases[] = {
        {"A", {0x41}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
        {"\xE2\x82", {0xFFFD, 0xFFFD}},
    };
    auto decode = [](const std::string& text) {
        std::vector<uint32_t> out;
        // The decoder moves i forward itself, so the loop has no increment and ends only if each
        // call consumes at least one byte.
        for (size_t i = 0; i < text.size();) out.push_back(eng::nextCodepoint(text, i));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(decode(c.in), c.out);
    }
}
