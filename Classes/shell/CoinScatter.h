#pragma once
// Where the coins of a coin flight (and the trader's landing markers) stop
// before they fly on: item i is drawn at random in its screen's area until it
// clears every earlier item. Each pass redraws once for every earlier item it
// sits on, then checks them all again. The search is bounded: after kMaxDraws
// draws the item takes a fixed spot of its own, cell i of a grid laid over the
// area, with one log line. So a picture too large for its area, or a random
// source stuck on one value, can never hold a frame.

#include <functional>

#include "engine/core/Types.h"

namespace CoinScatter {

/// Draws one item may take before it falls back to its grid cell.
constexpr int kMaxDraws = 10000;

/// One screen's scatter of `count` items.
struct Area {
    /// The points draws land in (the fixed spots' grid covers it).
    eng::Rect area;
    int count = 1;
    /// Names the item in the log line ("flight coin", "landing marker").
    const char* what = "coin";
};

/// Centre of cell i of a grid of count cells over area, as square as it goes,
/// row by row from the lower left.
eng::Vec2 gridSpot(const eng::Rect& area, int i, int count);

/// Places item i: draw() moves it to a new random point, clashes(j) tells
/// whether it sits on earlier item j, put() moves it to a given point (the
/// fixed spot). Returns false when it took the fixed spot.
bool place(const Area& a, int i, const std::function<void()>& draw, const std::function<bool(int j)>& clashes,
           const std::function<void(eng::Vec2)>& put);

}  // namespace CoinScatter
