#pragma once
// A motion streak: a ribbon of stroke width that follows the node's position
// (in its parent's space) and fades out over fade seconds. Points closer than
// minSegment to the previous one are not recorded.

#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class MotionStreak : public Node {
public:
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                const std::string& textureFile);
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

    size_t getPointCount() const { return count_; }
    float getFade() const { return fade_; }
    float getMinSegment() const { return minSeg_; }
    float getStroke() const { return stroke_; }
    const std::string& getTextureFile() const { return texture_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }

private:
    struct Point {
        Vec2 pos;
        float age;
    };
    float fade_ = 0.2f, minSeg_ = 3, stroke_ = 40;
    std::string texture_;
    BlendFunc blend_ = BlendFunc::premultiplied();
    std::vector<Point> points_;  // ring of capacity points, newest last
    size_t count_ = 0;
    std::vector<Vertex> verts_;
};

}  // namespace eng
