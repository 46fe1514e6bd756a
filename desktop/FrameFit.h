#pragma once
// The phone's screen inside a window of any size: the largest rectangle of
// the device frame's shape that fits, centred, with bars beside or above it.
// The picture is drawn there and the mouse is mapped back through it.

#include <algorithm>
#include <cmath>

namespace desktop {

/// A part of a window, from its top-left corner (in whatever unit the window's size was given).
struct FrameFit {
    int x = 0, y = 0, width = 1, height = 1;

    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

inline FrameFit fitFrame(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
    FrameFit f;
    areaWidth = std::max(1, areaWidth);
    areaHeight = std::max(1, areaHeight);
    const double scale = std::min(double(areaWidth) / frameWidth, double(areaHeight) / frameHeight);
    f.width = std::clamp(int(std::lround(frameWidth * scale)), 1, areaWidth);
    f.height = std::clamp(int(std::lround(frameHeight * scale)), 1, areaHeight);
    f.x = (areaWidth - f.width) / 2;
    f.y = (areaHeight - f.height) / 2;
    return f;
}

/// A window point in design units (designWidth x designHeight, origin bottom-left),
/// held to the picture's edges; false when it lies on a bar.
inline bool toDesign(const FrameFit& f, double px, double py, double designWidth, double designHeight, float& dx,
                     float& dy) {
    const bool inside = f.contains(px, py);
    const double u = std::clamp((px - f.x) / f.width, 0.0, 1.0), v = std::clamp((py - f.y) / f.height, 0.0, 1.0);
    dx = float(u * designWidth);
    dy = float(designHeight - v * designHeight);
    return inside;
}

}  // namespace desktop
