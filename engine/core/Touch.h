#pragma once
// One finger on the screen. Locations "in view" are design units with the
// origin at the top-left; getLocation() and friends are world (GL)
// coordinates with the origin at the bottom-left.

#include "engine/core/Types.h"

namespace eng {

class Touch {
public:
    int getID() const { return id_; }
    Vec2 getLocation() const { return toWorld(point_); }
    Vec2 getPreviousLocation() const { return toWorld(prev_); }
    Vec2 getStartLocation() const { return toWorld(start_); }
    /// Movement since the previous event, in world coordinates.
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    Vec2 getLocationInView() const { return point_; }
    Vec2 getPreviousLocationInView() const { return prev_; }
    Vec2 getStartLocationInView() const { return start_; }

    /// Sets the touch (used by the view). viewHeight is the design height.
    void setTouchInfo(int id, const Vec2& pointInView, float viewHeight, bool begin) {
        id_ = id;
        viewHeight_ = viewHeight;
        if (begin) {
            start_ = prev_ = point_ = pointInView;
        } else {
            prev_ = point_;
            point_ = pointInView;
        }
    }

private:
    Vec2 toWorld(const Vec2& p) const { return {p.x, viewHeight_ - p.y}; }

    int id_ = 0;
    float viewHeight_ = 0;
    Vec2 point_, prev_, start_;
};

}  // namespace eng
