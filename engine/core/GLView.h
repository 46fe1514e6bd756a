#pragma once
// The named view: the device frame in pixels and the design resolution the
// game lays out in. Under the exact-fit policy the design area is stretched
// over the whole frame, so the window size is always the design size.
// Touches arrive here in frame pixels (origin top-left) and leave as design
// units.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

namespace eng {

enum class ResolutionPolicy { ExactFit };

/// Colour/depth/stencil bits and multisampling the game asks of the GL context.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class GLView : public Ref {
public:
    /// A view with the default frame size (see setDefaultFrameSize).
    static GLView* create(const std::string& viewName);

    /// The frame size a new view gets (set by the runner or the test stage
    /// before launch; 768 x 1024 unless set).
    static void setDefaultFrameSize(const Size& size);
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return name_; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size (the frame size until a design size is set).
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// Frame pixels per design unit.
    float getScaleX() const;
    float getScaleY() const;

    /// Host input in frame pixels, origin at the top-left.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    /// The same in design units (origin top-left); the test stage uses these.
    void handleTouchesInDesign(EventTouch::EventCode code, int count, const int ids[], const float xs[],
                               const float ys[]);
    void handleKey(KeyCode code, bool pressed);

    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

private:
    GLView() = default;
    void handleInPixels(EventTouch::EventCode code, int count, const int ids[], const float xs[], const float ys[]);

    std::string name_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    bool ended_ = false;

    static constexpr int kMaxTouches = 10;
    struct Slot {
        bool used = false;
        int hostId = 0;
    };
    Slot slots_[kMaxTouches];
    Touch touches_[kMaxTouches];
    std::vector<float> designXs_, designYs_;  // an event's points in design units
};

}  // namespace eng
