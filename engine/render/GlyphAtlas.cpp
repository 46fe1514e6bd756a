/*
 * Turns a font, size, outline width and code point into a fixed key, and rasterises each key once
 * into the shared atlas pages. A lookup that misses, or finds an entry only reserved so far, goes
 * through fill; later lookups return the stored result. Callers who reserve first must ask for the
 * keys in their own order, since packing happens at that moment.
 */
#include "engine/render/GlyphAtlas.h"

#include <cmath>

#include "engine/core/text/TextLayout.h"
#include "engine/render/TextureAtlas.h"

namespace eng {

// Sizes are rounded to 1/64 pixel, so 12.5 becomes 800 and 12.504 shares its entry. A new font's
// number is its index in fontNames_, so both containers must grow together.
GlyphAtlas::Key GlyphAtlas::keyOf(const std::string& font, float size, float outlineWidth, uint32_t codepoint) {
    auto named = fontIds_.find(font);
    if (named == fontIds_.end()) {
        named = fontIds_.emplace(font, int(fontNames_.size())).first;
        fontNames_.push_back(font);
    }
    return Key{named->second, int(std::lround(size * 64)), int(std::lround(outlineWidth * 64)), codepoint};
}

const GlyphAtlas::Entry& GlyphAtlas::glyph(const std::string& font, float size, float outlineWidth,
                                           uint32_t codepoint) {
    return glyph(keyOf(font, size, outlineWidth, codepoint));
}

const GlyphAtlas::Entry& GlyphAtlas::glyph(const Key& key) {
    auto found = entries_.find(key);
    if (found != entries_.end() && !found->second.pending) return found->second;
    Entry& e = found != entries_.end() ? found->second : entries_[key];
    fill(key, e);
    return e;
}

bool GlyphAtlas::reserve(const std::string& font, float size, float outlineWidth, uint32_t codepoint, Key& key) {
    key = keyOf(font, size, outlineWidth, codepoint);
    if (entries_.count(key)) return false;
    entries_[key].pending = true;
    return true;
}

void GlyphAtlas::fill(const Key& key, Entry& e) {
    // Resetting first also clears pending, so a glyph that fails below stays stored with ok false
    // and is not tried again.
    e = Entry{};
    // FreeType sizes in 26.6 units, so the key's sizes are the caller's exactly.
    const std::string& font = fontNames_[size_t(std::get<0>(key))];
    const float size = float(std::get<1>(key)) / 64.0f, outlineWidth = float(std::get<2>(key)) / 64.0f;
    GlyphBitmap bm;
    if (!rasterizeGlyph(font, size, std::get<3>(key), outlineWidth, bm)) return;
    e.width = bm.width;
    e.rows = bm.rows;
    e.left = bm.left;
    e.top = bm.top;
    if (bm.width == 0 || bm.rows == 0) {  // a space: advance only
        e.ok = true;
        return;
    }
    rgba_.resize(size_t(bm.width) * bm.rows * 4);
    for (size_t i = 0; i < bm.coverage.size() && i * 4 < rgba_.size(); ++i) {
        const uint8_t c = bm.coverage[i];
        rgba_[i * 4 + 0] = c;
        rgba_[i * 4 + 1] = c;
        rgba_[i * 4 + 2] = c;
        rgba_[i * 4 + 3] = c;
    }
    TextureAtlas::Slot slot;
    if (!pages_.addClear(rgba_.data(), bm.width, bm.rows, slot)) return;
    e.texture = slot.texture;
    e.u0 = slot.u0;
    e.v0 = slot.v0;
    e.u1 = slot.u1;
    e.v1 = slot.v1;
    e.ok = true;
}

}  // namespace eng
