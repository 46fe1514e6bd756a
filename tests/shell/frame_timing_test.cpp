// The shell's delays counted in 1/60 s frames: a delay of d seconds started
// by a build or a press runs out in frame round(60 d) after it, and a scene
// change requested in that frame is drawn from the next one on.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "shell/MainScreen.h"
#include "shell/RateUsPopup.h"
#include "shell/Setting.h"
#include "shell/ShellFixture.h"

// Measures how many frames pass between an event and its visible result, so that a delay off by a
// single frame fails. Each test builds a screen or overlay on the stage, presses something once it
// has settled, and hands a condition to framesUntil. The stage stays on the frame where that
// condition first held, so two waits in a row add up to the time since the press. Table rows begin
// with newStage, so nothing still pending from the row before can end a wait early.
class FrameTimingTest : public ShellFixture {
protected:
    /// Frames stepped until cond holds (1 = the first frame after now), or -1.
    int framesUntil(const std::function<bool()>& cond, int limit = 400) {
        // The step comes before the check, so a condition that already holds still gives 1 and
        // never 0. The default limit of 400 frames is about 6.7 s, well past the longest delay
        // measured here.
        for (int frame = 1; frame <= limit; ++frame) {
            stage->step(1);
            if (cond()) return frame;
        }
        return -1;
    }
    MainScreen* openHub() {
        isIphone = true;
        Scale_XY = 0.76f;
        stage->runScene(MainScreen::createScene());
        return findLayer<MainScreen>();
    }
    /// A plain screen holding nothing, as the overlays' creators are.
    eng::Layer* openScreen() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* screen = eng::Layer::create();
        scene->addChild(screen);
        stage->runScene(scene);
        stage->step();
        return screen;
    }
};

TEST_F(FrameTimingTest, Hub) {
    MainScreen* hub = openHub();
    EXPECT_EQ(framesUntil([&] { return inputOn(); }), 90) << "input on 1.5 s after the build";

    struct Case {
        const char* label;
        // A pointer to member, because the table is written before the hub that a row presses
        // exists; it is applied to the new hub below.
        eng::Sprite* MainScreen::*button;
        // One frame more than the delay: 0.5 s is 30 frames, and the fade requested in frame 30 is
        // first seen in frame 31.
        int fadeFrom;
    } cases[] = {
        {"play entry: the game 0.5 s from the tap", &MainScreen::tradeEntry, 31},
        {"pop-it entry", &MainScreen::popItEntry, 31},
        {"tile: the mini-game 0.25 s after the tap", &MainScreen::tangramTile, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        hub = openHub();
        stage->advance(2.0);
        stage->touchDown(centre(hub->*c.button));
        EXPECT_EQ(framesUntil([&] { return fade() != nullptr; }), c.fadeFrom);
    }
}

TEST_F(FrameTimingTest, SettingsOverlay) {
    eng::Layer* screen = openScreen();
    isPushScene = true;
    Setting* s = Setting::create();
    screen->addChild(s, 100);
    EXPECT_EQ(framesUntil([&] { return inputOn(); }), 30) << "input on 0.5 s after the build";

    enum Press { kHome, kIcon, kClose, kBack };
    struct Case {
        const char* label;
        Press press;
        int fadeFrom;     // -1: no scene change
        int pushCleared;  // -1: stays set
        int gone;         // -1: stays until its scene goes
    } cases[] = {
        {"home: the hub 1.4 s after the press", kHome, 85, -1, -1},
        {"shortcut: the game 0.4 s after the press", kIcon, 25, -1, -1},
        {"close button: input back 0.5 s in, gone 0.7 s in", kClose, -1, 30, 42},
        {"back key: input back 0.1 s in, gone 0.3 s in", kBack, -1, 6, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        screen = openScreen();
        isPushScene = true;
        s = Setting::create();
        screen->addChild(s, 100);
        stage->advance(1.0);
        switch (c.press) {
            case kHome: stage->touchDown(centre(s->homeBtn)); break;
            case kIcon: stage->touchDown(centre(s->miniGameIcons[1])); break;
            case kClose: stage->touchDown(centre(s->closeBtn)); break;
            case kBack: stage->pressBack(); break;
        }
        // A scene change takes the overlay with it, so these rows end at the fade: 1.4 s is 84
        // frames, seen in frame 85. The other two columns are read only for presses that stay on
        // the screen.
        if (c.fadeFrom > 0) {
            EXPECT_EQ(framesUntil([&] { return fade() != nullptr; }), c.fadeFrom);
            continue;
        }
        const int cleared = framesUntil([&] { return !isPushScene; });
        EXPECT_EQ(cleared, c.pushCleared);
        // Counts on from the frame in which the flag cleared: 30 plus 12 more gives 42 for the
        // close button. The screen holds nothing but the overlay, so an empty child list means
        // that it has removed itself.
        EXPECT_EQ(cleared + framesUntil([&] { return screen->getChildrenCount() == 0; }), c.gone);
    }
}

TEST_F(FrameTimingTest, RateUsPopup) {
    enum Choice { kLater, kRate, kStar, kBack };
    struct Case {
        const char* label;
        Choice choice;
        int flagCleared;
        // Totals round to the nearest frame: 1.46 s is 87.6 frames, so 88, and 1.16 s is 69.6, so
        // 70.
        int gone;
    } cases[] = {
        {"later: 0.8 s, gone 1.46 s after the tap", kLater, 48, 88},
        {"rate: 0.8 s, gone 1.46 s after the tap", kRate, 48, 88},
        {"star: 1.0 s, gone 1.66 s after the tap", kStar, 60, 100},
        {"back key: 0.5 s, gone 1.16 s after the key", kBack, 30, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        hostMethod("startReviewFlow", "()V");
        eng::Layer* screen = openScreen();
        RateUsPopup* p = RateUsPopup::create();
        screen->addChild(p, 2000);
        stage->advance(0.5);
        switch (c.choice) {
            case kLater: stage->touchDown(centre(p->laterBtn)); break;
            case kRate: stage->touchDown(centre(p->rateBtn)); break;
            case kStar: stage->touchDown(centre(p->baseStars[2])); break;
            case kBack: stage->pressBack(); break;
        }
        const int cleared = framesUntil([&] { return !isRateUsPopup; });
        EXPECT_EQ(cleared, c.flagCleared);
        EXPECT_EQ(hostCalls("startReviewFlow"), c.choice == kRate || c.choice == kStar ? 1 : 0)
            << "the review starts in the frame the flag is cleared";
        EXPECT_EQ(cleared + framesUntil([&] { return screen->getChildrenCount() == 0; }), c.gone);
    }
}
