/*
 * Tests sprites by drawing them through one shared NodePixelReader and examining the bytes that
 * come back. The sprite pair test goes from cheap to costly: world rectangles first, then the
 * overlap area is drawn with one sprite in red and the other in blue, so a pixel with both
 * channels set belongs to both. That draw replaces each sprite's program, blend and uniforms, and
 * resetSprite then puts defaults in their place.
 */
#include "woodblock/PixelCollision.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/NodePixels.h"

using namespace eng;

PixelCollision* PixelCollision::s_instance = nullptr;
const char* const PixelCollision::Vertex_Shader = "SolidColorShader.vsh";
const char* const PixelCollision::Fragment_Shader = "SolidColorShader.fsh";

PixelCollision* PixelCollision::getInstance() {
    if (!s_instance) s_instance = new PixelCollision();
    return s_instance;
}

void PixelCollision::destroyInstance() {
    // Pointers from an earlier getInstance are dead after this; clearing the field lets the next
    // getInstance build a new instance.
    delete s_instance;
    s_instance = nullptr;
}

PixelCollision::PixelCollision() : reader_(std::make_unique<NodePixelReader>()) {}
// Defined here because the header only forward-declares NodePixelReader, and unique_ptr needs the
// complete type to delete it.
PixelCollision::~PixelCollision() = default;

bool PixelCollision::lastTestUsedGpu() const { return reader_->usedGpu(); }

bool PixelCollision::collidesWithPoint(Sprite* sprite, const Vec2& point) {
    if (!sprite || !sprite->getParent()) return false;
    const Vec2 world = sprite->getParent()->convertToWorldSpace(point);
    uint8_t pixel[4] = {0, 0, 0, 0};
    NodePixelReader::Mask mask;
    mask.b = false;
    reader_->readPoint(sprite, world, pixel, mask);
    return pixel[0] != 0 || pixel[1] != 0;
}

namespace {

// The upright box around the four transformed corners. A rotated sprite gets a box larger than
// itself: a 100 by 100 square turned 45 degrees gives about 141 by 141.
Rect worldRect(const Node* node) {
    const Size s = node->getContentSize();
    const Affine t = node->getNodeToWorldTransform();
    const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(s.width, 0)), t.apply(Vec2(0, s.height)),
                             t.apply(Vec2(s.width, s.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void paintSolid(Sprite* sprite, bool first) {
    sprite->setProgram(ProgramRef{PixelCollision::Vertex_Shader, PixelCollision::Fragment_Shader});
    // Additive blending keeps the first sprite's red where the second adds its blue, instead of
    // covering it.
    sprite->setBlendFunc(BlendFunc::additive());
    UniformValues uniforms;
    uniforms.apply = [first](uint32_t program) {
        glUniform1i(glGetUniformLocation(program, "u_color_red"), first ? 255 : 0);
        glUniform1i(glGetUniformLocation(program, "u_color_blue"), first ? 0 : 255);
    };
    sprite->setUniformValues(uniforms);
}

}  // namespace

// With scale 2, x ranges 0..100 and 60..160 give x 120 and width 80. Ranges that do not meet give
// a negative size.
Rect PixelCollision::getIntersection(const Rect& r1, const Rect& r2) const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float x = std::max(r1.getMinX(), r2.getMinX());
    const float y = std::max(r1.getMinY(), r2.getMinY());
    const float w = std::min(r1.getMaxX(), r2.getMaxX()) - x;
    const float h = std::min(r1.getMaxY(), r2.getMaxY()) - y;
    return Rect(x * scale, y * scale, w * scale, h * scale);
}

void PixelCollision::resetSprite(Sprite* sprite, const Vec2& position) {
    sprite->setProgram(ProgramRef{});
    sprite->setBlendFunc(BlendFunc::premultiplied());
    sprite->setUniformValues(UniformValues{});
    sprite->setPosition(position);
}

bool PixelCollision::collidesWithSprite(Sprite* a, Sprite* b, bool pixelPerfect) {
    if (!a || !b || !a->getParent() || !b->getParent()) return false;
    const Rect ra = worldRect(a), rb = worldRect(b);
    if (!ra.intersectsRect(rb)) return false;
    if (!pixelPerfect) return true;
    const Rect overlap = getIntersection(ra, rb);
    // Truncation drops slivers: an overlap 0.6 pixel wide becomes 0 and counts as no hit.
    const int w = int(overlap.size.width), h = int(overlap.size.height);
    if (w <= 0 || h <= 0) return false;
    const Vec2 positionA = a->getPosition(), positionB = b->getPosition();
    paintSolid(a, true);
    paintSolid(b, false);
    const std::vector<uint8_t> pixels = reader_->readRect({a, b}, int(overlap.origin.x), int(overlap.origin.y), w, h);
    resetSprite(a, positionA);
    resetSprite(b, positionB);
    // Without render targets (headless) the rectangles are the answer.
    if (!reader_->usedGpu()) return true;
    // Four bytes per pixel: red at i, blue at i + 2, alpha at i + 3. The bound also copes with an
    // empty result.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] != 0 && pixels[i + 2] != 0 && pixels[i + 3] > 50) return true;
    return false;
}
