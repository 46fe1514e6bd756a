#pragma once
// Reads back what a node draws on its own: the node (with its children) is
// drawn alone, with its full world transform, into a window-sized off-screen
// target cleared to transparent black, and a rectangle of that target is read
// into a buffer that is cleared first, so a point where nothing is drawn (or
// outside the target) reads as zero. Synchronous: it flushes the renderer, so
// call it between frames (input handlers), never from a draw step.
//
// Without render targets (the headless NullRenderer) the same answer comes
// from the node's images on the processor: each visible sprite of the subtree
// is sampled at the point, premultiplied, tinted by its colour and opacity.

#include <cstdint>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

/// Channels written while drawing (the others keep the cleared 0).
struct PixelMask {
    bool r = true, g = true, b = true, a = true;
};

class NodePixelReader {
public:
    using Mask = PixelMask;

    NodePixelReader() = default;
    ~NodePixelReader();
    NodePixelReader(const NodePixelReader&) = delete;
    NodePixelReader& operator=(const NodePixelReader&) = delete;

    /// RGBA8 of the pixel under worldPoint (design units) as the node draws
    /// alone. Uses the director's renderer.
    void readPoint(Node* node, const Vec2& worldPoint, uint8_t rgba[4], Mask mask = Mask());
    /// Pixels of a rectangle of the target (in target pixels, origin at the
    /// bottom left) after drawing the nodes in order; rows bottom-up. Empty
    /// when the renderer has no targets.
    std::vector<uint8_t> readRect(const std::vector<Node*>& nodes, int x, int y, int width, int height);

    /// The content scale factor the target was made with (pixels per design unit).
    float scale() const { return scale_; }
    /// True when the last read went through the GPU.
    bool usedGpu() const { return usedGpu_; }

private:
    /// Creates the target on first use (and again when the renderer changed).
    bool ensureTarget(Renderer& renderer);
    static void samplePoint(Node* node, const Vec2& worldPoint, uint8_t rgba[4], Mask mask);

    Renderer* renderer_ = nullptr;
    uint32_t target_ = 0;
    float scale_ = 1;
    int width_ = 0, height_ = 0;
    bool usedGpu_ = false;
};

}  // namespace eng
