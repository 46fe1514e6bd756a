// The engine's nodes drawn through the GLES 2.0 renderer: the stage steps
// the director, which visits the scene into the real renderer on Mesa.
#include <GLES2/gl2.h>

#include <cmath>
#include <functional>
#include <memory>

#include "GLFixture.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/Scene.h"
#include "engine/core/ScrollView.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "engine/core/text/TextLayout.h"
#include "engine/render/TextureAtlas.h"
#include "engine/testing/Stage.h"

namespace {

// Joins a Stage to the GL fixture's renderer. A test builds a tree under scene(), calls frame() to
// draw it, then reads the result with pixel(), where y grows upwards. The two image files made in
// SetUp are shared by the tests as small sprites with known colours.
class NodeDrawing : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        stage_ = std::make_unique<eng::Stage>(1, "");
        // The director gets a plain pointer while renderer_ keeps ownership, so the stage has to
        // be destroyed before the renderer is.
        stage_->director().setRenderer(renderer_.get());
        // 40 x 20: left half red, right half blue.
        std::vector<uint8_t> px;
        // All rows are alike, so this image shows a left-right mirroring or a turn but could not
        // reveal a top-bottom flip.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool left = x < 20;
                px.insert(px.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
            }
        halves_ = file("halves.png");
        ASSERT_TRUE(eng::writePng(halves_, 40, 20, px.data()));
        const uint8_t green[4] = {0, 255, 0, 255};
        greenFile_ = file("green.png");
        ASSERT_TRUE(eng::writePng(greenFile_, 1, 1, green));
    }
    void TearDown() override {
        // The stage goes first because its director still points at the renderer that the base
        // fixture owns.
        stage_.reset();
        GLFixture::TearDown();
    }
    /// A scene with a black background layer; returns the scene.
    eng::Scene* scene() {
        eng::Scene* s = eng::Scene::create();
        stage_->runScene(s);
        return s;
    }
    void frame() {
        // The frame has to be started before the step, since the step visits the scene into the
        // renderer; once step returns, the pixels can be read.
        beginFrame();
        stage_->step(1);
    }

    std::unique_ptr<eng::Stage> stage_;
    std::string halves_, greenFile_;
};

const Rgba kRedPx{255, 0, 0, 255}, kBluePx{0, 0, 255, 255}, kBlackPx{0, 0, 0, 255};

}  // namespace

TEST_F(NodeDrawing, SpritePixelsLandWhereItsTransformSays) {
    struct Probe {
        int x, y;
        Rgba want;
    };
    struct Case {
        const char* name;
        eng::Vec2 position;
        float scaleX, scaleY, rotation;
        bool flipX;
        std::vector<Probe> probes;
    };
    // With its centre at (200, 300) the plain sprite covers x 180..220 and y 290..310, so 178, 222
    // and 312 are just outside. Scaled by 2 it spans x 160..240, which puts 238 inside and 243
    // outside. Turned clockwise, its red left end points up to y 310 and its height of 20 becomes
    // a width of 190..210, leaving x 212 black.
    const Case cases[] = {
        {"plain, centred anchor",
         {200, 300},
         1,
         1,
         0,
         false,
         {{190, 300, kRedPx}, {210, 300, kBluePx}, {178, 300, kBlackPx}, {222, 300, kBlackPx}, {200, 312, kBlackPx}}},
        {"scaled x by 2",
         {200, 300},
         2,
         1,
         0,
         false,
         {{170, 300, kRedPx}, {230, 300, kBluePx}, {238, 300, kBluePx}, {243, 300, kBlackPx}}},
        {"negative x scale mirrors", {200, 300}, -1, 1, 0, false, {{190, 300, kBluePx}, {210, 300, kRedPx}}},
        {"flipped x", {200, 300}, 1, 1, 0, true, {{190, 300, kBluePx}, {210, 300, kRedPx}}},
        {"rotated 90 clockwise",
         {200, 300},
         1,
         1,
         90,
         false,
         {{200, 310, kRedPx}, {200, 290, kBluePx}, {212, 300, kBlackPx}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so the sprite of the previous case is not drawn along with
        // this one.
        eng::Scene* s = scene();
        eng::Sprite* sprite = eng::Sprite::create(halves_);
        ASSERT_EQ(sprite->getContentSize(), eng::Size(40, 20));
        sprite->setPosition(c.position);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        s->addChild(sprite);
        frame();
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            const Rgba got = pixel(p.x, p.y);
            // Green is 0 in all the wanted colours, so comparing red and blue is enough to tell
            // the two halves and the background apart.
            EXPECT_NEAR(got.r, p.want.r, 2) << got;
            EXPECT_NEAR(got.b, p.want.b, 2) << got;
        }
    }
}

TEST_F(NodeDrawing, ChildHiddenWhileItsParentMovedShowsWhereTheParentIsNow) {
    // Hidden and zero-scaled subtrees are not walked; shown again, they are
    // placed from the parent's new transform, not the one they last saw.
    const struct {
        const char* name;
        std::function<void(eng::Node*)> hide, show;
    } cases[] = {
        {"invisible", [](eng::Node* n) { n->setVisible(false); }, [](eng::Node* n) { n->setVisible(true); }},
        {"scaled to nothing", [](eng::Node* n) { n->setScale(0); }, [](eng::Node* n) { n->setScale(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene* s = scene();
        eng::Node* parent = eng::Node::create();
        parent->setPosition(100, 300);
        eng::Sprite* sprite = eng::Sprite::create(halves_);
        sprite->setPosition(100, 0);  // world (200, 300)
        parent->addChild(sprite);
        s->addChild(parent);
        // Drawing once at the old place gives the sprite a placement that can go stale while it is
        // hidden.
        frame();
        EXPECT_NEAR(pixel(190, 300).r, 255, 2);
        c.hide(sprite);
        frame();
        parent->setPosition(400, 300);  // the sprite would be at (500, 300)
        // Two frames pass between the parent's move and the showing of the child. A child that
        // looked only for a parent changed in the current frame would therefore miss the move and
        // appear at (200, 300) again.
        frame();
        frame();
        c.show(sprite);
        frame();
        EXPECT_NEAR(pixel(490, 300).r, 255, 2) << pixel(490, 300);
        EXPECT_NEAR(pixel(510, 300).b, 255, 2) << pixel(510, 300);
        // The old place must be empty too, otherwise the sprite was drawn from its earlier
        // transform.
        EXPECT_EQ(pixel(190, 300), kBlackPx);
    }
}

TEST_F(NodeDrawing, ChildSpriteFollowsItsParentsNonUniformScale) {
    eng::Scene* s = scene();
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2, 0.5f);
    eng::Sprite* sprite = eng::Sprite::create(halves_);
    sprite->setPosition(50, 200);  // world (200, 200), 80 x 10
    parent->addChild(sprite);
    s->addChild(parent);
    frame();
    // The sprite spans x 160..240 and y 195..205: its position is scaled to 100 + 50 * 2 and 100 +
    // 200 * 0.5, its size to 80 x 10. So (238, 203) is just inside a corner, while x 245 and y 207
    // are just outside.
    EXPECT_EQ(pixel(170, 200), kRedPx);
    EXPECT_EQ(pixel(230, 200), kBluePx);
    EXPECT_EQ(pixel(238, 203), kBluePx);
    EXPECT_EQ(pixel(245, 200), kBlackPx);
    EXPECT_EQ(pixel(200, 207), kBlackPx);
}

TEST_F(NodeDrawing, SpritesBatchUntilTheTextureChanges) {
    // A colour layer and small images share one atlas page; large images have
    // textures of their own, so alternating them changes texture every time.
    const int wide = eng::TextureAtlas::kMaxImageSide + 1;
    std::vector<uint8_t> big(size_t(wide) * 4 * 4, 200);
    ASSERT_TRUE(eng::writePng(file("big1.png"), wide, 4, big.data()));
    ASSERT_TRUE(eng::writePng(file("big2.png"), wide, 4, big.data()));
    struct Case {
        const char* name;
        std::string a, b;
        uint32_t batches;
    };
    // The layer is drawn first and counts as a quad. With small images it merges with the 12
    // sprites into 1 batch. With one large image it needs a batch of its own before the 12 merged
    // sprites, giving 2. With two large images in turn no sprites merge, giving 1 + 12 = 13.
    const Case cases[] = {{"one small image", halves_, halves_, 1},
                          {"alternating small images", halves_, greenFile_, 1},
                          {"one large image", file("big1.png"), file("big1.png"), 2},
                          {"alternating large images", file("big1.png"), file("big2.png"), 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene* s = scene();
        s->addChild(eng::LayerColor::create(eng::Color4B(40, 40, 40, 255)));
        for (int i = 0; i < 12; ++i) {
            eng::Sprite* sp = eng::Sprite::create(i % 2 ? c.b : c.a);
            sp->setPosition(50.0f + 50 * i, 500);
            s->addChild(sp);
        }
        // The counters are cleared after the scene is built and just before its frame, so they
        // cover that frame alone.
        renderer_->resetStats();
        frame();
        EXPECT_EQ(renderer_->drawnBatches(), c.batches);
        // Thirteen quads of four vertices, the layer and 12 sprites, however they were batched.
        // This shows that a low batch count does not come from quads being dropped.
        EXPECT_EQ(renderer_->drawnVertices(), 13u * 4u);
    }
}

TEST_F(NodeDrawing, LabelInkLiesInItsBoundingBox) {
    eng::Scene* s = scene();
    eng::Label* label =
        eng::Label::createWithTTF("Level 12\nComplete", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 40,
                                  eng::Size(), eng::TextHAlignment::Center);
    label->enableOutline(eng::Color4B(0, 0, 255, 255), 2);
    label->setTextColor(eng::Color4B(255, 255, 255, 255));
    label->setPosition(384, 512);
    s->addChild(label);
    // The node's size has to come from the same measurement as the text run, or the box checked
    // below would not describe what is drawn.
    EXPECT_EQ(label->getContentSize(), eng::measureText(label->getTextRun()));
    frame();
    const eng::Rect box = label->getBoundingBox();
    // The whole frame is read once, since the scan below looks at all of its pixels.
    const std::vector<uint8_t> px = renderer_->readFramebuffer(context_->screenFramebuffer(), kW, kH);
    // Start values beyond both ends of the range. If no ink is found they stay at kW and -1, and
    // the width check below fails because -1 - kW is negative.
    int minX = kW, maxX = -1, minY = kH, maxY = -1;
    // Ink is found by its blue channel, which the blue outline and the white fill both have and
    // the black background lacks.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[(size_t(y) * kW + x) * 4 + 2] > 60) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Sideways the ink may overhang the box by 2 pixels; upwards and downwards it may not.
    EXPECT_GE(minX, int(box.getMinX()) - 2);
    EXPECT_LE(maxX, int(box.getMaxX()) + 2);
    EXPECT_GE(minY, int(box.getMinY()));
    EXPECT_LE(maxY, int(box.getMaxY()));
    // A lower limit as well, since a label drawn much too small would pass the four checks above.
    EXPECT_GT(maxX - minX, int(box.size.width * 0.85f));
    // Centred lines: the ink's middle is the box's middle.
    EXPECT_NEAR((minX + maxX) / 2.0, box.getMidX(), 3);
}

TEST_F(NodeDrawing, FadeTransitionDrawsTheOldSceneThenTheNewOne) {
    eng::Scene* a = scene();
    a->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 0, 255)));
    frame();
    EXPECT_EQ(pixel(384, 512), kRedPx);
    eng::Scene* b = eng::Scene::create();
    b->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 255, 255)));
    // The transition is built around the new scene and replaces the old one, so from here both
    // scenes take part until the second is over.
    stage_->director().replaceScene(eng::TransitionFade::create(1.0f, b));
    struct Sample {
        double at;
        bool red, blue;
    };
    // Old scene darkening, black in the middle, new scene brightening.
    const Sample samples[] = {{0.2, true, false}, {0.8, false, true}};
    double t = 0;
    bool sawRed = false, sawBlue = false, sawDark = false;
    // The loop has to outlast the one-second fade, because the checks after it expect the new
    // scene at full colour and running by itself.
    for (int f = 0; f < 70; ++f) {
        frame();
        t += eng::Stage::kFrame;
        const Rgba p = pixel(384, 512);
        // Values between 20 and 250 count as partly faded. Full red before the fade and full blue
        // after it do not, so a hard cut between the scenes would leave sawRed and sawBlue false.
        if (p.r > 20 && p.r < 250 && p.b == 0) sawRed = true;
        if (p.b > 20 && p.b < 250 && p.r == 0) sawBlue = true;
        if (p.r < 10 && p.b < 10) sawDark = true;
        // t is a sum of frame steps and need not land exactly on 0.2 or 0.8, so a sample is taken
        // on the frame less than half a step away.
        for (const Sample& s : samples)
            if (std::fabs(t - s.at) < eng::Stage::kFrame / 2) {
                SCOPED_TRACE(s.at);
                EXPECT_EQ(p.r > 0, s.red) << p;
                EXPECT_EQ(p.b > 0, s.blue) << p;
            }
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawDark);
    EXPECT_TRUE(sawBlue);
    EXPECT_EQ(pixel(384, 512), kBluePx);
    // The transition must have handed over: the running scene is b itself and not the transition
    // around it.
    EXPECT_EQ(stage_->runningScene(), b);
}

TEST_F(NodeDrawing, RenderTextureReadsBackOneSpriteDrawnOnItsOwn) {
    // The pixel-exact hit test: draw one sprite into a target with the current
    // model-view as parent, read one pixel in a queued command, flush at once.
    eng::Scene* s = scene();
    eng::Sprite* sprite = eng::Sprite::create(halves_);
    sprite->setPosition(300, 400);
    s->addChild(sprite);
    frame();
    eng::RenderTexture* rt = eng::RenderTexture::create(kW, kH);
    // The render texture is not added to the scene, so the test holds its own reference until the
    // release at the end.
    rt->retain();
    auto probe = [&](int x, int y) {
        // Filled with 7 so that a read that never happened cannot pass for a cleared pixel.
        uint8_t buf[4] = {7, 7, 7, 7};
        rt->begin();
        // The colour mask takes effect at once, while the drawing commands wait in the queue. It
        // therefore applies to all that the flush below runs, and may be restored only after that
        // flush.
        glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
        sprite->visit(*renderer_, renderer_->topMatrix(), 0);
        // Queued after the sprite and before end(), so the read runs while the target is still
        // bound and already holds the sprite. It writes to buf by reference, so the flush has to
        // happen before probe returns.
        renderer_->submitCustom(0, [&, x, y](const eng::Mat4&) { renderer_->readPixels(x, y, 1, 1, buf); });
        rt->end();
        renderer_->flush();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return Rgba{buf[0], buf[1], buf[2], buf[3]};
    };
    // The sprite covers x 280..320. At 290 it is red; at 310 the blue is masked but alpha is still
    // 255, so alpha tells a hit from a miss even where the colour reads black.
    EXPECT_EQ(probe(290, 400), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(probe(310, 400), (Rgba{0, 0, 0, 255}));  // blue masked off
    EXPECT_EQ(probe(330, 400), (Rgba{0, 0, 0, 0}));    // outside: cleared to transparent
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Flushing the target's commands must leave the screen bound again, or the next frame would be
    // drawn into the texture.
    EXPECT_EQ(bound, GLint(context_->screenFramebuffer()));
    rt->release();
}

TEST_F(NodeDrawing, TurnAboutXIsDrawnInPerspective) {
    std::vector<uint8_t> white(200 * 200 * 4, 255);
    ASSERT_TRUE(eng::writePng(file("white.png"), 200, 200, white.data()));
    eng::Scene* s = scene();
    eng::Sprite* sprite = eng::Sprite::create(file("white.png"));
    sprite->setPosition(384, 512);
    sprite->setRotationAboutX(60);
    s->addChild(sprite);
    frame();
    // Counts the lit pixels of one row, which is the sprite's width there because nothing else in
    // the scene is bright.
    auto rowWidth = [&](int y) {
        int n = 0;
        for (int x = 0; x < kW; ++x) n += pixel(x, y).r > 128;
        return n;
    };
    auto columnHeight = [&](int x) {
        int n = 0;
        for (int y = 0; y < kH; ++y) n += pixel(x, y).r > 128;
        return n;
    };
    const int h = columnHeight(384);
    EXPECT_NEAR(h, 100, 12);  // about cos 60 of its 200
    // One edge leans towards the viewer and is drawn wider than the other.
    const int top = rowWidth(512 + h / 2 - 3), bottom = rowWidth(512 - h / 2 + 3);
    // The absolute difference is compared, so the test does not fix which edge leans forward.
    // Without perspective both rows would be about equally wide.
    EXPECT_GT(std::abs(top - bottom), 8) << top << " vs " << bottom;
}

TEST_F(NodeDrawing, ScrollViewClipsItsContentToItsFrame) {
    for (bool clipping : {true, false}) {
        SCOPED_TRACE(clipping);
        eng::Scene* s = scene();
        eng::ScrollView* view = eng::ScrollView::create();
        view->setContentSize(eng::Size(200, 200));
        view->setInnerContainerSize(eng::Size(200, 600));
        view->setPosition(100, 100);
        view->setClippingEnabled(clipping);
        view->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 400, 600));
        s->addChild(view);
        frame();
        // The frame covers 100..300 both ways and the layer is 400 wide, so x 350 is past the
        // frame but still on the layer. The run without clipping must find red at the same outside
        // points, which shows that there was content to cut away.
        EXPECT_EQ(pixel(200, 200), kRedPx);
        EXPECT_EQ(pixel(350, 200), clipping ? kBlackPx : kRedPx);
        EXPECT_EQ(pixel(200, 50), clipping ? kBlackPx : kRedPx);  // content below the frame
    }
}

TEST_F(NodeDrawing, ProgressBarAndRadialShowTheirPercentage) {
    std::vector<uint8_t> white(200 * 200 * 4, 255);
    ASSERT_TRUE(eng::writePng(file("square.png"), 200, 200, white.data()));
    struct Probe {
        int dx, dy;
        bool lit;
    };
    struct Case {
        const char* name;
        eng::ProgressTimer::Type type;
        eng::Vec2 midpoint, rate;
        float percent;
        std::vector<Probe> probes;  // offsets from the centre
    };
    // The square reaches 100 to each side of its centre. A bar with rate {1, 0} grows in x only,
    // so at 50 percent it fills offsets -100..0. With rate {0, 1} at 25 percent it fills y offsets
    // -100..-50, so -80 is lit and -20 is not. The radial type sweeps clockwise from the top: 25
    // percent is the upper right quarter, 75 percent is all but the upper left.
    const Case cases[] = {
        {"bar from the left, half",
         eng::ProgressTimer::Type::Bar,
         {0, 0},
         {1, 0},
         50,
         {{-50, 0, true}, {-95, 80, true}, {50, 0, false}, {95, -80, false}}},
        {"bar from the bottom, a quarter",
         eng::ProgressTimer::Type::Bar,
         {0, 0},
         {0, 1},
         25,
         {{0, -80, true}, {0, -20, false}, {0, 50, false}}},
        {"radial, a quarter clockwise from the top",
         eng::ProgressTimer::Type::Radial,
         {0.5f, 0.5f},
         {1, 1},
         25,
         {{50, 50, true}, {-50, 50, false}, {50, -50, false}, {-50, -50, false}}},
        {"radial, three quarters",
         eng::ProgressTimer::Type::Radial,
         {0.5f, 0.5f},
         {1, 1},
         75,
         {{50, 50, true}, {50, -50, true}, {-50, -50, true}, {-50, 50, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene* s = scene();
        eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::create(file("square.png")));
        bar->setType(c.type);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        bar->setPosition(384, 512);
        s->addChild(bar);
        frame();
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.dx << "," << p.dy);
            // Lit or not is judged at half brightness, which leaves room for softened edges.
            EXPECT_EQ(pixel(384 + p.dx, 512 + p.dy).r > 128, p.lit);
        }
    }
}

TEST_F(NodeDrawing, MotionStreakLeavesATrail) {
    eng::Scene* s = scene();
    eng::MotionStreak* streak = eng::MotionStreak::create(2.0f, 4.0f, 20.0f, eng::Color3B(255, 255, 255), "");
    streak->setPosition(100, 500);
    s->addChild(streak);
    // Moves from x 100 to 600 in steps of 25, drawing a frame at each. The pixel probed at x 350
    // was passed at f = 10, ten frames before the end, so what is seen there is the trail and not
    // the head.
    for (int f = 0; f <= 20; ++f) {
        streak->setPosition(100.0f + 25.0f * float(f), 500);
        frame();
    }
    EXPECT_GT(streak->getPointCount(), 2u);
    EXPECT_GT(pixel(350, 500).r, 0);  // along the path
    EXPECT_EQ(pixel(350, 560).r, 0);  // off the path
}

// A frame that draws nothing only notes the images and glyphs its tree meets
// first; it leaves the tree unvisited while nothing that decides what the
// tree meets has changed since the last visit, and visits it after any such change.
TEST_F(NodeDrawing, UndrawnFramesVisitTheTreeOnlyAfterWhatItMeetsMayHaveChanged) {
    eng::Scene* s = scene();
    eng::Sprite* sprite = eng::Sprite::create(halves_);
    sprite->setPosition(100, 100);
    s->addChild(sprite);
    eng::Node* holder = eng::Node::create();
    s->addChild(holder);
    eng::Label* label = eng::Label::createWithTTF("12", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30);
    s->addChild(label);
    // The last cases add this node to holder and remove it again. The test's own reference keeps
    // it alive while it has no parent.
    eng::Node* spare = eng::Node::create();
    spare->retain();
    // Steps the stage once with drawing off and tells whether the renderer's count of visited
    // frames grew. Discarding is switched off again before returning, so a later frame() draws as
    // usual.
    auto undrawn = [&] {
        renderer_->setDiscarding(true);
        const uint64_t before = renderer_->visitedFrames();
        stage_->step(1);
        renderer_->setDiscarding(false);
        return renderer_->visitedFrames() > before;
    };
    EXPECT_TRUE(undrawn());   // its first visit
    EXPECT_FALSE(undrawn());  // nothing changed
    struct Case {
        const char* name;
        std::function<void()> change;
        bool visits;
    };
    // The cases run in order and build on each other: "shown again" needs the opacity 0 before it,
    // and "hidden again" and "the same text" repeat a value already set, so they change nothing.
    // Moving, turning and tinting never alter which images are met. Scaling holder to nothing
    // counts even though it has no children yet, because the change might matter.
    const Case cases[] = {
        {"moved", [&] { sprite->setPosition(300, 200); }, false},
        {"turned and tinted",
         [&] {
             sprite->setRotation(30);
             sprite->setColor(eng::Color3B(9, 9, 9));
         },
         false},
        {"faded but not to nothing", [&] { sprite->setOpacity(100); }, false},
        {"faded to nothing", [&] { sprite->setOpacity(0); }, true},
        {"shown again", [&] { sprite->setOpacity(255); }, true},
        {"hidden", [&] { sprite->setVisible(false); }, true},
        {"hidden again", [&] { sprite->setVisible(false); }, false},
        {"shown", [&] { sprite->setVisible(true); }, true},
        {"scaled to nothing", [&] { holder->setScale(0); }, true},
        {"scaled back", [&] { holder->setScale(2); }, true},
        {"another image", [&] { sprite->setTexture(greenFile_); }, true},
        {"another text", [&] { label->setString("34"); }, true},
        {"the same text", [&] { label->setString("34"); }, false},
        {"a child added", [&] { holder->addChild(spare); }, true},
        {"reordered", [&] { holder->reorderChild(spare, 3); }, true},
        {"a child removed", [&] { holder->removeChild(spare, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(undrawn(), c.visits);
        // The visit must also settle the change: a second undrawn frame with nothing new leaves
        // the tree alone.
        EXPECT_FALSE(undrawn());
    }
    spare->release();
    // A drawn frame visits whatever happened before it.
    const uint64_t before = renderer_->visitedFrames();
    frame();
    // Nothing has changed since the last undrawn frame, yet a drawn one has to visit the tree to
    // get its pixels.
    EXPECT_EQ(renderer_->visitedFrames(), before + 1);
    // The drawn visit counts as the latest one, so the undrawn frame after it has nothing left to
    // note.
    EXPECT_FALSE(undrawn());
}
