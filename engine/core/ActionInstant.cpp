/*
 * Instant actions store what they need at creation and apply it to the target in execute, which
 * the base class runs at most once per start. A clone is built from the stored values and the tag;
 * the target and the done state are not carried over.
 */
#include "engine/core/ActionInstant.h"

#include "engine/core/Node.h"

namespace eng {

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return a;
}
Place* Place::clone() const {
    Place* a = create(position_);
    a->setTag(tag_);
    return a;
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

Show* Show::create() { return new Show(); }
Show* Show::clone() const {
    Show* a = create();
    a->setTag(tag_);
    return a;
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return new Hide(); }
Hide* Hide::clone() const {
    Hide* a = create();
    a->setTag(tag_);
    return a;
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return a;
}
RemoveSelf* RemoveSelf::clone() const {
    RemoveSelf* a = create(cleanup_);
    a->setTag(tag_);
    return a;
}
void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return a;
}
CallFunc* CallFunc::clone() const {
    // Copies the closure: values it captured are copied with it, while captured pointers and
    // references lead to the same objects from both actions.
    CallFunc* a = create(fn_);
    a->setTag(tag_);
    return a;
}
void CallFunc::execute() {
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return a;
}
CallFuncN* CallFuncN::clone() const {
    CallFuncN* a = create(fn_);
    a->setTag(tag_);
    return a;
}
void CallFuncN::execute() {
    // The target is passed on unchecked, so the closure has to cope with null if the action runs
    // without one.
    if (fn_) fn_(target_);
}

}  // namespace eng
