#pragma once
// A desktop window with a GLES 2.0 context, through SDL2.

#include <memory>
#include <string>

#include "engine/render/GLContext.h"

struct SDL_Window;

namespace eng {

class SdlWindowContext final : public GLContext {
public:
    /// Opens a resizable window of the given size (in screen points); null (with
    /// a log line) when there is no display or no GLES 2.0.
    static std::unique_ptr<SdlWindowContext> create(const std::string& title, int width, int height);
    ~SdlWindowContext() override;

    bool makeCurrent() override;
    void present() override;
    uint32_t screenFramebuffer() const override { return 0; }
    int pixelWidth() const override;
    int pixelHeight() const override;

    SDL_Window* window() const { return window_; }

private:
    SdlWindowContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace eng
