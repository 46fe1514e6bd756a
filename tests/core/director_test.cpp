// Director: view, scenes, transitions, pause and the application hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Application.h"
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

// Drives the director through a Stage and checks launching, touch scaling, scene changes, fades
// and misuse. This application sets up the view, runs a first scene and logs each hook it
// receives, so the order of the lifecycle calls can be compared as a list. Tests that need no
// application hand a scene straight to the Stage. Scene changes are requests that take effect on a
// later frame, so tests step the Stage before looking at the result.
struct App : Application {
    std::vector<std::string> calls;
    Size frameSeen;
    void initGLContextAttrs() override {
        GLContextAttrs a;
        GLView::setGLContextAttrs(a);
        calls.push_back("attrs");
    }
    bool applicationDidFinishLaunching() override {
        auto* d = Director::getInstance();
        // A view that is already set is kept; one is created only when there is none.
        if (!d->getOpenGLView()) d->setOpenGLView(GLView::create("Ombrel"));
        // ExactFit stretches each axis on its own, so the scene size is 768 x 1024 whatever the
        // shape of the frame.
        d->getOpenGLView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        d->setDisplayStats(false);
        d->setAnimationInterval(1.0 / 60);
        frameSeen = d->getOpenGLView()->getFrameSize();
        d->runWithScene(Scene::create());
        calls.push_back("launched");
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        Director::getInstance()->pause();
        calls.push_back("background");
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->startAnimation();
        Director::getInstance()->resume();
        calls.push_back("foreground");
    }
};

TEST(DirectorTest, LaunchWithFrameSizeAndLifecycle) {
    Stage stage;
    App& app = stage.launch<App>(Size(1080, 2340));
    EXPECT_EQ(app.frameSeen, Size(1080, 2340));
    EXPECT_EQ(stage.director().getWinSize(), Size(768, 1024));
    EXPECT_EQ(stage.director().getOpenGLView()->getViewName(), "Ombrel");
    ASSERT_NE(stage.runningScene(), nullptr);
    EXPECT_EQ(stage.runningScene()->getContentSize(), Size(768, 1024));

    int ticks = 0;
    stage.runningScene()->schedule([&](float) { ++ticks; }, "tick");
    stage.step(3);
    EXPECT_EQ(ticks, 3);
    stage.enterBackground();
    // The 30 frames in the background deliver no ticks and are not made up later: the two steps
    // after the return bring the count from 3 to 5.
    stage.step(30);
    EXPECT_EQ(ticks, 3);
    stage.enterForeground();
    stage.step(2);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(app.calls, std::vector<std::string>({"attrs", "launched", "background", "foreground"}));
}

TEST(DirectorTest, TouchesInFramePixelsAreScaledToDesign) {
    Stage stage;
    // This frame is twice the design size on both axes, so the touch at pixel (300, 100) becomes
    // (150, 50). Pixels count down from the top while the design counts up from the bottom, hence
    // y = 1024 - 50 = 974.
    stage.launch<App>(Size(1536, 2048));
    Vec2 got;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        got = t->getLocation();
        return true;
    };
    stage.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, stage.runningScene());
    const int id = 3;
    const float x = 300, y = 100;  // pixels from the top-left
    stage.director().getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(got, Vec2(150, 1024 - 50));
}

TEST(DirectorTest, ReplaceSceneHappensOnTheNextFrame) {
    Stage stage;
    auto* first = Scene::create();
    stage.runScene(first);
    auto* second = Scene::create();
    stage.director().replaceScene(second);
    // The old scene stays the running one until the next frame, so code that asks for the change
    // can finish with its scene still in place.
    EXPECT_EQ(stage.runningScene(), first);
    stage.step();
    EXPECT_EQ(stage.runningScene(), second);
    EXPECT_TRUE(second->isRunning());
}

TEST(DirectorTest, FadeTransitionBlocksInputAndSwapsAtTheEnd) {
    Stage stage;
    auto* first = Scene::create();
    stage.runScene(first);
    int firstTouches = 0, secondTouches = 0, secondTimer = 0, firstTimer = 0;
    auto listen = [](Scene* s, int* counter) {
        auto* l = EventListenerTouchOneByOne::create();
        // The pointer is captured by value because the listener outlives this call; a reference to
        // the parameter would dangle.
        l->onTouchBegan = [counter](Touch*, Event*) {
            ++*counter;
            return true;
        };
        s->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, s);
    };
    listen(first, &firstTouches);
    first->schedule([&](float) { ++firstTimer; }, "t");
    auto* second = Scene::create();
    listen(second, &secondTouches);
    second->scheduleOnce([&](float) { ++secondTimer; }, 0.5f, "setTouchOn");

    stage.director().replaceScene(TransitionFade::create(1.0f, second, Color3B::black()));
    stage.step();
    EXPECT_TRUE(stage.director().isInTransition());
    // The incoming scene is already reported as the running one while the fade covers it, so
    // isInTransition is what tells the two phases apart.
    EXPECT_EQ(stage.runningScene(), second);
    stage.tap({1, 1});
    // Both scenes have a listener, and the sum being zero shows that neither is reached during the
    // fade.
    EXPECT_EQ(firstTouches + secondTouches, 0);
    stage.advance(0.5);
    EXPECT_EQ(secondTimer, 1);  // the incoming scene runs during the fade
    // The timer has no interval and ticks once a frame. One step plus half a second makes 31
    // frames, so more than 30 means none was missed.
    EXPECT_GT(firstTimer, 30);  // and so does the outgoing one
    auto* fade = dynamic_cast<TransitionFade*>(stage.director().getTransition());
    ASSERT_NE(fade, nullptr);
    EXPECT_GT(fade->getCoverOpacity(), 230);  // just past the darkest moment
    stage.advance(0.5);
    EXPECT_FALSE(stage.director().isInTransition());
    // Taken once the fade is over; equality after five more frames shows that the outgoing scene
    // no longer runs.
    const int frozen = firstTimer;
    stage.tap({1, 1});
    EXPECT_EQ(secondTouches, 1);
    EXPECT_EQ(firstTouches, 0);
    stage.step(5);
    EXPECT_EQ(firstTimer, frozen);
}

TEST(DirectorTest, GameSwitchSurvivesATransition) {
    // The transition blocks input on its own; it never turns the game's switch back on.
    Stage stage;
    stage.runScene(Scene::create());
    // Switched off before the fade begins, so a transition that ended by simply enabling the
    // dispatcher would be caught here.
    stage.director().getEventDispatcher()->setEnabled(false);
    stage.director().replaceScene(TransitionFade::create(0.25f, Scene::create()));
    stage.advance(1);
    EXPECT_FALSE(stage.director().getEventDispatcher()->isEnabled());
}

TEST(DirectorTest, FreshDirectorPerStage) {
    Scene* before = nullptr;
    {
        Stage stage;
        stage.runScene(Scene::create());
        before = stage.runningScene();
        EXPECT_NE(before, nullptr);
    }
    // The first Stage has been destroyed at the end of its block, so a scene left over in the
    // shared director would show up in this one.
    Stage stage;
    EXPECT_EQ(stage.runningScene(), nullptr);
}

}  // namespace

namespace {

TEST(BadInputTest, NullsAndMisuseLogAndGoOn) {
    Stage stage;
    auto* scene = Scene::create();
    stage.runScene(scene);
    auto* n = Node::create();
    scene->addChild(n);
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    scene->addChild(nullptr);
    // A node as its own child would make a cycle that tree walks never leave.
    n->addChild(n);
    stage.director().replaceScene(nullptr);
    // A transition around a null scene must be turned down like a plain null, leaving the current
    // scene running.
    stage.director().replaceScene(TransitionFade::create(0.5f, nullptr));
    // An instant action repeated an absurd number of times is capped.
    int calls = 0;
    // Rounds of an instant action use up no time, so they would all run within one frame and
    // 4294967295 of them would stall it. The count stops at 100000 and stays there over three
    // steps, so the capped action does not carry on in later frames.
    n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4294967295u));
    stage.step(3);
    EXPECT_EQ(calls, 100000);
    EXPECT_EQ(stage.runningScene(), scene);
    EXPECT_TRUE(stage.hasLogContaining("runAction: null action"));
    EXPECT_TRUE(stage.hasLogContaining("addChild: null child"));
    EXPECT_TRUE(stage.hasLogContaining("replaceScene: null scene"));
    EXPECT_TRUE(stage.hasLogContaining("capped"));
}

TEST(BadInputTest, FadeThroughAColour) {
    Stage stage;
    stage.runScene(Scene::create());
    auto* fade = TransitionFade::create(0.25f, Scene::create(), Color3B(255, 255, 255));
    EXPECT_EQ(fade->getFadeColor(), Color3B(255, 255, 255));
    // Without a colour argument the fade goes through black.
    EXPECT_EQ(TransitionFade::create(0.2f, Scene::create())->getFadeColor(), Color3B::black());
    stage.director().replaceScene(fade);
    stage.step();
    EXPECT_TRUE(stage.director().isInTransition());
    stage.advance(0.25);
    EXPECT_FALSE(stage.director().isInTransition());
}

}  // namespace

namespace {

TEST(SceneTimingTest, NewSceneCountsTimeFromTheNextFrame) {
    // Built in a handler, replaced, then one second later its timer has fired
    // and a one-second fade has finished.
    Stage stage;
    stage.runScene(Scene::create());
    int touchOn = 0;
    auto* next = Scene::create();
    next->scheduleOnce([&](float) { ++touchOn; }, 1.0f, "setTouchOn");
    stage.director().replaceScene(TransitionFade::create(1.0f, next));
    // No frame has passed since the timer was set and the fade requested. Both last 60 frames and
    // must end exactly on the sixtieth; a first frame that was not counted would leave them one
    // short.
    stage.advance(1.0);
    EXPECT_EQ(touchOn, 1);
    EXPECT_FALSE(stage.director().isInTransition());
    EXPECT_EQ(stage.runningScene(), next);

    // The outgoing scene hears nothing more once replaced without a fade.
    int oldTicks = 0;
    // This scene is now the outgoing one. The timer is set before the change is requested, and the
    // next frame must swap scenes before it runs timers, or the count would be 1.
    next->schedule([&](float) { ++oldTicks; }, "tick");
    stage.director().replaceScene(Scene::create());
    stage.step();
    EXPECT_EQ(oldTicks, 0);
}

}  // namespace
