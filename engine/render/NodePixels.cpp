/*
 * Finds the colour that chosen nodes alone produce, by drawing them into an offscreen target of
 * window size and reading pixels back. Drawing, masking and reading are all queued commands, so
 * nothing reaches the caller's buffer until the flush at the end. If no target can be made, a
 * single point is computed on the CPU from the sprites' images, while a rectangle comes back
 * empty.
 */
#include "engine/render/NodePixels.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/image/Image.h"

namespace eng {

// The renderer is touched only while the director still holds this same one; otherwise the pointer
// may be stale.
NodePixelReader::~NodePixelReader() {
    Director* director = Director::instanceIfExists();
    if (target_ && director && director->getRenderer() == renderer_) renderer_->destroyRenderTarget(target_);
}

bool NodePixelReader::ensureTarget(Renderer& renderer) {
    if (target_ && renderer_ == &renderer) return true;
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    scale_ = director->getContentScaleFactor();
    renderer_ = &renderer;
    width_ = int(win.width * scale_);
    height_ = int(win.height * scale_);
    target_ = renderer.createRenderTarget(width_, height_);
    return target_ != 0;
}

namespace {

void setMask(Renderer& renderer, NodePixelReader::Mask m) {
    renderer.submitCustom(0, [m](const Mat4&) { glColorMask(m.r, m.g, m.b, m.a); });
}

// Starting from the parent's world matrix puts the node where it normally stands, though its
// ancestors are not drawn.
void drawAlone(Renderer& renderer, Node* node) {
    const Node* parent = node->getParent();
    node->visit(renderer, parent ? parent->getNodeToWorldMatrix() : Mat4(), kVisitTransformDirty);
}

// Entries are never dropped, so returned references stay valid; a failed load is kept too, which
// is why callers test ok().
const Image& cachedImage(const std::string& file) {
    static std::map<std::string, Image> images;
    auto it = images.find(file);
    if (it == images.end()) it = images.emplace(file, loadImage(file, true)).first;
    return it->second;
}

/// Premultiplied source over destination, as the sprite blend does.
void over(uint8_t dst[4], const float src[4]) {
    // With source alpha 127.5, keep is 0.5: a source of 127.5 over 200 gives 227.5, and the added
    // 0.5 rounds it to 228.
    const float keep = 1.0f - src[3] / 255.0f;
    for (int i = 0; i < 4; ++i) dst[i] = uint8_t(std::min(255.0f, src[i] + dst[i] * keep + 0.5f));
}

// Blends back to front: children with negative z, the node itself, then the rest. Sorting first is
// what lets one index split the children.
void sampleTree(Node* node, const Vec2& world, uint8_t out[4]) {
    if (!node->isVisible()) return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) sampleTree(children[i], world, out);
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && !sprite->getTextureFile().empty()) {
        const Size size = sprite->getContentSize();
        const Vec2 local = sprite->convertToNodeSpace(world);
        if (size.width > 0 && size.height > 0 && local.x >= 0 && local.y >= 0 && local.x < size.width &&
            local.y < size.height) {
            const Image& image = cachedImage(sprite->getTextureFile());
            if (image.ok()) {
                // Image rows run from the top while node y runs upward. At height 10, y 9.5 gives
                // fy 0.05, row 1 of 30; y 0 gives 1.0, which the clamp brings back to row 29.
                float fx = local.x / size.width, fy = 1.0f - local.y / size.height;
                if (sprite->isFlippedX()) fx = 1.0f - fx;
                if (sprite->isFlippedY()) fy = 1.0f - fy;
                const int px = std::clamp(int(fx * image.width), 0, image.width - 1);
                const int py = std::clamp(int(fy * image.height), 0, image.height - 1);
                const uint8_t* texel = image.at(px, py);
                const Color3B tint = sprite->getColor();
                const float o = sprite->getOpacity() / 255.0f;
                // Texels are premultiplied, so opacity scales all four channels and tint only the
                // colours: 255 with tint 102 and opacity 51 gives 20.4, alpha 51.
                const float src[4] = {texel[0] * tint.r / 255.0f * o, texel[1] * tint.g / 255.0f * o,
                                      texel[2] * tint.b / 255.0f * o, texel[3] * o};
                over(out, src);
            }
        }
    }
    for (; i < children.size(); ++i) sampleTree(children[i], world, out);
}

}  // namespace

// Blends onto what rgba already holds, so the caller clears it first.
void NodePixelReader::samplePoint(Node* node, const Vec2& worldPoint, uint8_t rgba[4], Mask mask) {
    sampleTree(node, worldPoint, rgba);
    if (!mask.r) rgba[0] = 0;
    if (!mask.g) rgba[1] = 0;
    if (!mask.b) rgba[2] = 0;
    if (!mask.a) rgba[3] = 0;
}

void NodePixelReader::readPoint(Node* node, const Vec2& worldPoint, uint8_t rgba[4], Mask mask) {
    std::memset(rgba, 0, 4);
    usedGpu_ = false;
    if (!node) return;
    Renderer& renderer = *Director::getInstance()->getRenderer();
    if (!ensureTarget(renderer)) {
        samplePoint(node, worldPoint, rgba, mask);
        return;
    }
    usedGpu_ = true;
    // At scale 2, point (10.4, 7) reads pixel (20, 14). The negated test below also turns away NaN
    // before the integer casts.
    const float fx = worldPoint.x * scale_, fy = worldPoint.y * scale_;
    // Off the target nothing is drawn: the answer stays the cleared zero.
    if (!(fx >= 0 && fy >= 0 && fx < float(width_) && fy < float(height_))) return;
    const int x = int(fx), y = int(fy);
    renderer.beginRenderTarget(0, target_, Color4F(0, 0, 0, 0));
    // Set after the target is begun with a zero clear, so masked channels keep that zero.
    setMask(renderer, mask);
    drawAlone(renderer, node);
    renderer.submitCustom(0, [&renderer, x, y, rgba](const Mat4&) { renderer.readPixels(x, y, 1, 1, rgba); });
    setMask(renderer, Mask());
    renderer.endRenderTarget(0, target_);
    // Must run before returning, because the queued read writes through the caller's rgba pointer.
    renderer.flush();
}

// The rectangle is in target pixels, without scale_ applied. Nodes are drawn in the given order
// over one another, and null ones are skipped.
std::vector<uint8_t> NodePixelReader::readRect(const std::vector<Node*>& nodes, int x, int y, int width, int height) {
    usedGpu_ = false;
    if (width <= 0 || height <= 0) return {};
    Renderer& renderer = *Director::getInstance()->getRenderer();
    if (!ensureTarget(renderer)) return {};
    usedGpu_ = true;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    renderer.beginRenderTarget(0, target_, Color4F(0, 0, 0, 0));
    for (Node* node : nodes)
        if (node) drawAlone(renderer, node);
    uint8_t* out = pixels.data();
    renderer.submitCustom(
        0, [&renderer, x, y, width, height, out](const Mat4&) { renderer.readPixels(x, y, width, height, out); });
    renderer.endRenderTarget(0, target_);
    renderer.flush();
    return pixels;
}

}  // namespace eng
