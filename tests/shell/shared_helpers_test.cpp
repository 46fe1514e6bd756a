// The helpers every screen shares, each on its own: the press pulse, the coin
// scatter, the result overlays' press and opening hold, and the rewarded
// video request.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "shell/CoinScatter.h"
#include "shell/NativeAdNetwork.h"
#include "shell/ResultOverlay.h"
#include "shell/RewardRequest.h"
#include "shell/ScreenKit.h"
#include "shell/ShellFixture.h"

using eng::Vec2;

namespace {

class SharedHelpersTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        scene = eng::Scene::create();
        stage->runScene(scene);
        stage->step();
    }
    eng::Sprite* addNode() {
        eng::Sprite* s = eng::Sprite::create();
        scene->addChild(s);
        return s;
    }
    eng::Scene* scene = nullptr;
};

/// A result overlay laid out with design factors of its own.
class TestOverlay : public ResultOverlay {
public:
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

TEST_F(SharedHelpersTest, APressPulseDipsAndSettlesOnEachAxisAtItsOwnRestScale) {
    // 0.2 s each way: the dip after 12 frames, the rest after 24.
    const struct {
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

TEST_F(SharedHelpersTest, ACoinScatterOnARoomyAreaPlacesEveryItemAtItsFirstDraw) {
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
    const bool drawn = CoinScatter::place(
        area, 1, [&] { ++draws; }, [](int) { return true; }, [&](Vec2 p) { put = p; });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(draws, CoinScatter::kMaxDraws);
    EXPECT_EQ(put, CoinScatter::gridSpot(area.area, 1, kCount));
    EXPECT_TRUE(stage->hasLogContaining("flight coin 1 found no free spot"));
}

TEST_F(SharedHelpersTest, AResultOverlaysPressAndOpeningHoldKeepTheirTimes) {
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

TEST_F(SharedHelpersTest, AVideoRequestEndsOnAFailureFromItsStartOnNotOnOneBefore) {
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
            if (c.failsAtStart) TavloActivity::rewardAdShowFailed(0);
            return eng::Value(true);
        });
        NativeAdNetwork::purgeInstanceForTesting();
        NativeAdNetwork* ads = NativeAdNetwork::getInstance();
        RewardAd = {"ADMOB"};
        ads->rewardFailures = static_cast<uint64_t>(c.failuresBefore);
        RewardRequest video(c.style);
        video.start();
        EXPECT_EQ(video.poll(), c.answer);
        EXPECT_EQ(video.pending(), c.answer == RewardRequest::Answer::None);
    }
}
