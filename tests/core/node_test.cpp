// Node tree: transforms, boxes, conversions, z order, state and ownership.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/ActionInterval.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/image/Image.h"
#include "engine/testing/Stage.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

// Checks the geometry, child order, reference counts and drawing of the node tree. Most tests
// build nodes that belong to no scene, since conversions and boxes need only the parent chain;
// those that count draws or run actions put a scene on the Stage and step it. Expected positions
// are worked out by hand and compared through expectNear or EXPECT_NEAR, because float matrix
// results need not match to the last bit. Reference count checks first drain the autorelease pool,
// so that only real owners are counted.
void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

struct NodeTest : ::testing::Test {
    Stage stage;
};

TEST_F(NodeTest, DefaultsTheGameRelyOn) {
    auto* n = Node::create();
    EXPECT_EQ(n->getTag(), -1);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
    auto* s = Sprite::create();
    // A sprite is placed by its centre, a plain node by its lower left corner.
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    auto* l = Layer::create();
    EXPECT_EQ(l->getContentSize(), Size(768, 1024));
    EXPECT_TRUE(l->isIgnoreAnchorPointForPosition());
}

TEST_F(NodeTest, OpacityIsAnExactByteAndDoesNotCascade) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    // The values near 255 go down one at a time, so an opacity kept as a fraction and rounded
    // badly on the way back would show up as off by one.
    for (int v : {255, 254, 253, 252, 251, 250, 200, 150, 101, 100, 70, 30, 0}) {
        parent->setOpacity(uint8_t(v));
        EXPECT_EQ(parent->getOpacity(), v);
        EXPECT_EQ(child->getOpacity(), 255);
    }
}

TEST_F(NodeTest, LayerScalesAboutItsCentreButIsPlacedByItsCorner) {
    auto* layer = Layer::create();
    layer->setScale(1.0f, 0.72f);
    layer->setPosition(10, -110);
    // world y = 402 + 0.72 (y - 512); x = 10 + x.
    for (float y : {0.f, 512.f, 1024.f, 300.f}) {
        const Vec2 w = layer->convertToWorldSpace(Vec2(100, y));
        EXPECT_NEAR(w.x, 110, 1e-3);
        // The layer's centre, y 512, lands at 512 - 110 = 402 and stays there whatever the scale.
        // So y 0 maps to 402 - 368.64 = 33.36 and y 1024 to 770.64.
        EXPECT_NEAR(w.y, 402 + 0.72f * (y - 512), 1e-3);
        expectNear(layer->convertToNodeSpace(w), Vec2(100, y));
    }
}

TEST_F(NodeTest, ConversionsUnderNonUniformScaleAndRotation) {
    auto* layer = Layer::create();
    layer->setScale(0.5f, 2.0f);
    auto* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    n->setRotation(90);  // clockwise
    layer->addChild(n);
    // The node's right edge midpoint points down after a clockwise quarter turn.
    const Vec2 p = n->convertToWorldSpace(Vec2(100, 25));
    // The anchor, the node's centre, sits at (200, 300). The point (100, 25) lies 50 to its right,
    // and a clockwise quarter turn carries that offset from (50, 0) to (0, -50).
    const Vec2 expectedInLayer(200, 300 - 50);
    // Sending the hand-made point through the layer's own conversion keeps the layer's uneven
    // scale out of the arithmetic above.
    expectNear(p, layer->convertToWorldSpace(expectedInLayer));
    expectNear(n->convertToNodeSpace(p), Vec2(100, 25));
    // The AR form measures from the anchor point, so a zero vector is the node's position.
    expectNear(n->convertToWorldSpaceAR(Vec2()), layer->convertToWorldSpace(Vec2(200, 300)));
}

TEST_F(NodeTest, BoundingBoxAtCurrentScale) {
    struct Case {
        float sx, sy, rot;
        Rect box;
    };
    // With a centred anchor the box stays centred on (100, 100). Scale (2, 0.5) turns 100 x 50
    // into 200 x 25 starting at (0, 87.5); a quarter turn swaps the sides to 50 x 100 starting at
    // (75, 50). A negative scale swaps the corners, yet the width must stay positive.
    const Case cases[] = {
        {1, 1, 0, Rect(50, 75, 100, 50)},  {2, 0.5f, 0, Rect(0, 87.5f, 200, 25)},
        {-1, 1, 0, Rect(50, 75, 100, 50)},  // mirrored, same box
        {0, 0, 0, Rect(100, 100, 0, 0)},    // scale 0: a point
        {1, 1, 90, Rect(75, 50, 50, 100)},
    };
    for (const auto& c : cases) {
        auto* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(100, 100);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        const Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-3);
        EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-3);
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3);
    }
}

TEST_F(NodeTest, ChildrenByTagNameAndZThenInsertionOrder) {
    auto* parent = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    auto* d = Node::create();
    parent->addChild(a, 1, 101);
    parent->addChild(b, 0, 101);
    // A string as the third argument sets the name, while a number sets the tag.
    parent->addChild(c, 1, "99");
    parent->addChild(d, -1);
    // Sorted by hand, as no frame is run here.
    parent->sortAllChildren();
    const auto& ch = parent->getChildren();
    ASSERT_EQ(ch.size(), 4u);
    EXPECT_EQ(ch[0], d);
    EXPECT_EQ(ch[1], b);
    EXPECT_EQ(ch[2], a);
    EXPECT_EQ(ch[3], c);
    // a and b share tag 101. The search takes the first match in the sorted children, and b at z 0
    // comes before a at z 1, although a was added first.
    EXPECT_EQ(parent->getChildByTag(101), b);
    EXPECT_EQ(parent->getChildByName("99"), c);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);
    // Raising to 2 puts a on top; back to 1 puts it after c (newest among equals).
    a->setLocalZOrder(2);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().back(), a);
    a->setLocalZOrder(1);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren()[3], a);
    EXPECT_EQ(parent->getChildren()[2], c);
}

TEST_F(NodeTest, RemovalAndOwnership) {
    auto* parent = Node::create();
    // Keeps the parent alive through the pool drains below; the release at the end of the test
    // balances it.
    parent->retain();
    auto* child = Node::create();
    parent->addChild(child);
    drainAutoreleasePool();
    EXPECT_EQ(child->getReferenceCount(), 1u);  // the parent is the only owner
    EXPECT_EQ(child->getParent(), parent);
    // removeChild drops the parent's reference, the only one left, so the test needs its own to
    // look at the child afterwards.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    child->release();

    // A layer built with new and added to a parent belongs to the parent.
    auto* raw = new Layer();
    raw->init();
    parent->addChild(raw, 0);
    // The count falls to 1 with no release in the test, so an object made with new must not be
    // released by hand after addChild.
    drainAutoreleasePool();
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // Adding a node that already has a parent is refused.
    auto* p2 = Node::create();
    auto* n = Node::create();
    parent->addChild(n);
    // The node is not moved over: it has to be removed from its first parent before another can
    // take it.
    p2->addChild(n);
    EXPECT_EQ(n->getParent(), parent);
    parent->release();
}

TEST_F(NodeTest, SpriteSizeFromImageAndRetexture) {
    const TempDir images("ombrel-node");
    const std::string& dir = images.path();
    // Four bytes per pixel, all 255, give an opaque white image.
    std::vector<uint8_t> px(40 * 30 * 4, 255);
    ASSERT_TRUE(writePng(dir + "/core_a.png", 40, 30, px.data()));
    ASSERT_TRUE(writePng(dir + "/core_b.png", 12, 20, px.data()));
    auto* s = Sprite::create(dir + "/core_a.png");
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    s->setTexture(dir + "/core_b.png");
    // A new texture replaces the content size too, so the node does not keep the old image's 40 x
    // 30.
    EXPECT_EQ(s->getContentSize(), Size(12, 20));
    s->setScale(2);
    EXPECT_EQ(s->getBoundingBox().size, Size(24, 40));

    auto* missing = Sprite::create("no such image.png");
    // A missing image gives an empty sprite and a log line, not null, so callers cannot detect the
    // failure by testing the pointer.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_TRUE(stage.hasLogContaining("no such image.png"));
}

TEST_F(NodeTest, VisibilityAndScaleCascadeThroughVisit) {
    struct Counter : Node {
        int draws = 0;
        void draw(Renderer&, const Mat4&, uint32_t) override { ++draws; }
    };
    auto* scene = Scene::create();
    auto* parent = Node::create();
    auto* c = new Counter();
    parent->addChild(c);
    scene->addChild(parent);
    stage.runScene(scene);
    stage.step();
    EXPECT_EQ(c->draws, 1);
    // Only the parent is hidden. The counter's own flag is untouched, so its draw count stands
    // still because visiting skips the whole subtree.
    parent->setVisible(false);
    stage.step();
    EXPECT_EQ(c->draws, 1);
    parent->setVisible(true);
    parent->setScale(0);
    const Vec2 w = c->convertToWorldSpace(Vec2(50, 50));
    // Scale 0 folds the subtree onto the parent's origin, which here is the world origin.
    EXPECT_EQ(w, Vec2(0, 0));
}

}  // namespace

namespace {

TEST(RefTest, FactoryFailureAndDeleteBeforeDrainAreSafe) {
    Stage stage;
    struct Failing : Layer {
        bool init() override { return false; }
    };
    // create passes a failed init on as null, so its result needs a check before use.
    EXPECT_EQ(create<Failing>(), nullptr);
    auto* n = new Node();
    delete n;  // never retained: leaving the pool is enough
    auto* kept = create<Layer>();
    ASSERT_NE(kept, nullptr);
    RefPtr<Layer> holder(kept);
    drainAutoreleasePool();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // The deleted node must have taken itself out of the pool, or the drain would have released
    // freed memory.
    EXPECT_EQ(autoreleasePoolSize(), 0u);
}

}  // namespace

namespace {

TEST(TiltTest, TurnAboutXStaysInTheDrawMatrixOnly) {
    Stage stage;
    auto* scene = Scene::create();
    auto* n = Node::create();
    n->setContentSize(Size(100, 40));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    scene->addChild(n);
    stage.runScene(scene);
    n->runAction(RotateBy3D::create(0.5f, 90));
    stage.advance(0.5);
    EXPECT_FLOAT_EQ(n->getRotationAboutX(), 90);
    // Hit tests and conversions ignore the tilt...
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 280, 100, 40));
    // ...while the draw matrix folds the node onto its horizontal axis.
    float top[3], bottom[3];
    const Mat4 m = n->getNodeToWorldMatrix();
    m.transformPoint(0, 40, 0, top);
    m.transformPoint(0, 0, 0, bottom);
    // The centre stays at y 300. The edges, 20 above and below it, swing to 20 in front and 20
    // behind, so both end at y 300 with 40 between them in depth. Taking the absolute value leaves
    // open which edge comes forward.
    EXPECT_NEAR(top[1], 300, 1e-3);
    EXPECT_NEAR(bottom[1], 300, 1e-3);
    EXPECT_NEAR(std::fabs(top[2] - bottom[2]), 40, 1e-3);
}

}  // namespace
