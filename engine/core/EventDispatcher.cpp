/*
 * Keeps the registered listeners and delivers touches and keys to those in the running scene. Each
 * dispatch walks the scene in draw order, reverses that into a front-to-back list, retains the
 * listeners on it and works from this snapshot, so handlers may add or remove listeners or
 * dispatch again. Removal only empties a slot in listeners_; the gaps are closed once no dispatch
 * is running. A one-by-one listener's claimed ids link a touch's begin to its later moves and end.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

namespace eng {

bool EventListenerTouchOneByOne::claims(int id) const {
    return std::find(claimed_.begin(), claimed_.end(), id) != claimed_.end();
}

void EventListenerTouchOneByOne::unclaim(int id) {
    auto it = std::find(claimed_.begin(), claimed_.end(), id);
    if (it != claimed_.end()) claimed_.erase(it);
}

// Listeners can outlive the dispatcher through other references, so each is detached from its node
// before the dispatcher's own reference goes.
EventDispatcher::~EventDispatcher() {
    for (EventListener* l : listeners_) {
        if (!l) continue;
        if (l->node_) l->node_->listenerCount_ = 0;
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logPriority(kLogError, "ombrel", "addEventListener: null listener or node");
        return;
    }
    if (listener->registered_) {
        logPriority(kLogError, "ombrel", "addEventListener: the listener is already registered");
        return;
    }
    // This reference is held until the listener is removed or the dispatcher is destroyed. A
    // listener added by a handler is not in the snapshot being delivered, so it first hears a
    // later dispatch.
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->order_ = ++nextOrder_;
    ++node->listenerCount_;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // The count spares a scan of the whole list for nodes without listeners. It has to match the
    // filled slots for the node, as collectNode also skips a node whose count is 0.
    if (node->listenerCount_ > 0) {
        for (auto& l : listeners_) {
            if (!l || l->node_ != node) continue;
            EventListener* dead = l;
            // The slot is emptied before the release, which may destroy the listener. A snapshot
            // that still holds it keeps it alive, and registered_ = false stops further calls to
            // it.
            l = nullptr;
            listenersHaveGaps_ = true;
            dead->registered_ = false;
            dead->node_ = nullptr;
            dead->release();
        }
        node->listenerCount_ = 0;
    }
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
    if (dispatching_ == 0) compact();
}

size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    for (EventListener* l : listeners_)
        if (l) ++n;
    return n;
}

void EventDispatcher::compact() {
    if (!listenersHaveGaps_) return;
    // std::remove keeps the order of what stays, so listeners_ remains in registration order,
    // which collectOrdered relies on.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    listenersHaveGaps_ = false;
}

// Appends the nodes that have listeners in draw order: children below z 0, the node, then the
// other children. With children A at z -1 and B at z 0, node P gives A, P, B, which collectOrdered
// reads backwards as B, P, A. The split at 0 works only on sorted children, hence the sort first.
void EventDispatcher::collectNode(Node* node) {
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectNode(children[i]);
    if (node->listenerCount_ > 0) walk_.push_back(node);
    for (; i < children.size(); ++i) collectNode(children[i]);
}

void EventDispatcher::collectOrdered(Node* root) {
    walk_.clear();
    ordered_.clear();
    if (root) collectNode(root);
    // Front-most (last drawn) first; a node's own listeners in registration order.
    for (size_t k = walk_.size(); k-- > 0;) {
        Node* n = walk_[k];
        for (EventListener* l : listeners_)
            if (l && l->node_ == n) ordered_.push_back(l);
    }
    // Keeps listeners alive if a handler removes them during the dispatch. The caller must release
    // each one when it is done.
    for (EventListener* l : ordered_) l->retain();
}

void EventDispatcher::dispatchTouches(EventTouch::EventCode code, Touch* const* touches, size_t count) {
    if (!enabled_ || blocked_ || !touches || count == 0) return;
    Director* director = Director::instanceIfExists();
    if (!director || !director->getRunningScene()) return;

    ++dispatching_;
    if (touchBuffers_.size() < size_t(dispatching_)) touchBuffers_.push_back(std::make_unique<TouchBuffers>());
    // The buffers are held by pointer, so this reference stays valid when a nested dispatch makes
    // touchBuffers_ grow.
    TouchBuffers& buffers = *touchBuffers_[size_t(dispatching_) - 1];
    collectOrdered(director->getRunningScene());
    std::vector<EventListener*> snapshot;
    snapshot.swap(ordered_);  // keeps dispatches re-entrant; the buffer comes back below

    // Asked again before each call, because an earlier handler may have removed or disabled the
    // listener or taken its node out of the running scene.
    auto alive = [](EventListener* l) { return l->registered_ && l->enabled_ && l->node_ && l->node_->isRunning(); };

    // One-by-one listeners, touch by touch.
    buffers.remaining.clear();
    for (size_t t = 0; t < count; ++t) {
        Touch* touch = touches[t];
        bool swallowed = false;
        const int id = touch->getID();
        // An id may still be claimed from an earlier touch whose end did not arrive, for example
        // because input was blocked or a listener in front stopped the event. Without this the
        // listener would hear moves of a touch it did not take.
        if (code == EventTouch::EventCode::Began)
            for (EventListener* l : snapshot)
                if (l->type_ == EventListener::Type::TouchOneByOne)
                    static_cast<EventListenerTouchOneByOne*>(l)->unclaim(id);
        EventTouch& ev = buffers.single;
        ev.resetStopped();
        ev.setCurrentTarget(nullptr);
        ev.setEventCode(code);
        ev.touches().assign(1, touch);
        for (EventListener* l : snapshot) {
            if (l->type_ != EventListener::Type::TouchOneByOne) continue;
            auto* one = static_cast<EventListenerTouchOneByOne*>(l);
            // A disabled listener that is still registered keeps its claim through moves, so if it
            // is enabled again before the end it hears the rest of the touch.
            if (!alive(l)) {
                // Off: hears nothing, and forgets a touch it held.
                if (code == EventTouch::EventCode::Ended || code == EventTouch::EventCode::Cancelled || !l->registered_)
                    one->unclaim(id);
                continue;
            }
            ev.setCurrentTarget(l->node_);
            if (code == EventTouch::EventCode::Began) {
                // Without an onTouchBegan callback a listener can claim nothing, so its other
                // callbacks stay silent too.
                if (one->onTouchBegan && one->onTouchBegan(touch, &ev)) {
                    // The handler may have removed its own listener; then no claim is stored, but
                    // the touch it took is still swallowed.
                    if (one->registered_) one->claimed_.push_back(id);
                    if (one->swallow_) swallowed = true;
                }
            } else if (one->claims(id)) {
                if (code == EventTouch::EventCode::Moved) {
                    if (one->onTouchMoved) one->onTouchMoved(touch, &ev);
                } else {
                    // The claim goes before the callback runs, so an event the handler feeds back
                    // in no longer finds this touch held.
                    one->unclaim(id);
                    if (code == EventTouch::EventCode::Ended) {
                        if (one->onTouchEnded) one->onTouchEnded(touch, &ev);
                    } else if (one->onTouchCancelled) {
                        one->onTouchCancelled(touch, &ev);
                    }
                }
                if (one->swallow_) swallowed = true;
            }
            if (swallowed || ev.isStopped()) break;
        }
        // A swallowed or stopped touch is left out for the all-at-once listeners as well. If
        // touches 0 and 1 arrive and a button swallows 0, they get only touch 1.
        if (!swallowed && !ev.isStopped()) buffers.remaining.push_back(touch);
    }

    // All-at-once listeners get what is left.
    if (!buffers.remaining.empty()) {
        EventTouch& ev = buffers.rest;
        ev.resetStopped();
        ev.setCurrentTarget(nullptr);
        ev.setEventCode(code);
        ev.touches() = buffers.remaining;
        const std::vector<Touch*>& rest = ev.getTouches();
        // These listeners share one event and have no claims: each hears moves and ends whether or
        // not it heard the begin. Stopping the event here stops the whole group of touches.
        for (EventListener* l : snapshot) {
            if (l->type_ != EventListener::Type::TouchAllAtOnce || !alive(l)) continue;
            auto* all = static_cast<EventListenerTouchAllAtOnce*>(l);
            ev.setCurrentTarget(l->node_);
            switch (code) {
                case EventTouch::EventCode::Began:
                    if (all->onTouchesBegan) all->onTouchesBegan(rest, &ev);
                    break;
                case EventTouch::EventCode::Moved:
                    if (all->onTouchesMoved) all->onTouchesMoved(rest, &ev);
                    break;
                case EventTouch::EventCode::Ended:
                    if (all->onTouchesEnded) all->onTouchesEnded(rest, &ev);
                    break;
                case EventTouch::EventCode::Cancelled:
                    if (all->onTouchesCancelled) all->onTouchesCancelled(rest, &ev);
                    break;
            }
            if (ev.isStopped()) break;
        }
    }

    for (EventListener* l : snapshot) l->release();
    snapshot.clear();
    // Clearing keeps the capacity, so swapping the vector back lets the next dispatch fill it
    // without allocating.
    if (ordered_.empty()) ordered_.swap(snapshot);
    --dispatching_;
    if (dispatching_ == 0) compact();
}

// Follows the same snapshot steps as touches, but nothing is claimed: a release reaches listeners
// that did not hear the press, and only stopPropagation keeps a key from those further back. Keys
// that arrive while input is off or blocked are dropped, not queued.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_ || blocked_) return;
    Director* director = Director::instanceIfExists();
    if (!director || !director->getRunningScene()) return;

    ++dispatching_;
    collectOrdered(director->getRunningScene());
    std::vector<EventListener*> snapshot;
    snapshot.swap(ordered_);
    EventKeyboard ev(code, pressed);
    for (EventListener* l : snapshot) {
        if (l->type_ != EventListener::Type::Keyboard) continue;
        if (!l->registered_ || !l->enabled_ || !l->node_ || !l->node_->isRunning()) continue;
        auto* key = static_cast<EventListenerKeyboard*>(l);
        ev.setCurrentTarget(l->node_);
        if (pressed) {
            if (key->onKeyPressed) key->onKeyPressed(code, &ev);
        } else if (key->onKeyReleased) {
            key->onKeyReleased(code, &ev);
        }
        if (ev.isStopped()) break;
    }
    for (EventListener* l : snapshot) l->release();
    snapshot.clear();
    if (ordered_.empty()) ordered_.swap(snapshot);
    --dispatching_;
    if (dispatching_ == 0) compact();
}

}  // namespace eng
