#include "engine/render/GlyphAtlas.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/core/text/TextLayout.h"

namespace eng {

GlyphAtlas::~GlyphAtlas() {
    for (Page& p : pages_) {
        GLuint id = p.texture;
        glDeleteTextures(1, &id);
    }
}

bool GlyphAtlas::place(int w, int h, Page*& page, int& x, int& y) {
    const int padded = w + 1, paddedH = h + 1;
    if (padded > kPageSize || paddedH > kPageSize) return false;
    if (!pages_.empty()) {
        Page& p = pages_.back();
        if (p.shelfX + padded > kPageSize) {   // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + paddedH <= kPageSize) {
            page = &p;
            x = p.shelfX;
            y = p.shelfY;
            p.shelfX += padded;
            if (paddedH > p.shelfHeight) p.shelfHeight = paddedH;
            return true;
        }
    }
    Page fresh;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<uint8_t> clear(size_t(kPageSize) * kPageSize * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    fresh.texture = id;
    pages_.push_back(fresh);
    Page& p = pages_.back();
    page = &p;
    x = 0;
    y = 0;
    p.shelfX = padded;
    p.shelfHeight = paddedH;
    return true;
}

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
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!place(bm.width, bm.rows, page, x, y)) return e;
    std::vector<uint8_t> rgba(size_t(bm.width) * bm.rows * 4);
    for (size_t i = 0; i < bm.coverage.size(); ++i) {
        const uint8_t c = bm.coverage[i];
        rgba[i * 4 + 0] = c;
        rgba[i * 4 + 1] = c;
        rgba[i * 4 + 2] = c;
        rgba[i * 4 + 3] = c;
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bm.width, bm.rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const float inv = 1.0f / float(kPageSize);
    e.texture = page->texture;
    e.u0 = float(x) * inv;
    e.v0 = float(y) * inv;
    e.u1 = float(x + bm.width) * inv;
    e.v1 = float(y + bm.rows) * inv;
    e.ok = true;
    return e;
}

}  // namespace eng
