#pragma once
// A UI image button with a touch-event callback: began (0), moved (1),
// ended (2, the finger lifted on the button) and cancelled (3, lifted
// elsewhere, the touch was cancelled, or a scroll view it sits in started
// scrolling). It takes and swallows a touch that lands on it while it is
// enabled, touch-enabled and visible (and inside its scroll view's frame).

#include <functional>
#include <string>

#include "engine/core/Sprite.h"

namespace eng {

class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

class Button : public Sprite {
public:
    enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };
    using Callback = std::function<void(Node* sender, TouchEventType type)>;

    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disabledImage = "");
    ~Button() override;

    void addTouchEventListener(const Callback& callback) { callback_ = callback; }

    /// Off: draws the disabled image (when given) and takes no touches.
    void setEnabled(bool enabled);
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }

    /// True when the world point is on the button.
    bool hitTest(const Vec2& worldPoint) const;

    /// Called by the scroll view when it takes over a touch.
    void cancelByScroll();

private:
    Button();
    bool began(Touch* touch);
    void moved(Touch* touch);
    void ended(Touch* touch);
    void cancelled(Touch* touch);
    ScrollView* enclosingScrollView() const;
    void setHighlighted(bool on);
    void fire(TouchEventType type);

    std::string normal_, pressed_, disabled_;
    Callback callback_;
    EventListenerTouchOneByOne* listener_ = nullptr;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool scrolledAway_ = false;
};

}  // namespace eng
