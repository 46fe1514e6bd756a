#pragma once
// Box2D's debug drawing through GLES 2.0: the world's shapes, joints, bounding
// boxes and body frames as opaque outlines and translucent fills, in the
// engine's uniform-colour program. Called from a draw step, so the lines reach
// the framebuffer at once and the frame's queued sprites are drawn over them.
// Without a GL renderer (headless) nothing is drawn and nothing is counted.

#include <box2d/box2d.h>

#include <vector>

namespace eng {
class Renderer;
}

class GLESDebugDraw : public b2Draw {
public:
    GLESDebugDraw();
    /// ratio: drawing units per Box2D metre (the play scene passes 32).
    explicit GLESDebugDraw(float ratio);
    ~GLESDebugDraw() override;
    /// Drawers alive now (each play layer owns one and frees it with its world).
    static int liveCount();

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    /// Draws nothing.
    void DrawString(int x, int y, const char* string, ...);
    void DrawAABB(b2AABB* aabb, const b2Color& color);

    /// Segments of every circle.
    static constexpr int Circle_Segments = 16;

    float worldToPointRatio = 1.0f;
    unsigned uniformColorProgram = 0;  ///< GL name of the engine's uniform-colour program (0: none yet)
    int colorUniformLocation = -1;

private:
    void initShader();
    std::vector<float> scratch_;  ///< vertices of the polygon or circle being drawn
    /// Makes the program current for the renderer's model-view; false headless.
    bool begin(eng::Renderer*& renderer);
    /// One draw call of count scaled vertices in one colour, counted in the
    /// statistics and checked with glGetError.
    void drawArrays(eng::Renderer* renderer, unsigned mode, const float* xy, int count, float r, float g, float b,
                    float a, const char* operation, int line);
};
