/*
 * Finds each item a spot by redrawing through the caller's callbacks until nothing clashes, with a
 * computed grid cell as the last resort.
 */
#include "shell/CoinScatter.h"

#include <cmath>

#include "engine/core/Log.h"

namespace CoinScatter {

eng::Vec2 gridSpot(const eng::Rect& area, int i, int count) {
    const int n = count < 1 ? 1 : count;
    // With 5 items this gives 3 columns and (5 + 2) / 3 = 2 rows, so index 4 lands in column 1 of
    // row 1.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + columns - 1) / columns;
    const int cell = i < 0 ? 0 : i % n;
    const float w = area.size.width / static_cast<float>(columns);
    const float h = area.size.height / static_cast<float>(rows);
    return {area.getMinX() + (static_cast<float>(cell % columns) + 0.5f) * w,
            area.getMinY() + (static_cast<float>(cell / columns) + 0.5f) * h};
}

bool place(const Area& a, int i, const std::function<void()>& draw, const std::function<bool(int j)>& clashes,
           const std::function<void(eng::Vec2)>& put) {
    draw();
    int draws = 1;
    for (;;) {
        for (int j = 0; j < i; ++j) {
            if (clashes(j)) {
                draw();
                ++draws;
            }
        }
        // A redraw above can land on an item that pass had already cleared, so only this check,
        // which never redraws, accepts the spot.
        bool clash = false;
        for (int j = 0; j < i && !clash; ++j) clash = clashes(j);
        if (!clash) return true;
        if (draws >= kMaxDraws) {
            eng::log("%s %d found no free spot in %d draws; it takes a fixed one", a.what, i, draws);
            put(gridSpot(a.area, i, a.count));
            return false;
        }
    }
}

}  // namespace CoinScatter
