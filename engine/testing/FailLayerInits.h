#pragma once
// Makes layer set-ups fail on demand, so a test can watch what a screen's
// factory does when its layer cannot be built (in a real run it never fails):
//
//     {
//         eng::FailLayerInits fail(1);
//         EXPECT_EQ(Setting::create(), nullptr);
//         EXPECT_EQ(fail.left(), 0);   // the factory did ask
//     }

#include "engine/core/Layer.h"

namespace eng {

class FailLayerInits {
public:
    /// After `passing` Layer::init calls that succeed, the next `count` report
    /// failure; the later ones succeed again. What is not used up ends with
    /// the object.
    explicit FailLayerInits(int count = 1, int passing = 0) {
        detail::layerInitFailuresLeft = count;
        detail::layerInitsBeforeFailures = passing;
    }
    ~FailLayerInits() {
        detail::layerInitFailuresLeft = 0;
        detail::layerInitsBeforeFailures = 0;
    }
    FailLayerInits(const FailLayerInits&) = delete;
    FailLayerInits& operator=(const FailLayerInits&) = delete;

    /// Failures still to come.
    int left() const { return detail::layerInitFailuresLeft; }
};

}  // namespace eng
