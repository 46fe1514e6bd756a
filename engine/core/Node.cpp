/*
 * Implements the scene tree: each node owns references to its children, and entering, leaving,
 * cleanup and drawing spread from parent to child. Geometry setters only store values and mark
 * them dirty; the local transform is rebuilt when next asked for, and visit refreshes the
 * model-view matrix on the way down. Drawing order is local z, then arrival number, restored by a
 * sort when the child list is marked dirty. Actions, timers and listeners live in the Director's
 * managers, which the destructor clears of this node.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace eng {
namespace {

// One counter for all nodes. Among siblings of equal z the higher number is drawn later, hence on
// top.
uint64_t g_arrival = 0;

}  // namespace

Node* Node::create() {
    auto* n = new Node();
    if (!n->init()) logPriority(kLogError, "ombrel", "Node: init failed");
    return n;
}

Node::Node() : orderOfArrival_(++g_arrival) {}

Node::~Node() {
    // The parent (if any) already dropped us: a parent holds a reference.
    for (Node* child : children_) {
        // A child still held elsewhere outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Asks for an existing Director only, so a node destroyed when there is none does not create
    // one.
    if (Director* d = Director::instanceIfExists()) {
        if (actionTargetIndex_ >= 0 || !actions_.empty()) d->getActionManager()->removeAllActionsFromTarget(this);
        if (timerCount_ > 0 || updateScheduled_) d->getScheduler()->unscheduleAllForTarget(this);
        if (listenerCount_ > 0) d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// --- Geometry ------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (position_ == position) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorForPosition_ == ignore) return;
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    if (scaleX_ == sx && scaleY_ == sy) return;
    // Only crossing zero matters here: (1, 1) to (0, 1) marks the drawing changed, while (1, 1) to
    // (2, 1) changes just the transform.
    if ((scaleX_ == 0 || scaleY_ == 0) != (sx == 0 || sy == 0))
        markDrawChanged();  // a subtree scaled to nothing is not walked
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    updateRotationCache();
    markTransformDirty();
}

// Run only when the angle changes, so a node that merely moves or scales reuses the stored sine
// and cosine.
void Node::updateRotationCache() {
    if (rotation_ == 0) {
        rotCos_ = 1;
        rotSin_ = 0;
        return;
    }
    // Clockwise degrees: a negative angle in the usual counter-clockwise sense.
    const double rad = -double(rotation_) * 3.14159265358979323846 / 180.0;
    // At 90 degrees this gives cosine 0 and sine -1, so the node's x axis (1, 0) maps to (0, -1):
    // down, a clockwise turn with y pointing up.
    rotCos_ = float(std::cos(rad));
    rotSin_ = float(std::sin(rad));
}

void Node::setRotationAboutX(float degrees) {
    if (rotationX_ == degrees) return;
    rotationX_ = degrees;
    markTransformDirty();
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    // The parent must learn of the change to sort again. This also renews the arrival number, so
    // the node lands on top of siblings that already have that z.
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

// --- Transforms ----------------------------------------------------------------------

Affine Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    const Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    if (ignoreAnchorForPosition_) {
        x += ap.x;
        y += ap.y;
    }
    Affine t;
    t.a = rotCos_ * scaleX_;
    t.b = rotSin_ * scaleX_;
    t.c = -rotSin_ * scaleY_;
    t.d = rotCos_ * scaleY_;
    // Places the anchor at (x, y) after scaling and turning. With an anchor offset of (50, 25),
    // position (10, 20) and the anchor ignored, (x, y) is (60, 45). At scale 1 the origin lands on
    // (10, 20), at scale 2 on (-40, -5), and the centre stays at (60, 45).
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    localTransform_ = t;
    transformDirty_ = false;
    return t;
}

// Climbs to the root, multiplying each parent on the left so that the node's own transform applies
// first. The turn about x is left out, unlike in getNodeToWorldMatrix.
Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getNodeToParentMatrix() const {
    const Affine t = getNodeToParentTransform();
    if (rotationX_ == 0) return Mat4::fromAffine(t);
    // Turn about the horizontal axis through the anchor, applied between the
    // scale and the in-plane rotation: T(pivot) * Rz * S * Rx ... expressed as
    // affine * T(ap) * Rx * T(-ap) in the node's own space.
    const Vec2 ap = getAnchorPointInPoints();
    const double rad = double(rotationX_) * 3.14159265358979323846 / 180.0;
    const float c = float(std::cos(rad)), s = float(std::sin(rad));
    Mat4 toPivot;
    toPivot.m[12] = -ap.x;
    toPivot.m[13] = -ap.y;
    Mat4 rx;
    // At 60 degrees the cosine is 0.5, so a point 40 above the anchor ends up 20 above it and
    // about 34.6 along z.
    rx.m[5] = c;
    rx.m[6] = s;
    rx.m[9] = -s;
    rx.m[10] = c;
    Mat4 back;
    back.m[12] = ap.x;
    back.m[13] = ap.y;
    return Mat4::fromAffine(t) * back * rx * toPivot;
}

Mat4 Node::getNodeToWorldMatrix() const {
    Mat4 m = getNodeToParentMatrix();
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentMatrix() * m;
    return m;
}

Rect Node::getBoundingBox() const {
    const Affine t = getNodeToParentTransform();
    // All four corners are needed, since a turn or a negative scale can make any of them the
    // outermost: a 10 x 10 node turned by 45 degrees has a box about 14.1 wide.
    const Vec2 p[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Takes the point relative to the anchor, so (0, 0) gives the anchor's own place in the world.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- Children --------------------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logPriority(kLogError, "ombrel", "addChild: null child");
        return;
    }
    // A child is refused rather than moved; it has to be removed from its old parent first.
    if (child->parent_) {
        logPriority(kLogError, "ombrel", "addChild: the node already has a parent");
        return;
    }
    if (child == this) {
        logPriority(kLogError, "ombrel", "addChild: a node cannot be its own child");
        return;
    }
    // This reference is given back in detachChild or in the destructor.
    child->retain();
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    child->markTransformDirty();
    children_.push_back(child);
    childrenDirty_ = true;
    markDrawChanged();
    // A child of a running node enters at once, after it is linked, so its onEnter can already
    // reach its parent. Otherwise it waits for the parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // Noted before the call, because a refused child may belong to another parent and must keep
    // its name.
    const bool loose = child && !child->parent_;
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
    if (loose && child->parent_) child->setName(name);  // also when a subclass re-routes the child
}

// Looks at direct children only and returns the first match in list order, which a sort can change
// when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    if (child->running_) child->onExit();
    // Without cleanup the child keeps its actions and timers, ready to be added again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    markDrawChanged();
    // Comes last because it may destroy the child.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// The extra reference keeps this node alive if such a callback drops the last outside one.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Callbacks run by onExit may touch the list; detach from the back one by one.
    retain();
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
    release();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // Renewed even when z stays the same, which brings the child to the front of its equals.
    child->orderOfArrival_ = ++g_arrival;
    childrenDirty_ = true;
    markDrawChanged();
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // Insertion sort: no allocation, and linear on an almost sorted list.
    for (size_t i = 1; i < children_.size(); ++i) {
        Node* c = children_[i];
        size_t j = i;
        while (j > 0) {
            Node* p = children_[j - 1];
            // Arrival numbers differ, so no two siblings tie. With z values 0, 0, -1 the last
            // child moves two places left and the other two keep their order.
            const bool after = p->localZOrder_ > c->localZOrder_ ||
                               (p->localZOrder_ == c->localZOrder_ && p->orderOfArrival_ > c->orderOfArrival_);
            if (!after) break;
            children_[j] = p;
            --j;
        }
        children_[j] = c;
    }
    childrenDirty_ = false;
}

void Node::onEnter() {
    running_ = true;
    // Held because a child's callback may release the last outside reference to this node while
    // the loop still reads its list.
    retain();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
    release();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExit() {
    running_ = false;
    retain();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
    release();
}

// Stops actions and timers for the whole subtree but leaves the children attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- Actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logPriority(kLogError, "ombrel", "runAction: null action");
        return nullptr;
    }
    if (action->isRunning()) {
        // Actions hold per-run state; a second run gets its own copy.
        logPriority(kLogWarn, "ombrel", "runAction: action already running, running a copy");
        // The copy is what gets returned, so callers should keep the result and not the action
        // they passed in.
        action = action->clone();
    }
    getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (actions_.empty()) return;
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    size_t n = 0;
    // Entries can have a null action, so the size of the list could be too high.
    for (auto& s : actions_)
        if (s.action) ++n;
    return n;
}

// --- Scheduling ------------------------------------------------------------------------------

void Node::scheduleUpdate() { getScheduler()->scheduleUpdate(this); }

void Node::scheduleKeyed(const TimerKey& key, std::function<void(float)> fn, float interval, unsigned repeat,
                         float delay) {
    getScheduler()->schedule(std::move(fn), this, key, interval, repeat, delay);
}

void Node::unscheduleKeyed(const TimerKey& key) {
    if (timerCount_ == 0) return;
    getScheduler()->unschedule(this, key);
}

bool Node::isScheduledKeyed(const TimerKey& key) const {
    if (timerCount_ == 0) return false;
    return getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (timerCount_ == 0 && !updateScheduled_) return;
    getScheduler()->unscheduleAllForTarget(this);
}

// --- Drawing ------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden node, or one scaled to nothing (its whole subtree collapses to
    // a line), draws nothing, so its subtree is not walked. Its transform is
    // made afresh when it shows again: its parent may have moved meanwhile.
    if (!visible_ || scaleX_ == 0 || scaleY_ == 0) {
        modelViewDirty_ = true;
        return;
    }
    uint32_t flags = parentFlags;
    // transformDirty_ alone is not enough: any transform query between frames clears it, while
    // modelViewDirty_ stays set until the matrix is rebuilt here.
    if ((parentFlags & kVisitTransformDirty) || transformDirty_ || modelViewDirty_) {
        if (rotationX_ == 0) {
            // parent * affine without building the full 4x4 product.
            const Affine t = getNodeToParentTransform();
            const float* p = parentTransform.m;
            float* r = modelView_.m;
            for (int i = 0; i < 4; ++i) {
                // Each pass fills one row. The affine part has no z, so the parent's third column
                // is copied unchanged and its fourth is only shifted by tx and ty.
                r[i] = t.a * p[i] + t.b * p[4 + i];
                r[4 + i] = t.c * p[i] + t.d * p[4 + i];
                r[8 + i] = p[8 + i];
                r[12 + i] = t.tx * p[i] + t.ty * p[4 + i] + p[12 + i];
            }
        } else {
            modelView_ = parentTransform * getNodeToParentMatrix();
        }
        modelViewDirty_ = false;
        // Passed down so that descendants rebuild their matrices too, even if they have not
        // changed themselves.
        flags |= kVisitTransformDirty;
    }
    // The split below needs negative z values at the front of the list.
    sortAllChildren();
    size_t i = 0;
    const size_t n = children_.size();
    // Children with negative z go behind this node's own drawing and the rest in front: with -1, 0
    // and 2, the node draws after the first.
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, modelView_, flags);
    draw(renderer, modelView_, flags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, modelView_, flags);
}

EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }
Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

}  // namespace eng
