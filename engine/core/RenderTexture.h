#pragma once
// An off-screen RGBA target of a given size (design units x content scale).
// begin()/end() bracket drawing into it: commands submitted in between go to
// the target. The renderer owns the GL side; headless it does nothing.

#include "engine/core/Node.h"

namespace eng {

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    /// Starts drawing into the target, clearing it to the colour.
    void beginWithClear(float r, float g, float b, float a);
    /// Starts drawing into the target, clearing it to transparent black.
    void begin() { beginWithClear(0, 0, 0, 0); }
    void end();
    bool isActive() const { return active_; }

    int getPixelWidth() const { return pixelWidth_; }
    /// The renderer's target id (0 headless or before first use).
    uint32_t getTargetId() const { return target_; }

private:
    Renderer* renderer_ = nullptr;
    uint32_t target_ = 0;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool active_ = false;
};

}  // namespace eng
