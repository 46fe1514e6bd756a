#pragma once
// The scene-graph node: geometry, state the game reads back (tag, name,
// opacity, colour), children ordered by z and insertion, actions, timers,
// and the visit/draw walk.
//
// Transform: position is where the anchor sits in the parent (or, with
// ignoreAnchorPointForPosition, where the lower-left corner sits); scale and
// rotation pivot about the anchor. Rotation is in degrees, clockwise. Scale
// and visibility affect children; opacity and colour do not.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Mat4.h"
#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Scheduler;

/// Flags passed down the visit.
enum VisitFlags : uint32_t { kVisitTransformDirty = 1u };

class Node : public Ref {
public:
    /// The tag of a node nobody tagged (outside every tag range the game uses).
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    /// Subclasses set themselves up here; create() calls it.
    virtual bool init() { return true; }

    // --- Geometry -------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    /// Anchor in units of the content size ((0.5, 0.5) = centre).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    /// When set, position places the lower-left corner (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setScale(float s) { setScale(s, s); }
    virtual void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    /// The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    /// 3D turn about the node's horizontal axis through the anchor, in degrees;
    /// it only affects drawing (hit tests and conversions stay 2D).
    void setRotationAboutX(float degrees);
    float getRotationAboutX() const { return rotationX_; }

    virtual void setVisible(bool visible) {
        if (visible_ != visible) markDrawChanged();
        visible_ = visible;
    }
    bool isVisible() const { return visible_; }

    /// Draw and touch order among siblings; equal values keep insertion order.
    /// Changing it puts the node last among its new equals.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    /// Renderer queue order (0 for everything the game draws).
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    /// This node's own colour and opacity; children keep theirs.
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity) {
        if ((opacity_ == 0) != (opacity == 0)) markDrawChanged();  // a quad at 0 is dropped unseen
        opacity_ = opacity;
    }
    uint8_t getOpacity() const { return opacity_; }

    // --- Transforms and conversions --------------------------------------
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    /// The draw matrix relative to the parent (includes the turn about x).
    Mat4 getNodeToParentMatrix() const;
    Mat4 getNodeToWorldMatrix() const;

    /// The content rectangle in the parent's space at the current scale and
    /// rotation (a point when the scale is 0).
    Rect getBoundingBox() const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, with the node point measured from the anchor.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- Children -----------------------------------------------------------
    void addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : kInvalidTag); }
    void addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : kInvalidTag); }
    /// Adds and retains the child; a child that already has a parent is refused.
    virtual void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);

    /// First child with the tag (in the current child order), or null.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    /// Removes a child; with cleanup its actions and timers (and those of its
    /// subtree) stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    /// Orders children by (z, arrival) when something changed.
    void sortAllChildren();

    /// True while the node is in the running scene.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish();
    /// Stops the actions and timers of this node and its subtree.
    virtual void cleanup();

    // --- Actions -------------------------------------------------------------
    /// Starts the action on this node. Nothing runs now: its first step is in
    /// the next frame's action update.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    /// Top-level actions not yet finished (a sequence or a repeat counts once).
    size_t getNumberOfRunningActions() const;

    // --- Scheduling -------------------------------------------------------------
    /// Calls update(dt) every frame, after the actions of that frame.
    void scheduleUpdate();
    virtual void update(float dt) {}

    /// Member timers keyed by the member function. Scheduling one already
    /// scheduled restarts it with the new interval, repeat and delay.
    /// repeat = number of extra runs after the first (kRepeatForever: endless);
    /// the first run is after delay when delay > 0, otherwise after interval;
    /// interval 0 = every frame.
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        scheduleKeyed(
            memberKey(fn), [self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*fn)(), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        scheduleKeyed(
            memberKey(fn), [self, fn](float) { (self->*fn)(); }, interval, repeat, delay);
    }
    /// One run after delay (0 = next frame); replaces a pending one.
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(), float delay) {
        schedule(fn, 0, 0, delay);
    }
    /// Does nothing when the member is not scheduled.
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleKeyed(memberKey(fn));
    }
    template <class T>
    void unschedule(void (T::*fn)()) {
        unscheduleKeyed(memberKey(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduledKeyed(memberKey(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)()) const {
        return isScheduledKeyed(memberKey(fn));
    }

    /// Closures keyed by a string, with the same rules as member timers.
    void schedule(std::function<void(float)> fn, const std::string& key) { schedule(std::move(fn), 0, key); }
    void schedule(std::function<void(float)> fn, float interval, const std::string& key) {
        schedule(std::move(fn), interval, kRepeatForever, 0, key);
    }
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const std::string& key) {
        scheduleKeyed(TimerKey(key), std::move(fn), interval, repeat, delay);
    }
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
        schedule(std::move(fn), 0, 0, delay, key);
    }
    void unschedule(const std::string& key) { unscheduleKeyed(TimerKey(key)); }
    bool isScheduled(const std::string& key) const { return isScheduledKeyed(TimerKey(key)); }
    /// Every timer and the per-frame update of this node.
    void unscheduleAllCallbacks();

    // --- Drawing -----------------------------------------------------------------
    /// Visits this node and its children in draw order: children with z < 0,
    /// this node, then the rest. To draw a node on its own under another
    /// parent matrix, pass kVisitTransformDirty in parentFlags.
    virtual void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags);
    /// Emits this node's own draw commands; transform is its model-view.
    virtual void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {}

    /// Counts the changes, in any tree, that can change which images and texts
    /// a visit meets (a node shown, hidden, added, removed or reordered, an
    /// image or text set, a quad faded to nothing or back), but not where they
    /// go. A frame that draws nothing need not be visited while it stays put.
    static uint64_t drawChanges() { return drawChanges_; }
    /// Called by whatever changes what its draw submits other than through the
    /// setters above (a node's own image or text, particles born from none).
    static void markDrawChanged() { ++drawChanges_; }

    EventDispatcher* getEventDispatcher() const;
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    /// Called by setters that change the local transform.
    void markTransformDirty() {
        transformDirty_ = true;
        modelViewDirty_ = true;
    }
    /// The model-view from the last visit.
    const Mat4& getModelViewTransform() const { return modelView_; }

private:
    friend class ActionManager;
    friend class EventDispatcher;
    friend class Scheduler;

    template <class F>
    static TimerKey memberKey(F fn) {
        return TimerKey::forMember(fn);
    }
    void scheduleKeyed(const TimerKey& key, std::function<void(float)> fn, float interval, unsigned repeat,
                       float delay);
    void unscheduleKeyed(const TimerKey& key);
    bool isScheduledKeyed(const TimerKey& key) const;
    void detachChild(size_t index, bool cleanup);
    void updateRotationCache();

    static inline uint64_t drawChanges_ = 1;

    // Geometry
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, rotationX_ = 0;
    float rotCos_ = 1, rotSin_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;

    // State
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Color3B color_;
    uint8_t opacity_ = 255;

    // Tree
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenDirty_ = false;
    bool running_ = false;

    // Cached transforms
    mutable Affine localTransform_;
    mutable bool transformDirty_ = true;
    mutable bool modelViewDirty_ = true;
    Mat4 modelView_;

    // Bookkeeping of the managers
    struct ActionSlot {
        Action* action;
        uint64_t addedFrame;
    };
    std::vector<ActionSlot> actions_;
    bool actionsHaveGaps_ = false;
    int64_t actionTargetIndex_ = -1;
    uint32_t timerCount_ = 0;
    bool updateScheduled_ = false;
    uint32_t listenerCount_ = 0;
};

}  // namespace eng
