#pragma once
// Where GL draws: a context made current on this thread, and the framebuffer
// that is the screen. The headless context draws into an offscreen framebuffer;
// the window context draws into the window (framebuffer 0).

#include <cstdint>

namespace eng {

class GLContext {
public:
    virtual ~GLContext() = default;
    /// Makes the context current on the calling thread.
    virtual bool makeCurrent() = 0;
    /// Shows the finished frame (swaps buffers; nothing to do headless).
    virtual void present() = 0;
    /// The framebuffer that stands for the screen, and its size in pixels.
    virtual uint32_t screenFramebuffer() const = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

}  // namespace eng
