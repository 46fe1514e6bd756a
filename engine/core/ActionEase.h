/*
 * Pairs an interval action with a plain function from time to time, and generates a small factory
 * type for each named curve.
 */
#pragma once
// An ease reshapes the time of any interval action (a whole sequence too).
// EaseBackOut::create(action) and friends build an ActionEase with that curve.

#include "engine/core/ActionInterval.h"
#include "engine/core/Easing.h"

namespace eng {

// Takes its length from the inner action at creation, so an ease changes the pace and not the
// duration.
class ActionEase : public ActionInterval {
public:
    using Curve = double (*)(double);

    static ActionEase* create(ActionInterval* inner, Curve curve);
    ~ActionEase() override;

    ActionEase* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;
    void stop() override;

private:
    // Retained in create and released in the destructor; null when create was given no action.
    ActionInterval* inner_ = nullptr;
    // Null passes the time on unchanged.
    Curve curve_ = nullptr;
};

// The generated types hold only a static create: EaseBackOut::create returns an ActionEase, not an
// EaseBackOut.
#define ENG_DEFINE_EASE(Name, curve)                                                                  \
    struct Name {                                                                                     \
        static ActionEase* create(ActionInterval* inner) { return ActionEase::create(inner, curve); } \
    };

ENG_DEFINE_EASE(EaseSineOut, easing::sineOut)
ENG_DEFINE_EASE(EaseSineInOut, easing::sineInOut)
ENG_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn)
ENG_DEFINE_EASE(EaseBackIn, easing::backIn)
ENG_DEFINE_EASE(EaseBackOut, easing::backOut)
ENG_DEFINE_EASE(EaseBackInOut, easing::backInOut)
ENG_DEFINE_EASE(EaseBounceInOut, easing::bounceInOut)

#undef ENG_DEFINE_EASE

}  // namespace eng
