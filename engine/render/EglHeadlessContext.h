#pragma once
// A GLES 2.0 context without any display: EGL on Mesa's surfaceless platform
// (llvmpipe when there is no GPU), with an RGBA framebuffer as the screen.

#include <memory>

#include "engine/render/GLContext.h"

namespace eng {

class EglHeadlessContext final : public GLContext {
public:
    /// Null (with a log line) when EGL or the surfaceless platform is missing.
    static std::unique_ptr<EglHeadlessContext> create(int pixelWidth, int pixelHeight);
    ~EglHeadlessContext() override;

    bool makeCurrent() override;
    void present() override {}
    uint32_t screenFramebuffer() const override { return framebuffer_; }
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

private:
    EglHeadlessContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    uint32_t framebuffer_ = 0;
    uint32_t colorTexture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace eng
