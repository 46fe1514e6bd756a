#pragma once
// Delivers touches and keys to listeners in scene-graph order: front-most
// first (among siblings a higher z first, later insertion first among equals;
// a node's children with z >= 0 before the node itself). All one-by-one touch
// listeners hear a touch before the all-at-once listeners.
//
// Only listeners of nodes in the running scene hear anything. Nothing is
// delivered while the dispatcher is switched off or a scene transition runs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Registers (and retains) the listener for node. A listener can be
    /// registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// All listeners of the node (and of its subtree when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);

    /// The global input switch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Set by the director while a transition runs.
    void setBlocked(bool blocked) { blocked_ = blocked; }

    /// Offers count touches (one event of the host) to the listeners.
    void dispatchTouches(EventTouch::EventCode code, Touch* const* touches, size_t count);
    void dispatchKey(KeyCode code, bool pressed);

    size_t listenerCount() const;

private:
    void collectOrdered(Node* root);
    void collectNode(Node* node);
    void compact();

    std::vector<EventListener*> listeners_;
    bool listenersHaveGaps_ = false;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
    bool blocked_ = false;

    // Reused between dispatches, so a moving finger allocates nothing.
    std::vector<EventListener*> ordered_;
    std::vector<Node*> walk_;
    /// What one touch dispatch works with; one set for each depth of
    /// dispatches inside dispatches (a handler that feeds a touch back in).
    struct TouchBuffers {
        std::vector<Touch*> remaining;
        EventTouch single, rest;
    };
    std::vector<std::unique_ptr<TouchBuffers>> touchBuffers_;
};

}  // namespace eng
