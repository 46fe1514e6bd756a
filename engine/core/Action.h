#pragma once
// Base classes of actions: something that changes a node over time.
//
// An action is started on its target by the action manager (or by the
// composite that contains it), then driven either by step(dt) (top level) or
// by update(t) with t the normalised time (inside sequences, repeats and eases;
// eases may pass t outside [0, 1]).

#include <cstdint>

#include "engine/core/Ref.h"

namespace eng {

class Node;

/// The largest repeat count, meaning for ever: a timer scheduled with it
/// never stops, and a Repeat given it runs 4294967295 times, in effect for
/// ever.
constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// A fresh, unstarted copy (actions are not shared between nodes).
    virtual Action* clone() const = 0;

    /// Starts on target; root is the top-level action that contains this one.
    virtual void start(Node* target, Action* root);
    /// Top-level advance by dt seconds.
    virtual void step(double dt) = 0;
    /// Sets the state at normalised time t.
    virtual void update(double t) {}
    virtual bool isDone() const = 0;
    /// Called when the action finishes or is removed.
    virtual void stop() { running_ = false; }

    Node* getTarget() const { return target_; }
    bool isRunning() const { return running_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    /// Set on a top-level action when it is removed before finishing; the
    /// composites inside it stop mid-update once it is set.
    bool isCancelled() const { return cancelled_; }
    void cancel() { cancelled_ = true; }

protected:
    Action() = default;
    /// True when the top-level action this one belongs to was removed.
    bool aborted() const { return root_ && root_->cancelled_; }

    Node* target_ = nullptr;
    Action* root_ = nullptr;
    int tag_ = kInvalidTag;
    bool running_ = false;
    bool cancelled_ = false;
};

/// An action with a known length in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override = 0;

protected:
    double duration_ = 0;
};

/// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    void start(Node* target, Action* root) override;
    void step(double dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    void initWithDuration(double d) { duration_ = d > 0 ? d : 0; }
    double elapsed_ = 0;
    bool stepped_ = false;
};

/// An action that happens at once (runs in the first update it gets).
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    void start(Node* target, Action* root) override;
    void step(double dt) override { update(1.0); }
    void update(double t) override;
    bool isDone() const override { return done_; }

protected:
    virtual void execute() = 0;
    bool done_ = false;
};

/// Time within which frame sums count as reaching a deadline.
constexpr double kActionTimeEpsilon = 1e-6;

}  // namespace eng
