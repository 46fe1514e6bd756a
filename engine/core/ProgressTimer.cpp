/*
 * Draws part of a sprite's texture as a growing rectangle or as a fan swept around the midpoint,
 * building its own geometry instead of calling the sprite's draw. The sprite is held by a retained
 * reference and supplies texture, blend function, flips and content size, while colour and opacity
 * come from this node. draw() takes positions in the 0..1 square from getBarRect() or from rays
 * cast to the square's edge, and one shared lambda turns them into vertices.
 */
#include "engine/core/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    return p;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

// Retaining the new sprite before releasing the old one keeps it alive when both are the same
// object. Null detaches the sprite, and draw() then submits nothing.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    markDrawChanged();
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) {
    const float next = std::min(100.0f, std::max(0.0f, percent));
    if ((percentage_ <= 0) != (next <= 0)) markDrawChanged();  // nothing is drawn at 0
    percentage_ = next;
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    midpoint_ = Vec2(std::min(1.0f, std::max(0.0f, m.x)), std::min(1.0f, std::max(0.0f, m.y)));
}

// Each axis is 1 - rate + alpha * rate long, centred on the midpoint, then shifted back inside
// 0..1 with its length kept. With midpoint (0, 0.5), rate (1, 0) and 25 percent, x goes from
// -0.125..0.125 to 0..0.25 and y stays 0..1.
Rect ProgressTimer::getBarRect() const {
    const float alpha = percentage_ / 100.0f;
    const Vec2 offset((1 - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                      (1 - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
    Vec2 lo = midpoint_ - offset, hi = midpoint_ + offset;
    if (lo.x < 0) {
        hi.x -= lo.x;
        lo.x = 0;
    }
    if (hi.x > 1) {
        lo.x -= hi.x - 1;
        hi.x = 1;
    }
    if (lo.y < 0) {
        hi.y -= lo.y;
        lo.y = 0;
    }
    if (hi.y > 1) {
        lo.y -= hi.y - 1;
        hi.y = 1;
    }
    if (reverse_) {
        // Grow from the far side instead.
        const Vec2 l2(1 - hi.x, 1 - hi.y), h2(1 - lo.x, 1 - lo.y);
        // An axis with rate 0 already fills 0..1, so only growing axes are mirrored: 0..0.25
        // becomes 0.75..1.
        if (barChangeRate_.x != 0) {
            lo.x = l2.x;
            hi.x = h2.x;
        }
        if (barChangeRate_.y != 0) {
            lo.y = l2.y;
            hi.y = h2.y;
        }
    }
    return Rect(lo, Size(hi.x - lo.x, hi.y - lo.y));
}

void ProgressTimer::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    // An empty texture name would otherwise draw as an untextured white shape.
    if (!sprite_ || sprite_->getTextureFile().empty() || percentage_ <= 0) return;
    const Size& s = getContentSize();
    const Color3B& c = getColor();
    const uint32_t o = getOpacity();
    auto vertexAt = [&](float fx, float fy, Vertex& v) {
        float out[3];
        transform.transformPoint(fx * s.width, fy * s.height, 0, out);
        v.x = out[0];
        v.y = out[1];
        v.z = out[2];
        // Premultiplied by opacity: 200 at opacity 128 gives 100.
        v.r = uint8_t(c.r * o / 255);
        v.g = uint8_t(c.g * o / 255);
        v.b = uint8_t(c.b * o / 255);
        v.a = uint8_t(o);
        v.u = sprite_->isFlippedX() ? 1 - fx : fx;
        v.v = sprite_->isFlippedY() ? fy : 1 - fy;
    };
    if (type_ == Type::Bar) {
        const Rect r = getBarRect();
        vertexAt(r.getMinX(), r.getMinY(), verts_[0]);
        vertexAt(r.getMaxX(), r.getMinY(), verts_[1]);
        vertexAt(r.getMinX(), r.getMaxY(), verts_[2]);
        vertexAt(r.getMaxX(), r.getMaxY(), verts_[3]);
        static const ProgramRef kDefault;
        renderer.submitQuads(getGlobalZOrder(), sprite_->getTextureFile(), kDefault, sprite_->getBlendFunc(), verts_,
                             1);
        return;
    }
    // Radial: boundary points of the unit square swept clockwise from the top,
    // emitted as a strip alternating boundary point and centre.
    const double kTwoPi = 6.283185307179586;
    const double sweep = kTwoPi * percentage_ / 100.0;
    const Vec2 m = midpoint_;
    // Casts a ray from the midpoint and keeps the smallest t that meets an edge; the thresholds
    // avoid dividing by a near-zero component.
    auto boundary = [&](double angle) {
        const double dx = std::sin(angle) * (reverse_ ? -1 : 1), dy = std::cos(angle);
        double t = 1e9;
        if (dx > 1e-12) t = std::min(t, (1 - m.x) / dx);
        if (dx < -1e-12) t = std::min(t, -m.x / dx);
        if (dy > 1e-12) t = std::min(t, (1 - m.y) / dy);
        if (dy < -1e-12) t = std::min(t, -m.y / dy);
        return Vec2(float(m.x + dx * t), float(m.y + dy * t));
    };
    double angles[6];
    int count = 0;
    angles[count++] = 0;
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& k : corners) {
        // Swapped atan2 arguments measure the angle clockwise from the top. Corners inside the
        // sweep must become points of the strip, or its outline would cut across them.
        double a = std::atan2((k.x - m.x) * (reverse_ ? -1 : 1), k.y - m.y);
        if (a < 0) a += kTwoPi;
        if (a > 0 && a < sweep) angles[count++] = a;
    }
    // Reversing yields the corners in descending order; index 0 stays the starting angle.
    for (int i = 2; i < count; ++i)  // a handful of corner angles: insertion sort
        for (int j = i; j > 1 && angles[j - 1] > angles[j]; --j) std::swap(angles[j - 1], angles[j]);
    angles[count++] = sweep;
    int n = 0;
    for (int i = 0; i < count && n + 2 <= 16; ++i) {
        const Vec2 p = boundary(angles[i]);
        vertexAt(p.x, p.y, verts_[n++]);
        vertexAt(m.x, m.y, verts_[n++]);
    }
    // The last centre vertex is dropped because it adds no area: 25 percent about the middle has
    // angles 0, 45 and 90 degrees, so 6 vertices are written and 5 submitted.
    renderer.submitTriangleStrip(getGlobalZOrder(), sprite_->getTextureFile(), sprite_->getBlendFunc(), verts_,
                                 uint32_t(n > 0 ? n - 1 : 0));
}

}  // namespace eng
