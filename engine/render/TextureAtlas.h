#pragma once
// Small images packed into shared GL textures, so that consecutive sprites of
// different small images still draw in one batch. Each image is surrounded by
// a border of its own edge pixels, so linear filtering never reads a
// neighbour's texels.

#include <cstdint>
#include <vector>

#include "engine/core/image/Image.h"

namespace eng {

class TextureAtlas {
public:
    struct Slot {
        uint32_t texture = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;   // v0 = the image's top row
    };

    /// Images up to this size on either side are packed; larger ones get their own texture.
    static constexpr int kMaxImageSide = 512;
    static constexpr int kPageSize = 2048;
    static constexpr int kBorder = 2;

    TextureAtlas() = default;
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// Packs a premultiplied image; false when it does not fit an atlas page.
    /// Binds the page texture while uploading.
    bool add(const Image& image, Slot& out);
    size_t pageCount() const { return pages_.size(); }

private:
    struct Page {
        uint32_t texture = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    bool place(int w, int h, Page*& page, int& x, int& y);

    std::vector<Page> pages_;
};

}  // namespace eng
