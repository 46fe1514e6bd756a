/*
 * Queues 2D drawing as commands and runs them with OpenGL ES 2.0. The submit calls copy vertices
 * and append commands; flush() sorts the commands by order, stages their vertices in one buffer
 * and executes them, joining neighbouring quads that share texture, program and blend. While a
 * frame is prepared or discarded, the same calls queue nothing and at most note the images and
 * glyphs that drawing will need. The current GL bindings are remembered so that a draw can skip
 * state already set, which means code that changes them must reset the record. The context has to
 * be current for construction, drawing and destruction, and beginFrame() binds the framebuffer
 * that flush() draws into.
 */
#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Node.h"
#include "engine/core/image/Image.h"
#include "engine/core/text/TextLayout.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextureAtlas.h"

#include "engine/core/Log.h"

namespace eng {
namespace {

// Four vertices a quad make 65536 vertices, numbered 0 to 65535, the whole range of a 16-bit
// index. drawQuadBatch splits longer batches at this size.
constexpr uint32_t kMaxQuadsPerDraw = 16384;  // 16-bit indices
// A texture name such as "@target/12" means render target 12. The prefix is 8 characters long, and
// the comparisons below rely on that literal 8.
constexpr const char* kTargetPrefix = "@target/";

// buildProgram binds these attribute names to fixed locations and looks the uniforms up by name,
// so shaders loaded from files have to use the same names to receive the data.
const char* kSpriteVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The texel is multiplied by the vertex colour, so a white texel gives the plain colour; that is
// how untextured quads share this program.
const char* kSpriteFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Takes a position alone: the colour is a uniform, so callers that draw with it need no colour or
// texture coordinate arrays.
const char* kColorVertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
}
)";

const char* kColorFragment = R"(
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

/// Perspective of a 60 degree field of view whose z = 0 plane fills the design size.
Mat4 designProjection(Size design) {
    // A zero or negative design size becomes 1, which keeps the aspect ratio and the eye distance
    // finite and above zero.
    const float w = design.width > 0 ? design.width : 1;
    const float h = design.height > 0 ? design.height : 1;
    const float halfFov = 30.0f * 3.14159265358979f / 180.0f;
    // At this distance half the design height spans 30 degrees. For a height of 640, eyeZ is 320 /
    // 0.577, about 554, and the far plane lies at about 1834.
    const float eyeZ = (h * 0.5f) / std::tan(halfFov);
    const float nearZ = 1.0f, farZ = eyeZ + h * 2.0f;
    const float f = 1.0f / std::tan(halfFov);
    // Mat4 starts as the identity, so only the entries that differ are written; m[15] has to be
    // cleared because a perspective matrix takes w from -z alone (m[11]).
    Mat4 p;
    p.m[0] = f / (w / h);
    p.m[5] = f;
    p.m[10] = (farZ + nearZ) / (nearZ - farZ);
    p.m[11] = -1.0f;
    p.m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
    p.m[15] = 0.0f;
    Mat4 view;  // eye above the centre of the design, looking down -z
    view.m[12] = -w * 0.5f;
    view.m[13] = -h * 0.5f;
    view.m[14] = -eyeZ;
    // The view moves the design centre to the axis before projecting. With height 640, a point at
    // y = 640, z = 0 becomes y = 320 at depth 554; times f = 1.732 that is 554, and divided by w =
    // 554 it lands on 1, the top edge.
    return p * view;
}

// Returns 0 after logging the compiler's message, with the failed shader already deleted. On
// success the caller owns the shader.
GLuint compileShader(GLenum type, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero filled and passed one byte short, so the text is terminated even if GL writes
        // nothing.
        char info[1024] = {0};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        logPriority(kLogError, "ombrel", "renderer: shader \"%s\" does not compile: %s", label.c_str(), info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns false and leaves out untouched when the name does not resolve or the file does not open.
// An empty file that opens counts as read.
bool readTextFile(const std::string& name, std::string& out) {
    const std::string path = resolveAssetPath(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Leaves the new texture bound, so callers that run between draws must reset boundTexture_. With
// rgba null the storage is allocated but its contents are undefined, which suits a render target
// that is cleared before use.
GLuint makeTexture(int w, int h, const uint8_t* rgba, GLint filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // GLES 2.0 samples textures whose sides are not powers of two only with edge clamping and
    // without mipmap filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

}  // namespace

namespace {
// Ids start at 1 and grow with each renderer, so 0 in a text cache or texture slot means no
// renderer. Comparing ids rather than addresses also keeps a new renderer from accepting entries
// left by a destroyed one whose memory it reuses.
uint64_t gLastRendererId = 0;
}

// Needs a current context, since programs, textures and buffers are made here. The matrix stack
// starts with one entry, which popMatrix keeps. A built-in program that fails to build stays null,
// and later code checks for that.
GLRenderer::GLRenderer(Size designSize)
    : id_(++gLastRendererId),
      designSize_(designSize),
      projection_(designProjection(designSize)),
      matrixStack_(1),
      layout_(std::make_unique<TextLayout>()) {
    spriteProgram_.reset(buildProgram(kSpriteVertex, kSpriteFragment, "built-in sprite"));
    colorProgram_.reset(buildProgram(kColorVertex, kColorFragment, "built-in colour"));
    if (colorProgram_) {
        colorUniform_ = glGetUniformLocation(colorProgram_->id, "u_color");
        pointSizeUniform_ = glGetUniformLocation(colorProgram_->id, "u_pointSize");
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t clear[4] = {0, 0, 0, 0};
    whiteTexture_ = makeTexture(1, 1, white, GL_NEAREST);
    // One transparent texel stands in for images that cannot be loaded: their quads still go
    // through the queue but add nothing with the usual blends.
    missingTexture_ = makeTexture(1, 1, clear, GL_NEAREST);
    images_ = std::make_unique<TextureAtlas>();
    atlas_ = std::make_unique<GlyphAtlas>(*images_);
    // Set before the atlas is tried, so untextured quads still have a white texture of their own
    // if the patch below finds no room.
    whiteEntry_.id = whiteTexture_;
    missingEntry_.id = missingTexture_;
    // Untextured quads (colour layers) sample a white patch of the first atlas
    // page, so they batch with the small images around them.
    Image patch;
    patch.width = patch.height = 4;
    patch.pixels.assign(4 * 4 * 4, 255);
    patch.premultiplied = true;
    TextureAtlas::Slot slot;
    if (images_->add(patch, slot)) {
        whiteEntry_.id = slot.texture;
        // Both edges collapse to the middle of the patch, so remap sends every coordinate there
        // and linear filtering does not reach neighbouring images. A slot from 0.25 to 0.5 gives
        // 0.375 for both u0 and u1.
        whiteEntry_.u0 = whiteEntry_.u1 = (slot.u0 + slot.u1) * 0.5f;
        whiteEntry_.v0 = whiteEntry_.v1 = (slot.v0 + slot.v1) * 0.5f;
    }
    std::vector<uint16_t> quadIndices;
    quadIndices.reserve(size_t(kMaxQuadsPerDraw) * 6);
    for (uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        // Quad 1 uses vertices 4 to 7 and gets the indices 4, 5, 6, 6, 5, 7. The last quad starts
        // at 65532 and ends at 65535, so the cast loses nothing.
        const uint16_t b = uint16_t(q * 4);
        // bottom-left, bottom-right, top-left / top-left, bottom-right, top-right
        const uint16_t idx[6] = {
            b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        quadIndices.insert(quadIndices.end(), idx, idx + 6);
    }
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * sizeof(uint16_t)), quadIndices.data(),
                 GL_STATIC_DRAW);
    // Left unbound so that index pointers passed by other code are not read as offsets into this
    // buffer; pointAttributes binds it again for each draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Texture unit 0 is the one the samplers are set to, and the uploads here bind on whichever
    // unit is active.
    glActiveTexture(GL_TEXTURE0);
}

// Deletes GL objects, so the context must still be current. The glyph atlas goes first because it
// was built on the texture atlas.
GLRenderer::~GLRenderer() {
    atlas_.reset();
    images_.reset();
    for (auto& kv : textures_) {
        // Entries that are not owned hold the id of an atlas page or of the shared missing
        // texture; deleting through them would free a texture that others use.
        if (!kv.second.owned) continue;
        GLuint id = kv.second.id;
        glDeleteTextures(1, &id);
    }
    for (auto& kv : targets_) {
        GLuint fb = kv.second.framebuffer, tex = kv.second.texture;
        glDeleteFramebuffers(1, &fb);
        glDeleteTextures(1, &tex);
    }
    for (auto& kv : programs_)
        if (kv.second) glDeleteProgram(kv.second->id);
    if (spriteProgram_) glDeleteProgram(spriteProgram_->id);
    if (colorProgram_) glDeleteProgram(colorProgram_->id);
    GLuint tex[2] = {whiteTexture_, missingTexture_};  // shared by every missing image
    glDeleteTextures(2, tex);
    GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
}

// ---- programs ----

GLRenderer::Program* GLRenderer::buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                              const std::string& label) {
    // Both stages are compiled before either is checked, so one attempt logs the errors of both.
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, label);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, label);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Locations take effect at link time, so they are bound before it. Fixing them at 0, 1 and 2
    // lets pointAttributes set up vertices in the same way for every program.
    glBindAttribLocation(id, 0, "a_position");
    glBindAttribLocation(id, 1, "a_color");
    glBindAttribLocation(id, 2, "a_texCoord");
    glLinkProgram(id);
    // An attached shader is only marked for deletion and goes away with the program, so nothing
    // further has to track it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {0};
        glGetProgramInfoLog(id, sizeof info - 1, nullptr, info);
        logPriority(kLogError, "ombrel", "renderer: program \"%s\" does not link: %s", label.c_str(), info);
        glDeleteProgram(id);
        return nullptr;
    }
    // The caller takes ownership; both kinds of caller put the pointer into a unique_ptr. A
    // uniform the program does not use gets location -1, which the setters test for.
    auto* p = new Program();
    p->id = id;
    p->mvpMatrix = glGetUniformLocation(id, "u_MVPMatrix");
    p->pMatrix = glGetUniformLocation(id, "u_PMatrix");
    p->mvMatrix = glGetUniformLocation(id, "u_MVMatrix");
    p->sampler = glGetUniformLocation(id, "u_texture");
    return p;
}

// Builds a pair of files the first time it is asked for and falls back to the sprite program when
// that fails. The result can still be null if the sprite program itself did not build.
const GLRenderer::Program* GLRenderer::resolveProgram(const ProgramRef& ref) {
    if (ref.isDefault()) return spriteProgram_.get();
    const auto key = std::make_pair(ref.vertexFile, ref.fragmentFile);
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        std::string vs, fs;
        Program* built = nullptr;
        if (!readTextFile(ref.vertexFile, vs) || !readTextFile(ref.fragmentFile, fs)) {
            logPriority(kLogError, "ombrel",
                        "renderer: missing shader file \"%s\" or \"%s\"; drawing with the sprite program",
                        ref.vertexFile.c_str(), ref.fragmentFile.c_str());
        } else {
            built = buildProgram(vs, fs, ref.vertexFile + " + " + ref.fragmentFile);
        }
        // A failure is stored too, as null, so the files are not read and the error is not logged
        // again on every draw.
        found = programs_.emplace(key, std::unique_ptr<Program>(built)).first;
        boundProgram_ = ~0u;
    }
    return found->second ? found->second.get() : spriteProgram_.get();
}

// The GL name of the program that drawing with this reference would use, built now if need be; 0
// when not even the sprite program exists.
uint32_t GLRenderer::programHandle(const ProgramRef& program) {
    const Program* p = resolveProgram(program);
    return p ? p->id : 0;
}

// The program must already be in use, since glUniform calls act on the current one. The combined
// matrix is the projection alone and the model-view is the identity, so submitted vertices must
// already be transformed into design space.
void GLRenderer::loadBuiltinUniforms(const Program& p) {
    static const Mat4 identity;
    if (p.mvpMatrix >= 0) glUniformMatrix4fv(p.mvpMatrix, 1, GL_FALSE, projection_.m);
    if (p.pMatrix >= 0) glUniformMatrix4fv(p.pMatrix, 1, GL_FALSE, projection_.m);
    if (p.mvMatrix >= 0) glUniformMatrix4fv(p.mvMatrix, 1, GL_FALSE, identity.m);
    if (p.sampler >= 0) glUniform1i(p.sampler, 0);
}

// Prepares GL for a caller that draws its own geometry, usually from a custom command. Unlike
// queued vertices, such geometry is not yet transformed, so the model-view matrix is applied in
// the shader. Colour starts as opaque white and point size as 4; the caller may change them
// through the returned program.
uint32_t GLRenderer::useUniformColorProgram(const Mat4& modelView) {
    // Direct drawing in a frame that is not drawn finds no program, and so draws nothing.
    if (!colorProgram_ || discarding_ || preparing_) return 0;
    glUseProgram(colorProgram_->id);
    const Mat4 mvp = projection_ * modelView;
    if (colorProgram_->mvpMatrix >= 0) glUniformMatrix4fv(colorProgram_->mvpMatrix, 1, GL_FALSE, mvp.m);
    if (colorProgram_->pMatrix >= 0) glUniformMatrix4fv(colorProgram_->pMatrix, 1, GL_FALSE, projection_.m);
    if (colorProgram_->mvMatrix >= 0) glUniformMatrix4fv(colorProgram_->mvMatrix, 1, GL_FALSE, modelView.m);
    if (pointSizeUniform_ >= 0) glUniform1f(pointSizeUniform_, 4.0f);
    if (colorUniform_ >= 0) glUniform4f(colorUniform_, 1, 1, 1, 1);
    // Client-side arrays only; the sprite arrays must not be read by the caller's draws.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    // The program was bound behind bindDrawState's back, so the remembered state no longer holds.
    invalidateState();
    return colorProgram_->id;
}

// ---- textures and targets ----

uint32_t GLRenderer::texture(const std::string& file) { return textureEntry(file).id; }

size_t GLRenderer::atlasPages() const { return images_->pageCount(); }

// Finds or creates the entry for a name: empty means white, the target prefix a render target,
// anything else an image file. With defer set an unknown image is only listed as pending; without
// it the entry comes back loaded, or showing the missing texture.
const GLRenderer::Texture& GLRenderer::textureEntry(const std::string& file, bool defer) {
    if (file.empty()) return whiteEntry_;
    if (file.compare(0, 8, kTargetPrefix) == 0) {
        const auto id = uint32_t(std::strtoul(file.c_str() + 8, nullptr, 10));
        auto t = targets_.find(id);
        // The one shared entry is rewritten on each target lookup, so a reference to it holds only
        // until the next. An unknown or destroyed target gives the missing texture.
        targetEntry_ = Texture{};
        targetEntry_.id = t != targets_.end() ? t->second.texture : missingTexture_;
        return targetEntry_;
    }
    auto found = textures_.find(file);
    if (found != textures_.end()) {
        // Loads everything pending rather than this image alone, so that places in the atlas are
        // given out in the order the images and glyphs were first met.
        if (found->second.pending && !defer) loadPendingNow();
        return found->second;
    }
    if (defer) {
        auto added = textures_.emplace(file, Texture{}).first;
        added->second.pending = true;
        // The list keeps the address of the key, and texture slots keep the address of the entry,
        // so entries have to stay where they are in the map.
        pending_.push_back({&added->first, {}});
        return added->second;
    }
    // Work noted by frames not drawn comes before this image, for the same order in the atlas.
    loadPending();
    Texture& t = textures_.emplace(file, Texture{}).first->second;
    loadTexture(file, t);
    return t;
}

// Walks the tree as if drawing it, but with preparing_ set the submit calls only collect file
// names in ahead_. The names then go to the prefetcher in one request. A call from inside the walk
// returns at once, so it cannot clear the list being built.
void GLRenderer::prepare(Node& tree, const Mat4& root) {
    if (preparing_) return;
    preparing_ = true;
    ahead_.clear();
    tree.visit(*this, root, 0);
    preparing_ = false;
    if (!ahead_.empty()) prefetch_.request(ahead_);
}

void GLRenderer::prefetch(const std::vector<std::string>& files) {
    std::vector<std::string> wanted;
    for (const std::string& file : files)
        if (!file.empty() && !textures_.count(file)) wanted.push_back(file);
    if (!wanted.empty()) prefetch_.request(wanted);
}

void GLRenderer::noteAhead(const std::string& file) {
    // Images already loaded, or noted by a frame not drawn, need nothing; nor do targets.
    if (file.empty() || file.compare(0, 8, kTargetPrefix) == 0 || textures_.count(file)) return;
    // Each name is kept once, in the order first met.
    if (std::find(ahead_.begin(), ahead_.end(), file) == ahead_.end()) ahead_.push_back(file);
}

void GLRenderer::loadTexture(const std::string& file, Texture& t) { placeTexture(file, prefetch_.take(file), t); }

void GLRenderer::placeTexture(const std::string& file, const Image& image, Texture& t) {
    // Resetting the entry also clears pending, so loadPendingNow later passes it by. The entry is
    // changed in place because slots may point at it.
    t = Texture{};
    if (image.ok()) {
        t.width = image.width;
        t.height = image.height;
        TextureAtlas::Slot slot;
        if (images_->add(image, slot)) {
            t.id = slot.texture;
            t.u0 = slot.u0;
            t.v0 = slot.v0;
            t.u1 = slot.u1;
            t.v1 = slot.v1;
        } else {
            // The entry keeps the full 0 to 1 coordinates, which remap recognises and leaves
            // alone; owned tells the destructor to delete the texture.
            t.id = makeTexture(image.width, image.height, image.pixels.data(), GL_LINEAR);
            t.owned = true;
        }
        // Both ways of uploading may have bound another texture, so the next draw must bind its
        // own again.
        boundTexture_ = ~0u;
    } else {
        logPriority(kLogError, "ombrel", "renderer: no texture for \"%s\" (missing or broken image)", file.c_str());
        // The entry stays in the map with this texture, so a broken image is reported once and not
        // retried on every draw.
        t.id = missingTexture_;
    }
}

void GLRenderer::uploadAhead() {
    // An image too large for the atlas gets a texture of its own, which no
    // other image's place depends on: it can be made in any frame before it
    // is first drawn. One a frame, while decoded ones wait.
    std::string file;
    Image image;
    if (!prefetch_.takeDecoded([](const Image& i) { return !TextureAtlas::packs(i); }, file, image)) {
        // Nothing to upload: a frame with time for an atlas page ahead of need.
        images_->makePageAhead();
        return;
    }
    // Noted by a frame not drawn, it is placed now (its turn in the list
    // matters only to images in the atlas).
    auto [entry, added] = textures_.emplace(file, Texture{});
    // An entry that is already loaded is left alone: queued commands may hold its texture id, and
    // replacing an owned one would lose it.
    if (added || entry->second.pending) placeTexture(file, image, entry->second);
}

// Gives glyphs their turn in the pending list when text is met in a frame that is not drawn. The
// order has to match buildTextQuads, or the atlas would be filled differently from a run in which
// that frame was drawn.
void GLRenderer::reserveGlyphs(const TextRun& run) {
    // The glyphs buildTextQuads asks the atlas for: the outline's, then the fill's.
    auto reserve = [&](float outline) {
        for (size_t at = 0; at < run.text.size();) {
            const uint32_t cp = nextCodepoint(run.text, at);
            if (!placesGlyph(cp)) continue;
            PendingLoad load;
            // Only a glyph newly reserved is listed. The image pointer stays null, which is how
            // loadPendingNow tells glyphs from images.
            if (atlas_->reserve(run.fontFile, run.fontSize, outline, cp, load.glyph)) pending_.push_back(load);
        }
    };
    if (drawsOutline(run)) reserve(run.outlineWidth);
    reserve(0);
}

void GLRenderer::loadPendingNow() {
    std::vector<PendingLoad> loads;
    // The list is emptied before the work starts, so a load that looks at pending_ does not start
    // the same work again.
    loads.swap(pending_);
    for (const PendingLoad& load : loads) {
        if (load.image) {
            auto found = textures_.find(*load.image);
            // uploadAhead may have placed a listed image already; its pending flag is then clear
            // and it is skipped.
            if (found != textures_.end() && found->second.pending) loadTexture(found->first, found->second);
        } else {
            atlas_->glyph(load.glyph);
        }
    }
    boundTexture_ = ~0u;
}

// Turns coordinates within an image into coordinates within its atlas page. For an image lying
// between u 0.25 and 0.5, a vertex with u = 0.5 gets 0.25 + 0.5 * 0.25 = 0.375. It must run once
// per copy of the vertices, as a second pass would scale them again.
void GLRenderer::remap(const Texture& t, Vertex* vertices, size_t count) {
    if (t.u0 == 0 && t.v0 == 0 && t.u1 == 1 && t.v1 == 1) return;  // a texture of its own
    const float du = t.u1 - t.u0, dv = t.v1 - t.v0;
    for (size_t i = 0; i < count; ++i) {
        vertices[i].u = t.u0 + vertices[i].u * du;
        vertices[i].v = t.v0 + vertices[i].v * dv;
    }
}

// Loads the image if it is not loaded yet. The empty name and render targets have no entry in
// textures_, so their size comes back as a default Size.
Size GLRenderer::textureSize(const std::string& file) {
    texture(file);
    auto found = textures_.find(file);
    if (found == textures_.end()) return Size();
    return Size(float(found->second.width), float(found->second.height));
}

// Returns 0 for an empty size or an incomplete framebuffer, with nothing left allocated. The
// framebuffer binding is put back, so a target can be made in the middle of a frame.
uint32_t GLRenderer::createRenderTarget(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 0;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    Target t;
    t.width = pixelWidth;
    t.height = pixelHeight;
    t.texture = makeTexture(pixelWidth, pixelHeight, nullptr, GL_LINEAR);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // makeTexture left the new texture bound.
    boundTexture_ = ~0u;
    t.framebuffer = fb;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logPriority(kLogError, "ombrel", "renderer: render target %d x %d is incomplete", pixelWidth, pixelHeight);
        glDeleteFramebuffers(1, &fb);
        GLuint tex = t.texture;
        glDeleteTextures(1, &tex);
        return 0;
    }
    const uint32_t id = nextTarget_++;
    targets_[id] = t;
    return id;
}

void GLRenderer::destroyRenderTarget(uint32_t target) {
    auto found = targets_.find(target);
    if (found == targets_.end()) return;
    // Commands still queued for it are dropped when they run.
    GLuint fb = found->second.framebuffer, tex = found->second.texture;
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &tex);
    targets_.erase(found);
    boundTexture_ = ~0u;
}

// Only queues the switch; execute carries it out. Begin, contents and end are sorted like other
// commands, so the begin needs an order no higher than its contents and the end one no lower.
// Where orders are equal, the order of the calls decides.
void GLRenderer::beginRenderTarget(float globalOrder, uint32_t target, Color4F clearColor) {
    if (discarding_ || preparing_) return;
    Command c;
    c.kind = Kind::BeginTarget;
    c.order = globalOrder;
    c.target = target;
    c.clear = clearColor;
    queue_.push_back(std::move(c));
}

void GLRenderer::endRenderTarget(float globalOrder, uint32_t target) {
    if (discarding_ || preparing_) return;
    Command c;
    c.kind = Kind::EndTarget;
    c.order = globalOrder;
    c.target = target;
    queue_.push_back(std::move(c));
}

// The rectangle is in design space and is turned into pixels when the command runs, against the
// viewport of that moment. Clips nest, and each push needs a popClip with an order that sorts
// after the clipped drawing.
void GLRenderer::pushClip(float globalOrder, const Rect& designRect) {
    if (discarding_ || preparing_) return;
    Command c;
    c.kind = Kind::PushClip;
    c.order = globalOrder;
    c.clip = designRect;
    queue_.push_back(std::move(c));
}

void GLRenderer::popClip(float globalOrder) {
    if (discarding_ || preparing_) return;
    Command c;
    c.kind = Kind::PopClip;
    c.order = globalOrder;
    queue_.push_back(std::move(c));
}

// Sets the scissor from the top of the clip stack, or turns it off when the stack is empty. It has
// to run again whenever the viewport changes, because the pixels depend on it.
void GLRenderer::applyClip() {
    if (clipStack_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Design space maps onto the bound viewport (the screen or a target).
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    const Rect& r = clipStack_.back();
    const float sx = float(vp[2]) / designSize_.width, sy = float(vp[3]) / designSize_.height;
    // Edges are rounded, not widths, so clips that touch in design space touch in pixels. At a
    // scale of 1.5 an edge at 11 falls on 16.5 and rounds to 17, both as the end of one clip and
    // as the start of the next.
    const int x0 = int(std::floor(r.getMinX() * sx + 0.5f)), y0 = int(std::floor(r.getMinY() * sy + 0.5f));
    const int x1 = int(std::floor(r.getMaxX() * sx + 0.5f)), y1 = int(std::floor(r.getMaxY() * sy + 0.5f));
    glEnable(GL_SCISSOR_TEST);
    // The scissor counts from the corner of the framebuffer, so the viewport origin is added.
    // Negative sizes are a GL error and become 0, which clips everything away.
    glScissor(vp[0] + x0, vp[1] + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Reads the bound framebuffer, bottom row first, with no padding between rows; rgba must have room
// for width * height * 4 bytes.
bool GLRenderer::readPixels(int x, int y, int width, int height, uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

// Reads any framebuffer and puts the previous binding back. The result is empty when the read
// fails.
std::vector<uint8_t> GLRenderer::readFramebuffer(uint32_t framebuffer, int pixelWidth, int pixelHeight) {
    std::vector<uint8_t> pixels(size_t(pixelWidth) * size_t(pixelHeight) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!readPixels(0, 0, pixelWidth, pixelHeight, pixels.data())) pixels.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

// ---- frame ----

void GLRenderer::beginFrame(uint32_t framebuffer, int pixelWidth, int pixelHeight, Color4F clearColor) {
    // The view is the whole framebuffer.
    beginFrame(framebuffer, pixelWidth, pixelHeight, 0, 0, pixelWidth, pixelHeight, clearColor);
}

void GLRenderer::beginFrame(uint32_t framebuffer, int pixelWidth, int pixelHeight, int viewX, int viewY, int viewWidth,
                            int viewHeight, Color4F clearColor) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, pixelWidth, pixelHeight);
    // The colour mask and the scissor both limit a clear, so they are reset first; the whole
    // framebuffer is cleared, including bars outside the view.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Design space maps onto the viewport (clips and render targets keep to it).
    glViewport(viewX, viewY, viewWidth, viewHeight);
    invalidateState();
    vertexBufferUsed_ = 0;  // the last frame's vertices are drawn
}

void GLRenderer::pushMatrix(const Mat4& m) { matrixStack_.push_back(m); }

void GLRenderer::popMatrix() {
    // The bottom matrix stays, so there is a top to read even after one pop too many.
    if (matrixStack_.size() > 1) matrixStack_.pop_back();
}

// ---- submission ----

namespace {

/// True when drawing these vertices with the sprite program and blend changes
/// no pixel (a colour layer at opacity 0 kept for its hit area, a faded-out sprite).
bool drawsNothing(BlendFunc blend, const Vertex* v, size_t count) {
    // With these factors the source is scaled by its alpha, so alpha 0 adds nothing and the
    // destination is kept in full.
    const bool alphaScaled =
        blend.src == 0x0302 && (blend.dst == 1 || blend.dst == 0x0303);  // SRC_ALPHA, ONE / 1-SRC_ALPHA
    const bool premultiplied = blend == BlendFunc::premultiplied();
    if (!alphaScaled && !premultiplied) return false;
    for (size_t i = 0; i < count; ++i) {
        if (v[i].a != 0) return false;
        // Premultiplied colour is added without scaling by alpha, so colour with alpha 0 still
        // brightens the picture; the colour bytes have to be 0 too.
        if (premultiplied && (v[i].r | v[i].g | v[i].b) != 0) return false;
    }
    return true;
}

}  // namespace

void GLRenderer::submitQuads(float globalOrder, const std::string& textureFile, const ProgramRef& program,
                             BlendFunc blend, const Vertex* vertices, uint32_t quadCount,
                             const UniformValues* uniforms) {
    if (!vertices || quadCount == 0) return;
    // Custom programs may ignore the vertex colour, so only the sprite program's draws are dropped.
    if (program.isDefault() && drawsNothing(blend, vertices, size_t(quadCount) * 4)) return;
    if (preparing_) {
        noteAhead(textureFile);
        return;
    }
    if (discarding_) {
        // A frame that is not drawn notes the image without loading it, which keeps its turn for
        // the next drawn frame.
        textureEntry(textureFile, true);
        return;
    }
    queueQuads(globalOrder, textureEntry(textureFile), program, blend, vertices, quadCount, uniforms);
}

// Like submitQuads, but the caller's slot remembers the texture entry, which saves the lookup by
// name on later draws. The slot is tied to one renderer by id. The caller has to clear or replace
// it when the texture file changes, since a known slot is used without looking at the name.
void GLRenderer::submitSlotQuads(float globalOrder, const std::string& textureFile, TextureSlot& slot,
                                 const ProgramRef& program, BlendFunc blend, const Vertex* vertices, uint32_t quadCount,
                                 const UniformValues* uniforms) {
    if (!vertices || quadCount == 0) return;
    if (preparing_) {
        // What shows now: an image faded in later is decoded when it first shows.
        if (!program.isDefault() || !drawsNothing(blend, vertices, size_t(quadCount) * 4)) noteAhead(textureFile);
        return;
    }
    // A slot filled by another renderer points into that renderer's map and must not be followed.
    const auto* known = slot.renderer == id_ ? static_cast<const Texture*>(slot.entry) : nullptr;
    if (discarding_ && known) return;  // met before: nothing to note
    if (program.isDefault() && drawsNothing(blend, vertices, size_t(quadCount) * 4)) return;
    if (!known) {
        known = &textureEntry(textureFile, discarding_);
        // Render targets share one entry rewritten on every lookup; images and white keep theirs.
        if (known != &targetEntry_) slot = TextureSlot{id_, known};
        if (discarding_) return;
    } else if (known->pending) {
        // Entries are filled in place, so known now refers to the loaded texture.
        loadPendingNow();
    }
    queueQuads(globalOrder, *known, program, blend, vertices, quadCount, uniforms);
}

// Copies the vertices, so the caller may reuse its array at once. A quad is four vertices in the
// order bottom-left, bottom-right, top-left, top-right, as the shared indices expect.
void GLRenderer::queueQuads(float globalOrder, const Texture& tex, const ProgramRef& program, BlendFunc blend,
                            const Vertex* vertices, uint32_t quadCount, const UniformValues* uniforms) {
    Command c;
    c.kind = Kind::Quads;
    c.order = globalOrder;
    c.texture = tex.id;
    c.program = resolveProgram(program);
    c.blend = blend;
    // An index rather than a pointer, because the array may move as it grows.
    c.firstVertex = queuedVertices_.size();
    c.vertexCount = quadCount * 4;
    if (uniforms && uniforms->apply) c.uniforms = uniforms->apply;
    queuedVertices_.insert(queuedVertices_.end(), vertices, vertices + size_t(quadCount) * 4);
    // Done on the queued copy, so the caller's vertices keep their 0 to 1 coordinates and can be
    // submitted again.
    remap(tex, &queuedVertices_[c.firstVertex], c.vertexCount);
    queue_.push_back(std::move(c));
}

void GLRenderer::submitTriangleStrip(float globalOrder, const std::string& textureFile, BlendFunc blend,
                                     const Vertex* vertices, uint32_t count) {
    // Fewer than three vertices make no triangle. Strips use the sprite program without exception,
    // so invisible ones can be dropped with no check of the program.
    if (!vertices || count < 3 || drawsNothing(blend, vertices, count)) return;
    if (preparing_) {
        noteAhead(textureFile);
        return;
    }
    if (discarding_) {
        textureEntry(textureFile, true);
        return;
    }
    Command c;
    c.kind = Kind::Strip;
    c.order = globalOrder;
    const Texture& tex = textureEntry(textureFile);
    c.texture = tex.id;
    c.program = spriteProgram_.get();
    c.blend = blend;
    c.firstVertex = queuedVertices_.size();
    c.vertexCount = count;
    queuedVertices_.insert(queuedVertices_.end(), vertices, vertices + count);
    remap(tex, &queuedVertices_[c.firstVertex], count);
    queue_.push_back(std::move(c));
}

// Lays the text out and stores one untransformed quad per visible glyph, outline first so that the
// fill is drawn over it. Colours, opacity and transform are left to buildTextVertices, so a change
// of those does not repeat the layout.
void GLRenderer::buildTextQuads(const TextRun& run, TextCache& cache) {
    loadPending();
    cache.quads.clear();
    cache.outlineQuads = 0;
    cache.verticesValid = false;
    // Set before the layout can fail, so text without a usable layout counts as built, with no
    // quads, and is not tried again until its version changes.
    cache.builtBy = id_;
    TextLayout& layout = *layout_;
    layoutText(run, layout);
    if (!layout.ok || layout.glyphs.empty()) return;
    boundTexture_ = ~0u;  // the atlas may upload (and bind) pages
    auto place = [&](float outline) {
        for (const PlacedGlyph& g : layout.glyphs) {
            const GlyphAtlas::Entry& e = atlas_->glyph(run.fontFile, run.fontSize, outline, g.codepoint);
            if (!e.ok || e.texture == 0) continue;
            TextCache::Quad q;
            q.x0 = g.penX + float(e.left);
            q.x1 = q.x0 + float(e.width);
            // The glyph's top is measured up from the baseline. With the baseline at 100, top 12
            // and 16 rows, the quad runs from y = 96 to y = 112.
            q.y1 = g.baselineY + float(e.top);
            q.y0 = q.y1 - float(e.rows);
            q.u0 = e.u0;
            q.v0 = e.v0;
            q.u1 = e.u1;
            q.v1 = e.v1;
            q.texture = e.texture;
            cache.quads.push_back(q);
        }
    };
    if (drawsOutline(run)) {
        place(run.outlineWidth);
        // Marks where the outline ends; buildTextVertices colours the two parts separately.
        cache.outlineQuads = uint32_t(cache.quads.size());
    }
    place(0);
}

// Turns the cached quads into coloured, transformed vertices and groups neighbours on the same
// atlas page into runs, one draw command each. It then records the inputs, which submitLabelText
// compares to see whether the vertices can be reused.
void GLRenderer::buildTextVertices(TextCache& cache, Color4B color, Color4B outlineColor, const Mat4& transform,
                                   uint8_t opacity) {
    cache.vertices.clear();
    cache.runs.clear();
    auto emit = [&](Color4B c, size_t from, size_t to) {
        // Colour alpha and opacity multiply: 128 and 128 give 128 * 128 / 255 = 64. The colour is
        // then scaled by that alpha, so red 200 becomes 200 * 64 / 255 = 50, as the premultiplied
        // blend in queueText needs.
        const unsigned alpha = unsigned(c.a) * opacity / 255u;
        if (alpha == 0) return;
        Vertex base;
        base.r = uint8_t(c.r * alpha / 255u);
        base.g = uint8_t(c.g * alpha / 255u);
        base.b = uint8_t(c.b * alpha / 255u);
        base.a = uint8_t(alpha);
        for (size_t i = from; i < to; ++i) {
            const TextCache::Quad& q = cache.quads[i];
            // A new run starts only when the page changes, so the end of the outline and the start
            // of the fill can share one.
            if (cache.runs.empty() || cache.runs.back().texture != q.texture)
                cache.runs.push_back({q.texture, uint32_t(cache.vertices.size()), 0});
            // The bottom corners take v1 and the top ones v0, since a glyph's rows are stored from
            // the top down while y points up.
            const float corners[4][4] = {
                {q.x0, q.y0, q.u0, q.v1}, {q.x1, q.y0, q.u1, q.v1}, {q.x0, q.y1, q.u0, q.v0}, {q.x1, q.y1, q.u1, q.v0}};
            for (const auto& k : corners) {
                Vertex v = base;
                float out[3];
                transform.transformPoint(k[0], k[1], 0, out);
                v.x = out[0];
                v.y = out[1];
                v.z = out[2];
                v.u = k[2];
                v.v = k[3];
                cache.vertices.push_back(v);
            }
            cache.runs.back().vertexCount += 4;
        }
    };
    emit(outlineColor, 0, cache.outlineQuads);
    emit(color, cache.outlineQuads, cache.quads.size());
    cache.transform = transform;
    cache.color = color;
    cache.outlineColor = outlineColor;
    cache.opacity = opacity;
    cache.verticesValid = true;
}

// Copies the finished vertices and shifts each run by where they land in the queue. They are not
// remapped, because glyph quads already carry atlas page coordinates.
void GLRenderer::queueText(float globalOrder, const TextCache& cache) {
    const size_t first = queuedVertices_.size();
    queuedVertices_.insert(queuedVertices_.end(), cache.vertices.begin(), cache.vertices.end());
    for (const TextCache::Run& r : cache.runs) {
        Command c;
        c.kind = Kind::Quads;
        c.order = globalOrder;
        c.texture = r.texture;
        c.program = spriteProgram_.get();
        c.blend = BlendFunc::premultiplied();
        c.firstVertex = first + r.firstVertex;
        c.vertexCount = r.vertexCount;
        queue_.push_back(std::move(c));
    }
}

void GLRenderer::submitText(float globalOrder, const TextRun& run, const Mat4& transform, uint8_t opacity) {
    if (run.text.empty() || preparing_) return;
    if (discarding_) {
        reserveGlyphs(run);
        return;
    }
    // Text without a cache of its own (the host's overlay) is laid out afresh.
    buildTextQuads(run, scratchText_);
    buildTextVertices(scratchText_, run.color, run.outlineColor, transform, opacity);
    queueText(globalOrder, scratchText_);
    // The scratch cache is shared by every such text, so it is marked as belonging to no renderer.
    scratchText_.builtBy = 0;
}

// Draws text through a cache kept by the caller, redoing only what changed. The version must
// change whenever the text, font or layout does, as those are not compared here. The fill colour
// comes from the color argument, not from run.color.
void GLRenderer::submitLabelText(float globalOrder, const TextRun& run, Color4B color, const Mat4& transform,
                                 uint8_t opacity, uint64_t version, TextCache& cache) {
    if (run.text.empty() || preparing_) return;
    const bool stale = cache.builtBy != id_ || cache.version != version;
    if (discarding_) {
        // Laid out in the next drawn frame; its glyphs keep their turn.
        if (stale && (cache.reservedBy != id_ || cache.reservedVersion != version)) {
            reserveGlyphs(run);
            cache.reservedBy = id_;
            cache.reservedVersion = version;
        }
        return;
    }
    if (stale) {
        buildTextQuads(run, cache);
        cache.version = version;
    }
    // New quads have cleared verticesValid, so a fresh layout ends up here as well. A label that
    // did not move or change colour goes straight to queueText.
    if (!cache.verticesValid || !(cache.color == color) || !(cache.outlineColor == run.outlineColor) ||
        cache.opacity != opacity || std::memcmp(cache.transform.m, transform.m, sizeof transform.m) != 0)
        buildTextVertices(cache, color, run.outlineColor, transform, opacity);
    queueText(globalOrder, cache);
}

void GLRenderer::submitCustom(float globalOrder, std::function<void(const Mat4&)> fn) {
    if (!fn || discarding_ || preparing_) return;
    Command c;
    c.kind = Kind::Custom;
    c.order = globalOrder;
    c.custom = std::move(fn);
    // The matrix is taken now because the stack will have changed by the time flush runs the
    // function.
    c.modelView = topMatrix();
    queue_.push_back(std::move(c));
}

// ---- execution ----

void GLRenderer::invalidateState() {
    // These values match no texture, program or blend in use here, so the next bindDrawState sets
    // all three. Needed after any outside code has touched GL.
    boundTexture_ = ~0u;
    boundProgram_ = ~0u;
    boundBlend_ = BlendFunc{~0u, ~0u};
}

// Sets only what differs from the last draw. A program switch also loads the projection and the
// sampler, because uniforms belong to each program.
void GLRenderer::bindDrawState(uint32_t texture, const Program* program, BlendFunc blend) {
    const Program* p = program ? program : spriteProgram_.get();
    if (p && p->id != boundProgram_) {
        glUseProgram(p->id);
        loadBuiltinUniforms(*p);
        boundProgram_ = p->id;
    }
    if (texture != boundTexture_) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    if (!(blend == boundBlend_)) {
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
        boundBlend_ = blend;
    }
}

// Copies the vertices of all sorted quads and strips into one array in drawing order, then uploads
// them together. That order is what lets drawQuadBatch draw several commands as one unbroken
// range.
void GLRenderer::stageVertices() {
    staging_.clear();
    for (Command* c : sorted_) {
        if (c->kind != Kind::Quads && c->kind != Kind::Strip) continue;
        const Vertex* v = &executingVertices_[c->firstVertex];
        // From here on the index counts into the staged array, no longer into the queued one.
        c->firstVertex = staging_.size();
        staging_.insert(staging_.end(), v, v + c->vertexCount);
    }
    if (staging_.empty()) return;
    const size_t bytes = staging_.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (vertexBufferUsed_ + bytes > vertexBufferBytes_) {
        // Room for twice this frame so far, made once: a fresh store (draws
        // queued on the old one keep it until they are done).
        vertexBufferBytes_ = std::max<size_t>((vertexBufferUsed_ + bytes) * 2, 256 * 1024);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
        vertexBufferUsed_ = 0;
    }
    stagedAt_ = vertexBufferUsed_;
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(stagedAt_), GLsizeiptr(bytes), staging_.data());
    // Rounded up to 16 bytes, so 1000 bytes take 1008 and the next flush starts on an aligned
    // offset, after vertices that this flush still draws.
    vertexBufferUsed_ += (bytes + 15) / 16 * 16;
}

// Points the attributes at vertex first of the staged data. GLES 2.0 has no base vertex for
// indexed draws, so moving the pointers is what lets every draw use the same indices from 0.
void GLRenderer::pointAttributes(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const size_t offset = stagedAt_ + first * sizeof(Vertex);
    const auto at = [offset](size_t member) { return reinterpret_cast<const void*>(offset + member); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
}

// All commands passed in share the state of the first one, which execute has checked.
void GLRenderer::drawQuadBatch(const Command* const* cmds, size_t count) {
    const Command& first = *cmds[0];
    bindDrawState(first.texture, first.program, first.blend);
    // Called after binding, since uniforms can only be set on the program in use.
    if (first.uniforms) first.uniforms(boundProgram_);
    // The batch's commands lie one after another among the staged vertices.
    size_t vertexCount = 0;
    for (size_t i = 0; i < count; ++i) vertexCount += cmds[i]->vertexCount;
    const size_t quads = vertexCount / 4;
    // A batch of 20000 quads is drawn as 16384 and then 3616, with the attributes moved on by
    // 65536 vertices in between.
    for (size_t done = 0; done < quads; done += kMaxQuadsPerDraw) {
        const size_t n = std::min<size_t>(kMaxQuadsPerDraw, quads - done);
        pointAttributes(first.firstVertex + done * 4);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++batches_;
        vertices_ += uint32_t(n * 4);
    }
}

void GLRenderer::drawStrip(const Command& cmd) {
    bindDrawState(cmd.texture, cmd.program, cmd.blend);
    pointAttributes(cmd.firstVertex);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(cmd.vertexCount));
    ++batches_;
    vertices_ += cmd.vertexCount;
}

// Runs commands in the sorted order given. Quads are only joined with their direct neighbours, so
// nothing is drawn out of order to save a draw.
void GLRenderer::execute(const Command* const* cmds, size_t count) {
    size_t i = 0;
    while (i < count) {
        const Command& c = *cmds[i];
        switch (c.kind) {
            case Kind::Quads: {
                size_t j = i + 1;
                // Quads with their own uniforms are drawn alone: their program state is per draw.
                if (!c.uniforms) {
                    while (j < count && cmds[j]->kind == Kind::Quads && !cmds[j]->uniforms &&
                           cmds[j]->texture == c.texture && cmds[j]->program == c.program && cmds[j]->blend == c.blend)
                        ++j;
                }
                drawQuadBatch(cmds + i, j - i);
                i = j;
                // Continues the loop, not the switch: i already stands after the batch, and the
                // increment at the bottom would skip a command.
                continue;
            }
            case Kind::Strip: drawStrip(c); break;
            case Kind::Custom:
                c.custom(c.modelView);
                // The function may have bound anything, so nothing remembered can be relied on.
                invalidateState();
                break;
            case Kind::BeginTarget: {
                auto t = targets_.find(c.target);
                // A target destroyed after the command was queued is skipped, here and at its end,
                // so the drawing between goes to the framebuffer already bound.
                if (t == targets_.end()) break;
                Target& target = t->second;
                // What to return to is stored in the target itself. Different targets can
                // therefore nest, but a target must be ended before it is begun again, or the
                // first record is lost.
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target.savedFramebuffer);
                glGetIntegerv(GL_VIEWPORT, target.savedViewport);
                glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
                glViewport(0, 0, target.width, target.height);
                glDisable(GL_SCISSOR_TEST);  // the whole target is cleared
                glClearColor(c.clear.r, c.clear.g, c.clear.b, c.clear.a);
                glClear(GL_COLOR_BUFFER_BIT);
                // Clips already open stay in force inside the target, scaled to its viewport.
                applyClip();
                break;
            }
            case Kind::PushClip: {
                Rect r = c.clip;
                if (!clipStack_.empty()) {  // keep the overlap with the enclosing clip
                    const Rect& o = clipStack_.back();
                    const float x0 = std::max(r.getMinX(), o.getMinX()), y0 = std::max(r.getMinY(), o.getMinY());
                    const float x1 = std::min(r.getMaxX(), o.getMaxX()), y1 = std::min(r.getMaxY(), o.getMaxY());
                    // An outer clip from 0 to 100 and an inner one from 80 to 150 leave 80 to 100.
                    // Clips that do not meet leave a size of 0, which hides everything until the
                    // pop.
                    r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
                }
                clipStack_.push_back(r);
                applyClip();
                break;
            }
            case Kind::PopClip:
                if (!clipStack_.empty()) clipStack_.pop_back();
                applyClip();
                break;
            case Kind::EndTarget: {
                auto t = targets_.find(c.target);
                if (t == targets_.end()) break;
                const Target& target = t->second;
                glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target.savedFramebuffer));
                glViewport(target.savedViewport[0], target.savedViewport[1], target.savedViewport[2],
                           target.savedViewport[3]);
                // The restored viewport has another scale, so the scissor is worked out again.
                applyClip();
                break;
            }
        }
        ++i;
    }
}

// Tells the caller whether the tree has to be walked this frame. A drawn frame needs it each time;
// an undrawn one only when drawChanges differs from the last visit, as the same content would note
// nothing new. Uploading ahead happens on every call, even when the answer is false.
bool GLRenderer::needsVisit(uint64_t drawChanges) {
    uploadAhead();
    if (discarding_ && drawChanges == visitedAt_) return false;
    visitedAt_ = drawChanges;
    ++visits_;
    return true;
}

// Draws everything queued into the framebuffer bound now and leaves the queue empty, apart from
// what custom commands add meanwhile.
void GLRenderer::flush() {
    // A flush from inside a custom command leaves the rest to the running flush.
    if (flushing_ || queue_.empty()) return;
    flushing_ = true;
    // Commands queued while these run (a custom command may queue more) go to the next flush.
    executingCommands_.swap(queue_);
    executingVertices_.swap(queuedVertices_);
    sorted_.clear();
    // The pointers lead into executingCommands_, which must not grow or move until execute is
    // done; swapping the queue out beforehand ensures that.
    for (Command& c : executingCommands_) sorted_.push_back(&c);
    // By order, then queue order (the commands lie in queue order in one array);
    // std::sort needs no buffer, unlike std::stable_sort.
    std::sort(sorted_.begin(), sorted_.end(), [](const Command* a, const Command* b) {
        // Equal orders fall back to the address, which is the position in the array, so two
        // different commands never compare equal.
        return a->order < b->order || (!(b->order < a->order) && a < b);
    });
    // All vertices are uploaded before the first draw, because execute reads the rewritten
    // firstVertex values.
    stageVertices();
    execute(sorted_.data(), sorted_.size());
    if (!clipStack_.empty()) {  // an unbalanced clip ends with its flush
        clipStack_.clear();
        glDisable(GL_SCISSOR_TEST);
    }
    executingCommands_.clear();  // capacity stays for the next frame
    executingVertices_.clear();
    sorted_.clear();
    flushing_ = false;
}

}  // namespace eng
