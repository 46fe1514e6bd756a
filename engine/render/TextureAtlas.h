#pragma once
// Small images and text glyphs packed into shared GL textures, so that
// consecutive sprites of different small images, and the text between them,
// still draw in one batch. Images fill a page in shelves from the top, glyphs
// in shelves from the bottom (an image lands where it would on a page of
// images alone). Each image is surrounded by a border of its own edge pixels
// and each glyph by a transparent one, so linear filtering never reads a
// neighbour's texels. Images use at most kMaxImagePages pages; the pages are
// made ahead, in frames with time to spare, as opening one takes a driver
// allocation that would stand out in a frame (glyphs may open more pages).

#include <cstdint>
#include <vector>

#include "engine/core/image/Image.h"

namespace eng {

class TextureAtlas {
public:
    struct Slot {
        uint32_t texture = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 = the image's top row
    };

    /// Images up to this size on either side are packed; larger ones get their own texture.
    static constexpr int kMaxImageSide = 1024;
    static constexpr int kPageSize = 2048;
    static constexpr size_t kMaxImagePages = 4;  // 16 MiB each
    static constexpr int kBorder = 2;

    TextureAtlas() = default;
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// True for an image add() takes (any other gets a texture of its own).
    static bool packs(const Image& image) {
        return image.ok() && image.width <= kMaxImageSide && image.height <= kMaxImageSide;
    }
    /// Packs a premultiplied image; false when it does not fit an atlas page.
    /// Binds the page texture while uploading.
    bool add(const Image& image, Slot& out);
    /// Packs premultiplied RGBA pixels (rows from the top) inside a transparent
    /// border, as glyphs want; any size up to a page. False when it does not fit.
    bool addClear(const uint8_t* rgba, int width, int height, Slot& out);
    size_t pageCount() const { return pages_.size(); }
    /// Makes the next image page before it is needed; false when all are made.
    bool makePageAhead();

private:
    struct Shelves {
        int x = 0, y = 0, height = 0;  // y: rows used before the open shelf, from the page's own side
        int used() const { return y + height; }
    };
    struct Page {
        uint32_t texture = 0;
        Shelves images;  // from the top
        Shelves glyphs;  // from the bottom
    };
    /// A free w x h place on the last page or a new one, on the images' side or the glyphs'.
    bool place(int w, int h, bool glyph, Page*& page, int& x, int& y);
    void newPage();
    static uint32_t makePage();
    void upload(const Page& page, int x, int y, int w, int h, const uint8_t* block, int imageW, int imageH, Slot& out);

    std::vector<uint8_t> block_;  // the image with its border, reused between uploads

    std::vector<Page> pages_;
    std::vector<uint32_t> ahead_;  // pages made and not opened yet, in the order they open
};

}  // namespace eng
