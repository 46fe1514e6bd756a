/*
 * Records the node's positions over time and draws them as a textured strip. Each update ages the
 * stored points, drops the faded ones and then adds the current position if it is far enough from
 * the newest. Drawing widens each point into two vertices across the direction of travel. Points
 * stay ordered from oldest to newest, which update, the strip and the texture coordinates rely on.
 */
#include "engine/core/MotionStreak.h"

#include <cmath>

namespace eng {

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    auto* m = new MotionStreak();
    // Kept above zero because draw divides by it.
    m->fade_ = fade > 0 ? fade : 0.01f;
    m->minSeg_ = minSegment > 0 ? minSegment : 0;
    m->stroke_ = stroke;
    m->texture_ = textureFile;
    m->setColor(color);
    // Room for one point per frame over the fade time at 60 fps, plus slack.
    const size_t cap = size_t(std::ceil(m->fade_ * 60.0f)) + 2;
    m->points_.resize(cap);
    // Two vertices per point: a fade of 0.5 s gives 32 points and 64 vertices, so draw never has
    // to allocate.
    m->verts_.resize(cap * 2);
    return m;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    // The points' fading decides what the streak draws, frame by frame.
    markDrawChanged();
    // Age and drop faded points (oldest first).
    size_t keep = 0;
    for (size_t i = 0; i < count_; ++i) {
        Point p = points_[i];
        p.age += dt;
        if (p.age < fade_) points_[keep++] = p;
    }
    count_ = keep;
    const Vec2 pos = getPosition();
    if (count_ > 0) {
        const Vec2 last = points_[count_ - 1].pos;
        // Ageing has already run, so the trail of a node that stops still fades away.
        if (last.distance(pos) < minSeg_) return;
    }
    // When full, the list moves down by one and loses its oldest point.
    if (count_ == points_.size()) {
        for (size_t i = 1; i < count_; ++i) points_[i - 1] = points_[i];
        --count_;
    }
    points_[count_++] = Point{pos, 0};
}

void MotionStreak::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    // One point has no direction, and the texture step below would divide by zero.
    if (count_ < 2) return;
    // The points are in the parent's space: undo this node's own transform.
    const Mat4 parentMv = transform * Mat4::fromAffine(getNodeToParentTransform().inverse());
    const Color3B& c = getColor();
    const float half = stroke_ / 2;
    for (size_t i = 0; i < count_; ++i) {
        const Vec2 p = points_[i].pos;
        // The first point looks ahead to the second; the others look back to the one before.
        const Vec2 q = points_[i == 0 ? 1 : i].pos - points_[i == 0 ? 0 : i - 1].pos;
        const float len = q.length();
        // The unit normal: a step of (3, 4) has length 5 and gives (-0.8, 0.6). Points at the same
        // spot fall back to straight up.
        const Vec2 n = len > 0 ? Vec2(-q.y / len, q.x / len) : Vec2(0, 1);
        // At full opacity, a point aged 0.05 s of a 0.2 s fade gets 0.75 * 255, so alpha 191.
        const float alpha = 1.0f - points_[i].age / fade_;
        const uint8_t a = uint8_t(std::max(0.0f, std::min(1.0f, alpha)) * getOpacity());
        for (int side = 0; side < 2; ++side) {
            const Vec2 e = p + n * (side == 0 ? half : -half);
            float out[3];
            parentMv.transformPoint(e.x, e.y, 0, out);
            Vertex& v = verts_[i * 2 + size_t(side)];
            v.x = out[0];
            v.y = out[1];
            v.z = out[2];
            v.r = uint8_t(c.r * a / 255);
            v.g = uint8_t(c.g * a / 255);
            v.b = uint8_t(c.b * a / 255);
            v.a = a;
            v.u = float(side);
            // Runs from 0 at the oldest point to 1 at the newest.
            v.v = float(i) / float(count_ - 1);
        }
    }
    renderer.submitTriangleStrip(getGlobalZOrder(), texture_, blend_, verts_.data(), uint32_t(count_ * 2));
}

}  // namespace eng
