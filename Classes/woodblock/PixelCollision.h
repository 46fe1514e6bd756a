#pragma once
// Pixel-exact hit tests of sprites: does a sprite really draw under a point,
// do two sprites' opaque pixels really overlap. The sprite is drawn alone,
// exactly as it is drawn on screen (its parents' scale and rotation
// included), into an off-screen target that is cleared before every test,
// and the pixels are read back (engine/render/NodePixels.h). One instance
// for the run.

#include <memory>

#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

namespace eng {
class NodePixelReader;
}

class PixelCollision {
public:
    static PixelCollision* getInstance();
    static void destroyInstance();
    virtual ~PixelCollision();

    /// point is in the space of the sprite's parent. True when the sprite
    /// draws a pixel with some red or green there (blue is not written, so
    /// black and pure blue count as nothing).
    bool collidesWithPoint(eng::Sprite* sprite, const eng::Vec2& point);
    /// True when the two sprites' world rectangles meet and, with
    /// pixelPerfect, some pixel is drawn opaque (alpha above 50) by both.
    bool collidesWithSprite(eng::Sprite* a, eng::Sprite* b, bool pixelPerfect);
    bool collidesWithSprite(eng::Sprite* a, eng::Sprite* b) { return collidesWithSprite(a, b, true); }
    /// The overlap of two world rectangles, in target pixels (not checked for
    /// emptiness).
    eng::Rect getIntersection(const eng::Rect& r1, const eng::Rect& r2) const;
    /// Gives the sprite the default program and the premultiplied blend, and
    /// the position.
    void resetSprite(eng::Sprite* sprite, const eng::Vec2& position);

    /// The shader pair the overlap test draws with.
    static const char* const Vertex_Shader;
    static const char* const Fragment_Shader;

    /// True when the last test read the GPU (false headless).
    bool lastTestUsedGpu() const;

private:
    PixelCollision();
    static PixelCollision* s_instance;
    std::unique_ptr<eng::NodePixelReader> reader_;
};
