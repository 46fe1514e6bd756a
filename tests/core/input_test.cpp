// Input: dispatch order, swallowing, enabled flags, the global switch, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

// Drives simulated touches and key presses through a Stage and checks which listeners hear them
// and in what order. SetUp puts an empty scene on the stage, and the tests then hang nodes and
// listeners on it. Listeners built by oneByOne append "name:event" strings to the shared heard
// vector, so the dispatch order can be read straight from it. Tests that need positions or counts
// record into locals instead. GoogleTest builds a new fixture for each test, so heard starts out
// empty.
struct InputTest : ::testing::Test {
    Stage stage;
    Scene* scene = nullptr;
    std::vector<std::string> heard;

    void SetUp() override {
        scene = Scene::create();
        stage.runScene(scene);
    }

    // take is what onTouchBegan returns: with false the listener hears began and then nothing more
    // of that touch. The lambdas copy name because they outlive this call.
    EventListenerTouchOneByOne* oneByOne(Node* node, const std::string& name, bool take = true, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, take](Touch*, Event*) {
            heard.push_back(name + ":began");
            return take;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + ":ended"); };
        // Tying the listener to the node makes its priority follow the node's place in the tree,
        // and removing the node removes the listener too.
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

TEST_F(InputTest, FrontMostFirstByZThenLaterInsertion) {
    auto* back = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* top = Node::create();
    scene->addChild(back, -1);
    scene->addChild(a, 0);
    scene->addChild(b, 0);
    scene->addChild(top, 5);
    auto* child = Node::create();
    a->addChild(child);
    // Registration order differs from the expected order, so the result can only come from the
    // tree. a.child is drawn over a but under b, and hears between them. The scene draws itself
    // after its child at z -1 and before those at z 0 and up, which puts it just ahead of back.
    oneByOne(back, "back");
    oneByOne(a, "a");
    oneByOne(b, "b");
    oneByOne(top, "top");
    oneByOne(child, "a.child");
    oneByOne(scene, "scene");
    stage.touchDown({10, 10});
    EXPECT_EQ(heard, std::vector<std::string>(
                         {"top:began", "b:began", "a.child:began", "a:began", "scene:began", "back:began"}));
}

TEST_F(InputTest, OnlyTakersHearTheRestAndSwallowingHidesTheTouch) {
    auto* menu = Node::create();
    auto* layer = Node::create();
    scene->addChild(layer, 0);
    scene->addChild(menu, 10);
    oneByOne(menu, "menu", true, true);
    oneByOne(layer, "layer");
    stage.tap({5, 5});
    EXPECT_EQ(heard, std::vector<std::string>({"menu:began", "menu:ended"}));

    heard.clear();
    auto* other = Node::create();
    scene->addChild(other, 20);
    // It stands in front at z 20 but returns false, so the touch travels on to the menu, which
    // claims and swallows it before the layer.
    oneByOne(other, "passer", false);  // does not take the touch
    // One step of movement gives exactly one menu:moved.
    stage.drag({5, 5}, {6, 6}, 1);
    EXPECT_EQ(heard, std::vector<std::string>({"passer:began", "menu:began", "menu:moved", "menu:ended"}));
}

TEST_F(InputTest, DisabledListenerHearsNothingEvenForATouchItTook) {
    auto* layer = Node::create();
    scene->addChild(layer);
    auto* l = oneByOne(layer, "layer");
    stage.touchDown({1, 1});
    // The listener has already claimed the touch here, so the flag has to be checked on later
    // events too, not only when a touch begins.
    l->setEnabled(false);
    stage.touchMove({2, 2});
    stage.touchUp({2, 2});
    stage.tap({3, 3});
    EXPECT_EQ(heard, std::vector<std::string>({"layer:began"}));
    l->setEnabled(true);
    stage.tap({3, 3});
    // Three entries: the first began, then began and ended from the last tap.
    EXPECT_EQ(heard.size(), 3u);

    // The same for an all-at-once listener.
    int events = 0;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++events; };
    all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { ++events; };
    // The layer's listener still hears these touches but does not swallow them, so they reach this
    // one as well. The press makes events 1 and the release, sent while disabled, leaves it there.
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
    stage.touchDown({1, 1});
    all->setEnabled(false);
    stage.touchUp({1, 1});
    EXPECT_EQ(events, 1);
}

TEST_F(InputTest, GlobalSwitchTurnsAllInputOff) {
    // Touches and keys alike: a back key released with the switch off reaches
    // no listener, though the screens also guard their own back keys.
    auto* layer = Layer::create();
    scene->addChild(layer);
    oneByOne(layer, "layer");
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event*) {
        if (code == KeyCode::Back) heard.push_back("back");
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    // The listeners were added through the layer's dispatcher and the switch is thrown on the
    // director's, so the test relies on both being the same object.
    auto* dispatcher = stage.director().getEventDispatcher();
    dispatcher->setEnabled(false);
    stage.tap({1, 1});
    stage.pressBack();
    EXPECT_TRUE(heard.empty());
    // Nothing is registered again: the listeners stayed in place while the switch was off.
    dispatcher->setEnabled(true);
    stage.tap({1, 1});
    stage.pressBack();
    EXPECT_EQ(heard, std::vector<std::string>({"layer:began", "layer:ended", "back"}));
}

TEST_F(InputTest, TouchLocationsAndDelta) {
    auto* layer = Node::create();
    scene->addChild(layer);
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        seen.push_back(t->getLocationInView());
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getDelta()); };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    stage.touchDown({100, 200});
    stage.touchMove({110, 190});
    // Began stores two values and moved one. The assert stops the test before a shorter vector
    // could be indexed.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Vec2(100, 200));
    // View coordinates count y down from the top of the 1024 high design area, so 200 becomes 824.
    EXPECT_EQ(seen[1], Vec2(100, 1024 - 200));
    // The delta is measured from the previous location: 110 - 100 and 190 - 200.
    EXPECT_EQ(seen[2], Vec2(10, -10));
}

TEST_F(InputTest, MultiTouchReachesAllAtOnceListener) {
    std::vector<size_t> counts;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { counts.push_back(t.size()); };
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) { counts.push_back(t.size()); };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
    // Each entry pairs a touch id with a position. Both touches arrive in one callback, so counts
    // gets a single 2 per call, not two 1s.
    stage.touchesDown({{0, {10, 10}}, {1, {20, 20}}});
    stage.touchesMove({{0, {11, 10}}, {1, {21, 20}}});
    EXPECT_EQ(counts, std::vector<size_t>({2, 2}));
}

TEST_F(InputTest, BackKeyReleaseAndLayerSwitch) {
    struct Screen : Layer {
        int backs = 0;
        void onKeyReleased(KeyCode code, Event*) override {
            // Comparing the number rather than the enumerator pins the numeric value of the key
            // that pressBack sends.
            if (int(code) == 6) ++backs;
        }
    };
    auto* s = new Screen();
    s->init();
    scene->addChild(s);
    stage.pressBack();
    EXPECT_EQ(s->backs, 0);  // off until enabled
    s->setKeypadEnabled(true);
    stage.pressBack();
    EXPECT_EQ(s->backs, 1);
    s->setKeypadEnabled(false);
    stage.pressBack();
    EXPECT_EQ(s->backs, 1);
}

TEST_F(InputTest, ListenerOfRemovedNodeIsGone) {
    auto* n = Node::create();
    scene->addChild(n);
    oneByOne(n, "n");
    n->removeFromParent();
    stage.step();
    stage.tap({1, 1});
    EXPECT_TRUE(heard.empty());
    // The entry has left the dispatcher altogether; it is not merely being skipped.
    EXPECT_EQ(stage.director().getEventDispatcher()->listenerCount(), 0u);
}

TEST_F(InputTest, HandlerRemovingItsOwnNodeIsSafe) {
    auto* n = Node::create();
    scene->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    // Removing the node takes its listener away while that listener is still running. Returning
    // true also claims the touch, so the tap's release comes when the node is already out of the
    // tree.
    l->onTouchBegan = [n](Touch*, Event*) {
        n->removeFromParent();
        return true;
    };
    n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    stage.tap({1, 1});
    stage.step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
