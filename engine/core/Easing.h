#pragma once
// Easing curves over normalised time: f(0) = 0 and f(1) = 1; back curves
// overshoot, bounce curves are not monotonic.

namespace eng {
namespace easing {

double sineOut(double t);
double sineInOut(double t);
double exponentialIn(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double bounceInOut(double t);

}  // namespace easing
}  // namespace eng
