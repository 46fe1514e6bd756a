// Shared effects: tap sound, pulses, the colour table and the delayed bursts.
#include <gtest/gtest.h>

#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "shell/GameHelper.h"
#include "shell/ShellFixture.h"

using eng::Vec2;

class GameHelperTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        scene = eng::Scene::create();
        stage->runScene(scene);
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
        if (c.rest == 0) GameHelper::Scale_in_out_once(n);
        else GameHelper::Scale_in_out_once_2(n, c.rest);
        stage->advance(0.1);
        EXPECT_NEAR(n->getScaleX(), c.low, 1e-3);
        EXPECT_FLOAT_EQ(n->getScaleX(), n->getScaleY());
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
    stage->advance(10.0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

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
    float sum = 0;
    for (const auto& c : h->hintColors) sum += (c.r + c.g + c.b) * 255.0f;
    EXPECT_NEAR(sum, 3960.0f, 0.05f) << "the channel sum of the ten colours";
    h->Hint_main();
    ASSERT_EQ(h->hintColors.size(), 20u);
    EXPECT_EQ(h->hintColors[10], h->hintColors[0]);
}

TEST_F(GameHelperTest, ColouredBurstTakesItsColourAndStartsLater) {
    GameHelper* h = addHelper();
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
    stage->advance(0.25);
    EXPECT_EQ(audio().effectsPlayed(), std::vector<std::string>{"Chain_Brocken.mp3"});
    EXPECT_TRUE(h->chainBurst->isActive());
    EXPECT_FALSE(h->rocketBurst->isActive());
    stage->advance(0.3);
    EXPECT_EQ(audio().effectsPlayed(), (std::vector<std::string>{"Chain_Brocken.mp3", "tool_particle.mp3"}));
    EXPECT_TRUE(h->rocketBurst->isActive());

    // Another layer's burst waits for its own start.
    GameHelper* other = addHelper();
    h->parti_main(Vec2(0, 0), 0.3f);
    other->parti_main(Vec2(0, 0), 0.1f);
    stage->advance(0.15);
    EXPECT_TRUE(other->rocketBurst->isActive());
    EXPECT_FALSE(h->rocketBurst->isActive());
}
