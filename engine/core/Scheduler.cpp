/*
 * Keeps timers and per-frame targets in two vectors and steps both from update(), targets first.
 * Removal during a step only marks an entry, because the loops walk by index and a callback may be
 * running from the entry it removes; compact() erases the marked ones when no step is running.
 * setFrame() has to come before update(), since entries stamped with the current frame are
 * skipped. Each node carries a timer count and an update flag that must agree with the live
 * entries here.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {
namespace {
// Frame times are summed in double; a timer counts as due when it is this
// close to its deadline, so 60 frames of 1/60 s make exactly one second.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Clears the counters on the nodes, which may outlive the scheduler, so they don't claim entries
// that are gone.
Scheduler::~Scheduler() {
    for (auto& t : timers_)
        if (t && !t->dead && t->target) t->target->timerCount_ = 0;
    for (auto& u : updates_)
        if (u.target) u.target->updateScheduled_ = false;
}

Scheduler::Timer* Scheduler::find(const Node* target, const TimerKey& key) const {
    // The count on the node spares a scan for nodes without timers. Timers with a null target have
    // no counter, so they are always searched for.
    if (target && target->timerCount_ == 0) return nullptr;
    for (auto& t : timers_)
        if (t && !t->dead && t->target == target && t->key.matches(key)) return t.get();
    return nullptr;
}

// Marks the timer dead and lowers its node's count once; the early return keeps a second call from
// counting twice. The memory stays until compact(), so fn may still be executing.
void Scheduler::kill(Timer* t) {
    if (t->dead) return;
    t->dead = true;
    if (t->target && t->target->timerCount_ > 0) --t->target->timerCount_;
    timersHaveGaps_ = true;
}

void Scheduler::schedule(Callback fn, Node* target, const TimerKey& key, float interval, unsigned repeat, float delay) {
    // An empty callback is refused before the lookup, so a timer already held under this key keeps
    // running.
    if (!fn) return;
    if (Timer* old = find(target, key)) kill(old);
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval > 0 ? interval : 0;
    t->delay = delay > 0 ? delay : 0;
    t->useDelay = delay > 0;
    t->repeat = repeat;
    t->addedFrame = frame_;
    if (target) ++target->timerCount_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const TimerKey& key) {
    if (Timer* t = find(target, key)) kill(t);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const { return find(target, key) != nullptr; }

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target) return;
    if (target->timerCount_ > 0)
        for (auto& t : timers_)
            if (t && !t->dead && t->target == target) kill(t.get());
    unscheduleUpdate(target);
    if (!updating_) compact();
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || target->updateScheduled_) return;
    target->updateScheduled_ = true;
    updates_.push_back({target, frame_});
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target || !target->updateScheduled_) return;
    target->updateScheduled_ = false;
    // The entry is blanked, not erased, so the indices used by a running update() stay valid.
    for (auto& u : updates_)
        if (u.target == target) u.target = nullptr;
    updatesHaveGaps_ = true;
    if (!updating_) compact();
}

void Scheduler::compact() {
    if (updatesHaveGaps_) {
        updates_.erase(
            std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.target == nullptr; }),
            updates_.end());
        updatesHaveGaps_ = false;
    }
    if (timersHaveGaps_) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                     [](const std::unique_ptr<Timer>& t) { return !t || t->dead; }),
                      timers_.end());
        timersHaveGaps_ = false;
    }
}

void Scheduler::update(float dt) {
    updating_ = true;

    // Per-frame updates. Entries added during this loop wait for the next frame.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Node* target = updates_[i].target;
        // The frame stamp also matters for timers: one scheduled by a node's update() is already
        // in timers_ when the second loop takes its size, and only the stamp holds it back until
        // the next frame.
        if (!target || updates_[i].addedFrame == frame_ || !target->isRunning()) continue;
        // Holds the node through its own update(), which may drop the last other reference to it.
        target->retain();
        target->update(dt);
        target->release();
    }

    // Timers, in the order scheduled. Killed timers stay allocated until
    // compact(), so a callback that unschedules itself is still safe.
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        // The raw pointer survives a callback that schedules more timers: the vector may
        // reallocate, but the Timer objects themselves don't move.
        Timer* t = timers_[i].get();
        if (!t || t->dead || t->addedFrame == frame_) continue;
        Node* target = t->target;
        // Skipping before elapsed grows means that time spent outside the running scene does not
        // count.
        if (target && !target->isRunning()) continue;
        if (target) target->retain();
        t->elapsed += dt;
        const bool forever = t->repeat == kRepeatForever;
        bool firedNow = false;
        if (t->useDelay) {
            if (t->elapsed + kTimeEpsilon >= t->delay) {
                // Time beyond the delay carries over to the interval. With delay 1, interval 0.5
                // and a frame of 1.6 s, the delay run leaves 0.6, the loop below fires once more,
                // and 0.1 remains.
                t->elapsed -= t->delay;
                // The epsilon can let a run fire slightly early, which would leave a tiny negative
                // remainder.
                if (t->elapsed < 0) t->elapsed = 0;
                t->useDelay = false;
                firedNow = true;
                ++t->fired;
                // Killed before the callback, so isScheduled() is already false in the last run
                // and the callback can reuse the key. With repeat 2 the third run makes fired 3
                // and ends the timer.
                if (!forever && t->fired > t->repeat) kill(t);
                t->fn(float(t->delay));
            }
        }
        if (!t->useDelay && !t->dead) {
            if (t->interval <= 0) {
                // Every frame: at most once per frame.
                if (!firedNow) {
                    const float e = float(t->elapsed);
                    t->elapsed = 0;
                    ++t->fired;
                    if (!forever && t->fired > t->repeat) kill(t);
                    t->fn(e);
                }
            } else {
                // A long frame catches up with several runs: interval 0.1 and 0.35 s elapsed give
                // three, leaving 0.05. The dead check stops the loop when a callback unschedules
                // its own timer.
                while (!t->dead && t->elapsed + kTimeEpsilon >= t->interval) {
                    t->elapsed -= t->interval;
                    if (t->elapsed < 0) t->elapsed = 0;
                    ++t->fired;
                    if (!forever && t->fired > t->repeat) kill(t);
                    t->fn(float(t->interval));
                }
            }
        }
        if (target) target->release();
    }

    updating_ = false;
    compact();
}

}  // namespace eng
