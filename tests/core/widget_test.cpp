// Menus, UI buttons in a scroll view, progress timers, labels, streaks and
// render targets, driven through the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ActionInterval.h"
#include "engine/core/Button.h"
#include "engine/core/EventListener.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/Scene.h"
#include "engine/core/ScrollView.h"
#include "engine/core/image/Image.h"
#include "engine/testing/Stage.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

// Drives the engine's widgets with simulated touches and clock steps, then checks their state,
// their callbacks and what they draw. The fixture writes two images of known size to a temporary
// folder and runs a scene with one layer, to which the tests add their widgets. Touches and time
// go in through the stage, and results come back through listener lambdas and getters. The sprite
// test replaces the renderer with one that records quads, so that it can check single vertices.
std::string image(const TempDir& dir, const std::string& name, int w, int h) {
    const std::string path = dir.file(name);
    // Four bytes a pixel, all 255, give an opaque white image. The cast comes first so that the
    // whole product is computed in size_t.
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    writePng(path, w, h, px.data());
    return path;
}

struct WidgetTest : ::testing::Test {
    TempDir images{"ombrel-widget"};  // test cases run as parallel processes: each has its own
    // Declared after the folder and so destroyed before it: the image files outlast the stage that
    // uses them.
    Stage stage;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    std::string btn, btnDown;
    void SetUp() override {
        btn = image(images, "core_btn.png", 100, 60);
        // The pressed image is larger than the normal one, so the content size tells which of the
        // two is showing.
        btnDown = image(images, "core_btn_down.png", 110, 66);
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        stage.runScene(scene);
    }
};

TEST_F(WidgetTest, MenuItemFiresOnReleaseAndMenuSwallows) {
    int pressed = 0, layerHeard = 0;
    auto* item = MenuItemImage::create(btn, btnDown, [&](Node*) { ++pressed; });
    item->setPosition(0, 0);  // the menu's origin is the window centre
    auto* menu = Menu::create(item, nullptr);
    // The menu lies above the layer and hears a touch first. That is why the layer's listener,
    // which would accept any touch, counts nothing while the item is pressed.
    layer->addChild(menu, 10);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++layerHeard;
        return true;
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);

    stage.touchDown({384, 512});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getContentSize(), Size(110, 66));  // the selected image shows
    stage.touchUp({384, 512});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(layerHeard, 0);
    EXPECT_EQ(item->getContentSize(), Size(100, 60));

    // Lifting off the item does not fire; a touch beside the menu reaches the layer.
    stage.drag({384, 512}, {700, 900}, 3);
    // The count is still 1 from the first press. The drag began on the item, so the menu kept that
    // touch as well, and the layer's count rises from 0 to 1 only with the next tap.
    EXPECT_EQ(pressed, 1);
    stage.tap({10, 10});
    EXPECT_EQ(layerHeard, 1);
    // A disabled menu no longer swallows: the same tap on the item now passes to the layer and
    // makes its count 2.
    menu->setEnabled(false);
    stage.tap({384, 512});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(layerHeard, 2);
}

TEST_F(WidgetTest, ButtonEventTypes) {
    std::vector<int> events;
    auto* b = Button::create(btn);
    b->setPosition(200, 200);
    b->setTag(4);
    b->addTouchEventListener([&](Node* sender, Button::TouchEventType t) {
        EXPECT_EQ(sender->getTag(), 4);
        events.push_back(int(t));
    });
    layer->addChild(b);
    stage.tap({200, 200});
    // The numbers are the enum's values: 0 for the press, 1 for a move, 2 for a release on the
    // button and 3 for a release away from it.
    EXPECT_EQ(events, std::vector<int>({0, 2}));
    events.clear();
    stage.drag({200, 200}, {600, 600}, 2);
    // The drag has two steps, hence two moves before the cancel.
    EXPECT_EQ(events, std::vector<int>({0, 1, 1, 3}));
    events.clear();
    b->setEnabled(false);
    stage.tap({200, 200});
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, ScrollViewScrollsAndCancelsButtonPress) {
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(400, 300));
    // The container is 600 taller than the frame, so its y runs from 300 - 900 = -600 with the top
    // in view to 0 with the bottom in view.
    sv->setInnerContainerSize(Size(400, 900));
    sv->setPosition(100, 100);
    sv->setScrollBarOpacity(0);
    layer->addChild(sv);
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), -600);  // top shown
    EXPECT_EQ(sv->getScrollBarOpacity(), 0);

    std::vector<int> events;
    auto* b = Button::create(btn);
    // With the container at -600 the button's centre is at 750 - 600 = 150 in the frame, halfway
    // up its 300.
    b->setPosition(200, 750);  // in the inner container, visible at the top
    b->addTouchEventListener([&](Node*, Button::TouchEventType t) { events.push_back(int(t)); });
    // The view hands the child on to its inner container, and the lookup by name finds it there.
    sv->addChild(b, 0, "levelButton");
    EXPECT_EQ(b->getParent(), sv->getInnerContainer());
    EXPECT_EQ(sv->getChildByName("levelButton"), b);

    // A tap presses the button.
    const Vec2 onButton = b->convertToWorldSpace(Vec2(50, 30));
    // The point is the middle of the 100 x 60 button, taken in world space before the view
    // scrolls.
    stage.tap(onButton);
    EXPECT_EQ(events, std::vector<int>({0, 2}));
    // A drag upwards scrolls and turns the press into a cancel.
    events.clear();
    stage.drag(onButton, onButton + Vec2(0, 100), 5);
    // Only the first and last events are compared, which leaves open how many moves the button
    // hears before the view takes over the touch.
    EXPECT_EQ(events.front(), 0);
    EXPECT_EQ(events.back(), 3);
    EXPECT_GT(sv->getInnerContainer()->getPositionY(), -600);

    sv->jumpToBottom();
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), 0);
    EXPECT_EQ(sv->getScrolledPercentVertical(), 100);
    // The button is now outside the frame: touching where it is does nothing.
    events.clear();
    // With the container at 0 the button spans 720 to 780, above the frame's 300. The touch does
    // hit the button's own box, so it is the view's frame that has to reject it.
    stage.tap(b->convertToWorldSpace(Vec2(50, 30)));
    EXPECT_TRUE(events.empty());

    sv->scrollToTop(0.5f, false);
    stage.advance(0.25);
    // The motion is linear, as the false asks: after half of the 0.5 s the container is halfway
    // from 0 to -600.
    EXPECT_NEAR(sv->getInnerContainer()->getPositionY(), -300, 1e-2);
    stage.advance(0.25);
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), -600);
}

TEST_F(WidgetTest, ProgressBarAndActions) {
    auto* bar = ProgressTimer::create(Sprite::create(btn));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    // Midpoint (0, 0) and rate (1, 0) make the bar grow from the left edge in x only. At 25
    // percent it covers 0 to 0.25 of the width and the full height, in fractions of the sprite.
    bar->setBarChangeRate(Vec2(1, 0));
    layer->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(100, 60));
    bar->setPercentage(25);
    const Rect r = bar->getBarRect();
    EXPECT_FLOAT_EQ(r.getMinX(), 0);
    EXPECT_FLOAT_EQ(r.getMaxX(), 0.25f);
    EXPECT_FLOAT_EQ(r.getMinY(), 0);
    EXPECT_FLOAT_EQ(r.getMaxY(), 1);

    bar->runAction(ProgressFromTo::create(45.6f, 100, 0));
    stage.advance(22.8);
    // 22.8 s is half of 45.6 s, so half of the way from 100 to 0 is done. The tolerance allows for
    // time advancing in frames, while the end value below must be exact.
    EXPECT_NEAR(bar->getPercentage(), 50, 0.1);
    stage.advance(22.8);
    EXPECT_EQ(bar->getPercentage(), 0);
    bar->runAction(ProgressTo::create(1, 80));
    stage.advance(1);
    EXPECT_EQ(bar->getPercentage(), 80);
    bar->setPercentage(150);
    // Values above 100 are clamped.
    EXPECT_EQ(bar->getPercentage(), 100);
    stage.step();  // draws the bar and a radial timer without trouble
    bar->setType(ProgressTimer::Type::Radial);
    bar->setMidpoint(Vec2(0.5f, 0.5f));
    // 62.5 percent is a sweep of 225 degrees, so the drawn shape has to go round corners of the
    // rectangle.
    bar->setPercentage(62.5f);
    stage.step();
}

TEST_F(WidgetTest, LabelStateAndMissingFont) {
    auto* l = Label::createWithTTF("LVL : 1", "no such font.ttf", 40);
    l->setTextColor(Color4B(255, 0, 0, 255));
    l->enableOutline(Color4B(0, 0, 0, 255), 3);
    l->setAlignment(TextHAlignment::Center);
    layer->addChild(l);
    EXPECT_EQ(l->getString(), "LVL : 1");
    EXPECT_EQ(l->getOutlineWidth(), 3);
    // Another font of the assets stands in, so the text still shows.
    EXPECT_GT(l->getContentSize().width, 0);
    l->setString("LVL : 2");
    EXPECT_EQ(l->getString(), "LVL : 2");
    stage.step();
}

TEST_F(WidgetTest, LabelMeasuresWithTheGameFont) {
    auto* a = Label::createWithTTF("LVL : 1", "LILITAONE-REGQEV.TTF", 40);
    const Size plain = a->getContentSize();
    EXPECT_GT(plain.width, 0);
    EXPECT_GT(plain.height, 0);
    a->enableOutline(Color4B(0, 0, 0, 255), 3);
    EXPECT_GT(a->getContentSize().width, plain.width);  // the outline widens the box
    a->setString("LVL : 1\nTwo lines");
    // The plain height was measured without the outline. Half as much again is more than an
    // outline of 3 adds at size 40, so only a second line can pass this.
    EXPECT_GT(a->getContentSize().height, plain.height * 1.5f);
    // Case matters on this file system: another font stands in for the name.
    eng::clearLogLines();
    // The label is not kept: creating it looks up the font, and that lookup writes the log line
    // searched for below.
    Label::createWithTTF("x", "lilitaone-regqev.ttf", 40);
    bool missing = false;
    for (const eng::LogLine& line : eng::logLines())
        missing = missing || line.text.find("missing font \"lilitaone-regqev.ttf\"") != std::string::npos;
    EXPECT_TRUE(missing);
}

TEST_F(WidgetTest, MotionStreakFollowsAndFades) {
    auto* streak = MotionStreak::create(0.2f, 3, 40, Color3B(255, 255, 0), btn);
    layer->addChild(streak);
    streak->runAction(MoveBy::create(0.5f, Vec2(300, 0)));
    stage.advance(0.5);
    // A point lives for 0.2 s and the streak moves at 600 units a second. At 60 frames a second
    // that is about 12 live points, 10 units apart, which lies between the two bounds.
    EXPECT_GT(streak->getPointCount(), 5u);
    EXPECT_LE(streak->getPointCount(), 15u);
    stage.advance(0.5);
    EXPECT_EQ(streak->getPointCount(), 1u);  // only the resting point is fresh
}

TEST_F(WidgetTest, RenderTextureHeadless) {
    auto* rt = RenderTexture::create(768, 1024);
    EXPECT_EQ(rt->getPixelWidth(), 768);
    rt->begin();
    EXPECT_TRUE(rt->isActive());
    // The sprite is in no scene, so it is visited by hand, between begin and end, to be drawn into
    // the target.
    Sprite::create(btn)->visit(*stage.director().getRenderer(), Mat4(), kVisitTransformDirty);
    rt->end();
    EXPECT_FALSE(rt->isActive());
    EXPECT_EQ(rt->getTargetId(), 0u);  // NullRenderer makes no targets
}

}  // namespace

namespace {

/// Keeps the quads submitted during a visit.
struct QuadRecorder : Renderer {
    struct Quad {
        std::string texture;
        BlendFunc blend;
        Vertex v[4];
    };
    std::vector<Quad> quads;
    void submitQuads(float, const std::string& tex, const ProgramRef&, BlendFunc blend, const Vertex* v, uint32_t n,
                     const UniformValues*) override {
        // Each quad is four vertices in a row. They are copied because the test reads them after
        // the frame, when the caller's array may be gone.
        for (uint32_t i = 0; i < n; ++i) {
            Quad q{tex, blend, {}};
            for (int k = 0; k < 4; ++k) q.v[k] = v[i * 4 + k];
            quads.push_back(q);
        }
    }
    void submitTriangleStrip(float, const std::string&, BlendFunc, const Vertex*, uint32_t) override {}
    void submitText(float, const TextRun&, const Mat4&, uint8_t) override {}
    void submitCustom(float, std::function<void(const Mat4&)>) override {}
    void pushMatrix(const Mat4&) override {}
    void popMatrix() override {}
    const Mat4& topMatrix() const override { return top; }
    void flush() override {}
    uint32_t drawnBatches() const override { return 0; }
    uint32_t drawnVertices() const override { return 0; }
    void resetStats() override {}
    // A member because topMatrix returns a reference. Push and pop ignore their calls, so it keeps
    // its initial value.
    Mat4 top;
};

TEST_F(WidgetTest, SpriteQuadCornersColourAndFlip) {
    QuadRecorder rec;
    auto* s = Sprite::create(btn);  // 100 x 60, anchor at the centre
    s->setPosition(200, 300);
    // The 100 x 60 image becomes 200 x 30 around (200, 300), so x runs from 100 to 300 and y from
    // 285 to 315.
    s->setScale(2, 0.5f);
    s->setColor(Color3B(255, 0, 0));
    s->setOpacity(128);
    s->setFlippedX(true);
    s->setBlendFunc(BlendFunc::additive());
    layer->addChild(s);
    stage.director().setRenderer(&rec);
    stage.step();
    // The recorder is a local of this test, so the director must let go of it before the test
    // ends.
    stage.director().setRenderer(nullptr);
    ASSERT_EQ(rec.quads.size(), 1u);
    const auto& q = rec.quads[0];
    EXPECT_EQ(q.texture, btn);
    EXPECT_TRUE(q.blend == BlendFunc::additive());
    // bottom-left, bottom-right, top-left, top-right
    EXPECT_FLOAT_EQ(q.v[0].x, 100);
    EXPECT_FLOAT_EQ(q.v[0].y, 285);
    EXPECT_FLOAT_EQ(q.v[3].x, 300);
    EXPECT_FLOAT_EQ(q.v[3].y, 315);
    EXPECT_EQ(q.v[0].u, 1);  // flipped: the right edge of the image on the left
    EXPECT_EQ(q.v[1].u, 0);
    EXPECT_EQ(q.v[0].v, 1);    // the image's bottom row at the bottom
    EXPECT_EQ(q.v[0].r, 128);  // colour premultiplied by opacity
    EXPECT_EQ(q.v[0].g, 0);
    EXPECT_EQ(q.v[0].a, 128);
}

}  // namespace
