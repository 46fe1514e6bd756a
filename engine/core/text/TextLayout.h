#pragma once
// Text measurement and glyph layout through FreeType, without GL. Labels take
// their content size from measureText; the renderer places atlas glyphs with
// layoutText, so both always agree on the box.
//
// Box coordinates: origin at the lower-left corner of the label's box, y up.
// An outline of width w widens the box by w on every side.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/core/Types.h"

namespace eng {

/// One placed glyph. penX/baselineY is the glyph origin in box coordinates; the
/// bitmap of a rasterised glyph goes at (penX + left, baselineY + top - rows).
struct PlacedGlyph {
    uint32_t codepoint = 0;
    float penX = 0;
    float baselineY = 0;
    float advance = 0;
    /// The glyph's ink box (from its metrics) in box coordinates.
    Rect quad;
};

struct TextLayout {
    Size size;  // same as measureText
    float lineHeight = 0;
    float ascender = 0;
    int lineCount = 0;
    std::vector<PlacedGlyph> glyphs;  // line breaks are not listed
    bool ok = false;                  // false when the font could not be opened
};

/// A rasterised glyph: 8-bit coverage, rows from the top.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top row
    std::vector<uint8_t> coverage;
};

/// Lays out a run: lines split at '\n', each aligned by hAlign inside the box;
/// with fixed dimensions the box is that size and the text starts at its top.
TextLayout layoutText(const TextRun& run);
/// The same, into out (its glyph list keeps its capacity from run to run).
void layoutText(const TextRun& run, TextLayout& out);

/// The box layoutText would give (0 x 0 when the font is missing).
Size measureText(const TextRun& run);

/// Rasterises one glyph of the font at the pixel size; with outlineWidth > 0
/// the stroked outline shape (the border drawn under the fill). False when the
/// font or glyph is missing.
bool rasterizeGlyph(const std::string& fontFile, float fontSize, uint32_t codepoint, float outlineWidth,
                    GlyphBitmap& out);

/// The code point at text[i], moving i past it (malformed bytes become U+FFFD).
uint32_t nextCodepoint(const std::string& text, size_t& i);

/// Line breaks place no glyph; every other code point of a run does.
inline bool placesGlyph(uint32_t codepoint) { return codepoint != '\n' && codepoint != '\r'; }

/// True when a run draws its outline (under the fill, its glyphs first).
inline bool drawsOutline(const TextRun& run) { return run.outlineWidth > 0 && run.outlineColor.a > 0; }

/// Closes every cached font face (tests, shutdown).
void clearFontCache();

}  // namespace eng
