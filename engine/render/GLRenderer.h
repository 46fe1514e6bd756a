#pragma once
// The GLES 2.0 renderer. Nodes queue commands during the visit; flush() sorts
// them by global order (queue order within one order) and draws them, merging
// consecutive quads that share texture, program and blend into one draw call.
//
// Built-in shader names, for programs loaded from asset files:
//   attributes  a_position (0), a_color (1), a_texCoord (2)
//   uniforms    u_PMatrix, u_MVMatrix, u_MVPMatrix (mat4), u_texture (sampler2D, unit 0)
// Vertices arrive already transformed to design space, so u_MVMatrix is the
// identity and u_MVPMatrix equals u_PMatrix.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/core/image/ImagePrefetch.h"

namespace eng {

class GlyphAtlas;
class TextureAtlas;
struct TextLayout;

class GLRenderer final : public Renderer {
public:
    /// designSize: the design space the projection maps onto every framebuffer.
    /// A GL context must be current; it must outlive the renderer.
    explicit GLRenderer(Size designSize);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    /// Binds the screen framebuffer, sets the viewport to it and clears it.
    void beginFrame(uint32_t framebuffer, int pixelWidth, int pixelHeight, Color4F clearColor = Color4F(0, 0, 0, 1));
    /// The same, with the design drawn into the part of the framebuffer from
    /// (viewX, viewY), counted from its lower-left corner; the rest keeps the clear colour.
    void beginFrame(uint32_t framebuffer, int pixelWidth, int pixelHeight, int viewX, int viewY, int viewWidth,
                    int viewHeight, Color4F clearColor = Color4F(0, 0, 0, 1));
    /// Draws what is queued (same as flush).
    void endFrame() { flush(); }
    /// While set, what is submitted is not drawn, but every image and glyph
    /// it uses enters the atlas as it would if drawn (a frame nobody sees
    /// leaves the pages, and so the later pictures, as drawing it would);
    /// useUniformColorProgram answers 0, so direct drawing stays undone, and
    /// needsVisit answers false while the tree is as its last visit left it.
    void setDiscarding(bool discarding) { discarding_ = discarding; }
    /// Frames whose tree was visited (drawn or not) since the renderer was made.
    uint64_t visitedFrames() const { return visits_; }
    /// Shared atlas pages made so far (each kPageSize x kPageSize RGBA).
    size_t atlasPages() const;

    // Renderer
    void submitQuads(float globalOrder, const std::string& textureFile, const ProgramRef& program, BlendFunc blend,
                     const Vertex* vertices, uint32_t quadCount, const UniformValues* uniforms = nullptr) override;
    void submitSlotQuads(float globalOrder, const std::string& textureFile, TextureSlot& slot,
                         const ProgramRef& program, BlendFunc blend, const Vertex* vertices, uint32_t quadCount,
                         const UniformValues* uniforms = nullptr) override;
    void submitTriangleStrip(float globalOrder, const std::string& textureFile, BlendFunc blend, const Vertex* vertices,
                             uint32_t count) override;
    void submitText(float globalOrder, const TextRun& run, const Mat4& transform, uint8_t opacity) override;
    void submitLabelText(float globalOrder, const TextRun& run, Color4B color, const Mat4& transform, uint8_t opacity,
                         uint64_t version, TextCache& cache) override;
    void submitCustom(float globalOrder, std::function<void(const Mat4&)> fn) override;
    void pushMatrix(const Mat4& m) override;
    void popMatrix() override;
    const Mat4& topMatrix() const override { return matrixStack_.back(); }
    bool needsVisit(uint64_t drawChanges) override;
    void prepare(Node& tree, const Mat4& root) override;
    void prefetch(const std::vector<std::string>& files) override;
    void flush() override;
    uint32_t drawnBatches() const override { return batches_; }
    uint32_t drawnVertices() const override { return vertices_; }
    void resetStats() override {
        batches_ = 0;
        vertices_ = 0;
    }
    void addDrawStats(uint32_t batches, uint32_t vertices) override {
        batches_ += batches;
        vertices_ += vertices;
    }

    uint32_t createRenderTarget(int pixelWidth, int pixelHeight) override;
    void destroyRenderTarget(uint32_t target) override;
    void beginRenderTarget(float globalOrder, uint32_t target, Color4F clearColor) override;
    void endRenderTarget(float globalOrder, uint32_t target) override;
    void pushClip(float globalOrder, const Rect& designRect) override;
    void popClip(float globalOrder) override;
    bool readPixels(int x, int y, int width, int height, uint8_t* rgba) override;
    uint32_t programHandle(const ProgramRef& program) override;
    uint32_t useUniformColorProgram(const Mat4& modelView) override;
    Mat4 projectionMatrix() const override { return projection_; }

    /// Texture of an image asset (loaded premultiplied, cached by file name);
    /// a missing file gives a transparent 1 x 1 texture. Returns the GL name.
    uint32_t texture(const std::string& file);
    /// Size of a cached texture in pixels (0 x 0 if unknown).
    Size textureSize(const std::string& file);
    /// Reads the whole of a framebuffer as RGBA8, rows bottom-up.
    std::vector<uint8_t> readFramebuffer(uint32_t framebuffer, int pixelWidth, int pixelHeight);

private:
    struct Program {
        uint32_t id = 0;
        int mvpMatrix = -1, pMatrix = -1, mvMatrix = -1, sampler = -1;
    };
    struct Target {
        uint32_t framebuffer = 0, texture = 0;
        int width = 0, height = 0;
        int savedFramebuffer = 0;
        int savedViewport[4] = {0, 0, 0, 0};
    };
    struct Texture {
        uint32_t id = 0;
        int width = 0, height = 0;
        bool owned = false;                    // its own GL texture (not a shared page)
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // where the image lies in id
        bool pending = false;                  // seen in a discarded frame, not loaded yet
    };
    enum class Kind { Quads, Strip, Custom, BeginTarget, EndTarget, PushClip, PopClip };
    struct Command {
        Kind kind = Kind::Quads;
        float order = 0;
        uint32_t texture = 0;
        const Program* program = nullptr;
        BlendFunc blend;
        size_t firstVertex = 0;
        uint32_t vertexCount = 0;
        std::function<void(uint32_t)> uniforms;
        std::function<void(const Mat4&)> custom;
        Mat4 modelView;
        uint32_t target = 0;
        Color4F clear;
        Rect clip;
    };

    const Program* resolveProgram(const ProgramRef& ref);
    Program* buildProgram(const std::string& vertexSource, const std::string& fragmentSource, const std::string& label);
    void loadBuiltinUniforms(const Program& p);
    void execute(const Command* const* cmds, size_t count);
    void drawQuadBatch(const Command* const* cmds, size_t count);
    void drawStrip(const Command& cmd);
    void bindDrawState(uint32_t texture, const Program* program, BlendFunc blend);
    /// Copies the vertices of the sorted commands, in their draw order, into
    /// the vertex buffer after what this frame put there (one copy a flush);
    /// each command's firstVertex then counts from stagedAt_.
    void stageVertices();
    /// Points the attributes at the staged vertex `first`.
    void pointAttributes(size_t first);
    void invalidateState();
    void applyClip();
    /// The texture of an image file, loaded on first use; with defer, an image
    /// not loaded yet is only noted (in a discarded frame).
    const Texture& textureEntry(const std::string& file, bool defer = false);
    /// While preparing: notes an image the tree will draw that is not loaded or noted yet.
    void noteAhead(const std::string& file);
    /// Decodes and packs an image into t.
    void loadTexture(const std::string& file, Texture& t);
    /// Packs a decoded image into t (its own texture when the atlas does not take it).
    void placeTexture(const std::string& file, const Image& image, Texture& t);
    /// Makes the texture of one large image decoded ahead (one a frame).
    void uploadAhead();
    /// Queues quads of a resolved texture (remapped onto where it lies).
    void queueQuads(float globalOrder, const Texture& tex, const ProgramRef& program, BlendFunc blend,
                    const Vertex* vertices, uint32_t quadCount, const UniformValues* uniforms);
    /// Notes the glyphs a run would need, in the order it would ask for them.
    void reserveGlyphs(const TextRun& run);
    /// Loads what discarded frames noted, in the order they met it, so the
    /// atlas pages come out as if every frame had been drawn.
    void loadPending() {
        if (!pending_.empty()) loadPendingNow();
    }
    void loadPendingNow();
    /// Lays out a run and finds its glyphs in the atlas (the quads of cache).
    void buildTextQuads(const TextRun& run, TextCache& cache);
    /// The vertices of cache's quads in design space, in the given colours.
    void buildTextVertices(TextCache& cache, Color4B color, Color4B outlineColor, const Mat4& transform,
                           uint8_t opacity);
    /// Queues the vertices of cache, one command per atlas page run.
    void queueText(float globalOrder, const TextCache& cache);
    /// Maps 0..1 texture coordinates of vertices onto where the image lies in its texture.
    static void remap(const Texture& t, Vertex* vertices, size_t count);

    uint64_t id_;  // tells text caches built by another renderer apart
    Size designSize_;
    Mat4 projection_;
    std::vector<Mat4> matrixStack_;

    std::vector<Command> queue_;
    std::vector<Vertex> queuedVertices_;
    std::vector<Vertex> staging_;
    // Vertices go through one buffer object, written from its start every
    // frame (grown to the largest frame), so the driver copies them without
    // allocating; quads share one index buffer made once.
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexBufferBytes_ = 0, vertexBufferUsed_ = 0;
    size_t stagedAt_ = 0;  // byte offset of this flush's vertices
    std::vector<Command> executingCommands_;
    std::vector<Vertex> executingVertices_;
    std::vector<Command*> sorted_;
    std::vector<Rect> clipStack_;  // design-space rectangles, already intersected
    bool flushing_ = false;
    bool discarding_ = false;
    bool preparing_ = false;
    std::vector<std::string> ahead_;  // images a prepared tree will draw, in the order it met them
    ImagePrefetch prefetch_;
    // Node::drawChanges() at the last visit: every image and text that tree
    // meets is known since (loaded, or noted to load in its turn).
    uint64_t visitedAt_ = 0;
    uint64_t visits_ = 0;

    std::unordered_map<std::string, Texture> textures_;  // looked up for every quad submitted
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Program>> programs_;
    std::unique_ptr<Program> spriteProgram_;
    std::unique_ptr<Program> colorProgram_;
    int colorUniform_ = -1, pointSizeUniform_ = -1;
    std::map<uint32_t, Target> targets_;
    uint32_t nextTarget_ = 1;
    uint32_t whiteTexture_ = 0;
    uint32_t missingTexture_ = 0;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<TextureAtlas> images_;
    Texture whiteEntry_, missingEntry_, targetEntry_;
    TextCache scratchText_;               // text submitted without a cache of its own
    std::unique_ptr<TextLayout> layout_;  // reused by every text rebuild
    // Images and glyphs first met in discarded frames, in that order: an
    // image (its key in textures_) or a glyph key.
    struct PendingLoad {
        const std::string* image = nullptr;
        std::tuple<int, int, int, uint32_t> glyph;
    };
    std::vector<PendingLoad> pending_;

    // GL state as last set by this renderer (~0 = unknown).
    uint32_t boundTexture_ = ~0u;
    uint32_t boundProgram_ = ~0u;
    BlendFunc boundBlend_{~0u, ~0u};

    uint32_t batches_ = 0;
    uint32_t vertices_ = 0;
};

}  // namespace eng
