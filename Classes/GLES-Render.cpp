/*
 * Draws Box2D's debug primitives with immediate GL calls. Each drawing method that issues vertices
 * first calls begin(), which makes the uniform-colour program current, then scales its points by
 * worldToPointRatio and hands them to drawArrays(). Polygons and circles share one scratch buffer,
 * overwritten by the next such draw, while segments, points and boxes use small local arrays. If
 * begin() fails, the method returns without touching GL.
 */
#include "GLES-Render.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace {
int live = 0;
}

// With a ratio of 1, Box2D units are drawn unscaled.
GLESDebugDraw::GLESDebugDraw() : worldToPointRatio(1.0f) {
    ++live;
    initShader();
}

GLESDebugDraw::GLESDebugDraw(float ratio) : worldToPointRatio(ratio) {
    ++live;
    initShader();
}

GLESDebugDraw::~GLESDebugDraw() { --live; }

int GLESDebugDraw::liveCount() { return live; }

// A drawer may be built before there is a renderer: the program is then 0 and the location -1, and
// begin() fetches both at the first draw that can use them.
void GLESDebugDraw::initShader() {
    eng::Director* director = eng::Director::instanceIfExists();
    eng::Renderer* renderer = director ? director->getRenderer() : nullptr;
    uniformColorProgram = renderer ? renderer->useUniformColorProgram(renderer->topMatrix()) : 0;
    colorUniformLocation = uniformColorProgram ? glGetUniformLocation(uniformColorProgram, "u_color") : -1;
}

bool GLESDebugDraw::begin(eng::Renderer*& renderer) {
    eng::Director* director = eng::Director::instanceIfExists();
    renderer = director ? director->getRenderer() : nullptr;
    if (!renderer) return false;
    // Asked for on every draw, since other drawing may have changed the current program or the
    // matrix in between.
    const unsigned program = renderer->useUniformColorProgram(renderer->topMatrix());
    if (program == 0) return false;
    // A uniform location belongs to one program, so it is looked up again when the program's name
    // changes.
    if (program != uniformColorProgram) {
        uniformColorProgram = program;
        colorUniformLocation = glGetUniformLocation(program, "u_color");
    }
    return true;
}

void GLESDebugDraw::drawArrays(eng::Renderer* renderer, unsigned mode, const float* xy, int count, float r, float g,
                               float b, float a, const char* operation, int line) {
    // Sets the colour on whichever program is current, so begin() must have succeeded just before.
    glUniform4f(colorUniformLocation, r, g, b, a);
    glEnableVertexAttribArray(0);
    // GL keeps the address and reads the floats at glDrawArrays, so xy must live until then. No
    // buffer may be bound to GL_ARRAY_BUFFER, or the pointer would be taken as an offset into it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, xy);
    glDrawArrays(mode, 0, count);
    renderer->addDrawStats(1, uint32_t(count));
    // May also report an error left by an earlier GL call, so the operation named in the log is
    // where it was noticed.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        eng::logPriority(eng::kLogError, "ombrel", "OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, operation,
                         line);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* old, int32 count, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    // The count test also protects the resize below, where a negative count would turn into a huge
    // size.
    if (count <= 0 || !begin(renderer)) return;
    std::vector<float>& xy = scratch_;  // kept between draws: a frame allocates nothing
    xy.resize(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        // At a ratio of 32, the vertex (1.5, -2) becomes (48, -64).
        xy[2 * i] = old[i].x * worldToPointRatio;
        xy[2 * i + 1] = old[i].y * worldToPointRatio;
    }
    drawArrays(renderer, GL_LINE_LOOP, xy.data(), count, color.r, color.g, color.b, 1, "DrawPolygon", __LINE__);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* old, int32 count, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    if (count <= 0 || !begin(renderer)) return;
    std::vector<float>& xy = scratch_;  // kept between draws: a frame allocates nothing
    xy.resize(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        xy[2 * i] = old[i].x * worldToPointRatio;
        xy[2 * i + 1] = old[i].y * worldToPointRatio;
    }
    // A fan from the first vertex fills the outline correctly because Box2D's polygons are convex.
    // The fill goes first so that the outline, drawn from the same vertices, lies on top.
    drawArrays(renderer, GL_TRIANGLE_FAN, xy.data(), count, color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.2f,
               "DrawSolidPolygon", __LINE__);
    drawArrays(renderer, GL_LINE_LOOP, xy.data(), count, color.r, color.g, color.b, 1, "DrawSolidPolygon", __LINE__);
}

namespace {

void circleVertices(const b2Vec2& center, float radius, float ratio, std::vector<float>& xy) {
    // Sixteen segments give a step of 22.5 degrees.
    const float increment = float(b2_pi) * 2.0f / float(GLESDebugDraw::Circle_Segments);
    float theta = 0.0f;
    xy.resize(size_t(GLESDebugDraw::Circle_Segments) * 2);
    for (int i = 0; i < GLESDebugDraw::Circle_Segments; ++i) {
        // The last vertex lies at 337.5 degrees; the first is not repeated, because GL_LINE_LOOP
        // closes the ring itself.
        const b2Vec2 v = center + radius * b2Vec2(std::cos(theta), std::sin(theta));
        xy[2 * i] = v.x * ratio;
        xy[2 * i + 1] = v.y * ratio;
        theta += increment;
    }
}

}  // namespace

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    if (!begin(renderer)) return;
    std::vector<float>& xy = scratch_;
    circleVertices(center, radius, worldToPointRatio, xy);
    drawArrays(renderer, GL_LINE_LOOP, xy.data(), Circle_Segments, color.r, color.g, color.b, 1, "DrawCircle",
               __LINE__);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    if (!begin(renderer)) return;
    std::vector<float>& xy = scratch_;
    circleVertices(center, radius, worldToPointRatio, xy);
    // The fan starts from a rim vertex, not the centre, so the outline's vertices serve here too.
    drawArrays(renderer, GL_TRIANGLE_FAN, xy.data(), Circle_Segments, color.r * 0.5f, color.g * 0.5f, color.b * 0.5f,
               0.2f, "DrawSolidCircle", __LINE__);
    drawArrays(renderer, GL_LINE_LOOP, xy.data(), Circle_Segments, color.r, color.g, color.b, 1, "DrawSolidCircle",
               __LINE__);
    // Shows the body's rotation. The line ends on the rim when axis has length 1, as Box2D passes
    // it.
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    if (!begin(renderer)) return;
    // A local array is enough, as the draw call has read it before this method returns.
    const float xy[4] = {p1.x * worldToPointRatio, p1.y * worldToPointRatio, p2.x * worldToPointRatio,
                         p2.y * worldToPointRatio};
    drawArrays(renderer, GL_LINES, xy, 2, color.r, color.g, color.b, 1, "DrawSegment", __LINE__);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    // In Box2D units: at a ratio of 32 each axis is 12.8 drawing units long, x in red and y in
    // green.
    const float axisScale = 0.4f;
    DrawSegment(xf.p, xf.p + axisScale * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + axisScale * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    if (!begin(renderer)) return;
    const float xy[2] = {p.x * worldToPointRatio, p.y * worldToPointRatio};
    drawArrays(renderer, GL_POINTS, xy, 1, color.r, color.g, color.b, 1, "DrawPoint", __LINE__);
}

void GLESDebugDraw::DrawString(int, int, const char*, ...) {}

void GLESDebugDraw::DrawAABB(b2AABB* aabb, const b2Color& color) {
    eng::Renderer* renderer = nullptr;
    if (!aabb || !begin(renderer)) return;
    const float r = worldToPointRatio;
    // The corners go round the box from the lower bound, so the loop traces its sides and not a
    // diagonal.
    const float xy[8] = {aabb->lowerBound.x * r, aabb->lowerBound.y * r, aabb->upperBound.x * r,
                         aabb->lowerBound.y * r, aabb->upperBound.x * r, aabb->upperBound.y * r,
                         aabb->lowerBound.x * r, aabb->upperBound.y * r};
    drawArrays(renderer, GL_LINE_LOOP, xy, 4, color.r, color.g, color.b, 1, "DrawAABB", __LINE__);
}
