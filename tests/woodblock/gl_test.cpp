// The wood-block game's own GL work on the real GLES 2.0 of Mesa (headless
// EGL): the pixel-exact hit test and the physics debug drawing.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "GLES-Render.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/testing/Stage.h"
#include "render/GLFixture.h"
#include "woodblock/PixelCollision.h"

namespace {

/// A stage for the director and its view, drawing through the fixture's GL.
class WoodGL : public GLFixture {
protected:
    void SetUp() override {
        stage_ = std::make_unique<eng::Stage>();
        GLFixture::SetUp();
        stage_->runScene(eng::Scene::create());
        useGpu(true);
    }
    void TearDown() override {
        PixelCollision::destroyInstance();
        eng::Director::getInstance()->setRenderer(nullptr);
        GLFixture::TearDown();
        stage_.reset();
    }
    void useGpu(bool on) {
        PixelCollision::destroyInstance();
        eng::Director::getInstance()->setRenderer(on ? renderer_.get() : nullptr);
    }
    /// The brightest of a channel over rows y - 1 .. y + 1 (a line's row).
    int brightest(int x, int y, int channel) {
        int best = 0;
        for (int yy = y - 1; yy <= y + 1; ++yy) {
            const Rgba p = pixel(x, yy);
            best = std::max(best, channel == 0 ? p.r : channel == 1 ? p.g : p.b);
        }
        return best;
    }
    std::unique_ptr<eng::Stage> stage_;
};

}  // namespace

TEST_F(WoodGL, PixelTestSeesTheSpriteAsItIsDrawn) {
    for (bool gpu : {true, false}) {
        SCOPED_TRACE(gpu ? "GPU" : "processor");
        useGpu(gpu);
        // The board layer is scaled as the play layer is; shape 7 is an L
        // of 2 x 2 cells whose top-right cell is empty.
        eng::Node* board = eng::Node::create();
        board->setScale(0.5f);
        board->setPosition(100, 100);
        stage_->runningScene()->addChild(board);
        eng::Sprite* block = eng::Sprite::create("QEV_PA_Grid_7_1.png");
        board->addChild(block);
        const eng::Size size = block->getContentSize();
        ASSERT_GT(size.width, 0);
        block->setPosition(size.width / 2, size.height / 2);  // bottom-left at the board's origin
        PixelCollision* pc = PixelCollision::getInstance();
        const float w = size.width, h = size.height;
        struct Case {
            const char* what;
            eng::Vec2 point;  // in the board's space
            bool hit;
        } cases[] = {
            {"bottom-left cell", {w * 0.25f, h * 0.25f}, true},
            {"top-left cell", {w * 0.25f, h * 0.75f}, true},
            {"the empty top-right cell", {w * 0.75f, h * 0.75f}, false},
            {"outside the sprite", {w * 1.5f, h * 0.25f}, false},
            {"outside the window", {-5000, -5000}, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Every test starts from a hit, so a stale read-back would show.
            EXPECT_TRUE(pc->collidesWithPoint(block, eng::Vec2(w * 0.25f, h * 0.25f)));
            EXPECT_EQ(pc->collidesWithPoint(block, c.point), c.hit);
            EXPECT_EQ(pc->lastTestUsedGpu(), gpu);
        }
        // The board is drawn at half size: beside the drawn block, yet inside
        // the block's unscaled size around its place, is the neighbour's place.
        EXPECT_FALSE(pc->collidesWithPoint(block, eng::Vec2(w * 1.1f, h * 0.25f)));

        // As drawn: blue and black count as nothing, the sprite is unchanged.
        block->setColor(eng::Color3B(0, 0, 255));
        EXPECT_FALSE(pc->collidesWithPoint(block, eng::Vec2(w * 0.25f, h * 0.25f)));
        block->setColor(eng::Color3B(0, 0, 0));
        EXPECT_FALSE(pc->collidesWithPoint(block, eng::Vec2(w * 0.25f, h * 0.25f)));
        // Red alone, or green alone, is drawn.
        block->setColor(eng::Color3B(255, 0, 0));
        EXPECT_TRUE(pc->collidesWithPoint(block, eng::Vec2(w * 0.25f, h * 0.25f))) << "red only";
        block->setColor(eng::Color3B(0, 255, 0));
        EXPECT_TRUE(pc->collidesWithPoint(block, eng::Vec2(w * 0.25f, h * 0.25f))) << "green only";
        block->setColor(eng::Color3B(255, 255, 255));
        EXPECT_EQ(block->getPosition(), eng::Vec2(w / 2, h / 2));
        EXPECT_TRUE(block->getProgram().isDefault());
        EXPECT_EQ(block->getBlendFunc(), eng::BlendFunc::premultiplied());
        // A child is drawn with it and counts as part of it.
        eng::Sprite* key = eng::Sprite::create("QEV_PA_Key.png");
        key->setPosition(w * 1.5f, h * 0.5f);
        block->addChild(key);
        EXPECT_TRUE(pc->collidesWithPoint(block, eng::Vec2(w * 1.5f, h * 0.5f)));
        board->removeFromParent();
    }
}

TEST_F(WoodGL, SpriteOverlapByOpaquePixels) {
    eng::Node* layer = eng::Node::create();
    stage_->runningScene()->addChild(layer);
    eng::Sprite* a = eng::Sprite::create("QEV_PA_Grid_7_1.png");
    eng::Sprite* b = eng::Sprite::create("QEV_PA_Grid_1_2.png");
    layer->addChild(a);
    layer->addChild(b);
    const eng::Size sa = a->getContentSize(), sb = b->getContentSize();
    a->setPosition(200, 200);
    PixelCollision* pc = PixelCollision::getInstance();
    // b over a's empty top-right cell: the rectangles meet, the pixels do not.
    b->setPosition(200 + sa.width / 4 + 2, 200 + sa.height / 4 + 2);
    b->setScale(0.4f);
    EXPECT_TRUE(pc->collidesWithSprite(a, b, false));
    EXPECT_FALSE(pc->collidesWithSprite(a, b));
    b->setPosition(200 - sa.width / 4, 200 - sa.height / 4);  // over the bottom-left cell
    EXPECT_TRUE(pc->collidesWithSprite(a, b));
    EXPECT_EQ(a->getBlendFunc(), eng::BlendFunc::premultiplied());
    EXPECT_TRUE(b->getProgram().isDefault());
    b->setScale(1);
    b->setPosition(700, 900 + sb.height);
    EXPECT_FALSE(pc->collidesWithSprite(a, b, false));
}

TEST_F(WoodGL, DebugDrawingInOpaqueOutlinesAndFaintFills) {
    GLESDebugDraw draw(32);
    beginFrame(eng::Color4F(0, 0, 0, 1));
    renderer_->resetStats();
    // A solid green square of 1 m from (1, 1) m: 32..64 in the layer.
    const b2Vec2 square[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    draw.DrawSolidPolygon(square, 4, b2Color(0, 1, 0));
    EXPECT_EQ(renderer_->drawnBatches(), 2u);
    EXPECT_EQ(renderer_->drawnVertices(), 8u);
    draw.DrawSegment(b2Vec2(5, 2), b2Vec2(8, 2), b2Color(1, 0, 0));
    draw.DrawCircle(b2Vec2(12, 12), 2, b2Color(0, 0, 1));
    draw.DrawPolygon(square, 4, b2Color(1, 1, 1));
    draw.DrawPoint(b2Vec2(20, 20), 50, b2Color(1, 1, 1));
    draw.DrawString(0, 0, "nothing");
    EXPECT_EQ(renderer_->drawnBatches(), 2u + 1 + 1 + 1 + 1);
    EXPECT_EQ(renderer_->drawnVertices(), 8u + 2 + 16 + 4 + 1);
    draw.DrawTransform(b2Transform(b2Vec2(15, 5), b2Rot(0)));
    draw.DrawSolidCircle(b2Vec2(18, 12), 1, b2Vec2(1, 0), b2Color(1, 1, 0));
    b2AABB box;
    box.lowerBound.Set(3, 20);
    box.upperBound.Set(6, 24);
    draw.DrawAABB(&box, b2Color(1, 0, 1));
    EXPECT_EQ(renderer_->drawnBatches(), 6u + 2 + 3 + 1);
    EXPECT_EQ(renderer_->drawnVertices(), 31u + 4 + 34 + 4);
    renderer_->endFrame();

    const Rgba fill = pixel(48, 48);
    EXPECT_EQ(fill.r, 0);
    EXPECT_NEAR(fill.g, 128, 2) << "half the green: " << fill;
    EXPECT_NEAR(fill.a, 51, 2) << "at alpha 0.2: " << fill;
    EXPECT_GT(brightest(48, 32, 1), 200) << "the outline is opaque";
    EXPECT_GT(brightest(200, 64, 0), 200) << "the segment at (6.25, 2) m";
    EXPECT_GT(brightest(485, 160, 0), 200) << "the transform's red axis from (480, 160)";
    EXPECT_EQ(brightest(496, 160, 0), 0) << "the axis ends at 12.8";
}
