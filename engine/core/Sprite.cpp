/*
 * Draws one image as a single textured quad. setTexture() records the file name and finds the
 * image size, from a cache shared by all sprites or from the file's header, and makes it the
 * content size. draw() then rebuilds the four vertices from the current matrix, size, flips,
 * colour and opacity, and submits them under the file name.
 */
#include "engine/core/Sprite.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/image/Image.h"

namespace eng {
namespace {

// Frame animations swap images many times a second: read each header once.
std::unordered_map<std::string, Size>& sizeCache() {
    static std::unordered_map<std::string, Size> cache;
    return cache;
}

}  // namespace

// Needed when a file's image may have changed under the same name, since a cached size is
// otherwise reused without reading the file.
void clearImageSizeCache() { sizeCache().clear(); }

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->initWithFile(file);
    return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool Sprite::initWithFile(const std::string& file) {
    setTexture(file);
    // A width of zero after setTexture() means an empty name or an unreadable image.
    return textureSize_.width > 0;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    // The slot belongs to the previous file, so it has to be reset together with file_.
    slot_ = TextureSlot{};
    markDrawChanged();
    // Zeroed first, so an empty name or a failed read ends with a 0 x 0 sprite and not the old
    // size.
    textureSize_ = Size();
    if (!file.empty()) {
        auto& cache = sizeCache();
        auto it = cache.find(file);
        if (it != cache.end()) {
            textureSize_ = it->second;
        } else {
            const ImageInfo info = readImageInfo(file);
            if (info.ok) {
                textureSize_ = Size(float(info.width), float(info.height));
                cache.emplace(file, textureSize_);
            } else {
                // Failures are not cached: the next call with this name reads the file again and
                // logs again.
                logPriority(kLogError, "ombrel", "Sprite: cannot read image \"%s\"", file.c_str());
            }
        }
    }
    setContentSize(textureSize_);
}

void Sprite::fillQuad(const Mat4& transform) {
    // Uses the content size, not the image size, so a sprite resized after setTexture() stretches
    // its image.
    const Size& s = getContentSize();
    // Corners from the origin and the two scaled edge vectors of the matrix.
    const float* m = transform.m;
    const float ox = m[12], oy = m[13], oz = m[14];
    const float ex = m[0] * s.width, ey = m[1] * s.width, ez = m[2] * s.width;
    const float fx = m[4] * s.height, fy = m[5] * s.height, fz = m[6] * s.height;
    // Corner order is lower left, lower right, upper left, upper right; us and vs below must
    // follow it.
    const float px[4] = {ox, ox + ex, ox + fx, ox + ex + fx};
    const float py[4] = {oy, oy + ey, oy + fy, oy + ey + fy};
    const float pz[4] = {oz, oz + ez, oz + fz, oz + ez + fz};
    // Texture v runs from the image's top row (0) to its bottom row (1).
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vTop, vBottom);
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {vBottom, vBottom, vTop, vTop};
    const Color3B& c = getColor();
    const uint32_t o = getOpacity();
    // Colour is premultiplied by opacity to suit the default blend: a channel of 200 at opacity
    // 128 becomes 100.
    const uint8_t r = uint8_t(c.r * o / 255), g = uint8_t(c.g * o / 255), b = uint8_t(c.b * o / 255);
    for (int i = 0; i < 4; ++i) {
        Vertex& v = quad_[i];
        v.x = px[i];
        v.y = py[i];
        v.z = pz[i];
        v.r = r;
        v.g = g;
        v.b = b;
        v.a = uint8_t(o);
        v.u = us[i];
        v.v = vs[i];
    }
}

void Sprite::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    if (file_.empty() || textureSize_.width <= 0) return;
    fillQuad(transform);
    renderer.submitSlotQuads(getGlobalZOrder(), file_, slot_, program_, blend_, quad_, 1,
                             hasUniforms_ ? &uniforms_ : nullptr);
}

}  // namespace eng
