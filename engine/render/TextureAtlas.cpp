/*
 * Packs small blocks of pixels into large GL textures and gives back the texture and the
 * coordinates of each. add() and addClear() build a bordered copy in block_, place() finds room
 * for it through fit() on the last page or on a fresh one, and upload() sends it and fills the
 * Slot. Pages come from ahead_ first and are made on the spot otherwise. Space is not given back
 * before the destructor, which, like the uploads, needs the GL context to be current.
 */
#include "engine/render/TextureAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace eng {

TextureAtlas::~TextureAtlas() {
    for (Page& p : pages_) {
        GLuint id = p.texture;
        glDeleteTextures(1, &id);
    }
    for (uint32_t t : ahead_) {
        GLuint id = t;
        glDeleteTextures(1, &id);
    }
}

namespace {

/// Room for a w x h block on the open shelf (or a new one above it) when
/// `other` rows of the page are taken from the far side; moves the shelves on success.
template <class Shelves>
bool fit(Shelves& s, int other, int w, int h, int pageSize, int& x, int& y) {
    // Worked out on a copy, so a block that does not fit leaves the open shelf as it was.
    Shelves next = s;
    // With a 2048 page, x at 2000 and a block 100 wide, 2100 is too far: the block starts a shelf
    // above the tallest block of this one.
    if (next.x + w > pageSize) {  // next shelf
        next.y += next.height;
        next.x = 0;
        next.height = 0;
    }
    if (next.y + h > pageSize - other) return false;
    x = next.x;
    y = next.y;
    next.x += w;
    // The open shelf may still grow taller, as nothing has been placed beyond it on this side.
    next.height = std::max(next.height, h);
    s = next;
    return true;
}

}  // namespace

uint32_t TextureAtlas::makePage() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A null pointer allocates the storage without filling it, so the texels are undefined until
    // an upload covers them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return id;
}

void TextureAtlas::newPage() {
    Page fresh;
    if (ahead_.empty()) {
        fresh.texture = makePage();
    } else {
        fresh.texture = ahead_.front();
        ahead_.erase(ahead_.begin());
    }
    pages_.push_back(fresh);
}

bool TextureAtlas::makePageAhead() {
    // Opened and waiting pages count together, so pages that glyphs opened use up this allowance
    // too.
    if (pages_.size() + ahead_.size() >= kMaxImagePages) return false;
    ahead_.push_back(makePage());
    return true;
}

// The first attempt tries the last page, the second opens a new one and tries that. Earlier pages
// are not searched again, so room left on them stays unused. The returned page points into pages_
// and holds only until the next page is added.
bool TextureAtlas::place(int w, int h, bool glyph, Page*& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            // Past the image pages, an image gets a texture of its own.
            if (!glyph && pages_.size() >= kMaxImagePages) return false;
            newPage();
        }
        if (pages_.empty()) continue;
        Page& p = pages_.back();
        // Images fill a page from the top, glyphs from the bottom.
        Shelves& own = glyph ? p.glyphs : p.images;
        const Shelves& other = glyph ? p.images : p.glyphs;
        int row = 0;
        if (fit(own, other.used(), w, h, kPageSize, x, row)) {
            page = &p;
            // Glyph rows are counted from the bottom edge: the first glyph block, 20 high, gets y
            // = 2048 - 0 - 20 = 2028.
            y = glyph ? kPageSize - row - h : row;
            return true;
        }
    }
    return false;
}

void TextureAtlas::upload(const Page& page, int x, int y, int w, int h, const uint8_t* block, int imageW, int imageH,
                          Slot& out) {
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block);
    // The coordinates leave the border out: an image 100 wide placed at x = 0 spans 2/2048 to
    // 102/2048.
    const float inv = 1.0f / float(kPageSize);
    out.texture = page.texture;
    out.u0 = float(x + kBorder) * inv;
    out.v0 = float(y + kBorder) * inv;
    out.u1 = float(x + kBorder + imageW) * inv;
    out.v1 = float(y + kBorder + imageH) * inv;
}

bool TextureAtlas::add(const Image& image, Slot& out) {
    if (!packs(image)) return false;
    const int w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!place(w, h, false, page, x, y)) return false;
    // The image with its edge pixels repeated into the border: each row
    // copied whole between copies of its end pixels, the first and last rows
    // repeated above and below.
    block_.resize(size_t(w) * size_t(h) * 4);
    const size_t rowBytes = size_t(w) * 4, imageRowBytes = size_t(image.width) * 4;
    for (int row = 0; row < image.height; ++row) {
        uint8_t* out = &block_[size_t(row + kBorder) * rowBytes];
        const uint8_t* first = image.at(0, row);
        const uint8_t* last = image.at(image.width - 1, row);
        for (int k = 0; k < kBorder; ++k) {
            std::memcpy(out + size_t(k) * 4, first, 4);
            std::memcpy(out + size_t(kBorder + image.width + k) * 4, last, 4);
        }
        std::memcpy(out + size_t(kBorder) * 4, first, imageRowBytes);
    }
    // Runs after the loop above, because it copies whole finished rows with their side borders,
    // which also fills the corners.
    for (int k = 0; k < kBorder; ++k) {
        std::memcpy(&block_[size_t(k) * rowBytes], &block_[size_t(kBorder) * rowBytes], rowBytes);
        std::memcpy(&block_[size_t(kBorder + image.height + k) * rowBytes],
                    &block_[size_t(kBorder + image.height - 1) * rowBytes], rowBytes);
    }
    upload(*page, x, y, w, h, block_.data(), image.width, image.height, out);
    return true;
}

bool TextureAtlas::addClear(const uint8_t* rgba, int width, int height, Slot& out) {
    if (!rgba || width <= 0 || height <= 0) return false;
    const int w = width + 2 * kBorder, h = height + 2 * kBorder;
    if (w > kPageSize || h > kPageSize) return false;
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!place(w, h, true, page, x, y)) return false;
    // Cleared in full, since block_ still holds the pixels of the previous upload and the border
    // must be transparent.
    block_.assign(size_t(w) * size_t(h) * 4, 0);
    for (int row = 0; row < height; ++row)
        std::copy(rgba + size_t(row) * size_t(width) * 4, rgba + size_t(row + 1) * size_t(width) * 4,
                  &block_[(size_t(row + kBorder) * size_t(w) + kBorder) * 4]);
    upload(*page, x, y, w, h, block_.data(), width, height, out);
    return true;
}

}  // namespace eng
