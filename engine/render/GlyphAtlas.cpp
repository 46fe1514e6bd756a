#include "engine/render/GlyphAtlas.h"

#include <cmath>

#include "engine/core/text/TextLayout.h"
#include "engine/render/TextureAtlas.h"

namespace eng {

const GlyphAtlas::Entry& GlyphAtlas::glyph(const std::string& font, float size, float outlineWidth,
                                           uint32_t codepoint) {
    const Key key{font, int(std::lround(size * 64)), int(std::lround(outlineWidth * 64)), codepoint};
    auto found = entries_.find(key);
    if (found != entries_.end()) return found->second;
    Entry& e = entries_[key];
    GlyphBitmap bm;
    if (!rasterizeGlyph(font, size, codepoint, outlineWidth, bm)) return e;
    e.width = bm.width;
    e.rows = bm.rows;
    e.left = bm.left;
    e.top = bm.top;
    if (bm.width == 0 || bm.rows == 0) {   // a space: advance only
        e.ok = true;
        return e;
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
    if (!pages_.addClear(rgba_.data(), bm.width, bm.rows, slot)) return e;
    e.texture = slot.texture;
    e.u0 = slot.u0;
    e.v0 = slot.v0;
    e.u1 = slot.u1;
    e.v1 = slot.v1;
    e.ok = true;
    return e;
}

}  // namespace eng
