#pragma once
// The boundary between the headless node tree and drawing. Nodes describe what
// they draw through this interface while the tree is visited; the GLES 2.0
// renderer (engine/render/) implements it, and headless runs use NullRenderer.
// Commands are queued and executed at the end of the frame ordered by global
// order, then by queue order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mat4.h"
#include "engine/core/Types.h"

namespace eng {

class Node;
class RenderTarget;

/// GL blend factors (the values of the GL enums, so the core needs no GL header).
struct BlendFunc {
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    static constexpr BlendFunc additive() { return {0x0302, 1}; }  // SRC_ALPHA, ONE
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

/// One vertex as the sprite program reads it: position (already transformed
/// to world space), colour (premultiplied by opacity), texture coordinates.
struct Vertex {
    float x = 0, y = 0, z = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

/// A shader program: empty name = the default textured sprite program;
/// otherwise the pair "<vsh>", "<fsh>" of asset files, cached by the renderer.
struct ProgramRef {
    std::string vertexFile;
    std::string fragmentFile;
    bool isDefault() const { return vertexFile.empty(); }
};

/// Per-draw integer/float uniforms a custom program may need.
struct UniformValues {
    std::function<void(uint32_t program)> apply;  // called with the GL program id
};

/// Text to draw: the renderer lays out glyphs from the font atlas.
struct TextRun {
    std::string fontFile;  // bare asset name
    float fontSize = 12;
    std::string text;
    Color4B color;
    Color4B outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    int hAlign = 1;    // 0 left, 1 centre, 2 right
    int vAlign = 0;    // in a fixed box: 0 top, 1 centre, 2 bottom
    Size dimensions;   // 0 x 0: no fixed box
    Size contentSize;  // the measured size (the node's content size)
};

/// A label's drawn text kept between frames: its glyph quads in box
/// coordinates (built when the label's text, font, size, outline, alignment or
/// box change, as told by version) and the vertices of the last frame (reused
/// while the transform, colours and opacity stay the same). Owned by the label,
/// filled by the renderer that drew it.
struct TextCache {
    struct Quad {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box coordinates
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        uint32_t texture = 0;
    };
    struct Run {
        uint32_t texture = 0;
        uint32_t firstVertex = 0, vertexCount = 0;
    };
    uint64_t version = 0;  // the label's text version the quads belong to
    uint64_t builtBy = 0;  // the renderer that built them (its glyph pages); 0 = none
    // The text version whose glyphs a renderer noted in a frame it did not draw.
    uint64_t reservedVersion = 0, reservedBy = 0;
    std::vector<Quad> quads;  // the outline's quads first, then the fill's
    uint32_t outlineQuads = 0;
    // The last frame's vertices and what they were made with.
    std::vector<Vertex> vertices;
    std::vector<Run> runs;  // one per page change, in draw order
    Mat4 transform;
    Color4B color, outlineColor;
    uint8_t opacity = 0;
    bool verticesValid = false;
};

/// A node's image as the renderer that drew it last resolved it, so that
/// drawing it again looks nothing up by name. Reset when the image changes.
struct TextureSlot {
    uint64_t renderer = 0;        // 0 = not resolved
    const void* entry = nullptr;  // the renderer's own record of the image
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Quads: 4 vertices each (bottom-left, bottom-right, top-left, top-right).
    /// textureFile is a bare asset name ("" = white, untextured).
    virtual void submitQuads(float globalOrder, const std::string& textureFile, const ProgramRef& program,
                             BlendFunc blend, const Vertex* vertices, uint32_t quadCount,
                             const UniformValues* uniforms = nullptr) = 0;
    /// As submitQuads, for a node that keeps its image's slot between frames.
    virtual void submitSlotQuads(float globalOrder, const std::string& textureFile, TextureSlot& slot,
                                 const ProgramRef& program, BlendFunc blend, const Vertex* vertices, uint32_t quadCount,
                                 const UniformValues* uniforms = nullptr) {
        submitQuads(globalOrder, textureFile, program, blend, vertices, quadCount, uniforms);
    }
    /// Triangle strip (motion streaks, radial progress).
    virtual void submitTriangleStrip(float globalOrder, const std::string& textureFile, BlendFunc blend,
                                     const Vertex* vertices, uint32_t count) = 0;
    virtual void submitText(float globalOrder, const TextRun& run, const Mat4& transform, uint8_t opacity) = 0;
    /// A label's text drawn in color (the run's own colour tinted): as
    /// submitText, with the work of earlier frames kept in cache. version
    /// changes whenever anything of the run but its colours changes.
    virtual void submitLabelText(float globalOrder, const TextRun& run, Color4B color, const Mat4& transform,
                                 uint8_t opacity, uint64_t version, TextCache& cache) {
        TextRun tinted = run;
        tinted.color = color;
        submitText(globalOrder, tinted, transform, opacity);
    }
    /// Runs fn at its place in the ordered queue, with the current model-view.
    virtual void submitCustom(float globalOrder, std::function<void(const Mat4&)> fn) = 0;

    /// Model-view stack (custom draw steps push/pop around direct GL drawing).
    virtual void pushMatrix(const Mat4& m) = 0;
    virtual void popMatrix() = 0;
    virtual const Mat4& topMatrix() const = 0;

    /// Asked before a frame's tree is visited, with Node::drawChanges(): false
    /// when the visit can be left out (a frame that draws nothing, whose tree
    /// has not changed since the last visit, meets nothing new).
    virtual bool needsVisit(uint64_t drawChanges) { return true; }

    /// The tree will be drawn soon (the incoming scene of a fade): starts
    /// what its first drawing needs that can be done ahead (decoding its
    /// images). Visits the tree and draws nothing; what later frames draw,
    /// and the order images enter the atlas, stay as they were.
    virtual void prepare(Node& tree, const Mat4& root) {}
    /// These images (asset names) will likely be drawn a while from now:
    /// decodes them on the side and makes the textures of those that get
    /// one of their own; nothing else changes.
    virtual void prefetch(const std::vector<std::string>& files) {}

    /// Executes everything queued so far (also callable from an input handler).
    virtual void flush() = 0;

    /// Drawn batches and vertices since the last resetStats().
    virtual uint32_t drawnBatches() const = 0;
    virtual uint32_t drawnVertices() const = 0;
    virtual void resetStats() = 0;
    /// Counts draw calls made directly on GL (debug drawing) into the statistics.
    virtual void addDrawStats(uint32_t batches, uint32_t vertices) {}

    // Render-to-texture targets. Headless (NullRenderer) they do nothing.

    /// Creates an RGBA target of the given pixel size with no depth or stencil;
    /// 0 when targets are unsupported.
    virtual uint32_t createRenderTarget(int pixelWidth, int pixelHeight) { return 0; }
    virtual void destroyRenderTarget(uint32_t target) {}
    /// Queued: remembers the bound framebuffer and viewport, binds the target,
    /// sets its viewport and clears it to clearColor.
    virtual void beginRenderTarget(float globalOrder, uint32_t target, Color4F clearColor = Color4F(0, 0, 0, 0)) {}
    /// Queued: rebinds the framebuffer and viewport remembered at begin.
    virtual void endRenderTarget(float globalOrder, uint32_t target) {}
    /// The texture name that draws a target's picture through submitQuads. Its
    /// rows run bottom-up (GL order), so a sprite of it flips v.
    static std::string renderTargetTextureName(uint32_t target) { return "@target/" + std::to_string(target); }

    /// Queued: limits drawing to a rectangle of design space (a clip inside a
    /// clip keeps their overlap) until the matching popClip.
    virtual void pushClip(float globalOrder, const Rect& designRect) {}
    virtual void popClip(float globalOrder) {}

    // Direct GL access for custom commands and debug drawing.

    /// Reads RGBA8 pixels of the bound framebuffer (x, y from its lower-left);
    /// false when nothing can be read.
    virtual bool readPixels(int x, int y, int width, int height, uint8_t* rgba) { return false; }
    /// The GL name of a program (built on first use); 0 when unavailable.
    virtual uint32_t programHandle(const ProgramRef& program) { return 0; }
    /// Binds the built-in uniform-colour program (attribute 0 = position,
    /// vec4 u_color, float u_pointSize written to gl_PointSize) with
    /// u_MVPMatrix = projection x modelView; returns its GL name (0 headless).
    /// No buffer is left bound to GL_ARRAY_BUFFER, so client-side arrays work.
    virtual uint32_t useUniformColorProgram(const Mat4& modelView) { return 0; }
    /// Design space to clip space (perspective, so the turn about x shows depth;
    /// the z = 0 plane maps exactly onto the window).
    virtual Mat4 projectionMatrix() const { return Mat4{}; }
};

/// Accepts every command and draws nothing; the model-view stack still works.
class NullRenderer final : public Renderer {
public:
    void submitQuads(float, const std::string&, const ProgramRef&, BlendFunc, const Vertex*, uint32_t,
                     const UniformValues*) override {}
    void submitTriangleStrip(float, const std::string&, BlendFunc, const Vertex*, uint32_t) override {}
    void submitText(float, const TextRun&, const Mat4&, uint8_t) override {}
    void submitLabelText(float, const TextRun&, Color4B, const Mat4&, uint8_t, uint64_t, TextCache&) override {}
    void submitCustom(float, std::function<void(const Mat4&)> fn) override {
        if (fn) fn(topMatrix());
    }
    void pushMatrix(const Mat4& m) override {
        if (depth_ + 1 < kMaxDepth) stack_[++depth_] = m;
    }
    void popMatrix() override {
        if (depth_ > 0) --depth_;
    }
    const Mat4& topMatrix() const override { return stack_[depth_]; }
    void flush() override {}
    uint32_t drawnBatches() const override { return 0; }
    uint32_t drawnVertices() const override { return 0; }
    void resetStats() override {}

private:
    static constexpr int kMaxDepth = 64;
    Mat4 stack_[kMaxDepth];
    int depth_ = 0;
};

}  // namespace eng
