#include "engine/render/TextureAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace eng {

TextureAtlas::~TextureAtlas() {
    for (Page& p : pages_) {
        GLuint id = p.texture;
        glDeleteTextures(1, &id);
    }
}

bool TextureAtlas::place(int w, int h, Page*& page, int& x, int& y) {
    auto tryPage = [&](Page& p) {
        if (p.shelfX + w > kPageSize) {   // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + h > kPageSize) return false;
        page = &p;
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += w;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return true;
    };
    if (!pages_.empty() && tryPage(pages_.back())) return true;
    Page fresh;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    fresh.texture = id;
    pages_.push_back(fresh);
    return tryPage(pages_.back());
}

bool TextureAtlas::add(const Image& image, Slot& out) {
    if (!image.ok() || image.width > kMaxImageSide || image.height > kMaxImageSide) return false;
    const int w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!place(w, h, page, x, y)) return false;
    // The image with its edge pixels repeated into the border.
    std::vector<uint8_t> block(size_t(w) * size_t(h) * 4);
    for (int by = 0; by < h; ++by) {
        const int sy = std::clamp(by - kBorder, 0, image.height - 1);
        for (int bx = 0; bx < w; ++bx) {
            const int sx = std::clamp(bx - kBorder, 0, image.width - 1);
            const uint8_t* src = image.at(sx, sy);
            std::copy(src, src + 4, &block[(size_t(by) * size_t(w) + size_t(bx)) * 4]);
        }
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    const float inv = 1.0f / float(kPageSize);
    out.texture = page->texture;
    out.u0 = float(x + kBorder) * inv;
    out.v0 = float(y + kBorder) * inv;
    out.u1 = float(x + kBorder + image.width) * inv;
    out.v1 = float(y + kBorder + image.height) * inv;
    return true;
}

}  // namespace eng
