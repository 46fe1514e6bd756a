/*
 * Keeps the run state that actions share: the target, the root whose cancel flag nested actions
 * check, and the clock that turns frame steps into normalised time.
 */
#include "engine/core/Action.h"

#include "engine/core/Node.h"

namespace eng {

void Action::start(Node* target, Action* root) {
    target_ = target;
    root_ = root ? root : this;
    running_ = true;
    if (root_ == this) cancelled_ = false;
}

void ActionInterval::start(Node* target, Action* root) {
    Action::start(target, root);
    elapsed_ = 0;
    stepped_ = false;
}

void ActionInterval::step(double dt) {
    elapsed_ += dt;
    stepped_ = true;
    double t;
    // With a duration of 2, an elapsed 1.0 gives 0.5, and 1.9999995 already gives exactly 1.
    if (duration_ <= 0 || elapsed_ + kActionTimeEpsilon >= duration_) t = 1.0;
    else t = elapsed_ > 0 ? elapsed_ / duration_ : 0.0;
    update(t);
}

// A zero-length action needs one step before it counts as done, so its update is not skipped.
bool ActionInterval::isDone() const { return duration_ <= 0 ? stepped_ : elapsed_ + kActionTimeEpsilon >= duration_; }

void ActionInstant::start(Node* target, Action* root) {
    Action::start(target, root);
    done_ = false;
}

void ActionInstant::update(double t) {
    if (done_ || t < 0) return;
    done_ = true;
    execute();
}

}  // namespace eng
