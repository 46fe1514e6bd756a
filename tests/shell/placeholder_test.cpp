// The stand-ins of the games not built yet: named, input on, back to the hub.
#include <gtest/gtest.h>

#include "hexasort/HexaSort_PlayArea.h"
#include "shell/MainScreen.h"
#include "shell/ShellFixture.h"

class PlaceholderTest : public ShellFixture {};

TEST_F(PlaceholderTest, EachNamesItsGameAndReturnsToTheHub) {
    struct Case {
        eng::Scene* (*create)();
        const char* name;
        double fade;  // 0: no transition
        bool clearsPushScene;
    } cases[] = {
        {&HexaSort_PlayArea::createScene, "Hexa sort", 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newStage();
        // Raised first, so the check below can tell a scene that clears it from one that leaves it
        // alone.
        isPushScene = true;
        // Input starts off, so inputOn() passes only if it was switched on since.
        director()->getEventDispatcher()->setEnabled(false);
        stage->runScene(c.create());
        stage->step();
        EXPECT_NE(stage->findByName(c.name), nullptr);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(isPushScene, !c.clearsPushScene);
        stage->pressBack();
        stage->step();
        EXPECT_NE(findLayer<MainScreen>(), nullptr);
        if (c.fade > 0) {
            ASSERT_NE(fade(), nullptr);
            EXPECT_NEAR(fade()->getDuration(), c.fade, 1e-6);
        } else {
            EXPECT_EQ(fade(), nullptr);
        }
    }
}
