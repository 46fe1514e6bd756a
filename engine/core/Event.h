/*
 * Carries one touch or key event from the dispatcher to the listener callbacks, which can stop its
 * delivery through the same object. The dispatcher refills its touch events for later dispatches
 * and builds a key event for one dispatch, so a handler must not keep the pointer after it
 * returns.
 */
#pragma once
// Events delivered to listeners: touches and keys.

#include <vector>

namespace eng {

class Node;
class Touch;

/// Key codes; the device back key is 6.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    // Equal to Back, so a test for either matches both, and one switch cannot have a case for
    // each.
    Escape = 6,
    Space = 59,
    Enter = 35,
    Menu = 15,
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    /// No later listener receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    /// The node of the listener being called.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }
    // Clears a stop left from the previous touch, which would otherwise cut the next delivery
    // short.
    void resetStopped() { stopped_ = false; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };
    EventTouch() : Event(Type::Touch) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode c) { code_ = c; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    std::vector<Touch*>& touches() { return touches_; }

private:
    EventCode code_ = EventCode::Began;
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

}  // namespace eng
