/*
 * Stateless curves that turn a time from 0 to 1 into a progress value, computed directly from the
 * argument.
 */
#include "engine/core/Easing.h"

#include <cmath>

namespace eng {
namespace easing {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBackOvershoot = 1.70158;

double bounceTime(double t) {
    // 7.5625 is 2.75 squared, so this first arc reaches exactly 1 at t = 1 / 2.75, where the next
    // arc takes over.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
}  // namespace

double sineOut(double t) { return std::sin(t * kPi / 2); }
double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1); }

// The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0.
double exponentialIn(double t) { return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1)); }

double backIn(double t) {
    const double o = kBackOvershoot;
    return t * t * ((o + 1) * t - o);
}
double backOut(double t) {
    const double o = kBackOvershoot;
    t -= 1;
    return t * t * ((o + 1) * t + o) + 1;
}
double backInOut(double t) {
    const double o = kBackOvershoot * 1.525;
    t *= 2;
    if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
    t -= 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

double bounceInOut(double t) {
    // The halves join at t = 0.5: bounceTime(0) is 0, so both formulas give 0.5 there.
    if (t < 0.5) return (1 - bounceTime(1 - t * 2)) * 0.5;
    return bounceTime(t * 2 - 1) * 0.5 + 0.5;
}

}  // namespace easing
}  // namespace eng
