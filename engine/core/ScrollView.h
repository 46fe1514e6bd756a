#pragma once
// A vertical scroll view: a frame (its content size) over an inner container
// that holds the children and can be taller than the frame. The container's
// y runs from frameHeight - innerHeight (top of the content shown) to 0
// (bottom shown). Dragging moves it within those limits; buttons inside hand
// a drag over to the view once it passes a few design units.

#include "engine/core/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Node {
public:
    enum class Direction { Vertical };

    static ScrollView* create();
    ~ScrollView() override;

    void setDirection(Direction d) { direction_ = d; }
    /// The frame size; the inner container is at least this large.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    Node* getInnerContainer() const { return inner_; }

    /// Children go into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setScrollBarOpacity(uint8_t opacity) { scrollBarOpacity_ = opacity; }
    uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }

    void jumpToTop();
    void jumpToBottom();
    /// Moves the content over seconds (attenuated: slowing down at the end).
    void scrollToTop(float seconds, bool attenuated);
    /// 0 = top shown, 100 = bottom shown.
    float getScrolledPercentVertical() const;

    /// The frame in world space (what a touch must be inside to count).
    Rect getWorldFrame() const;
    /// Draws the content clipped to the frame while clipping is on.
    void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /// A touch on a child button: returns true when the view takes over the drag.
    bool interceptTouch(int phase, Touch* touch);

private:
    ScrollView();
    float minY() const;
    void moveInner(float dy);
    void scrollTo(float y, float seconds, bool attenuated);

    Node* inner_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
    Direction direction_ = Direction::Vertical;
    bool touchEnabled_ = true;
    bool clipping_ = true;
    uint8_t scrollBarOpacity_ = 100;
    float dragDistance_ = 0;
    bool dragging_ = false;
};

}  // namespace eng
