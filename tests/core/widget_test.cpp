// Menus, UI buttons in a scroll view, progress timers, labels, streaks and
// render targets, driven through the stage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/ActionInterval.h"
#include "engine/core/Button.h"
#include "engine/core/EventListener.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/Scene.h"
#include "engine/core/ScrollView.h"
#include "engine/core/image/Image.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

std::string image(const std::string& name, int w, int h) {
    // Test cases run as parallel processes: each writes its own files.
    const std::string path = ::testing::TempDir() + "/" + std::to_string(::getpid()) + "_" + name;
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    writePng(path, w, h, px.data());
    return path;
}

struct WidgetTest : ::testing::Test {
    Stage stage;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    std::string btn, btnDown;
    void SetUp() override {
        btn = image("core_btn.png", 100, 60);
        btnDown = image("core_btn_down.png", 110, 66);
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        stage.runScene(scene);
    }
};

TEST_F(WidgetTest, MenuItemFiresOnReleaseAndMenuSwallows) {
    int pressed = 0, layerHeard = 0;
    auto* item = MenuItemImage::create(btn, btnDown, [&](Node*) { ++pressed; });
    item->setPosition(0, 0);   // the menu's origin is the window centre
    auto* menu = Menu::create(item, nullptr);
    layer->addChild(menu, 10);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++layerHeard;
        return true;
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);

    stage.touchDown({384, 512});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getContentSize(), Size(110, 66));   // the selected image shows
    stage.touchUp({384, 512});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(layerHeard, 0);
    EXPECT_EQ(item->getContentSize(), Size(100, 60));

    // Lifting off the item does not fire; a touch beside the menu reaches the layer.
    stage.drag({384, 512}, {700, 900}, 3);
    EXPECT_EQ(pressed, 1);
    stage.tap({10, 10});
    EXPECT_EQ(layerHeard, 1);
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
    EXPECT_EQ(events, std::vector<int>({0, 2}));
    events.clear();
    stage.drag({200, 200}, {600, 600}, 2);
    EXPECT_EQ(events, std::vector<int>({0, 1, 1, 3}));
    events.clear();
    b->setEnabled(false);
    stage.tap({200, 200});
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, ScrollViewScrollsAndCancelsButtonPress) {
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(400, 300));
    sv->setInnerContainerSize(Size(400, 900));
    sv->setPosition(100, 100);
    sv->setScrollBarOpacity(0);
    layer->addChild(sv);
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), -600);   // top shown
    EXPECT_EQ(sv->getScrollBarOpacity(), 0);

    std::vector<int> events;
    auto* b = Button::create(btn);
    b->setPosition(200, 750);   // in the inner container, visible at the top
    b->addTouchEventListener([&](Node*, Button::TouchEventType t) { events.push_back(int(t)); });
    sv->addChild(b, 0, "levelButton");
    EXPECT_EQ(b->getParent(), sv->getInnerContainer());
    EXPECT_EQ(sv->getChildByName("levelButton"), b);

    // A tap presses the button.
    const Vec2 onButton = b->convertToWorldSpace(Vec2(50, 30));
    stage.tap(onButton);
    EXPECT_EQ(events, std::vector<int>({0, 2}));
    // A drag upwards scrolls and turns the press into a cancel.
    events.clear();
    stage.drag(onButton, onButton + Vec2(0, 100), 5);
    EXPECT_EQ(events.front(), 0);
    EXPECT_EQ(events.back(), 3);
    EXPECT_GT(sv->getInnerContainer()->getPositionY(), -600);

    sv->jumpToBottom();
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), 0);
    EXPECT_EQ(sv->getScrolledPercentVertical(), 100);
    // The button is now outside the frame: touching where it is does nothing.
    events.clear();
    stage.tap(b->convertToWorldSpace(Vec2(50, 30)));
    EXPECT_TRUE(events.empty());

    sv->scrollToTop(0.5f, false);
    stage.advance(0.25);
    EXPECT_NEAR(sv->getInnerContainer()->getPositionY(), -300, 1e-2);
    stage.advance(0.25);
    EXPECT_EQ(sv->getInnerContainer()->getPositionY(), -600);
}

TEST_F(WidgetTest, ProgressBarAndActions) {
    auto* bar = ProgressTimer::create(Sprite::create(btn));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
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
    EXPECT_NEAR(bar->getPercentage(), 50, 0.1);
    stage.advance(22.8);
    EXPECT_EQ(bar->getPercentage(), 0);
    bar->runAction(ProgressTo::create(1, 80));
    stage.advance(1);
    EXPECT_EQ(bar->getPercentage(), 80);
    bar->setPercentage(150);
    EXPECT_EQ(bar->getPercentage(), 100);
    stage.step();   // draws the bar and a radial timer without trouble
    bar->setType(ProgressTimer::Type::Radial);
    bar->setMidpoint(Vec2(0.5f, 0.5f));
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
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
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
    EXPECT_GT(a->getContentSize().width, plain.width);   // the outline widens the box
    a->setString("LVL : 1\nTwo lines");
    EXPECT_GT(a->getContentSize().height, plain.height * 1.5f);
    // Case matters on this file system.
    auto* wrongCase = Label::createWithTTF("x", "lilitaone-regqev.ttf", 40);
    EXPECT_EQ(wrongCase->getContentSize(), Size(0, 0));
}

TEST_F(WidgetTest, MotionStreakFollowsAndFades) {
    auto* streak = MotionStreak::create(0.2f, 3, 40, Color3B(255, 255, 0), btn);
    layer->addChild(streak);
    streak->runAction(MoveBy::create(0.5f, Vec2(300, 0)));
    stage.advance(0.5);
    EXPECT_GT(streak->getPointCount(), 5u);
    EXPECT_LE(streak->getPointCount(), 15u);
    stage.advance(0.5);
    EXPECT_EQ(streak->getPointCount(), 1u);   // only the resting point is fresh
}

TEST_F(WidgetTest, RenderTextureHeadless) {
    auto* rt = RenderTexture::create(768, 1024);
    EXPECT_EQ(rt->getPixelWidth(), 768);
    rt->begin();
    EXPECT_TRUE(rt->isActive());
    Sprite::create(btn)->visit(*stage.director().getRenderer(), Mat4(), kVisitTransformDirty);
    rt->end();
    EXPECT_FALSE(rt->isActive());
    EXPECT_EQ(rt->getTargetId(), 0u);   // NullRenderer makes no targets
}

}  // namespace
