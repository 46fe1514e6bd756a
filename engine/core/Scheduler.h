#pragma once
// Timers and per-frame updates, stepped by the director once per frame.
//
// Rules:
//  - One timer per (target, key): scheduling an existing key restarts it with
//    the new interval, repeat and delay and moves it to the end of the firing
//    order; there is never a second instance.
//  - Anything scheduled during frame N first advances in frame N + 1, by that
//    frame's dt; a timer with delay d fires in the first frame in which the
//    time since scheduling reaches d.
//  - Timers due in the same frame fire in the order they were scheduled.
//  - Timers of a node tick only while the node is in the running scene.
//  - Unscheduling what is not scheduled does nothing; a timer may unschedule
//    or reschedule itself from its own callback.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

/// Identifies a timer of a target: a name (closures) or the bytes of a
/// member-function pointer (member timers).
struct TimerKey {
    std::string name;
    unsigned char member[16] = {};
    uint8_t memberSize = 0;

    TimerKey() = default;
    TimerKey(std::string n) : name(std::move(n)) {}  // NOLINT: names convert
    TimerKey(const char* n) : name(n ? n : "") {}    // NOLINT
    template <class F>
    static TimerKey forMember(F fn) {
        static_assert(sizeof(F) <= sizeof(member), "member pointer too large");
        TimerKey k;
        std::memcpy(k.member, &fn, sizeof(F));
        k.memberSize = uint8_t(sizeof(F));
        return k;
    }
    bool matches(const TimerKey& o) const {
        if (memberSize != o.memberSize) return false;
        if (memberSize) return std::memcmp(member, o.member, memberSize) == 0;
        return name == o.name;
    }
};

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// target may be null (a timer of nobody: ticks whenever the engine runs).
    /// repeat = extra runs after the first (kRepeatForever: endless).
    void schedule(Callback fn, Node* target, const TimerKey& key, float interval, unsigned repeat, float delay);
    void unschedule(Node* target, const TimerKey& key);
    bool isScheduled(const Node* target, const TimerKey& key) const;
    void unscheduleAllForTarget(Node* target);

    /// Per-frame node->update(dt), in the order scheduled.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    /// Runs the per-frame updates, then the timers.
    void update(float dt);
    /// The director's frame counter (set before update).
    void setFrame(uint64_t frame) { frame_ = frame; }

private:
    struct Timer {
        Node* target = nullptr;
        TimerKey key;
        Callback fn;
        double interval = 0, delay = 0, elapsed = 0;
        uint64_t fired = 0;
        unsigned repeat = 0;
        bool useDelay = false;
        bool dead = false;
        uint64_t addedFrame = 0;
    };
    struct UpdateEntry {
        Node* target;
        uint64_t addedFrame;
    };

    Timer* find(const Node* target, const TimerKey& key) const;
    void kill(Timer* t);
    void compact();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<UpdateEntry> updates_;
    bool updatesHaveGaps_ = false;
    bool timersHaveGaps_ = false;
    bool updating_ = false;
    uint64_t frame_ = 0;
};

}  // namespace eng
