#pragma once
// Layout checks by what the screen shows: node boxes in world (design)
// units, the screen's box, and the points of a box, so that a test can ask
// the pixels a node draws there (through eng::NodePixelReader) whether a
// picture's words stay on screen, a label in its pill or a panel is opaque.

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "engine/render/NodePixels.h"

namespace screen_pixels {

/// The 768 x 1024 design screen.
inline const eng::Rect kScreen(0, 0, 768, 1024);

/// The node's bounding box in world units.
inline eng::Rect worldBox(const eng::Node* n) {
    const eng::Rect b = n->getBoundingBox();
    const eng::Vec2 lo = n->getParent()->convertToWorldSpace(b.origin);
    const eng::Vec2 hi = n->getParent()->convertToWorldSpace(eng::Vec2(b.getMaxX(), b.getMaxY()));
    return eng::Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y));
}

inline bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

/// Whether a lies in b, with slack units of give on each side.
inline bool inside(const eng::Rect& a, const eng::Rect& b, float slack = 0) {
    return a.getMinX() >= b.getMinX() - slack && a.getMaxX() <= b.getMaxX() + slack &&
           a.getMinY() >= b.getMinY() - slack && a.getMaxY() <= b.getMaxY() + slack;
}

/// The part of a that lies in b (empty size when they do not meet).
inline eng::Rect meet(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

/// Calls f at the centre of every whole design unit of the box.
inline void eachPoint(const eng::Rect& box, const std::function<void(eng::Vec2)>& f) {
    for (float y = std::floor(box.getMinY()) + 0.5f; y < box.getMaxY(); y += 1)
        for (float x = std::floor(box.getMinX()) + 0.5f; x < box.getMaxX(); x += 1)
            if (x > box.getMinX() && y > box.getMinY()) f(eng::Vec2(x, y));
}

/// The colour a node (with its children) draws at a world point, premultiplied.
struct Pixel {
    uint8_t r, g, b, a;
};
inline Pixel pixelAt(eng::NodePixelReader& reader, eng::Node* node, eng::Vec2 world) {
    uint8_t rgba[4];
    reader.readPoint(node, world, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace screen_pixels
