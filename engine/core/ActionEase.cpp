/*
 * Wraps one interval action and hands it a reshaped time. The wrapper holds a reference on the
 * inner action from creation to destruction and forwards start, update and stop to it.
 */
#include "engine/core/ActionEase.h"

#include "engine/core/Log.h"

namespace eng {

ActionEase* ActionEase::create(ActionInterval* inner, Curve curve) {
    auto* e = new ActionEase();
    if (inner) {
        inner->retain();
        e->inner_ = inner;
        e->initWithDuration(inner->getDuration());
    } else {
        logPriority(kLogError, "ombrel", "ease: no action to ease");
    }
    e->curve_ = curve;
    return e;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

ActionEase* ActionEase::clone() const {
    ActionEase* e = create(inner_ ? inner_->clone() : nullptr, curve_);
    e->setTag(tag_);
    return e;
}

void ActionEase::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    // Passes root_, which the base start has just set, so that cancelling the top-level action is
    // visible to the inner one.
    if (inner_) inner_->start(target, root_);
}

void ActionEase::update(double t) {
    if (!inner_) return;
    // The ends are exact whatever the curve's rounding.
    const double e = (t == 0.0 || t == 1.0 || !curve_) ? t : curve_(t);
    inner_->update(e);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

}  // namespace eng
