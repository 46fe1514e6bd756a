/*
 * Turns one touch at a time into button events. began claims the touch, moved keeps the highlight
 * in step with the finger, and ended or cancelled closes it, all reporting through fire. tracking_
 * spans the touch and bars a second one; once scrolledAway_ is set, the press can only finish as
 * Cancelled.
 */
#include "engine/core/Button.h"

#include <cmath>

#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/ScrollView.h"
#include "engine/core/Touch.h"

namespace eng {

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage) {
    auto* b = new Button();
    b->normal_ = normalImage;
    b->pressed_ = selectedImage;
    b->disabled_ = disabledImage;
    b->initWithFile(normalImage);
    return b;
}

Button::Button() {
    listener_ = EventListenerTouchOneByOne::create();
    // The button holds its own reference until its destructor, since the callbacks below and the
    // registration both use this listener.
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return began(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { moved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { ended(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { cancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

Button::~Button() {
    if (listener_) listener_->release();
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    // Without a disabled image, a disabled button shows the normal one.
    const std::string& want = (!enabled && !disabled_.empty()) ? disabled_ : normal_;
    if (want != getTextureFile()) setTexture(want);
}

void Button::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    if (pressed_.empty()) return;
    const std::string& want = on ? pressed_ : normal_;
    if (want != getTextureFile()) setTexture(want);
}

bool Button::hitTest(const Vec2& worldPoint) const {
    // In the button's own space its area runs from the origin to its content size.
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(Vec2(), getContentSize()).containsPoint(p);
}

ScrollView* Button::enclosingScrollView() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* s = dynamic_cast<ScrollView*>(p)) return s;
    return nullptr;
}

void Button::fire(TouchEventType type) {
    if (!callback_) return;
    // The callback may remove the button; this reference keeps it alive until the call returns.
    retain();
    callback_(this, type);
    release();
}

bool Button::began(Touch* touch) {
    if (tracking_ || !enabled_ || !touchEnabled_) return false;
    // A hidden ancestor hides the button too, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!hitTest(touch->getLocation())) return false;
    ScrollView* sv = enclosingScrollView();
    if (sv && !sv->getWorldFrame().containsPoint(touch->getLocation())) return false;
    tracking_ = true;
    scrolledAway_ = false;
    setHighlighted(true);
    // The number passed is the touch phase, 0 to 3, in the order of TouchEventType.
    if (sv) sv->interceptTouch(0, touch);
    fire(TouchEventType::Began);
    return true;
}

void Button::moved(Touch* touch) {
    if (!tracking_) return;
    if (ScrollView* sv = enclosingScrollView()) {
        const bool taken = sv->interceptTouch(1, touch);
        if (taken && !scrolledAway_) cancelByScroll();
    }
    // Sliding off clears the highlight and sliding back restores it, until a scroll takes over.
    if (!scrolledAway_) setHighlighted(hitTest(touch->getLocation()));
    fire(TouchEventType::Moved);
}

void Button::ended(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (ScrollView* sv = enclosingScrollView()) sv->interceptTouch(2, touch);
    // Read before the highlight is cleared below: a finger that slid off left it false, which
    // gives Cancelled.
    const bool onButton = highlighted_ && !scrolledAway_;
    setHighlighted(false);
    fire(onButton ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Button::cancelled(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (ScrollView* sv = enclosingScrollView()) sv->interceptTouch(3, touch);
    setHighlighted(false);
    fire(TouchEventType::Cancelled);
}

// Fires nothing itself; Cancelled follows when the touch ends.
void Button::cancelByScroll() {
    scrolledAway_ = true;
    setHighlighted(false);
}

}  // namespace eng
