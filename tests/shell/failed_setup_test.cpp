// Every screen's factory when the layer's own set-up fails (in a real run it
// cannot, so the engine's test hook makes it): the factory says so, by null
// or by a scene without the screen, builds nothing, changes no shared state
// and leaves the running scene alone.

#include <functional>

#include "ShellFixture.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/testing/FailLayerInits.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/LCPopIt.h"
#include "popit/PAPopIt.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"
#include "shell/RateUsPopup.h"
#include "shell/Setting.h"
#include "shell/SplaceScreen.h"
#include "tangram/BubbleJigsaw.h"
#include "tangram/LCBblTangram.h"
#include "tangram/LvlBblTangram.h"
#include "trade/LCTrade.h"
#include "trade/Trade.h"
#include "trade/TradeRejct.h"
#include "woodblock/QEV_Play_Area_New.h"

namespace {

/// What a factory hands back when its layer's set-up fails.
enum class Outcome {
    Null,        // nothing: the caller adds nothing
    EmptyScene,  // a scene without the screen's layer
    HubInstead,  // a new hub scene, so the player is not left on a blank screen
};

struct Factory {
    const char* name;
    std::function<eng::Node*()> make;
    Outcome outcome;
};

/// A result overlay as its screen makes it: built at once, kept only when built.
template <class T>
eng::Node* builtOverlay() {
    return eng::create<T>();
}

const Factory kFactories[] = {
    {"splash", [] { return SplaceScreen::createScene(); }, Outcome::EmptyScene},
    {"hub", [] { return MainScreen::createScene(); }, Outcome::EmptyScene},
    {"trade", [] { return Trade::createScene(); }, Outcome::EmptyScene},
    {"pop-it", [] { return PAPopIt::createScene(); }, Outcome::EmptyScene},
    {"tangram pack list", [] { return LvlBblTangram::createScene(); }, Outcome::EmptyScene},
    {"tangram level", [] { return BubbleJigsaw::createScene(); }, Outcome::EmptyScene},
    {"hexa sort", [] { return HexaSort_PlayArea::createScene(); }, Outcome::EmptyScene},
    {"wood block scene", [] { return QEV_Play_Area_New::createScene(); }, Outcome::HubInstead},
    {"wood block layer", [] { return QEV_Play_Area_New::create(); }, Outcome::Null},
    {"settings", [] { return Setting::create(); }, Outcome::Null},
    {"rate us", [] { return RateUsPopup::create(); }, Outcome::Null},
    {"effects layer", [] { return GameHelper::create(); }, Outcome::Null},
    {"trade accepted", builtOverlay<LCTrade>, Outcome::Null},
    {"trade rejected", builtOverlay<TradeRejct>, Outcome::Null},
    {"pop-it result", builtOverlay<LCPopIt>, Outcome::Null},
    {"tangram result", builtOverlay<LCBblTangram>, Outcome::Null},
};

/// The shared state a screen's set-up writes first.
struct SharedState {
    bool pushScene, rateUsPopup, input;
    int level, subLevel;
    bool operator==(const SharedState& o) const {
        return pushScene == o.pushScene && rateUsPopup == o.rateUsPopup && input == o.input && level == o.level &&
               subLevel == o.subLevel;
    }
};

}  // namespace

class FailedSetupTest : public ShellFixture {
protected:
    SharedState shared() const { return {isPushScene, isRateUsPopup, inputOn(), whichLevel, whichSubLevel}; }
};

TEST_F(FailedSetupTest, EveryFactoryReportsTheFailureAndBuildsNothing) {
    for (const Factory& f : kFactories) {
        SCOPED_TRACE(f.name);
        newStage();
        resetShellGlobals();
        seedWoodBlockStart();
        isIphone = true;
        Scale_XY = 0.76f;
        // A plain screen that asks for the next one, as every creator is.
        eng::Scene* before = eng::Scene::create();
        before->addChild(eng::Layer::create());
        stage->runScene(before);
        stage->step();
        stage->clearLog();
        audio().clear();
        const SharedState state = shared();

        eng::Node* made = nullptr;
        {
            eng::FailLayerInits fail(1);
            made = f.make();
            EXPECT_EQ(fail.left(), 0) << "the factory never set up a layer";
        }
        switch (f.outcome) {
            case Outcome::Null: EXPECT_EQ(made, nullptr); break;
            case Outcome::EmptyScene:
                ASSERT_NE(dynamic_cast<eng::Scene*>(made), nullptr);
                EXPECT_TRUE(made->getChildren().empty()) << "the unbuilt screen was handed on";
                break;
            case Outcome::HubInstead:
                ASSERT_NE(dynamic_cast<eng::Scene*>(made), nullptr);
                ASSERT_EQ(made->getChildren().size(), 1u);
                EXPECT_NE(dynamic_cast<MainScreen*>(made->getChildren().front()), nullptr);
                break;
        }
        if (f.outcome != Outcome::HubInstead) {
            // Nothing of the screen ran: no sound, no change to what the next
            // screen reads.
            EXPECT_TRUE(audio().effectsPlayed().empty());
            EXPECT_TRUE(shared() == state) << "a failed set-up changed the shared state";
        }

        // Nobody keeps what came back: the frames free it, and the running
        // scene stays the one that asked.
        stage->advance(2.0);
        EXPECT_EQ(stage->runningScene(), before);
        EXPECT_EQ(director()->getTransition(), nullptr);
    }
}

TEST_F(FailedSetupTest, OnlyTheAskedNumberOfSetUpsFail) {
    auto* layer = new eng::Layer();  // the pool frees it after the test's frames
    {
        eng::FailLayerInits fail(2);
        EXPECT_FALSE(layer->init());
        EXPECT_EQ(fail.left(), 1);
        EXPECT_FALSE(layer->init());
        EXPECT_TRUE(layer->init());
    }
    {
        eng::FailLayerInits fail(1, 2);
        EXPECT_TRUE(layer->init());
        EXPECT_TRUE(layer->init());
        EXPECT_FALSE(layer->init());
        EXPECT_TRUE(layer->init());
    }
    { eng::FailLayerInits unused(3, 1); }
    // Failures not used up end with their object.
    EXPECT_TRUE(layer->init());
    EXPECT_EQ(layer->getContentSize(), director()->getWinSize());
}
