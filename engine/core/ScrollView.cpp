/*
 * Scrolls an inner container vertically behind a fixed frame. The child methods forward to that
 * container, so callers treat the view itself as the parent. Touches arrive through the view's own
 * listener or a direct interceptTouch() call, and both paths share the drag state. Dragging moves
 * the container through moveInner(), which clamps it, while scrollTo() runs a tagged action that
 * jumps, drags and new scrolls stop first.
 */
#include "engine/core/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

namespace eng {
namespace {
// How far a finger travels on a button before the view takes the drag.
constexpr float kTakeOverDistance = 10.0f;
constexpr int kScrollActionTag = 0x5C011;
}  // namespace

ScrollView* ScrollView::create() { return new ScrollView(); }

ScrollView::ScrollView() {
    inner_ = Node::create();
    // Calls the base version, because the override would try to add the container to itself.
    Node::addChild(inner_, 0, kInvalidTag);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!touchEnabled_ || !isVisible()) return false;
        // A hidden ancestor hides the view too, though isVisible() on the view alone is still
        // true.
        for (Node* p = getParent(); p; p = p->getParent())
            if (!p->isVisible()) return false;
        if (!getWorldFrame().containsPoint(t->getLocation())) return false;
        interceptTouch(0, t);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) { interceptTouch(1, t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { interceptTouch(2, t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { interceptTouch(3, t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

ScrollView::~ScrollView() {
    if (listener_) listener_->release();
}

// Reapplies the container size against the new frame, which also jumps to the top. A container
// that grew with the frame does not shrink back: frame heights 100, 300, 100 leave it at 300.
void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    const Size in = inner_->getContentSize();
    setInnerContainerSize(in);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& frame = getContentSize();
    const Size s(std::max(size.width, frame.width), std::max(size.height, frame.height));
    inner_->setContentSize(s);
    jumpToTop();
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Children of the container are removed there, other nodes go to the base class, and the
    // container itself is refused because the methods here use inner_ without a null check.
    if (child && child->getParent() == inner_) inner_->removeChild(child, cleanup);
    else if (child != inner_) Node::removeChild(child, cleanup);
}

Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

// Lowest y of the container, zero or negative: a frame of 400 over a container of 1000 gives -600.
float ScrollView::minY() const { return getContentSize().height - inner_->getContentSize().height; }

void ScrollView::jumpToTop() {
    // A scroll still running would overwrite the position set here on its next step.
    inner_->stopActionByTag(kScrollActionTag);
    inner_->setPosition(0, minY());
}

void ScrollView::jumpToBottom() {
    inner_->stopActionByTag(kScrollActionTag);
    inner_->setPosition(0, 0);
}

void ScrollView::scrollTo(float y, float seconds, bool attenuated) {
    inner_->stopActionByTag(kScrollActionTag);
    ActionInterval* move = MoveTo::create(seconds, Vec2(inner_->getPositionX(), y));
    if (attenuated) move = EaseSineOut::create(move);
    // Tagged after the optional wrapping, so the tag sits on the action that really runs and
    // stopActionByTag() finds it.
    move->setTag(kScrollActionTag);
    inner_->runAction(move);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) { scrollTo(minY(), seconds, attenuated); }

float ScrollView::getScrolledPercentVertical() const {
    const float range = -minY();
    // Content no taller than the frame has no range, and returning here avoids dividing by zero.
    if (range <= 0) return 0;
    // With minY() at -600, a container at y -450 gives 150 / 600, or 25 percent.
    return (inner_->getPositionY() - minY()) / range * 100.0f;
}

void ScrollView::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!clipping_ || !isVisible()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Push and pop use the same global z order and must stay paired around the visit.
    renderer.pushClip(getGlobalZOrder(), getWorldFrame());
    Node::visit(renderer, parentTransform, parentFlags);
    renderer.popClip(getGlobalZOrder());
}

Rect ScrollView::getWorldFrame() const {
    const Affine t = getNodeToWorldTransform();
    const Size& s = getContentSize();
    const Vec2 a = t.apply({0, 0}), b = t.apply({s.width, s.height});
    // The minimum and the absolute value keep the rectangle's size positive when a negative scale
    // swaps the corners.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void ScrollView::moveInner(float dy) {
    // With minY() at -600, moving from -590 by -30 stops at -600. A finger going up gives a
    // positive dy and brings lower content into view.
    const float y = std::min(0.0f, std::max(minY(), inner_->getPositionY() + dy));
    inner_->setPosition(inner_->getPositionX(), y);
}

// Phases are 0 began, 1 moved, 2 ended and 3 cancelled. Phase 0 has to come first, as it clears
// the distance left by the previous touch.
bool ScrollView::interceptTouch(int phase, Touch* touch) {
    switch (phase) {
        case 0:
            dragDistance_ = 0;
            dragging_ = false;
            return false;
        case 1: {
            if (!touchEnabled_) return false;
            // The finger's movement in the view's own space.
            const Vec2 now = convertToNodeSpace(touch->getLocation());
            // Both points go through the same current transform, so a view scaled by 2 turns 20
            // world units into 10 of its own.
            const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
            const float dy = now.y - before.y;
            // Sums path length, not net travel: 6 up and then 5 down makes 11 and starts a drag.
            dragDistance_ += std::fabs(dy);
            if (!dragging_ && dragDistance_ > kTakeOverDistance) {
                dragging_ = true;
                inner_->stopActionByTag(kScrollActionTag);
            }
            // The move that crosses the threshold is applied at once, but the travel before it is
            // not made up.
            if (dragging_) moveInner(dy);
            return dragging_;
        }
        default: dragging_ = false; return false;
    }
}

}  // namespace eng
