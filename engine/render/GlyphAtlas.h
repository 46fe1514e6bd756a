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
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 = the glyph's top row
        int width = 0, rows = 0, left = 0, top = 0;
        bool ok = false;
        bool pending = false;  // reserved, not rasterised yet
    };
    /// A glyph as the atlas knows it: font number, 26.6 pixel size and outline width, code point.
    using Key = std::tuple<int, int, int, uint32_t>;

    /// pages must outlive the glyph atlas.
    explicit GlyphAtlas(TextureAtlas& pages) : pages_(pages) {}
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph of a font at a pixel size; outlineWidth > 0 gives its border shape.
    /// Binds the page texture while uploading a new glyph.
    const Entry& glyph(const std::string& font, float size, float outlineWidth, uint32_t codepoint);
    /// The glyph of a key that reserve gave.
    const Entry& glyph(const Key& key);
    /// Notes a glyph as wanted without rasterising it (glyph() does that, in
    /// the order the caller keeps); true when it was not known before.
    bool reserve(const std::string& font, float size, float outlineWidth, uint32_t codepoint, Key& key);

private:
    Key keyOf(const std::string& font, float size, float outlineWidth, uint32_t codepoint);
    /// Rasterises the glyph of key into e and packs it.
    void fill(const Key& key, Entry& e);

    TextureAtlas& pages_;
    // Fonts are numbered once, so looking a glyph up copies no font name.
    std::map<std::string, int, std::less<>> fontIds_;
    std::vector<std::string> fontNames_;  // by number
    std::map<Key, Entry> entries_;
    std::vector<uint8_t> rgba_;  // reused between glyphs
};

}  // namespace eng
