/*
 * Turns a run of UTF-8 text into glyph positions, a box size and single glyph bitmaps through
 * FreeType. One shared cache opens faces by name and keeps the metrics measured at each size.
 * Layout decodes code points, sets them along lines with those metrics, then shifts the finished
 * lines into the box; measuring runs the same layout and returns its size. A FreeType face holds
 * one current size, so layout and rasterising both go through the cache's size switch before
 * loading a glyph.
 */
#include "engine/core/text/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/image/Image.h"

#include "engine/core/Log.h"
#include "engine/core/io/FileUtils.h"

namespace eng {
namespace {

/// What layout needs of a glyph, from its hinted load at one size.
struct GlyphMetrics {
    float advance = 0;
    Rect ink;             // from the pen on the baseline
    bool loaded = false;  // false: FreeType has no such glyph (no advance, no ink)
};

/// A face at one pixel size: its line metrics and the glyphs measured so far.
struct SizedFace {
    float ascender = 0, lineHeight = 0;
    std::unordered_map<uint32_t, GlyphMetrics> glyphs;
};

/// Every open face, keyed by the resolved file path; names map onto paths.
class FontCache {
public:
    ~FontCache() { clear(); }

    /// The line metrics of a font at a pixel size, kept after the first ask, so
    /// measuring text loads each glyph through FreeType once; null when missing.
    SizedFace* sized(const std::string& name, float pixelSize) {
        FT_Face f = open(name);
        if (!f) return nullptr;
        // Sizes are keyed in 26.6 fixed point, 64 units to a pixel, so 12.5 gives 800. The pointer
        // returned below survives later additions, because std::map does not move its nodes, but
        // not clear().
        const FT_F26Dot6 size26 = FT_F26Dot6(std::lround(pixelSize * 64.0f));
        auto& sizes = measured_[f];
        auto found = sizes.find(size26);
        if (found != sizes.end()) return &found->second;
        // The shared face may still be at another size, so it is switched before its line metrics
        // are read.
        if (!face(name, pixelSize)) return nullptr;
        SizedFace& s = sizes[size26];
        s.ascender = float(f->size->metrics.ascender) / 64.0f;
        s.lineHeight = float(f->size->metrics.height) / 64.0f;
        return &s;
    }

    /// A glyph's metrics at the size of sized (a face of name).
    const GlyphMetrics& metrics(const std::string& name, float pixelSize, SizedFace& sized, uint32_t codepoint) {
        auto found = sized.glyphs.find(codepoint);
        if (found != sized.glyphs.end()) return found->second;
        // The entry is made before loading, so a glyph that fails is remembered as unloaded and
        // not tried again at this size.
        GlyphMetrics& g = sized.glyphs[codepoint];
        FT_Face f = face(name, pixelSize);
        if (f && FT_Load_Glyph(f, FT_Get_Char_Index(f, codepoint), FT_LOAD_DEFAULT) == 0) {
            const FT_Glyph_Metrics& m = f->glyph->metrics;
            g.loaded = true;
            g.advance = float(f->glyph->advance.x) / 64.0f;
            // The bearing reaches from the baseline up to the top of the ink, so taking off the
            // height gives the bottom edge: bearing 640 and height 768 give -128, two pixels below
            // the baseline.
            g.ink = Rect(float(m.horiBearingX) / 64.0f, float(m.horiBearingY - m.height) / 64.0f,
                         float(m.width) / 64.0f, float(m.height) / 64.0f);
        }
        return g;
    }

    /// The face for a bare asset name or path, at the given pixel size; null when missing.
    FT_Face face(const std::string& name, float pixelSize) {
        FT_Face f = open(name);
        if (!f) return nullptr;
        const FT_F26Dot6 size26 = FT_F26Dot6(std::lround(pixelSize * 64.0f));
        auto& current = sizes_[f];
        if (current != size26) {
            // At 72 dpi a point equals a pixel, so size26 is the pixel size in 64ths. It is
            // recorded after FreeType accepts it, so a failed switch is tried again.
            if (FT_Set_Char_Size(f, 0, size26 > 0 ? size26 : 64, 72, 72) != 0) return nullptr;
            current = size26;
        }
        return f;
    }

    // Faces are closed before the library that owns them. The maps keyed by face pointer must be
    // emptied too, since a face opened later may get an old address and would inherit its size and
    // metrics.
    void clear() {
        for (auto& kv : byPath_) FT_Done_Face(kv.second);
        byPath_.clear();
        byName_.clear();
        sizes_.clear();
        measured_.clear();
        reported_.clear();
        failed_.clear();
        if (library_) FT_Done_FreeType(library_);
        library_ = nullptr;
    }

private:
    FT_Face open(const std::string& name) {
        auto named = byName_.find(name);
        if (named != byName_.end()) return named->second;
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return nullptr;
        }
        const std::string path = resolveAssetPath(name);
        FT_Face f = path.empty() ? nullptr : openPath(path);
        if (!f) {
            // A missing or broken font would blank every text in it: another
            // font of the asset set stands in, said once.
            std::string standIn;
            f = openStandIn(path, standIn);
            if (reported_.insert(name).second) {
                const char* what = path.empty() ? "missing" : "broken";
                if (f)
                    logPriority(kLogError, "ombrel", "text: %s font \"%s\"; \"%s\" stands in for it", what,
                                name.c_str(), standIn.c_str());
                else
                    logPriority(kLogError, "ombrel", "text: %s font \"%s\" and no other font to stand in", what,
                                name.c_str());
            }
            if (!f) return nullptr;
        }
        byName_[name] = f;
        return f;
    }

    /// The face of a font file, opened once; null when FreeType cannot read it.
    FT_Face openPath(const std::string& path) {
        auto known = byPath_.find(path);
        if (known != byPath_.end()) return known->second;
        if (failed_.count(path)) return nullptr;
        FT_Face f = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &f) != 0 || !f) {
            failed_.insert(path);
            return nullptr;
        }
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        byPath_[path] = f;
        return f;
    }

    /// The first font file of the asset folders, by name, that opens (not
    /// `exclude`); its file name in `name`.
    FT_Face openStandIn(const std::string& exclude, std::string& name) {
        std::vector<std::filesystem::path> fonts;
        for (const std::string& dir : FileUtils::getInstance().getSearchPaths()) {
            std::error_code ec;
            // The error_code forms keep an absent folder from throwing; its loop ends and the next
            // folder is tried.
            for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                std::string ext = it->path().extension().string();
                for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
                if ((ext == ".ttf" || ext == ".otf") && it->is_regular_file(ec)) fonts.push_back(it->path());
            }
        }
        // Directory order is unspecified, so sorting makes the choice repeatable. Full paths are
        // compared, so the folder weighs before the file name.
        std::sort(fonts.begin(), fonts.end());
        for (const std::filesystem::path& font : fonts) {
            if (font.string() == exclude) continue;
            if (FT_Face f = openPath(font.string())) {
                name = font.filename().string();
                return f;
            }
        }
        return nullptr;
    }

    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> byPath_;
    // Several names may share one face, so clear() closes faces through byPath_, which holds each
    // once.
    std::map<std::string, FT_Face> byName_;
    std::map<FT_Face, FT_F26Dot6> sizes_;
    std::map<FT_Face, std::map<FT_F26Dot6, SizedFace>> measured_;
    std::set<std::string> reported_;
    std::set<std::string> failed_;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

}  // namespace

// i must be below text.size() on entry. The lead byte sets the number of continuation bytes, each
// adding six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, and i moves by 3.
uint32_t nextCodepoint(const std::string& text, size_t& i) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const unsigned c = s[i];
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
            // Skipping just the lead byte keeps a character that follows a cut sequence: E2 41
            // gives U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

TextLayout layoutText(const TextRun& run) {
    TextLayout layout;
    layoutText(run, layout);
    return layout;
}

void layoutText(const TextRun& run, TextLayout& layout) {
    // Everything is rebuilt in place: a label whose text changes every second
    // lays out again in the capacity of its last layout, allocating nothing.
    layout.size = Size();
    layout.lineHeight = 0;
    layout.ascender = 0;
    layout.lineCount = 0;
    layout.glyphs.clear();
    layout.ok = false;
    FontCache& fonts = fontCache();
    SizedFace* face = fonts.sized(run.fontFile, run.fontSize);
    if (!face) return;
    layout.ok = true;
    const float outline = run.outlineWidth > 0 ? run.outlineWidth : 0.0f;
    layout.ascender = face->ascender;
    layout.lineHeight = face->lineHeight;

    // Pass 1: glyph origins along each line, and each line's width.
    struct Line {
        size_t first = 0, count = 0;
        float width = 0;
    };
    thread_local std::vector<Line> lines;
    lines.assign(1, Line{});
    float pen = 0;
    for (size_t at = 0; at < run.text.size();) {
        const uint32_t cp = nextCodepoint(run.text, at);
        if (cp == '\n') {
            lines.back().width = pen;
            // The new line starts at the index the next glyph will get; a blank line keeps count 0
            // but still takes up its height.
            lines.push_back(Line{layout.glyphs.size(), 0, 0});
            pen = 0;
            continue;
        }
        if (!placesGlyph(cp)) continue;
        PlacedGlyph g;
        g.codepoint = cp;
        g.penX = pen;
        const GlyphMetrics& m = fonts.metrics(run.fontFile, run.fontSize, *face, cp);
        if (m.loaded) {
            g.advance = m.advance;
            g.quad = m.ink;
            g.quad.origin.x += pen;
        }
        pen += g.advance;
        layout.glyphs.push_back(g);
        ++lines.back().count;
    }
    lines.back().width = pen;
    layout.lineCount = int(lines.size());

    float textWidth = 0;
    for (const Line& l : lines) textWidth = std::max(textWidth, l.width);
    // Text with neither a glyph nor a line break takes the requested dimensions as they are,
    // without an outline margin, and ok stays true.
    const bool empty = layout.glyphs.empty() && lines.size() == 1;
    // A dimension of 0 or less follows the text, rounded up: a width of 41.3 with an outline of 2
    // makes a box 46 wide.
    const float innerW = run.dimensions.width > 0 ? run.dimensions.width : std::ceil(textWidth);
    const float innerH =
        run.dimensions.height > 0 ? run.dimensions.height : std::ceil(layout.lineHeight * float(lines.size()));
    if (empty) {
        layout.size = run.dimensions;
        return;
    }
    layout.size = Size(innerW + 2 * outline, innerH + 2 * outline);

    // Pass 2: align each line and drop it to its baseline (first line at the top,
    // lower in a fixed box that centres or bottom-aligns).
    const float textH = std::ceil(layout.lineHeight * float(lines.size()));
    // With an inner height of 100 and 60 of text, centring drops it by 20 and bottom alignment by
    // 40. Text taller than the box gets no drop and runs out at the bottom.
    float drop = 0;
    if (innerH > textH && run.vAlign == 1) drop = std::floor((innerH - textH) * 0.5f);
    else if (innerH > textH && run.vAlign == 2) drop = innerH - textH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = outline;
        if (run.hAlign == 1) x += (innerW - l.width) * 0.5f;
        else if (run.hAlign == 2) x += innerW - l.width;
        // Rounding the line's start, not each glyph, puts the line on a whole pixel and keeps the
        // measured spacing within it.
        x = std::floor(x + 0.5f);
        // Lines step down from the top: in a box 64 high with outline 2, ascender 22 and line
        // height 30, the baselines are at 40 and 10.
        const float baseline =
            std::floor(layout.size.height - outline - drop - layout.ascender - layout.lineHeight * float(li) + 0.5f);
        for (size_t k = l.first; k < l.first + l.count; ++k) {
            PlacedGlyph& g = layout.glyphs[k];
            g.penX += x;
            g.baselineY = baseline;
            g.quad.origin.x += x;
            g.quad.origin.y += baseline;
        }
    }
}

Size measureText(const TextRun& run) {
    thread_local TextLayout scratch;
    layoutText(run, scratch);
    return scratch.size;
}

bool rasterizeGlyph(const std::string& fontFile, float fontSize, uint32_t codepoint, float outlineWidth,
                    GlyphBitmap& out) {
    out = GlyphBitmap{};
    FT_Face face = fontCache().face(fontFile, fontSize);
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    // FT_Get_Glyph copies the glyph out of the face's slot, so stroking leaves the shared face
    // alone. The copy is owned here and has to be freed on each later exit.
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
    if (outlineWidth > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(glyph->library, &stroker) == 0) {
            FT_Stroker_Set(stroker, FT_Fixed(std::lround(outlineWidth * 64.0f)), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The 0 picks the outer border; the 1 frees the old glyph and puts the stroked one in
            // its place.
            FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    // Success replaces the glyph with a bitmap glyph, which is what makes the cast below valid. On
    // failure the old glyph remains and still needs freeing.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bitmapGlyph->bitmap;
    out.width = int(bm.width);
    out.rows = int(bm.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.coverage.resize(size_t(out.width) * size_t(out.rows));
    for (int y = 0; y < out.rows; ++y) {
        // A negative pitch means the bottom row comes first in memory: with 10 rows and pitch -8,
        // the top row starts at byte 72.
        const unsigned char* src = bm.buffer + (bm.pitch >= 0 ? y * bm.pitch : (out.rows - 1 - y) * -bm.pitch);
        for (int x = 0; x < out.width; ++x) {
            // Monochrome rows pack eight pixels to a byte, highest bit first: x = 10 tests bit
            // 0x20 of byte 1. Other pixel modes give 0.
            uint8_t v = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) v = src[x];
            else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = v;
        }
    }
    FT_Done_Glyph(glyph);
    return true;
}

void clearFontCache() { fontCache().clear(); }

}  // namespace eng
