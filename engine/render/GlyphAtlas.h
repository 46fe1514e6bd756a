#pragma once
// FreeType glyphs rasterised once into RGBA (white, premultiplied by
// coverage), so text draws with the sprite program and any colour. They are
// packed into the image atlas's pages, so text and the small images around it
// draw in the same batches.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

class TextureAtlas;

class GlyphAtlas {
public:
    struct Entry {
        uint32_t texture = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;   // v0 = the glyph's top row
        int width = 0, rows = 0, left = 0, top = 0;
        bool ok = false;
    };

    /// pages must outlive the glyph atlas.
    explicit GlyphAtlas(TextureAtlas& pages) : pages_(pages) {}
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph of a font at a pixel size; outlineWidth > 0 gives its border shape.
    /// Binds the page texture while uploading a new glyph.
    const Entry& glyph(const std::string& font, float size, float outlineWidth, uint32_t codepoint);

private:
    using Key = std::tuple<std::string, int, int, uint32_t>;

    TextureAtlas& pages_;
    std::map<Key, Entry> entries_;
    std::vector<uint8_t> rgba_;   // reused between glyphs
};

}  // namespace eng
