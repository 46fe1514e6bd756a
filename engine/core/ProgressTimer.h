#pragma once
// A progress indicator showing part of a sprite's image: a bar growing from
// its midpoint along the change-rate axes, or a radial sweep clockwise from
// twelve o'clock around the midpoint. Percentage 0..100.

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    /// Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    /// Where the bar grows from / the radial centre, in units of the size.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    /// Bar axes that grow (1, 0) = horizontal only.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    /// The visible part of a bar in units of the size: (min, max) corners.
    Rect getBarRect() const;

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
    Vertex verts_[16];
};

}  // namespace eng
