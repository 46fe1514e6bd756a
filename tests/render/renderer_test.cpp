// The GLES 2.0 renderer on Mesa: pixels, blending, order, batching, targets, programs.
#include <GLES2/gl2.h>

#include <fstream>

#include "GLFixture.h"
#include "engine/core/Log.h"
#include "engine/core/text/TextLayout.h"
#include "engine/render/TextureAtlas.h"

namespace {

// A reference without shader files stands for the renderer's own sprite program; tests of other
// programs name their two files.
const eng::ProgramRef kSprite;
const eng::Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

/// Writes a w x h PNG from straight-alpha pixels listed row by row from the top.
void writeImage(const std::string& path, int w, int h, std::initializer_list<Rgba> px) {
    std::vector<uint8_t> bytes;
    for (const Rgba& p : px) bytes.insert(bytes.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), uint8_t(p.a)});
    // A fatal assertion can be used here because the function returns void. It leaves this helper,
    // not the calling test, which runs on with the failure recorded.
    ASSERT_TRUE(eng::writePng(path, w, h, bytes.data()));
}

/// Linear filtering leaves a count or two off exact texel colours.
void expectNear(const Rgba& got, const Rgba& want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance) << got;
    EXPECT_NEAR(got.g, want.g, tolerance) << got;
    EXPECT_NEAR(got.b, want.b, tolerance) << got;
    EXPECT_NEAR(got.a, want.a, tolerance) << got;
}

}  // namespace

using Renderer = GLFixture;

TEST_F(Renderer, QuadPixelsLandWhereTheVerticesSay) {
    beginFrame();
    eng::Vertex v[4];
    quad(v, 100, 300, 200, 400, kRed);
    // Submitting only queues the quad, here one quad of four vertices; the pixels exist after
    // flush.
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->flush();
    struct Case {
        int x, y;
        Rgba expected;
    };
    // Three points inside the quad, two of them close to opposite corners, then three just past
    // its left, top and right edges. The comparison is exact because the quad has one flat colour.
    const Case cases[] = {{150, 350, {255, 0, 0, 255}}, {101, 301, {255, 0, 0, 255}}, {198, 398, {255, 0, 0, 255}},
                          {98, 350, {0, 0, 0, 255}},    {150, 402, {0, 0, 0, 255}},   {201, 350, {0, 0, 0, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(pixel(c.x, c.y), c.expected);
    }
}

TEST_F(Renderer, ImageTopRowIsDrawnAtTheTop) {
    // 2 x 2: red, green on the top row; blue, white below.
    writeImage(file("q.png"), 2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    // The size is known before the image has been drawn for the first time.
    EXPECT_EQ(renderer_->textureSize(file("q.png")), eng::Size(2, 2));
    beginFrame();
    eng::Vertex v[4];
    quad(v, 0, 0, 400, 400);
    renderer_->submitQuads(0, file("q.png"), kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->flush();
    // The quad is 400 wide for 2 texels, so these points are the middles of the four texels, where
    // linear filtering mixes in the least of the neighbours. The top row shows at y 300, since y
    // grows upwards on screen.
    expectNear(pixel(100, 300), {255, 0, 0, 255});
    expectNear(pixel(300, 300), {0, 255, 0, 255});
    expectNear(pixel(100, 100), {0, 0, 255, 255});
    expectNear(pixel(300, 100), {255, 255, 255, 255});
}

TEST_F(Renderer, PremultipliedTexturesBlendWithoutFringes) {
    // Transparent texel carrying colour, half-transparent red, opaque blue.
    writeImage(file("edge.png"), 3, 1, {{255, 255, 255, 0}, {255, 0, 0, 128}, {0, 0, 255, 255}});
    beginFrame(eng::Color4F(0, 1, 0, 1));
    eng::Vertex v[4];
    quad(v, 0, 0, 300, 100);
    renderer_->submitQuads(0, file("edge.png"), kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->flush();
    // Each texel is 100 pixels wide. The first has alpha 0, so its white is lost on loading and
    // adds nothing. The second loads as (128, 0, 0, 128) and keeps 255 * (1 - 128 / 255) = 127 of
    // the green. The third covers it completely.
    expectNear(pixel(50, 50), {0, 255, 0, 255});  // the background shows through untouched
    expectNear(pixel(150, 50), {128, 127, 0, 255});
    expectNear(pixel(250, 50), {0, 0, 255, 255});
}

TEST_F(Renderer, HalfOpacityVertexColourFadesTheSprite) {
    beginFrame(eng::Color4F(1, 1, 1, 1));
    eng::Vertex v[4];
    quad(v, 0, 0, 100, 100, eng::Color4B(0, 0, 0, 128));  // black at opacity 128, premultiplied
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->flush();
    // Black adds nothing and lets 1 - 128 / 255 of the white through: 255 - 128 = 127.
    EXPECT_NEAR(pixel(50, 50).r, 127, 1);
}

TEST_F(Renderer, GlobalOrderThenQueueOrder) {
    beginFrame();
    eng::Vertex red[4], blue[4], green[4];
    quad(red, 0, 0, 100, 100, kRed);
    quad(blue, 0, 0, 100, 100, kBlue);
    quad(green, 50, 0, 150, 100, kGreen);
    // Red has the higher global order, so it goes on top of the later-queued blue;
    // green, queued after red at the same order, lands on top of red.
    renderer_->submitQuads(1, "", kSprite, eng::BlendFunc::premultiplied(), red, 1);
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), blue, 1);
    renderer_->submitQuads(1, "", kSprite, eng::BlendFunc::premultiplied(), green, 1);
    renderer_->flush();
    // At x 25 only red and blue overlap; at x 75 all three do.
    EXPECT_EQ(pixel(25, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(75, 50), (Rgba{0, 255, 0, 255}));
}

TEST_F(Renderer, BatchingMergesConsecutiveQuadsWithTheSameState) {
    // Large images get textures of their own; small ones share an atlas page.
    const int wide = eng::TextureAtlas::kMaxImageSide + 1;
    std::vector<uint8_t> big(size_t(wide) * 2 * 4, 255);
    ASSERT_TRUE(eng::writePng(file("a.png"), wide, 2, big.data()));
    ASSERT_TRUE(eng::writePng(file("b.png"), wide, 2, big.data()));
    writeImage(file("small1.png"), 1, 1, {{255, 0, 0, 255}});
    writeImage(file("small2.png"), 1, 1, {{0, 255, 0, 255}});
    struct Case {
        const char* name;
        std::vector<std::string> textures;
        // One flag for each entry of textures and of the same length, because the loop below
        // indexes both with i.
        std::vector<bool> additive;
        bool customInMiddle;
        uint32_t batches;
    };
    const std::string a = file("a.png"), b = file("b.png"), s1 = file("small1.png"), s2 = file("small2.png");
    // Merging joins neighbours only. Six quads alternating between two textures stay 6 batches:
    // gathering them into 2 would change the drawing order. A change of blend function or a custom
    // command between quads of one texture ends the batch, giving 2, and the custom command itself
    // is not counted.
    const Case cases[] = {
        {"small images of one atlas page", {s1, s2, s1, s2, "", s1}, std::vector<bool>(6, false), false, 1},
        {"ten of one texture", std::vector<std::string>(10, a), std::vector<bool>(10, false), false, 1},
        {"alternating textures", {a, b, a, b, a, b}, std::vector<bool>(6, false), false, 6},
        {"two runs", {a, a, a, b, b, b}, std::vector<bool>(6, false), false, 2},
        {"blend change splits", {a, a, a, a}, {false, false, true, true}, false, 2},
        {"custom command splits", {a, a, a, a}, std::vector<bool>(4, false), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        renderer_->resetStats();
        for (size_t i = 0; i < c.textures.size(); ++i) {
            // Goes in before the quad at the halfway index, so four quads are split into two and
            // two.
            if (c.customInMiddle && i == c.textures.size() / 2) renderer_->submitCustom(0, [](const eng::Mat4&) {});
            eng::Vertex v[4];
            quad(v, float(i * 10), 0, float(i * 10 + 10), 10);
            renderer_->submitQuads(0, c.textures[i], kSprite,
                                   c.additive[i] ? eng::BlendFunc::additive() : eng::BlendFunc::premultiplied(), v, 1);
        }
        renderer_->flush();
        EXPECT_EQ(renderer_->drawnBatches(), c.batches);
        // The vertex count does not depend on the batching: four for each quad submitted.
        EXPECT_EQ(renderer_->drawnVertices(), 4 * c.textures.size());
    }
}

TEST_F(Renderer, RenderTargetReadBackInsideAQueuedCommand) {
    const uint32_t target = renderer_->createRenderTarget(kW, kH);
    ASSERT_NE(target, 0u);
    beginFrame(eng::Color4F(0, 1, 0, 1));
    GLint viewportBefore[4];
    // Taken after beginFrame has set the screen's viewport, to compare with the one found after
    // the target is done.
    glGetIntegerv(GL_VIEWPORT, viewportBefore);

    // Filled with 1 so that a read that never ran cannot look like a target cleared to 0.
    uint8_t inside[4] = {1, 1, 1, 1}, outside[4] = {1, 1, 1, 1};
    GLint boundDuringRead = -1;
    // Beginning and ending the target are queued commands too. They share global order 0 with the
    // quad and the read, so queue order keeps those two between them; a different order number
    // would move a command out of the target.
    renderer_->beginRenderTarget(0, target, eng::Color4F(0, 0, 0, 0));
    eng::Vertex v[4];
    quad(v, 200, 200, 260, 260, kBlue);
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    // Runs during the flush with the target still bound, after the quad. It notes the bound
    // framebuffer, then reads one point on the quad and one beside it.
    renderer_->submitCustom(0, [&](const eng::Mat4&) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundDuringRead);
        renderer_->readPixels(230, 230, 1, 1, inside);
        renderer_->readPixels(100, 100, 1, 1, outside);
    });
    renderer_->endRenderTarget(0, target);
    renderer_->flush();

    EXPECT_EQ((Rgba{inside[0], inside[1], inside[2], inside[3]}), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ((Rgba{outside[0], outside[1], outside[2], outside[3]}), (Rgba{0, 0, 0, 0}));  // cleared to transparent
    EXPECT_NE(boundDuringRead, GLint(context_->screenFramebuffer()));
    // The screen framebuffer and viewport are back, and the screen was not drawn on.
    GLint bound = -1, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(bound, GLint(context_->screenFramebuffer()));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], viewportBefore[i]);
    // The target holds blue at this point while the screen still shows its green background, so
    // the quad did not leak out of the target.
    EXPECT_EQ(pixel(230, 230), (Rgba{0, 255, 0, 255}));

    // The target's picture draws as a texture (rows bottom-up, so v is flipped).
    eng::Vertex s[4];
    quad(s, 0, 0, kW, kH);
    for (auto& vert : s) vert.v = 1 - vert.v;
    // Drawn over the existing screen without a new beginFrame. Where the target is transparent the
    // green must therefore remain, as checked at (100, 100).
    renderer_->submitQuads(0, eng::Renderer::renderTargetTextureName(target), kSprite, eng::BlendFunc::premultiplied(),
                           s, 1);
    renderer_->flush();
    EXPECT_EQ(pixel(230, 230), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(100, 100), (Rgba{0, 255, 0, 255}));
    renderer_->destroyRenderTarget(target);
    renderer_->destroyRenderTarget(target);  // twice is harmless
}

TEST_F(Renderer, ColourMaskIssuedBeforeTheQueuedClearAppliesToIt) {
    // The pixel-exact hit test masks blue before the target clears, then reads red/green.
    const uint32_t target = renderer_->createRenderTarget(kW, kH);
    // A start value that differs from both 0 and 255, so an unfilled buffer fails the check.
    uint8_t px[4] = {9, 9, 9, 9};
    renderer_->beginRenderTarget(0, target, eng::Color4F(0, 0, 0, 0));
    // Called after beginRenderTarget, yet in force when the target is cleared, because the clear
    // only runs in the flush. A renderer that set its own colour mask before clearing or drawing
    // would undo it.
    glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
    eng::Vertex v[4];
    quad(v, 0, 0, 10, 10, eng::Color4B(255, 255, 255, 255));
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->submitCustom(0, [&](const eng::Mat4&) { renderer_->readPixels(5, 5, 1, 1, px); });
    renderer_->endRenderTarget(0, target);
    renderer_->flush();
    // The mask is state of the GL context, so left as it is it would take the blue out of later
    // drawing as well.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The quad is white, so a blue of 0 shows that the mask held, and 255 in the other channels
    // shows that the quad was drawn.
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), (Rgba{255, 255, 0, 255}));
}

TEST_F(Renderer, LabelInkFitsItsMeasuredBox) {
    eng::TextRun run;
    run.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    run.fontSize = 48;
    run.text = "Coins 1234\nHub";
    run.color = eng::Color4B(255, 255, 255, 255);
    run.outlineColor = eng::Color4B(255, 0, 0, 255);
    run.outlineWidth = 3;
    const eng::Size box = eng::measureText(run);
    ASSERT_GT(box.width, 100);
    // The box's lower-left corner at (100, 200).
    eng::Mat4 at;
    at.m[12] = 100;
    at.m[13] = 200;
    beginFrame();
    renderer_->submitText(0, run, at, 255);
    renderer_->flush();
    const std::vector<uint8_t> px = renderer_->readFramebuffer(context_->screenFramebuffer(), kW, kH);
    // As long as no ink is found these stay at kW and -1, and the size checks at the end fail.
    int minX = kW, maxX = -1, minY = kH, maxY = -1;
    bool sawOutline = false, sawFill = false;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &px[(size_t(y) * kW + x) * 4];
            // The red channel marks ink, since the red outline and the white fill both have it.
            // Values below 40 are left out as background or faint edge pixels.
            if (p[0] < 40) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            // Strong red with hardly any green can only be outline, and strong red with strong
            // green can only be fill. Both must appear, so a fill hidden under its outline would
            // be noticed.
            if (p[0] > 200 && p[1] < 30) sawOutline = true;
            if (p[0] > 200 && p[1] > 200) sawFill = true;
        }
    EXPECT_TRUE(sawOutline);
    EXPECT_TRUE(sawFill);
    // Ink inside the box, and filling most of it.
    EXPECT_GE(minX, 100 - 2);
    EXPECT_LE(maxX, 100 + int(box.width) + 2);
    EXPECT_GE(minY, 200);
    EXPECT_LE(maxY, 200 + int(box.height));
    // Lower limits, so text drawn at too small a size does not pass merely because it fits. The
    // height limit is looser, as the box has room for line spacing that the ink does not reach.
    EXPECT_GT(maxX - minX, int(box.width * 0.9f));
    EXPECT_GT(maxY - minY, int(box.height * 0.7f));
}

TEST_F(Renderer, ProgramFromShaderFilesWithIntegerUniforms) {
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the program is built from it.
    std::ofstream(file("Solid.vsh")) << R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() { gl_Position = u_MVPMatrix * a_position; v_texCoord = a_texCoord; v_color = a_color; }
)";
    std::ofstream(file("Solid.fsh")) << R"(
precision mediump float;
uniform sampler2D u_texture;
uniform int u_color_red;
uniform int u_color_blue;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    float a = texture2D(u_texture, v_texCoord).a * v_color.a;
    gl_FragColor = vec4(float(u_color_red) / 255.0 * a, 0.0, float(u_color_blue) / 255.0 * a, a);
}
)";
    const eng::ProgramRef solid{file("Solid.vsh"), file("Solid.fsh")};
    // Asking for the handle builds the program before anything is drawn with it; 0 would mean that
    // there is none.
    const uint32_t id = renderer_->programHandle(solid);
    ASSERT_NE(id, 0u);
    // The shader declares position, texture coordinate, colour, but the locations wanted are 0, 2,
    // 1. They cannot come from the order of declaration and have to be bound before the program is
    // linked, to match how the renderer feeds its vertices.
    EXPECT_EQ(glGetAttribLocation(id, "a_position"), 0);
    EXPECT_EQ(glGetAttribLocation(id, "a_color"), 1);
    EXPECT_EQ(glGetAttribLocation(id, "a_texCoord"), 2);

    eng::UniformValues uniforms;
    // glUniform1i sets a value in the program currently in use, so the renderer must have made
    // this program current before it calls apply. The uniforms are declared int, which is why the
    // float calls would not do.
    uniforms.apply = [](uint32_t program) {
        glUniform1i(glGetUniformLocation(program, "u_color_red"), 255);
        glUniform1i(glGetUniformLocation(program, "u_color_blue"), 51);
    };
    beginFrame();
    eng::Vertex v[4];
    quad(v, 0, 0, 50, 50);
    renderer_->submitQuads(0, "", solid, eng::BlendFunc::premultiplied(), v, 1, &uniforms);
    renderer_->flush();
    // The shader divides by 255 and multiplies by an alpha of 1, so 255 comes back as 255 and 51
    // as 51 / 255 = 0.2, stored as 51.
    EXPECT_EQ(pixel(25, 25), (Rgba{255, 0, 51, 255}));
}

TEST_F(Renderer, BrokenAssetsDrawSafely) {
    std::ofstream(file("bad.vsh")) << "this is not glsl";
    std::ofstream(file("bad.fsh")) << "nor this";
    { std::ofstream(file("bad.png")) << "garbage"; }
    beginFrame();
    eng::Vertex v[4];
    quad(v, 0, 0, 50, 50, kRed);
    // A broken program falls back to the sprite program; a broken image draws nothing.
    renderer_->submitQuads(0, "", eng::ProgramRef{file("bad.vsh"), file("bad.fsh")}, eng::BlendFunc::premultiplied(), v,
                           1);
    renderer_->submitQuads(0, "", eng::ProgramRef{"missing.vsh", "missing.fsh"}, eng::BlendFunc::premultiplied(), v, 1);
    // The array is filled anew while the two quads above are still queued. They must be drawn from
    // their old corners, so submitQuads has to take a copy of the vertices.
    quad(v, 100, 0, 150, 50, kRed);
    renderer_->submitQuads(0, file("bad.png"), kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->submitQuads(0, "no_such_image.png", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->flush();
    EXPECT_EQ(pixel(25, 25), (Rgba{255, 0, 0, 255}));
    // Neither image could be loaded, so the background remains here and not the red of the
    // vertices.
    EXPECT_EQ(pixel(125, 25), (Rgba{0, 0, 0, 255}));
    // An image that cannot be found has the size 0 x 0, which callers can test for.
    EXPECT_EQ(renderer_->textureSize("no_such_image.png"), eng::Size(0, 0));
}

TEST_F(Renderer, UniformColourProgramDrawsClientArraysAndPoints) {
    beginFrame();
    eng::Mat4 mv;  // a model-view pushed by a custom draw step: scale 32
    mv.m[0] = 32;
    mv.m[5] = 32;
    renderer_->pushMatrix(mv);
    // Makes the flat colour program current for direct GL calls, with the pushed scale of 32 in
    // its matrix.
    const uint32_t prog = renderer_->useUniformColorProgram(renderer_->topMatrix());
    ASSERT_NE(prog, 0u);
    GLint arrayBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // With a buffer bound, glVertexAttribPointer would take its last argument as an offset into
    // that buffer and not as the address of the array below.
    EXPECT_EQ(arrayBuffer, 0);
    glUniform4f(glGetUniformLocation(prog, "u_color"), 1, 0, 1, 1);
    const float square[] = {1, 1, 2, 1, 2, 2, 1, 2};  // metres: 32..64 design units
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, square);
    // Direct GL calls draw at once and bypass the queue, so the pixels below can be read without a
    // flush.
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    const float point[] = {10, 10};  // 4-pixel point at (320, 320)
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, point);
    glDrawArrays(GL_POINTS, 0, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    renderer_->popMatrix();
    // The square covers 32..64, so 48 is inside and 70 outside. The point covers about 318..322
    // around 320, so 319 is lit and 324 is not.
    EXPECT_EQ(pixel(48, 48), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(pixel(70, 48), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(319, 319), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(pixel(324, 324), (Rgba{0, 0, 0, 255}));
    // The renderer's own drawing still works after the direct GL calls.
    eng::Vertex v[4];
    // The calls above changed the program and the vertex pointers behind the renderer's back, so
    // it has to set its own again before it draws.
    quad(v, 400, 400, 450, 450, kBlue);
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    renderer_->flush();
    EXPECT_EQ(pixel(425, 425), (Rgba{0, 0, 255, 255}));
}

TEST_F(Renderer, ProjectionMapsTheDesignPlaneOntoTheWindowWithDepthBehind) {
    const eng::Mat4 p = renderer_->projectionMatrix();
    // Multiplies by the column-major matrix and divides by w, which gives window coordinates from
    // -1 to 1. Depth is left out, as only the position on screen is checked.
    auto ndc = [&](float x, float y, float z, float out[2]) {
        const float cx = p.m[0] * x + p.m[4] * y + p.m[8] * z + p.m[12];
        const float cy = p.m[1] * x + p.m[5] * y + p.m[9] * z + p.m[13];
        const float cw = p.m[3] * x + p.m[7] * y + p.m[11] * z + p.m[15];
        out[0] = cx / cw;
        out[1] = cy / cw;
    };
    float a[2], b[2], near[2], far[2];
    ndc(0, 0, 0, a);
    ndc(768, 1024, 0, b);
    // In the plane z = 0 the projection must be exact: (0, 0) falls on the lower left corner of
    // the window and (768, 1024) on the upper right, so flat nodes are not scaled by the
    // perspective.
    EXPECT_NEAR(a[0], -1, 1e-4);
    EXPECT_NEAR(a[1], -1, 1e-4);
    EXPECT_NEAR(b[0], 1, 1e-4);
    EXPECT_NEAR(b[1], 1, 1e-4);
    // Towards the viewer things grow, away from it they shrink (the turn about x).
    ndc(768, 1024, 100, near);
    ndc(768, 1024, -100, far);
    // The same corner brought 100 nearer moves out past the window's edge, and 100 farther away it
    // moves in towards the middle.
    EXPECT_GT(near[1], 1);
    EXPECT_LT(far[1], 1);
}

TEST_F(Renderer, ClipsNestAndEndWithTheirPop) {
    beginFrame();
    eng::Vertex v[4];
    quad(v, 0, 0, kW, kH, kRed);
    renderer_->pushClip(0, eng::Rect(100, 100, 200, 200));
    renderer_->pushClip(0, eng::Rect(150, 150, 300, 300));  // overlap: 150..300
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);
    // Takes off the inner clip and brings back the outer one, instead of ending clipping
    // altogether.
    renderer_->popClip(0);
    quad(v, 0, 0, 120, 120, kBlue);
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);  // clipped to 100..300
    renderer_->popClip(0);
    // The array is reused for a third quad, while the red and blue ones submitted from it still
    // wait for the flush.
    quad(v, 700, 900, 760, 960, kGreen);
    renderer_->submitQuads(0, "", kSprite, eng::BlendFunc::premultiplied(), v, 1);  // no clip
    renderer_->flush();
    struct Case {
        int x, y;
        Rgba want;
    };
    // (140, 200) lies in the outer clip but not the inner, and (310, 200) in the second rectangle
    // but not the first, so red is cut at both. Blue reaches from 0 to 120 but starts to show at
    // 100: (110, 110) is blue and (90, 90) is black.
    const Case cases[] = {{200, 200, {255, 0, 0, 255}}, {140, 200, {0, 0, 0, 255}}, {310, 200, {0, 0, 0, 255}},
                          {110, 110, {0, 0, 255, 255}}, {90, 90, {0, 0, 0, 255}},   {730, 930, {0, 255, 0, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(pixel(c.x, c.y), c.want);
    }
    // A scissor test left on would also limit the clear of the next frame, as glClear obeys it.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(Renderer, InvisibleQuadsAreNotDrawn) {
    struct Case {
        const char* name;
        eng::Color4B colour;
        eng::BlendFunc blend;
        bool custom;
        bool drawn;
    };
    // Premultiplied blending adds the colour whatever its alpha, so a quad is invisible there only
    // when all four values are 0. Additive blending weights the colour by alpha, so alpha 0 is
    // enough. (0, 0, 0, 1) still darkens what lies under it a little, so it has to be drawn.
    const Case cases[] = {
        {"opacity 0, premultiplied", {0, 0, 0, 0}, eng::BlendFunc::premultiplied(), false, false},
        {"opacity 0, additive", {255, 255, 0, 0}, eng::BlendFunc::additive(), false, false},
        {"colour without alpha adds light when premultiplied",
         {255, 0, 0, 0},
         eng::BlendFunc::premultiplied(),
         false,
         true},
        {"a custom program may ignore the colour", {0, 0, 0, 0}, eng::BlendFunc::premultiplied(), true, true},
        {"faint but visible", {0, 0, 0, 1}, eng::BlendFunc::premultiplied(), false, true},
    };
    std::ofstream(file("plain.vsh")) << "attribute vec4 a_position; uniform mat4 u_MVPMatrix;\n"
                                        "void main() { gl_Position = u_MVPMatrix * a_position; }\n";
    // This shader paints blue without looking at the vertex colour, so the renderer cannot judge
    // from the colour whether such a quad would be seen.
    std::ofstream(file("plain.fsh")) << "precision mediump float; void main() { gl_FragColor = vec4(0, 0, 1, 1); }\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        renderer_->resetStats();
        eng::Vertex v[4];
        quad(v, 0, 0, 100, 100, c.colour);
        const eng::ProgramRef program = c.custom ? eng::ProgramRef{file("plain.vsh"), file("plain.fsh")} : kSprite;
        renderer_->submitQuads(0, "", program, c.blend, v, 1);
        renderer_->flush();
        // The batch counter is checked and not the picture, because drawing an invisible quad
        // would leave the same pixels as leaving it out.
        EXPECT_EQ(renderer_->drawnBatches(), c.drawn ? 1u : 0u);
    }
}

TEST_F(Renderer, AtlasPagesFillUpAndImagesStayDistinct) {
    // 20 images of 500 x 500 fill more than one page; each keeps its own colour.
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        std::vector<uint8_t> px(500 * 500 * 4);
        for (size_t k = 0; k < px.size(); k += 4) {
            // i reaches 19, so i * 12 stays at or below 228 and fits a byte. Two images next to
            // each other in number differ by 12 in red and green, well above the tolerance of 2
            // used below.
            px[k] = uint8_t(i * 12);
            px[k + 1] = uint8_t(255 - i * 12);
            px[k + 2] = uint8_t(i % 2 ? 255 : 0);
            px[k + 3] = 255;
        }
        ASSERT_TRUE(eng::writePng(file("img" + std::to_string(i) + ".png"), 500, 500, px.data()));
    }
    beginFrame();
    renderer_->resetStats();
    for (int i = 0; i < n; ++i) {
        eng::Vertex v[4];
        // Five to a row in cells of 150, with quads of 140, so the pictures do not touch on
        // screen.
        const float x = float(i % 5) * 150, y = float(i / 5) * 150;
        quad(v, x, y, x + 140, y + 140);
        renderer_->submitQuads(0, file("img" + std::to_string(i) + ".png"), kSprite, eng::BlendFunc::premultiplied(), v,
                               1);
    }
    renderer_->flush();
    // A page of 2048 x 2048 holds at most 4 x 4 = 16 images of this size, so 20 need a second. The
    // upper limit leaves room for a less tight packing but not for a texture per image.
    EXPECT_GE(renderer_->drawnBatches(), 2u);  // at least two pages
    EXPECT_LE(renderer_->drawnBatches(), 3u);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const Rgba p = pixel((i % 5) * 150 + 70, (i / 5) * 150 + 70);
        EXPECT_NEAR(p.r, i * 12, 2);
        EXPECT_NEAR(p.g, 255 - i * 12, 2);
        EXPECT_NEAR(p.b, i % 2 ? 255 : 0, 2);
        // The edges sample the image itself, never a neighbour in the page.
        const Rgba edge = pixel((i % 5) * 150 + 1, (i / 5) * 150 + 138);
        // Sampled 1 pixel from the left edge and 2 from the top. A texel taken from a neighbouring
        // image would shift the green by more than the tolerance.
        EXPECT_NEAR(edge.g, 255 - i * 12, 2);
    }
}

TEST_F(Renderer, ImagesPastTheAtlasPagesGetTexturesOfTheirOwn) {
    // Images of 1000 x 1000 go four to a page: past the last image page,
    // each is drawn from a texture of its own, as whole as the packed ones.
    using eng::TextureAtlas;
    // Four images for each allowed page and two more, so the last two find all the pages taken.
    const int n = int(TextureAtlas::kMaxImagePages) * 4 + 2, side = 1000;
    for (int i = 0; i < n; ++i) {
        std::vector<uint8_t> px(size_t(side) * side * 4);
        for (size_t k = 0; k < px.size(); k += 4) {
            px[k] = uint8_t(i * 10);
            px[k + 1] = uint8_t(255 - i * 10);
            px[k + 2] = 0;
            px[k + 3] = 255;
        }
        ASSERT_TRUE(eng::writePng(file("big" + std::to_string(i) + ".png"), side, side, px.data()));
    }
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        beginFrame();
        eng::Vertex v[4];
        quad(v, 10, 10, 60, 60);
        renderer_->submitQuads(0, file("big" + std::to_string(i) + ".png"), kSprite, eng::BlendFunc::premultiplied(), v,
                               1);
        renderer_->flush();
        // The page count grows by one with every fourth image: 1 for i = 0 to 3, 2 from i = 4. It
        // then stays at the maximum while the last two images are drawn from their own textures.
        EXPECT_EQ(renderer_->atlasPages(), std::min<size_t>(size_t(i / 4 + 1), TextureAtlas::kMaxImagePages));
        const Rgba p = pixel(35, 35);
        // Checked for the packed images and the two extra ones alike, so falling back to a
        // separate texture must not change the picture.
        EXPECT_NEAR(p.r, i * 10, 1);
        EXPECT_NEAR(p.g, 255 - i * 10, 1);
    }
}

TEST_F(Renderer, LargeTextSpillsOverGlyphPages) {
    eng::TextRun run;
    run.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    run.fontSize = 400;
    for (char c = 'A'; c <= 'Z'; ++c) run.text += c;
    for (char c = 'a'; c <= 'z'; ++c) run.text += c;
    run.text += "0123456789";
    // With an outline each glyph is rasterised in two forms, outline and fill, so the text needs
    // more room on the glyph pages.
    run.outlineWidth = 4;
    run.outlineColor = eng::Color4B(0, 0, 255, 255);
    beginFrame();
    renderer_->resetStats();
    eng::Mat4 at;
    at.m[12] = -2000;  // mostly off screen: only the pages matter here
    renderer_->submitText(0, run, at, 255);
    renderer_->flush();
    EXPECT_GE(renderer_->drawnBatches(), 2u);              // more than one 2048 x 2048 atlas page
    // 26 + 26 + 10 = 62 glyphs with two quads each make 496 vertices. Most lie outside the window,
    // yet all count, so a glyph lost when a page filled up would show here.
    EXPECT_EQ(renderer_->drawnVertices(), 2u * 4u * 62u);  // outline and fill of every glyph
}

// Plays the same three frames through two renderers, one that draws them all and one that discards
// the first two, so that the test can compare the last picture byte for byte.
class DiscardedFrames : public GLFixture {
protected:
    /// Three frames of two images, a broken image, a label whose text changes
    /// and text without a cache; with drawAll false the first two are discarded
    /// (a headless run draws only the frames it takes pictures of).
    std::vector<uint8_t> playThreeFrames(eng::GLRenderer& r, bool drawAll, bool& loggedBeforeTheDrawnFrame) {
        const std::string dir = dir_.string();
        eng::EglHeadlessContext& context = *context_;
        eng::TextRun label;
        label.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        label.fontSize = 40;
        label.color = eng::Color4B(255, 255, 255, 255);
        label.outlineColor = eng::Color4B(255, 0, 0, 255);
        label.outlineWidth = 2;
        eng::TextRun overlay = label;
        overlay.text = "Xy 7";
        overlay.outlineWidth = 0;
        // Kept for all three frames, so that the last one meets whatever the earlier frames left
        // in it.
        eng::TextCache cache;
        eng::Mat4 labelAt, overlayAt;
        labelAt.m[12] = 300;
        labelAt.m[13] = 100;
        overlayAt.m[12] = 300;
        overlayAt.m[13] = 600;
        auto frame = [&](int n, bool draw) {
            r.setDiscarding(!draw);
            // A discarded frame has no beginFrame and no flush; it submits its commands between
            // the two setDiscarding calls and nothing else.
            if (draw) r.beginFrame(context.screenFramebuffer(), kW, kH, eng::Color4F(0, 0, 0, 1));
            eng::Vertex v[4];
            quad(v, 0, 0, 200, 200);
            r.submitQuads(0, dir + "/a.png", kSprite, eng::BlendFunc::premultiplied(), v, 1);
            label.text = n == 0 ? "Ab" : "Cd 12";
            // The number before the cache goes from 1 to 2 together with the text. Glyphs kept for
            // "Ab" must not be used for "Cd 12", whether or not the frame that showed "Ab" was
            // drawn.
            r.submitLabelText(1, label, label.color, labelAt, 255, n == 0 ? 1 : 2, cache);
            // These first appear in frame 1, so one of the two runs meets them for the first time
            // in a discarded frame and has to load them in frame 2.
            if (n > 0) {
                quad(v, 0, 300, 200, 500);
                r.submitQuads(0, dir + "/b.png", kSprite, eng::BlendFunc::premultiplied(), v, 1);
                r.submitQuads(0, dir + "/bad.png", kSprite, eng::BlendFunc::premultiplied(), v, 1);
                r.submitText(1, overlay, overlayAt, 255);
            }
            if (draw) r.flush();
            r.setDiscarding(false);
        };
        // Drops the lines of an earlier play, so that the search below and the caller's count see
        // this one alone.
        eng::clearLogLines();
        frame(0, drawAll);
        frame(1, drawAll);
        loggedBeforeTheDrawnFrame = false;
        // Searched between the second and the third frame: by now a drawn frame has reported the
        // broken image, and a discarded one must not have tried to load it.
        for (const eng::LogLine& l : eng::logLines())
            if (l.text.find("no texture for") != std::string::npos) loggedBeforeTheDrawnFrame = true;
        frame(2, true);
        return r.readFramebuffer(context.screenFramebuffer(), kW, kH);
    }
};

TEST_F(DiscardedFrames, LoadNothingAndTheNextDrawnFrameIsAsIfAllWereDrawn) {
    std::vector<uint8_t> red(8 * 8 * 4), green(8 * 8 * 4);
    for (size_t k = 0; k < red.size(); k += 4) {
        red[k] = 255;
        red[k + 3] = 255;
        green[k + 1] = 255;
        green[k + 3] = 255;
    }
    ASSERT_TRUE(eng::writePng(file("a.png"), 8, 8, red.data()));
    ASSERT_TRUE(eng::writePng(file("b.png"), 8, 8, green.data()));
    { std::ofstream(file("bad.png")) << "garbage"; }
    bool logged = false;
    eng::GLRenderer everyFrame(eng::Size(kW, kH));
    // The picture is copied out before the second play starts, because both renderers draw into
    // the same screen framebuffer.
    const std::vector<uint8_t> reference = playThreeFrames(everyFrame, true, logged);
    EXPECT_TRUE(logged) << "a drawn frame reports the broken image";

    const std::vector<uint8_t> pictured = playThreeFrames(*renderer_, false, logged);
    EXPECT_FALSE(logged) << "a discarded frame decodes no image";
    // The log now holds the lines of the second play. The broken image was met in frames 1 and 2
    // but may be reported once.
    int lines = 0;
    for (const eng::LogLine& l : eng::logLines())
        if (l.text.find("no texture for") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << "the drawn frame loads what the discarded ones met";
    ASSERT_EQ(pictured.size(), reference.size());
    // Differences are counted and checked once, so a mismatch gives one failure with its extent
    // and not one for each byte.
    size_t differing = 0;
    for (size_t i = 0; i < pictured.size(); ++i) differing += pictured[i] != reference[i];
    EXPECT_EQ(differing, 0u);
    // The picture is the scene's, not an empty frame.
    EXPECT_EQ(pixel(100, 100), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(100, 400), (Rgba{0, 255, 0, 255}));
}
