#pragma once
// Actions that happen at once: place, show, hide, remove-self, callback.

#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace eng {

/// Sets the position ("move at once").
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;

protected:
    void execute() override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;

protected:
    void execute() override;
};

/// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

/// Calls a closure.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

/// Calls a closure with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;

protected:
    void execute() override;

private:
    std::function<void(Node*)> fn_;
};

}  // namespace eng
