// Shared effects: tap sound, pulses, the colour table and the delayed bursts;
// the press pulse, the coin scatter, the result overlays' press and opening
// hold, and the rewarded video request, each on its own.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "shell/CoinScatter.h"
#include "shell/GameHelper.h"
#include "shell/NativeAdNetwork.h"
#include "shell/ResultOverlay.h"
#include "shell/RewardRequest.h"
#include "shell/ScreenKit.h"
#include "shell/ShellFixture.h"

using eng::Vec2;

// Drives the shared effects on a bare scene and samples them just before and just after the
// moments at which they should change. GameHelper's burst methods create a particle system at
// once, keep it in a field for its kind and leave it inactive until its delay runs out, so the
// tests read both that field and the sounds played. The scatter, overlay and video request tests
// need no helper layer and work through callbacks, a small subclass or a fake host method instead.
class GameHelperTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        scene = eng::Scene::create();
        stage->runScene(scene);
        // runScene takes effect on the next frame, so one step makes the scene the running one
        // before nodes are added and their actions timed.
        stage->step();
    }
    GameHelper* addHelper() {
        GameHelper* h = GameHelper::create();
        scene->addChild(h, 10001);
        h->Hint_main();
        return h;
    }
    eng::Sprite* addNode() {
        eng::Sprite* s = eng::Sprite::create();
        scene->addChild(s);
        return s;
    }
    eng::Scene* scene = nullptr;
};

TEST_F(GameHelperTest, TapSound) {
    GameHelper::Tap_sound();
    ASSERT_EQ(audio().effectsPlayed(), std::vector<std::string>{"button_common.mp3"});
    const eng::AudioEvent& e = audio().events().back();
    EXPECT_FALSE(e.loop);
    EXPECT_FLOAT_EQ(e.pitch, 1.0f);
    EXPECT_FLOAT_EQ(e.pan, 0.0f);
    EXPECT_FLOAT_EQ(e.gain, 1.0f);
}

TEST_F(GameHelperTest, PulsesOnce) {
    struct Case {
        const char* label;
        float rest;  // 0: the plain pulse to 0.9 and back to 1
        float low;
    } cases[] = {{"plain", 0, 0.9f}, {"resting at 1.2", 1.2f, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        eng::Sprite* n = addNode();
        GameHelper::Scale_in_out(n);  // an endless pulse is stopped first
        stage->advance(0.3);
        // Both pulses aim at fixed scales: the endless one leaves the node somewhere between 0.9
        // and 1, yet the second row must reach 1.1 after 0.1 s. A pulse that scaled by a factor
        // from the current size would miss it.
        if (c.rest == 0) GameHelper::Scale_in_out_once(n);
        else GameHelper::Scale_in_out_once_2(n, c.rest);
        stage->advance(0.1);
        EXPECT_NEAR(n->getScaleX(), c.low, 1e-3);
        EXPECT_FLOAT_EQ(n->getScaleX(), n->getScaleY());
        // 0.22 s in all, just past the 0.1 s down and 0.1 s up, so no action may be left; one
        // still running would mean that the endless pulse had survived.
        stage->advance(0.12);
        EXPECT_NEAR(n->getScaleX(), c.rest == 0 ? 1.0f : c.rest, 1e-4);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(GameHelperTest, EndlessPulses) {
    eng::Sprite* n = addNode();
    GameHelper::Scale_in_out(n);
    stage->advance(0.25);
    EXPECT_NEAR(n->getScaleX(), 0.9f, 0.01);
    stage->advance(0.25);
    EXPECT_NEAR(n->getScaleX(), 1.0f, 0.01);
    // Ten more seconds are twenty whole periods of 0.5 s; the count stays at one because the
    // repeat is a single action, not a new one per period.
    stage->advance(10.0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    // The arguments are the low scale and the seconds for each half, so the bottom comes at 0.9 s
    // and the return at 1.8 s. The action count of one below shows that this pulse replaced the
    // first rather than running beside it.
    GameHelper::Scale_in_out_Speed_Scale(n, 0.8f, 0.9f);
    stage->advance(0.9);
    EXPECT_NEAR(n->getScaleX(), 0.8f, 0.01);
    stage->advance(0.9);
    EXPECT_NEAR(n->getScaleX(), 1.0f, 0.01);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(GameHelperTest, ColourTable) {
    GameHelper* h = addHelper();
    ASSERT_EQ(h->hintColors.size(), 10u);
    EXPECT_EQ(h->hintColors[0], eng::Color4F(238 / 255.0f, 17 / 255.0f, 53 / 255.0f, 1.0f));
    EXPECT_EQ(h->hintColors[9], eng::Color4F(141 / 255.0f, 161 / 255.0f, 176 / 255.0f, 1.0f));
    // The sum guards the eight colours that are not compared one by one: a single wrong channel
    // shifts it by at least 1, far over the 0.05 tolerance.
    float sum = 0;
    for (const auto& c : h->hintColors) sum += (c.r + c.g + c.b) * 255.0f;
    EXPECT_NEAR(sum, 3960.0f, 0.05f) << "the channel sum of the ten colours";
    // Filling appends and does not replace: a second call leaves twenty entries, with the first
    // colour again at index 10.
    h->Hint_main();
    ASSERT_EQ(h->hintColors.size(), 20u);
    EXPECT_EQ(h->hintColors[10], h->hintColors[0]);
}

TEST_F(GameHelperTest, ColouredBurstTakesItsColourAndStartsLater) {
    GameHelper* h = addHelper();
    // Arguments in order: position, delay, colour number, rotation, X scale and Y scale. Colour
    // numbers count from 1, so 1 takes hintColors[0].
    h->parti_main_2(Vec2(100, 200), 0.1f, 1, 90, 0.3f, 0.35f);
    eng::ParticleSystem* burst = h->colourBurst;
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), h);
    EXPECT_EQ(burst->getPosition(), Vec2(100, 200));
    EXPECT_FLOAT_EQ(burst->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(burst->getScaleX(), 0.3f);
    EXPECT_FLOAT_EQ(burst->getScaleY(), 0.35f);
    EXPECT_EQ(burst->getStartColor(), h->hintColors[0]);
    EXPECT_EQ(burst->getEndColor(), h->hintColors[0]);
    EXPECT_FALSE(burst->isActive()) << "nothing shows before the delay";
    stage->advance(0.12);
    EXPECT_TRUE(burst->isActive());
    EXPECT_TRUE(audio().effectsPlayed().empty()) << "the coloured burst is silent";
}

TEST_F(GameHelperTest, ColourNumbersOutsideTheTableMakeNoBurst) {
    GameHelper* empty = GameHelper::create();
    scene->addChild(empty);
    empty->parti_main_2(Vec2(0, 0), 0.1f, 1, 0, 1, 1);  // no table yet
    EXPECT_EQ(empty->colourBurst, nullptr);
    GameHelper* h = addHelper();
    // Just under the range, just over it, and negative. colourBurst stays null through them
    // because no valid call has been made on this helper yet; 10, the last valid number, is left
    // to the end for that reason.
    for (int colour : {0, 11, -3}) {
        h->parti_main_2(Vec2(0, 0), 0.1f, colour, 0, 1, 1);
        EXPECT_EQ(h->colourBurst, nullptr) << colour;
    }
    EXPECT_EQ(h->getChildrenCount(), 0u);
    EXPECT_TRUE(stage->hasLogContaining("outside the table"));
    h->parti_main_2(Vec2(0, 0), 0.1f, 10, 0, 1, 1);
    EXPECT_NE(h->colourBurst, nullptr);
}

TEST_F(GameHelperTest, ASecondBurstOfAKindReplacesThePendingStart) {
    GameHelper* h = addHelper();
    h->parti_main(Vec2(10, 10), 1.0f);
    eng::ParticleSystem* first = h->rocketBurst;
    stage->advance(0.1);
    h->parti_main(Vec2(50, 60), 1.0f);
    eng::ParticleSystem* second = h->rocketBurst;
    ASSERT_NE(first, second);
    EXPECT_FLOAT_EQ(second->getScaleX(), 0.8f);
    // The first burst was due at 1.0 s and the second, asked for at 0.1 s, is due at 1.1 s. This
    // lands at 1.05 s, where silence proves that the first start was dropped; the next advance
    // lands at 1.15 s.
    stage->advance(0.95);
    EXPECT_EQ(effectCount("tool_particle.mp3"), 0);
    stage->advance(0.1);
    EXPECT_EQ(effectCount("tool_particle.mp3"), 1);
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(first->isActive()) << "the first never shows";
    EXPECT_EQ(first->getParent(), h) << "but stays a child";
    stage->advance(2.0);
    EXPECT_EQ(effectCount("tool_particle.mp3"), 1);
}

TEST_F(GameHelperTest, BurstsOfDifferentKindsStartIndependently) {
    GameHelper* h = addHelper();
    h->parti_main(Vec2(10, 10), 0.5f);
    h->parti_main_3(Vec2(20, 20), 0.2f, 180);
    ASSERT_NE(h->chainBurst, nullptr);
    EXPECT_EQ(h->chainBurst->getLocalZOrder(), 10);
    EXPECT_EQ(h->rocketBurst->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(h->chainBurst->getScaleX(), 0.55f);
    EXPECT_FLOAT_EQ(h->chainBurst->getRotation(), 180.0f);
    // 0.25 s falls between the chain's 0.2 s and the rocket's 0.5 s; a pending start shared by
    // both kinds would have lost one of them.
    stage->advance(0.25);
    EXPECT_EQ(audio().effectsPlayed(), std::vector<std::string>{"Chain_Brocken.mp3"});
    EXPECT_TRUE(h->chainBurst->isActive());
    EXPECT_FALSE(h->rocketBurst->isActive());
    stage->advance(0.3);
    EXPECT_EQ(audio().effectsPlayed(), (std::vector<std::string>{"Chain_Brocken.mp3", "tool_particle.mp3"}));
    EXPECT_TRUE(h->rocketBurst->isActive());

    // Another layer's burst waits for its own start.
    GameHelper* other = addHelper();
    // This replaces h->rocketBurst with a fresh burst, so the check on it below is not about the
    // one that has already started.
    h->parti_main(Vec2(0, 0), 0.3f);
    other->parti_main(Vec2(0, 0), 0.1f);
    stage->advance(0.15);
    EXPECT_TRUE(other->rocketBurst->isActive());
    EXPECT_FALSE(h->rocketBurst->isActive());
}

namespace {

/// A result overlay laid out with design factors of its own.
class TestOverlay : public ResultOverlay {
public:
    // Sets uneven factors so that a press that swapped the axes or ignored the factors would show:
    // 0.9 times 1.5 is 1.35, and 0.9 times 0.8 is 0.72.
    bool init() override {
        if (!initWithFanfare()) return false;
        sx_ = 1.5f;
        sy_ = 0.8f;
        return true;
    }
    bool onTouchBegan(eng::Touch*, eng::Event*) override { return true; }
    using ResultOverlay::holdInput;
    using ResultOverlay::pressDip;
};

}  // namespace

TEST_F(GameHelperTest, APressPulseDipsAndSettlesOnEachAxisAtItsOwnRestScale) {
    // 0.2 s each way: the dip after 12 frames, the rest after 24.
    const struct {
        // Counted from the start of the pulse, so the loop steps only the difference: 12, 12, then
        // 16. The low Y is 0.9 times 0.63, so 0.567, and the row at 40 checks that the button
        // stays at rest.
        int frames;
        float x, y;
    } at[] = {{12, 0.9f, 0.567f}, {24, 1.0f, 0.63f}, {40, 1.0f, 0.63f}};
    eng::Sprite* button = addNode();
    button->setScale(1.0f, 0.63f);
    button->runAction(ScreenKit::pressPulse(0.9f, 0.2f, 1.0f, 0.63f));
    int stepped = 0;
    for (const auto& a : at) {
        SCOPED_TRACE(a.frames);
        stage->step(a.frames - stepped);
        stepped = a.frames;
        EXPECT_NEAR(button->getScaleX(), a.x, 1e-4);
        EXPECT_NEAR(button->getScaleY(), a.y, 1e-4);
    }
}

TEST_F(GameHelperTest, ACoinScatterOnARoomyAreaPlacesEveryItemAtItsFirstDraw) {
    // Draws land on points 100 apart; an item clashes with one closer than 50.
    // A scatter that tested an item against itself would never find it free.
    constexpr int kCount = 15;
    const CoinScatter::Area area{eng::Rect(0, 0, 1000, 1000), kCount, "flight coin"};
    std::vector<Vec2> at(kCount);
    int next = 0, draws = 0, fixed = 0, wrongAsks = 0;
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        draws = 0;
        const bool drawn = CoinScatter::place(
            area, i,
            [&] {
                ++draws;
                // Ten points to a row: draws 0 to 9 lie at y 50 and draws 10 to 14 at y 150, since
                // next / 10 divides as integers. No two come closer than 100.
                at[i] = Vec2(50.0f + 100.0f * static_cast<float>(next % 10), 50.0f + 100.0f * (next / 10));
                ++next;
            },
            [&](int j) {
                // Only earlier items are asked about. Anything else is answered
                // "free" so a wrong scatter ends at once instead of drawing on.
                if (j < 0 || j >= i) {
                    ++wrongAsks;
                    return false;
                }
                return at[i].distance(at[j]) < 50.0f;
            },
            [&](Vec2) { ++fixed; });
        EXPECT_TRUE(drawn);
        EXPECT_EQ(draws, 1);
    }
    EXPECT_EQ(wrongAsks, 0) << "an item was tested against itself or a later one";
    EXPECT_EQ(fixed, 0);

    // A draw stuck on one point: the second item gives up after the limit
    // and takes its own cell of the grid, with one line.
    stage->clearLog();
    draws = 0;
    Vec2 put;
    // Index 1 is used because item 0 has no earlier item to clash with and would be free at its
    // first draw. The last callback receives the grid cell only when the draws run out.
    const bool drawn = CoinScatter::place(
        area, 1, [&] { ++draws; }, [](int) { return true; }, [&](Vec2 p) { put = p; });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(draws, CoinScatter::kMaxDraws);
    EXPECT_EQ(put, CoinScatter::gridSpot(area.area, 1, kCount));
    EXPECT_TRUE(stage->hasLogContaining("flight coin 1 found no free spot"));
}

TEST_F(GameHelperTest, AResultOverlaysPressAndOpeningHoldKeepTheirTimes) {
    auto* overlay = new TestOverlay();
    ASSERT_TRUE(overlay->init());
    scene->addChild(overlay, 1000);

    // The press: to 0.9 times the design scale and back, 0.2 s each way.
    eng::Sprite* button = addNode();
    button->setScale(1.5f, 0.8f);
    button->runAction(overlay->pressDip());
    stage->step(12);
    EXPECT_NEAR(button->getScaleX(), 1.35f, 1e-4);
    EXPECT_NEAR(button->getScaleY(), 0.72f, 1e-4);
    stage->step(12);
    EXPECT_NEAR(button->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(button->getScaleY(), 0.8f, 1e-4);

    // The opening hold: input off at once, on again when it ends.
    eng::EventDispatcher* input = director()->getEventDispatcher();
    overlay->holdInput(1.0f);
    EXPECT_FALSE(input->isEnabled());
    stage->advance(0.95);
    EXPECT_FALSE(input->isEnabled());
    stage->advance(0.1);
    EXPECT_TRUE(input->isEnabled());
}

TEST_F(GameHelperTest, AVideoRequestEndsOnAFailureFromItsStartOnNotOnOneBefore) {
    // The host fails the video while the request starts it (no end status):
    // a clearing request ends as not completed; a read-only one waits for 1 or 2.
    // A failure of an earlier video is not this request's.
    const struct {
        const char* label;
        bool failsAtStart;
        int failuresBefore;
        RewardRequest::Style style;
        RewardRequest::Answer answer;
    } cases[] = {
        {"fails as it starts", true, 0, RewardRequest::Style::Clearing, RewardRequest::Answer::NotCompleted},
        {"fails as it starts, after earlier failures", true, 3, RewardRequest::Style::Clearing,
         RewardRequest::Answer::NotCompleted},
        {"an earlier failure only", false, 1, RewardRequest::Style::Clearing, RewardRequest::Answer::None},
        {"fails as it starts, read only", true, 0, RewardRequest::Style::ReadOnly, RewardRequest::Answer::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        eng::jni::clearHostMethods();
        eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [&c](const std::vector<eng::Value>&) {
            // Runs inside start(), before the show call returns true, so the failure arrives while
            // the request is still starting.
            if (c.failsAtStart) TavloActivity::rewardAdShowFailed(0);
            return eng::Value(true);
        });
        NativeAdNetwork::purgeInstanceForTesting();
        NativeAdNetwork* ads = NativeAdNetwork::getInstance();
        RewardAd = {"ADMOB"};
        // Set before start, so the request has to tell failures already counted from one that
        // arrives during its own start. Ending on any nonzero count would wrongly answer the third
        // row, where one failure came before and none after.
        ads->rewardFailures = static_cast<uint64_t>(c.failuresBefore);
        RewardRequest video(c.style);
        video.start();
        EXPECT_EQ(video.poll(), c.answer);
        EXPECT_EQ(video.pending(), c.answer == RewardRequest::Answer::None);
    }
}
