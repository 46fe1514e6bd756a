#pragma once
// FreeType glyphs rasterised once into RGBA pages (white, premultiplied by
// coverage), so text draws with the sprite program and any colour.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

class GlyphAtlas {
public:
    struct Entry {
        uint32_t texture = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;   // v0 = the glyph's top row
        int width = 0, rows = 0, left = 0, top = 0;
        bool ok = false;
    };

    static constexpr int kPageSize = 1024;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph of a font at a pixel size; outlineWidth > 0 gives its border shape.
    /// Binds the page texture while uploading a new glyph.
    const Entry& glyph(const std::string& font, float size, float outlineWidth, uint32_t codepoint);
    size_t pageCount() const { return pages_.size(); }

private:
    struct Page {
        uint32_t texture = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    using Key = std::tuple<std::string, int, int, uint32_t>;

    bool place(int w, int h, Page*& page, int& x, int& y);

    std::map<Key, Entry> entries_;
    std::vector<Page> pages_;
};

}  // namespace eng
