/*
 * Builds timed behaviour from composites, which start, update and stop child actions, and from
 * leaves, which write interpolated values to the target node. Time enters through step at the top
 * level, becomes a normalised t and is rescaled to a child's own range on the way down. Leaves
 * that begin at the node's current state read it in start, so start has to come before update.
 * Composites hold references on their children until destruction and stop working through them
 * once the root is cancelled.
 */
#include "engine/core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

namespace eng {
namespace {

constexpr double kEps = kActionTimeEpsilon;

// Works in double and narrows once at the end. t is not clamped, so an overshooting ease goes
// beyond b: from 0 to 10 at 1.1 gives 11.
float lerp(float a, float b, double t) { return float(double(a) + (double(b) - double(a)) * t); }

// Null entries are dropped here, so the composites need no null checks on their children. Each
// kept action gains a reference, which the composite's destructor releases.
std::vector<FiniteTimeAction*> retainedCopy(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in)
        if (a) {
            a->retain();
            out.push_back(a);
        }
    return out;
}

// Cubic Bezier with weights that add up to 1, so t = 0 gives a and t = 1 gives d. For the points
// 0, 0, 10, 10 at t = 0.5 the weights 1/8, 3/8, 3/8, 1/8 give 5.
double bezierAt(double a, double b, double c, double d, double t) {
    const double u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

// --- Sequence ----------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double at = 0;
    // A child starts at the sum of the durations before it: lengths 1, 0 and 2 get the starts 0, 1
    // and 1, and the sequence lasts 3.
    for (FiniteTimeAction* a : retainedCopy(actions)) {
        s->entries_.push_back({a, at, a->getDuration(), kIdle});
        at += a->getDuration();
    }
    s->initWithDuration(at);
    s->duration_ = at;
    return s;
}

Sequence::~Sequence() {
    for (Entry& e : entries_) e.action->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> list;
    // Children are cloned rather than shared, because they carry their own target and running
    // state.
    for (const Entry& e : entries_) list.push_back(e.action->clone());
    Sequence* s = createWithVector(list);
    s->setTag(tag_);
    return s;
}

void Sequence::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    // Children are only marked idle here. One starts when the time reaches it, so it reads the
    // node as its predecessors left it.
    for (Entry& e : entries_) e.state = kIdle;
}

// Works in seconds from the sequence's start: children now ahead of the time are undone, then the
// forward loop finishes those the time has passed and updates the one it falls in. A long frame
// can finish several in one call. With children of 1 s and 2 s, t = 0.5 is second 1.5: the first
// gets 1.0 and the second 0.25.
void Sequence::update(double t) {
    const size_t n = entries_.size();
    if (n == 0) return;
    // Without a length t cannot be scaled, so a t of 0 or more reaches the instant children and a
    // negative one lies before them.
    const double time = duration_ > 0 ? t * duration_ : (t >= 0 ? 0.0 : -1.0);

    // Going backwards (an ease that swings back): undo the children that now
    // lie ahead, last first.
    for (size_t k = n; k-- > 0;) {
        Entry& en = entries_[k];
        // Starts do not decrease along the list, so the first child found at or before the time
        // ends the search.
        if (en.start <= time + kEps) break;
        if (en.state != kIdle) {
            // Only a child with a length can be put back to its start values. The effect of an
            // instant child stays, and it runs again when the time passes it once more.
            if (en.duration > 0) en.action->update(0);
            en.action->stop();
            en.state = kIdle;
            if (aborted()) return;
        }
    }

    for (size_t k = 0; k < n; ++k) {
        Entry& en = entries_[k];
        const double s = en.start;
        const double d = en.duration;
        const double e = s + d;
        if (time + kEps < s) break;
        const bool passed = time + kEps >= e;
        if (en.state == kFinished) {
            if (passed) continue;
            en.state = kRunning;  // re-entered backwards: keeps its start values
        } else if (en.state == kIdle) {
            en.action->start(target_, root_);
            en.state = kRunning;
        }
        FiniteTimeAction* a = en.action;
        if (d <= 0) {
            a->update(1.0);
            a->stop();
            en.state = kFinished;
            // The child's update may have led to the cancellation of the whole action; the
            // children after it must then not start.
            if (aborted()) return;
            continue;
        }
        const double local = (time - s) / d;
        // A last child that is still running may go past its end, so that an overshooting ease
        // reaches it: with two children of 1 s, t = 1.1 is second 2.2 and the last one gets 1.2.
        // Other children are finished at exactly 1.0.
        if (passed && !(k + 1 == n && local > 1.0)) {
            a->update(1.0);
            a->stop();
            en.state = kFinished;
            if (aborted()) return;
            continue;
        }
        a->update(local);  // inside this child, or past the end of the last one
        return;
    }
}

void Sequence::stop() {
    // Idle children have not been started and finished ones were already stopped, so stopping
    // either would break the pairing of start and stop.
    for (Entry& en : entries_)
        if (en.state == kRunning) {
            en.action->stop();
            en.state = kFinished;
        }
    ActionInterval::stop();
}

// --- Spawn -------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    double d = 0;
    for (FiniteTimeAction* a : retainedCopy(actions)) {
        s->entries_.push_back({a, a->getDuration(), kIdle});
        // The longest child sets the length of the whole.
        d = std::max(d, a->getDuration());
    }
    s->initWithDuration(d);
    return s;
}

Spawn::~Spawn() {
    for (Entry& e : entries_) e.action->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> list;
    for (const Entry& e : entries_) list.push_back(e.action->clone());
    Spawn* s = createWithVector(list);
    s->setTag(tag_);
    return s;
}

void Spawn::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    for (Entry& e : entries_) e.state = kIdle;
}

// The children share one clock, rescaled to their own lengths: in a 4 s spawn at t = 0.25, a 2 s
// child gets 0.5 and the 4 s child 0.25.
void Spawn::update(double t) {
    const double time = t * duration_;
    for (Entry& en : entries_) {
        FiniteTimeAction* a = en.action;
        const double d = en.duration;
        if (en.state == kIdle) {
            // A negative t, from an ease that first swings back, must not fire an instant child
            // early.
            if (t < 0 && d <= 0) continue;
            a->start(target_, root_);
            en.state = kRunning;
        }
        if (d <= 0) {
            // Once finished, an instant child stays so until the next start. Unlike in a sequence,
            // time going backwards does not make it run again.
            if (en.state == kRunning) {
                a->update(1.0);
                a->stop();
                en.state = kFinished;
            }
        } else if (d >= duration_) {
            // The longest child follows t exactly (eases may overshoot).
            if (en.state == kFinished) en.state = kRunning;
            // This child is left running even at t = 1; stop() ends it.
            a->update(t);
        } else if (time + kEps >= d) {
            if (en.state != kFinished) {
                a->update(1.0);
                a->stop();
                en.state = kFinished;
            }
        } else {
            // The time went back into a child that had finished. It resumes with its old start
            // values, since a new start would read the node where it is now.
            if (en.state == kFinished) en.state = kRunning;
            a->update(time / d);
        }
        if (aborted()) return;
    }
}

void Spawn::stop() {
    for (Entry& en : entries_)
        if (en.state == kRunning) {
            en.action->stop();
            en.state = kFinished;
        }
    ActionInterval::stop();
}

// --- Repeat ------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* r = new Repeat();
    if (action) {
        action->retain();
        r->inner_ = action;
    } else {
        logPriority(kLogError, "ombrel", "Repeat: no action to repeat");
    }
    r->times_ = times;
    // A huge count makes a huge but finite length: 0.5 s repeated kRepeatForever times is about
    // 2.1e9 s.
    r->initWithDuration(action ? action->getDuration() * double(times) : 0);
    return r;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    Repeat* r = create(inner_ ? inner_->clone() : nullptr, unsigned(times_));
    r->setTag(tag_);
    return r;
}

void Repeat::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    completed_ = 0;
    innerRunning_ = false;
    // With no action or a count of 0 nothing is started, and update returns at once.
    if (inner_ && times_ > 0) {
        inner_->start(target, root_);
        innerRunning_ = true;
    }
}

// Ends the rounds the time has passed, then updates the current one. A 2 s action run 3 times at t
// = 0.75 is at second 4.5: two rounds are complete and the third gets 0.25. Time that goes back
// does not undo a completed round; the current one gets a negative t instead.
void Repeat::update(double t) {
    if (!inner_ || !innerRunning_) return;
    const double d = inner_->getDuration();
    if (d <= 0) {
        // Instant contents: every run happens in this update. Absurd counts
        // are capped so a bad value cannot hang the frame.
        constexpr uint64_t kMaxInstantRuns = 100000;
        uint64_t runs = times_;
        if (runs > kMaxInstantRuns) {
            logPriority(kLogWarn, "ombrel", "Repeat: %llu runs of an instant action capped at %llu",
                        (unsigned long long)runs, (unsigned long long)kMaxInstantRuns);
            runs = kMaxInstantRuns;
        }
        while (completed_ < runs) {
            inner_->update(1.0);
            inner_->stop();
            ++completed_;
            if (aborted()) return;
            // Restarts only if another run follows, so the inner action is left stopped after the
            // last.
            if (completed_ < runs) inner_->start(target_, root_);
        }
        innerRunning_ = false;
        return;
    }
    const double time = t * duration_;
    while (completed_ < times_ && time + kEps >= double(completed_ + 1) * d) {
        inner_->update(1.0);
        inner_->stop();
        ++completed_;
        if (aborted()) {
            innerRunning_ = false;
            return;
        }
        // A fresh start rereads the node, so a relative move continues from where the last round
        // ended.
        if (completed_ < times_) inner_->start(target_, root_);
        else innerRunning_ = false;
    }
    if (innerRunning_) inner_->update((time - double(completed_) * d) / d);
}

void Repeat::stop() {
    // Between the last round and the next start the inner action is already stopped, which
    // innerRunning_ records.
    if (inner_ && innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// --- RepeatForever -----------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    // The duration stays 0, so this action has to be driven through step at the top level; a
    // sequence or spawn would take it for an instant child.
    auto* r = new RepeatForever();
    if (action) {
        action->retain();
        r->inner_ = action;
    } else {
        logPriority(kLogError, "ombrel", "RepeatForever: no action to repeat");
    }
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    RepeatForever* r = create(inner_ ? inner_->clone() : nullptr);
    r->setTag(tag_);
    return r;
}

void RepeatForever::start(Node* target, Action* root) {
    // Bypasses the interval start, because step drives the inner action's clock and not this
    // one's.
    Action::start(target, root);
    if (inner_) inner_->start(target, root_);
}

void RepeatForever::step(double dt) {
    if (!inner_) return;
    inner_->step(dt);
    // The inner step may have led to cancellation, and a cancelled action must not start another
    // round.
    if (aborted()) return;
    if (inner_->isDone()) {
        // Has to be read before start(), which sets the elapsed time back to 0. A 1 s action at
        // 1.25 s passes 0.25 s on to the next round.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->start(target_, root_);
        // Carry the time past the end into the next round (at most one round
        // per frame, so zero-length contents cannot spin).
        if (over > kEps && inner_->getDuration() > 0) inner_->step(over);
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

// --- DelayTime ---------------------------------------------------------------------

DelayTime* DelayTime::create(float seconds) {
    auto* d = new DelayTime();
    d->initWithDuration(seconds);
    return d;
}

DelayTime* DelayTime::clone() const {
    DelayTime* d = create(float(duration_));
    // Copies the double directly, since create takes a float and could round it.
    d->duration_ = duration_;
    d->setTag(tag_);
    return d;
}

// --- Movement ------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* m = new MoveBy();
    m->initWithDuration(duration);
    m->delta_ = delta;
    return m;
}

MoveBy* MoveBy::clone() const {
    MoveBy* m = create(float(duration_), delta_);
    m->setTag(tag_);
    return m;
}

void MoveBy::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    // startPos_ will follow outside changes and prevPos_ the last position written here; origin_
    // stays put, so that the absolute variants can measure the total shift.
    startPos_ = prevPos_ = origin_ = target->getPosition();
}

void MoveBy::update(double t) {
    if (!target_) return;
    // Stacking: a position change made by someone else shifts the path.
    const Vec2 cur = target_->getPosition();
    // For a move of 100 from 0, t = 0.5 writes 50. If something else then pushes the node to 60,
    // the start becomes 10 and the move ends at 110. This is what lets two moves on one node add
    // up.
    startPos_ += cur - prevPos_;
    const Vec2 p(float(double(startPos_.x) + double(delta_.x) * t), float(double(startPos_.y) + double(delta_.y) * t));
    target_->setPosition(p);
    prevPos_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* m = new MoveTo();
    m->initWithDuration(duration);
    m->end_ = position;
    return m;
}

MoveTo* MoveTo::clone() const {
    MoveTo* m = create(float(duration_), end_);
    m->setTag(tag_);
    return m;
}

void MoveTo::start(Node* target, Action* root) {
    MoveBy::start(target, root);
    // Turns the absolute end into an offset that MoveBy::update can use. The base start has to run
    // first, as it sets startPos_.
    delta_ = end_ - startPos_;
}

void MoveTo::update(double t) {
    if (!target_) return;
    // Writes the end as given, because start plus a rounded difference could miss it slightly. An
    // outside shift still counts: with an end of 100 and a push of 10 on the way, the node lands
    // at 110.
    if (t == 1.0) {
        const Vec2 cur = target_->getPosition();
        startPos_ += cur - prevPos_;
        const Vec2 shift = startPos_ - origin_;
        const Vec2 p = (shift == Vec2()) ? end_ : end_ + shift;
        target_->setPosition(p);
        prevPos_ = p;
        return;
    }
    MoveBy::update(t);
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* j = new JumpBy();
    j->initWithDuration(duration);
    j->delta_ = delta;
    j->height_ = height;
    j->jumps_ = jumps;
    return j;
}

JumpBy* JumpBy::clone() const {
    JumpBy* j = create(float(duration_), delta_, height_, jumps_);
    j->setTag(tag_);
    return j;
}

void JumpBy::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    startPos_ = prevPos_ = origin_ = target->getPosition();
}

void JumpBy::update(double t) {
    if (!target_) return;
    // The fraction is the place within the current jump, and 4f(1 - f) is a parabola that is 0 at
    // take-off and landing and 1 halfway. With 2 jumps, t = 0.25 gives f = 0.5 and so the full
    // height, on top of the straight path.
    const double frac = std::fmod(t * jumps_, 1.0);
    const double y = double(height_) * 4.0 * frac * (1.0 - frac) + double(delta_.y) * t;
    const double x = double(delta_.x) * t;
    const Vec2 cur = target_->getPosition();
    startPos_ += cur - prevPos_;
    const Vec2 p(float(startPos_.x + x), float(startPos_.y + y));
    target_->setPosition(p);
    prevPos_ = p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* j = new JumpTo();
    j->initWithDuration(duration);
    j->end_ = position;
    j->height_ = height;
    j->jumps_ = jumps;
    return j;
}

JumpTo* JumpTo::clone() const {
    JumpTo* j = create(float(duration_), end_, height_, jumps_);
    j->setTag(tag_);
    return j;
}

void JumpTo::start(Node* target, Action* root) {
    JumpBy::start(target, root);
    delta_ = end_ - startPos_;
}

void JumpTo::update(double t) {
    // Lands exactly, as MoveTo::update does; with a whole number of jumps the arc's height is 0
    // here, so it can be left out.
    if (t == 1.0 && target_) {
        const Vec2 cur = target_->getPosition();
        startPos_ += cur - prevPos_;
        const Vec2 shift = startPos_ - origin_;
        const Vec2 p = (shift == Vec2()) ? end_ : end_ + shift;
        target_->setPosition(p);
        prevPos_ = p;
        return;
    }
    JumpBy::update(t);
}

BezierBy* BezierBy::create(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end) {
    auto* b = new BezierBy();
    b->initWithDuration(duration);
    b->c1_ = c1;
    b->c2_ = c2;
    b->end_ = end;
    return b;
}

BezierBy* BezierBy::clone() const {
    BezierBy* b = create(float(duration_), c1_, c2_, end_);
    b->setTag(tag_);
    return b;
}

void BezierBy::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    startPos_ = prevPos_ = origin_ = target->getPosition();
}

void BezierBy::update(double t) {
    if (!target_) return;
    // The curve begins at 0 because the control points and the end are offsets from the start
    // position.
    const double x = bezierAt(0, c1_.x, c2_.x, end_.x, t);
    const double y = bezierAt(0, c1_.y, c2_.y, end_.y, t);
    const Vec2 cur = target_->getPosition();
    startPos_ += cur - prevPos_;
    const Vec2 p(float(startPos_.x + x), float(startPos_.y + y));
    target_->setPosition(p);
    prevPos_ = p;
}

BezierTo* BezierTo::create(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end) {
    auto* b = new BezierTo();
    b->initWithDuration(duration);
    b->absC1_ = c1;
    b->absC2_ = c2;
    b->absEnd_ = end;
    return b;
}

BezierTo* BezierTo::clone() const {
    BezierTo* b = create(float(duration_), absC1_, absC2_, absEnd_);
    b->setTag(tag_);
    return b;
}

void BezierTo::start(Node* target, Action* root) {
    BezierBy::start(target, root);
    // The offsets need the startPos_ that the base start has just read. Working them out again
    // from the absolute points on each start makes a repeat from another place still head for the
    // same end.
    c1_ = absC1_ - startPos_;
    c2_ = absC2_ - startPos_;
    end_ = absEnd_ - startPos_;
}

void BezierTo::update(double t) {
    // Skips the curve's rounding at the end and adds any outside shift, as in MoveTo::update.
    if (t == 1.0 && target_) {
        const Vec2 cur = target_->getPosition();
        startPos_ += cur - prevPos_;
        const Vec2 shift = startPos_ - origin_;
        const Vec2 p = (shift == Vec2()) ? absEnd_ : absEnd_ + shift;
        target_->setPosition(p);
        prevPos_ = p;
        return;
    }
    BezierBy::update(t);
}

// --- Scale, rotation, opacity ------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* s = new ScaleTo();
    s->initWithDuration(duration);
    s->endX_ = sx;
    s->endY_ = sy;
    return s;
}

ScaleTo* ScaleTo::clone() const {
    ScaleTo* s = create(float(duration_), endX_, endY_);
    s->setTag(tag_);
    return s;
}

void ScaleTo::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// Unlike the moves, this does not take in outside changes: it overwrites the scale using the
// values saved in start, so two scale actions on one node do not add up.
void ScaleTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) target_->setScale(endX_, endY_);
    else target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    auto* s = new ScaleBy();
    s->initWithDuration(duration);
    s->byX_ = fx;
    s->byY_ = fy;
    return s;
}

ScaleBy* ScaleBy::clone() const {
    ScaleBy* s = create(float(duration_), byX_, byY_);
    s->setTag(tag_);
    return s;
}

void ScaleBy::start(Node* target, Action* root) {
    ScaleTo::start(target, root);
    // The factors apply to the scale found at this start: 2 on a node at 1.5 ends at 3, and a
    // second run ends at 6.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* r = new RotateTo();
    r->initWithDuration(duration);
    r->to_ = degrees;
    return r;
}

RotateTo* RotateTo::clone() const {
    RotateTo* r = create(float(duration_), to_);
    r->setTag(tag_);
    return r;
}

void RotateTo::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    from_ = std::fmod(target->getRotation(), 360.0f);
    float diff = std::fmod(to_, 360.0f) - from_;
    // A difference beyond half a turn is moved by 360 degrees: from 350 to 10 the raw -340 becomes
    // 20, so the node turns forward to 370, which looks the same as 10.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    diff_ = diff;
}

void RotateTo::update(double t) {
    if (!target_) return;
    target_->setRotation(float(double(from_) + double(diff_) * t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* r = new RotateBy();
    r->initWithDuration(duration);
    r->by_ = degrees;
    return r;
}

RotateBy* RotateBy::clone() const {
    RotateBy* r = create(float(duration_), by_);
    r->setTag(tag_);
    return r;
}

void RotateBy::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    // The angle is not reduced to one turn, so by_ may cover several: 720 turns the node twice.
    from_ = target->getRotation();
}

void RotateBy::update(double t) {
    if (target_) target_->setRotation(float(double(from_) + double(by_) * t));
}

RotateBy3D* RotateBy3D::create(float duration, float degreesAboutX) {
    auto* r = new RotateBy3D();
    r->initWithDuration(duration);
    r->by_ = degreesAboutX;
    return r;
}

RotateBy3D* RotateBy3D::clone() const {
    RotateBy3D* r = create(float(duration_), by_);
    r->setTag(tag_);
    return r;
}

void RotateBy3D::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    from_ = target->getRotationAboutX();
}

void RotateBy3D::update(double t) {
    if (target_) target_->setRotationAboutX(float(double(from_) + double(by_) * t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* f = new FadeTo();
    f->initWithDuration(duration);
    f->to_ = opacity;
    return f;
}

FadeTo* FadeTo::clone() const {
    FadeTo* f = create(float(duration_), to_);
    f->setTag(tag_);
    return f;
}

void FadeTo::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    // The fade begins at the current opacity, so fading an opaque node to 255 changes nothing.
    from_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    if (t >= 1.0) {
        target_->setOpacity(to_);
        return;
    }
    double v = double(from_) + (double(to_) - double(from_)) * t;
    // An ease can give a t below 0, and a negative value would wrap when narrowed to uint8_t. From
    // 0 to 255 at t = -0.1 the result is -25.5, which is held at 0.
    v = std::min(255.0, std::max(0.0, v));
    target_->setOpacity(uint8_t(std::lround(v)));
}

FadeIn* FadeIn::create(float duration) {
    auto* f = new FadeIn();
    f->initWithDuration(duration);
    f->to_ = 255;
    return f;
}

FadeIn* FadeIn::clone() const {
    FadeIn* f = create(float(duration_));
    f->setTag(tag_);
    return f;
}

FadeOut* FadeOut::create(float duration) {
    auto* f = new FadeOut();
    f->initWithDuration(duration);
    f->to_ = 0;
    return f;
}

FadeOut* FadeOut::clone() const {
    FadeOut* f = create(float(duration_));
    f->setTag(tag_);
    return f;
}

// --- Progress ------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* p = new ProgressTo();
    p->initWithDuration(duration);
    p->to_ = percent;
    return p;
}

ProgressTo* ProgressTo::clone() const {
    ProgressTo* p = create(float(duration_), to_);
    // create() sets neither of these two, so they are carried over by hand.
    p->from_ = from_;
    p->fromCurrent_ = fromCurrent_;
    p->setTag(tag_);
    return p;
}

void ProgressTo::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // Only the log reports a wrong target; update repeats the cast and then does nothing.
    if (!timer) {
        logPriority(kLogError, "ombrel", "ProgressTo: the target is not a progress timer");
        return;
    }
    // A start value given at creation is kept; otherwise the progress continues from what the
    // timer shows now.
    if (fromCurrent_) from_ = timer->getPercentage();
}

void ProgressTo::update(double t) {
    auto* timer = dynamic_cast<ProgressTimer*>(target_);
    if (!timer) return;
    timer->setPercentage(t == 1.0 ? to_ : lerp(from_, to_, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* p = new ProgressFromTo();
    p->initWithDuration(duration);
    p->from_ = fromPercent;
    p->to_ = toPercent;
    // Stops start() from replacing the given start value with the timer's.
    p->fromCurrent_ = false;
    return p;
}

ProgressFromTo* ProgressFromTo::clone() const {
    ProgressFromTo* p = create(float(duration_), from_, to_);
    p->setTag(tag_);
    return p;
}

// --- Frame animation -------------------------------------------------------------------

Animation* Animation::create(const std::vector<std::string>& frameFiles, float delayPerFrame, unsigned loops) {
    auto* a = new Animation();
    a->frames_ = frameFiles;
    a->delay_ = delayPerFrame > 0 ? delayPerFrame : 0;
    // At least one loop keeps the frame total in Animate::update above 0 when there are frames, so
    // total - 1 cannot wrap.
    a->loops_ = loops > 0 ? loops : 1;
    return a;
}

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (animation) {
        animation->retain();
        a->animation_ = animation;
        a->initWithDuration(animation->getDuration());
    } else {
        logPriority(kLogError, "ombrel", "Animate: no animation");
    }
    return a;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

Animate* Animate::clone() const {
    // The clone shares the animation and takes its own reference to it.
    Animate* a = create(animation_);
    a->setTag(tag_);
    return a;
}

void Animate::start(Node* target, Action* root) {
    ActionInterval::start(target, root);
    // No frame has the index -1, so the first update sets a texture even for frame 0.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        logPriority(kLogError, "ombrel", "Animate: the target is not a sprite");
        return;
    }
    original_ = sprite->getTextureFile();
}

void Animate::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->getFrames().empty()) return;
    const auto& frames = animation_->getFrames();
    const size_t perLoop = frames.size();
    const uint64_t total = uint64_t(perLoop) * animation_->getLoops();
    // Lays the frames of all loops on one line and wraps afterwards: 4 frames and 2 loops make 8,
    // so t = 0.6 is position 4.8, index 4, which is frame 0 of the second loop.
    double pos = t * double(total);
    if (pos < 0) pos = 0;
    // The small addition makes a position of 2.9999999 count as frame 3 instead of 2.
    uint64_t index = uint64_t(pos + kEps);
    // t = 1 lands one past the end, and an overshoot further still; both hold the last frame.
    if (index >= total) index = total - 1;
    const int frame = int(index % perLoop);
    if (frame != shown_) {
        shown_ = frame;
        sprite->setTexture(frames[size_t(frame)]);
    }
}

void Animate::stop() {
    // Puts back the texture saved in start. Since stop also follows a removal midway, the sprite
    // is not left on an animation frame then either.
    if (animation_ && animation_->getRestoreOriginalFrame())
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_);
    ActionInterval::stop();
}

}  // namespace eng
