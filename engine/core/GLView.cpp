/*
 * Turns the host's touches and keys into calls on the director's event dispatcher. Touch positions
 * in frame pixels are divided by the frame-to-design scale, then each host finger id is matched to
 * a slot that it holds from begin until end or cancel. The slot's Touch object is updated and
 * passed on, so handlers see the same object for the whole gesture.
 */
#include "engine/core/GLView.h"

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
Size g_defaultFrame(768, 1024);
GLContextAttrs g_attrs;
}  // namespace

GLView* GLView::create(const std::string& viewName) {
    auto* v = new GLView();
    v->name_ = viewName;
    v->frameSize_ = g_defaultFrame;
    return v;
}

// Read only when a view is created; existing views keep their frame size.
void GLView::setDefaultFrameSize(const Size& size) { g_defaultFrame = size; }
void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

void GLView::setFrameSize(float width, float height) { frameSize_ = Size(width, height); }

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A refused size leaves the previous design size and policy in force.
    if (width <= 0 || height <= 0) {
        logPriority(kLogError, "ombrel", "design resolution %gx%g refused", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
}

Size GLView::getDesignResolutionSize() const {
    // Until a design size is set the frame size stands in, which makes both scales 1.
    return (designSize_.width > 0 && designSize_.height > 0) ? designSize_ : frameSize_;
}

// Frame pixels per design unit: a frame 1536 wide with a design width of 768 gives 2. Each axis
// has its own ratio, whatever the policy.
float GLView::getScaleX() const {
    const Size d = getDesignResolutionSize();
    return d.width > 0 ? frameSize_.width / d.width : 1.0f;
}

float GLView::getScaleY() const {
    const Size d = getDesignResolutionSize();
    return d.height > 0 ? frameSize_.height / d.height : 1.0f;
}

void GLView::handleInPixels(EventTouch::EventCode code, int count, const int ids[], const float xs[],
                            const float ys[]) {
    if (count <= 0) return;
    // Kept between events (read before the touches are dispatched, so a
    // handler that feeds an event back in cannot spoil them).
    std::vector<float>& dx = designXs_;
    std::vector<float>& dy = designYs_;
    dx.resize(static_cast<size_t>(count));
    dy.resize(static_cast<size_t>(count));
    const double sx = getScaleX(), sy = getScaleY();
    for (int i = 0; i < count; ++i) {
        // With a scale of 2, pixel 300 becomes 150 in the design. A frame size of 0 gives a scale
        // of 0, so 1 is used to avoid dividing by it.
        dx[size_t(i)] = float(double(xs[i]) / (sx > 0 ? sx : 1));
        dy[size_t(i)] = float(double(ys[i]) / (sy > 0 ? sy : 1));
    }
    handleTouchesInDesign(code, count, ids, dx.data(), dy.data());
}

void GLView::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    handleInPixels(EventTouch::EventCode::Began, count, ids, xs, ys);
}
void GLView::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    handleInPixels(EventTouch::EventCode::Moved, count, ids, xs, ys);
}
void GLView::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    handleInPixels(EventTouch::EventCode::Ended, count, ids, xs, ys);
}
void GLView::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    handleInPixels(EventTouch::EventCode::Cancelled, count, ids, xs, ys);
}

// Takes positions already in design units. Fingers that cannot be matched to a slot are skipped,
// and if none remain nothing is dispatched.
void GLView::handleTouchesInDesign(EventTouch::EventCode code, int count, const int ids[], const float xs[],
                                   const float ys[]) {
    const float h = getDesignResolutionSize().height;
    // Each tracked finger appears at most once, so kMaxTouches places are enough.
    Touch* touches[kMaxTouches];
    int released[kMaxTouches];
    size_t touchCount = 0, releasedCount = 0;
    for (int i = 0; i < count; ++i) {
        int slot = -1;
        for (int k = 0; k < kMaxTouches; ++k)
            if (slots_[k].used && slots_[k].hostId == ids[i]) slot = k;
        if (code == EventTouch::EventCode::Began) {
            if (slot >= 0) continue;  // already down: ignore the repeated begin
            for (int k = 0; k < kMaxTouches && slot < 0; ++k)
                if (!slots_[k].used) slot = k;
            if (slot < 0) continue;  // more fingers than we track
            slots_[slot].used = true;
            slots_[slot].hostId = ids[i];
            // The slot index, not the host's id, is passed on as the touch id, so ids stay between
            // 0 and kMaxTouches - 1 and are used again by later fingers.
            touches_[slot].setTouchInfo(slot, Vec2(xs[i], ys[i]), h, true);
        } else {
            if (slot < 0) continue;  // a move or end of a touch we never saw begin
            touches_[slot].setTouchInfo(slot, Vec2(xs[i], ys[i]), h, false);
        }
        bool listed = false;  // a host that names one finger twice in an event
        // A repeated finger has already updated its Touch above, so the last position counts, but
        // it is listed and released only once.
        for (size_t k = 0; k < touchCount; ++k) listed = listed || touches[k] == &touches_[slot];
        if (listed) continue;
        if (code != EventTouch::EventCode::Began && code != EventTouch::EventCode::Moved)
            released[releasedCount++] = slot;
        touches[touchCount++] = &touches_[slot];
    }
    if (touchCount > 0)
        if (Director* d = Director::instanceIfExists())
            d->getEventDispatcher()->dispatchTouches(code, touches, touchCount);
    // Slots are freed only after the dispatch, so a begin fed in by a handler cannot take over a
    // Touch that is still being delivered. They are freed even when there is no director to
    // receive the event.
    for (size_t k = 0; k < releasedCount; ++k) slots_[released[k]].used = false;
}

void GLView::handleKey(KeyCode code, bool pressed) {
    // Input does not create a director; without one the key is dropped.
    if (Director* d = Director::instanceIfExists()) d->getEventDispatcher()->dispatchKey(code, pressed);
}

}  // namespace eng
