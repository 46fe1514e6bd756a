// Particle systems in a running scene of the headless stage: loading the
// description, emission and lifetime rules, the game's controls, and the
// quads handed to the renderer.
#include <gtest/gtest.h>

#include "engine/core/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/io/FileUtils.h"
#include "engine/testing/Stage.h"
#include "support/TempDir.h"

using eng::ParticleConfig;
using eng::ParticleSystem;

namespace {

// Keeps what submitQuads receives.
class QuadRecorder : public eng::Renderer {
public:
    // One submitQuads call as the particle system made it: texture, blend mode and four vertices
    // per quad.
    struct Batch {
        std::string texture;
        eng::BlendFunc blend;
        std::vector<eng::Vertex> vertices;
    };
    std::vector<Batch> batches;

    void submitQuads(float, const std::string& tex, const eng::ProgramRef&, eng::BlendFunc blend, const eng::Vertex* v,
                     uint32_t n, const eng::UniformValues*) override {
        // n counts quads, not vertices, so n * 4 vertices are copied. The copy lets a test examine
        // them after the caller's buffer has gone or been reused.
        batches.push_back({tex, blend, std::vector<eng::Vertex>(v, v + n * 4)});
    }
    void submitTriangleStrip(float, const std::string&, eng::BlendFunc, const eng::Vertex*, uint32_t) override {}
    void submitText(float, const eng::TextRun&, const eng::Mat4&, uint8_t) override {}
    void submitCustom(float, std::function<void(const eng::Mat4&)>) override {}
    void pushMatrix(const eng::Mat4&) override {}
    void popMatrix() override {}
    const eng::Mat4& topMatrix() const override { return m_; }
    void flush() override {}
    uint32_t drawnBatches() const override { return 0; }
    uint32_t drawnVertices() const override { return 0; }
    void resetStats() override {}

private:
    // topMatrix returns a reference, so the matrix has to be a member rather than a temporary.
    eng::Mat4 m_;
};

// Runs a real scene on the headless stage, with the shared FileUtils pointed at a temporary folder
// so that descriptions load from files the test wrote. Particles change only when a test calls
// step (whole frames) or advance (seconds), which makes the counts predictable.
class ParticlesTest : public testing::Test {
protected:
    ParticlesTest() : stage_(7, "") {
        eng::FileUtils::getInstance().setSearchPaths({dir_.path()});
        scene_ = eng::Scene::create();
        stage_.runScene(scene_);
    }

    // Returns its argument so that creating a system and adding it to the scene fit in one
    // expression. A system has to be in the running scene to be updated by the stage.
    ParticleSystem* add(ParticleSystem* ps) {
        scene_->addChild(ps);
        return ps;
    }
    // Visits the node by itself with an identity parent matrix, so vertices show only the node's
    // own transform. Returns the first batch, or an empty one if nothing was submitted, so callers
    // can check for no vertices directly.
    QuadRecorder::Batch drawOnce(ParticleSystem* ps) {
        QuadRecorder r;
        ps->visit(r, eng::Mat4::identity(), eng::kVisitTransformDirty);
        return r.batches.empty() ? QuadRecorder::Batch{} : r.batches.front();
    }

    TempDir dir_;
    eng::Stage stage_;
    eng::Scene* scene_ = nullptr;
};

// Emission would produce 1000 x 0.1 = 100 particles, twice the limit of 50, so the limit is what
// stops it. Life is longer than the emission time, so the first particles are still alive when
// emission ends.
ParticleConfig burst() {
    ParticleConfig c;
    c.maxParticles = 50;
    c.duration = 0.1f;
    c.emissionRate = 1000;
    c.life = 0.5f;
    c.speed = 100;
    c.angle = 90;
    return c;
}

}  // namespace

TEST_F(ParticlesTest, DescriptionFileKeysAndDefaults) {
    writeText(dir_.file("Rocket_Block_Parti.plist"),
              "<plist><dict><key>maxParticles</key><integer>120</integer><key>life</key><real>2</real>"
              "<key>duration</key><real>0.5</real><key>angle</key><real>270</real>"
              "<key>startColor</key><array><real>1</real><real>0.5</real><real>0</real><real>1</real></array>"
              "<key>endColor</key><array><real>1</real><real>0</real></array>"
              "<key>texture</key><string>spark.png</string><key>additive</key><true/>"
              "<key>gravityY</key><real>-30</real><key>endSize</key><real>4</real></dict></plist>");
    testing::internal::CaptureStderr();
    ParticleSystem* ps = add(ParticleSystem::create("Rocket_Block_Parti.plist"));
    const std::string log = testing::internal::GetCapturedStderr();
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_EQ(c.duration, 0.5f);
    // The file gives no emission rate, so it is derived from the other two values: 120 / 2 = 60
    // per second.
    EXPECT_EQ(ps->getEmissionRate(), 60.0f) << "maxParticles / life";
    EXPECT_EQ(c.angle, 270.0f);
    EXPECT_EQ(c.startColor, eng::Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(c.endColor, eng::Color4F(1, 1, 1, 0)) << "a colour without 4 numbers keeps the default";
    EXPECT_NE(log.find("endColor"), std::string::npos);
    EXPECT_EQ(c.texture, "spark.png");
    EXPECT_TRUE(c.additive);
    // Only the y part is in the file; x stays 0.
    EXPECT_EQ(c.gravity, eng::Vec2(0, -30));
    EXPECT_EQ(c.endSize, 4.0f);
    // Untouched keys take the defaults.
    EXPECT_EQ(c.speed, 100.0f);
    EXPECT_EQ(c.startSize, 32.0f);
    EXPECT_EQ(c.positionVariance, eng::Vec2());

    // An empty map shows the defaults with no file involved. The duration of -1 stands for endless
    // emission.
    ParticleSystem* defaults = add(ParticleSystem::createWithConfig(ParticleConfig::fromValueMap({})));
    EXPECT_EQ(defaults->getTotalParticles(), 100);
    EXPECT_EQ(defaults->getDuration(), -1.0f);
    EXPECT_EQ(defaults->getConfig().texture, "particle_default.png");
    EXPECT_FALSE(defaults->getConfig().additive);
}

TEST_F(ParticlesTest, MissingOrBrokenFileGivesAnEmptySystem) {
    writeText(dir_.file("broken.plist"), "<plist><dict><key>maxParticles");
    // A file that is absent and one cut off inside a key behave alike: create still returns a node
    // that can be added, stepped, drawn and reset, but it never emits.
    for (const char* name : {"nothing.plist", "broken.plist"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        ParticleSystem* ps = add(ParticleSystem::create(name));
        stage_.step(30);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(name), std::string::npos);
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_TRUE(drawOnce(ps).vertices.empty());
        ps->resetSystem();  // still safe
        stage_.step(5);
        EXPECT_EQ(ps->getParticleCount(), 0);
    }
    // Hostile numbers are clamped, not trusted.
    ParticleSystem* wild = add(ParticleSystem::createWithConfig(ParticleConfig::fromValueMap(
        {{"maxParticles", eng::Value(1e9)}, {"life", eng::Value(-5.0)}, {"startSize", eng::Value("nan")}})));
    // One billion particles are cut to at most 10000, and a negative life becomes 0.
    EXPECT_LE(wild->getTotalParticles(), 10000);
    EXPECT_EQ(wild->getConfig().life, 0.0f);
    // Stepping with a life of 0 must not upset the update.
    stage_.step(3);
}

TEST_F(ParticlesTest, BurstEmitsForItsDurationThenFinishesAndStaysInTheTree) {
    ParticleSystem* ps = add(ParticleSystem::createWithConfig(burst()));
    EXPECT_EQ(ps->getParticleCount(), 0) << "nothing before the first frame";
    stage_.step(1);
    // 1000 / 60 is 16.67, and only whole particles are emitted.
    EXPECT_EQ(ps->getParticleCount(), 16) << "1000 per second for 1/60 s";
    int most = 0;
    // With the frame above this makes seven frames, about 0.117 s, just past the 0.1 s of
    // emission.
    for (int i = 0; i < 6; ++i) {
        stage_.step(1);
        most = std::max(most, ps->getParticleCount());
    }
    EXPECT_FALSE(ps->isActive()) << "0.1 s of emission is over";
    EXPECT_LE(most, 50);
    // Together with the line above: the limit is reached, but not passed.
    EXPECT_EQ(most, 50);
    // Longer than the 0.5 s life, so even the last particle emitted has died.
    stage_.advance(0.6);
    EXPECT_TRUE(ps->isFinished());
    EXPECT_EQ(ps->getParent(), scene_) << "a finished burst is not removed";
    EXPECT_TRUE(drawOnce(ps).vertices.empty());

    ps->resetSystem();  // the game restarts bursts
    EXPECT_TRUE(ps->isActive());
    stage_.step(1);
    // The same count as on the very first frame, so a restart behaves like a new system.
    EXPECT_EQ(ps->getParticleCount(), 16);
}

TEST_F(ParticlesTest, StopLetsParticlesDieAndResetStartsAfresh) {
    ParticleConfig c = burst();
    c.duration = -1;
    ParticleSystem* ps = add(ParticleSystem::createWithConfig(c));
    ps->setTotalParticles(180);
    EXPECT_EQ(ps->getTotalParticles(), 180);
    ps->setEmissionRate(5000);
    // 5000 x 0.3 would be 1500 particles, and none has reached the end of its 0.5 s life, so the
    // count rests at the limit of 180.
    stage_.advance(0.3);
    EXPECT_EQ(ps->getParticleCount(), 180) << "never more than the total";
    EXPECT_TRUE(ps->isActive()) << "endless";

    // Stopping ends emission only. Particles already alive go on ageing and are gone after the 0.6
    // s below.
    ps->stopSystem();
    stage_.step(1);
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0) << "live particles finish their lives";
    stage_.advance(0.6);
    EXPECT_EQ(ps->getParticleCount(), 0);

    ps->resetSystem();
    // A reset clears the particles at once; new ones appear with the next frame.
    EXPECT_EQ(ps->getParticleCount(), 0);
    stage_.step(1);
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(ParticlesTest, SpeedAndColourOverridesApplyToNewParticles) {
    ParticleConfig c = burst();
    c.duration = -1;
    // Straight down, so a speed of 65 gives a velocity of (0, -65). Gravity is cleared next
    // because it would change that velocity during the step.
    c.angle = -90;
    c.gravity = eng::Vec2();
    ParticleSystem* ps = add(ParticleSystem::createWithConfig(c));
    // Set before the first step, so every particle checked below was created with these values.
    ps->setSpeed(65);
    ps->setStartColor(eng::Color4F(1, 0, 0, 1));
    ps->setEndColor(eng::Color4F(0, 0, 1, 1));
    stage_.step(1);
    ASSERT_GT(ps->getParticleCount(), 0);
    for (const eng::Particle& p : ps->getParticles()) {
        EXPECT_NEAR(p.velocity.x, 0, 1e-3);
        EXPECT_NEAR(p.velocity.y, -65, 1e-3);
        // One frame is 1/60 s of a 0.5 s life, about 3 per cent, so red has dropped only to about
        // 0.97 and blue has risen to about 0.03.
        EXPECT_GT(p.color.r, 0.9f);
        EXPECT_LT(p.color.b, 0.1f);
        EXPECT_LT(p.colorDelta.r, 0);
        EXPECT_GT(p.colorDelta.b, 0);
    }
}

TEST_F(ParticlesTest, SameSeedSameParticles) {
    ParticleConfig c = ParticleConfig::snow();
    // Seeds the shared random generator, runs a new system for one second and copies out the
    // positions. The system is removed before the next run, since it would otherwise keep updating
    // and draw from the same random sequence.
    auto run = [&](uint64_t seed) {
        eng::seedRandom(seed);
        ParticleSystem* ps = add(ParticleSystem::createWithConfig(c));
        stage_.advance(1.0);
        std::vector<eng::Vec2> out;
        for (const eng::Particle& p : ps->getParticles()) out.push_back(p.position);
        ps->removeFromParent();
        return out;
    };
    const auto a = run(42), b = run(42), other = run(43);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
}

TEST_F(ParticlesTest, QuadsFollowTheNodeTransformAndBlendMode) {
    ParticleConfig c;
    // One motionless particle with a long life and equal start and end colours, so the vertices
    // depend only on size, transform and blend mode.
    c.maxParticles = 1;
    c.emissionRate = 1000;
    c.life = 10;
    c.speed = 0;
    c.startSize = 10;
    c.startColor = eng::Color4F(1, 1, 1, 0.5f);
    c.endColor = c.startColor;
    ParticleSystem* ps = add(ParticleSystem::createWithConfig(c));
    ps->setPosition(100, 200);
    ps->setScaleX(-2);
    ps->setScaleY(3);
    stage_.step(1);
    ASSERT_EQ(ps->getParticleCount(), 1);

    QuadRecorder::Batch b = drawOnce(ps);
    ASSERT_EQ(b.vertices.size(), 4u);
    EXPECT_EQ(b.texture, "particle_default.png");
    EXPECT_EQ(b.blend, eng::BlendFunc::premultiplied());
    // Bottom-left corner (-5, -5) mirrored in x and stretched: (110, 185).
    EXPECT_NEAR(b.vertices[0].x, 110, 1e-3);
    EXPECT_NEAR(b.vertices[0].y, 185, 1e-3);
    // The opposite corner (5, 5) becomes x = 100 - 2 x 5 = 90 and y = 200 + 3 x 5 = 215.
    EXPECT_NEAR(b.vertices[3].x, 90, 1e-3);
    EXPECT_NEAR(b.vertices[3].y, 215, 1e-3);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(b.vertices[0].a, 128);
    EXPECT_EQ(b.vertices[0].r, 128) << "premultiplied by alpha";

    ParticleConfig add = c;
    add.additive = true;
    // The local config named add hides the fixture's method, hence the explicit this.
    ParticleSystem* glow = this->add(ParticleSystem::createWithConfig(add));
    stage_.step(1);
    b = drawOnce(glow);
    ASSERT_EQ(b.vertices.size(), 4u);
    EXPECT_EQ(b.blend, eng::BlendFunc::additive());
    EXPECT_EQ(b.vertices[0].r, 255) << "straight colour with SRC_ALPHA blending";
}

TEST_F(ParticlesTest, SnowIsEndlessAndUsesItsOwnImage) {
    ParticleSystem* snow = add(ParticleSystem::createSnow());
    snow->setSpeed(65);
    snow->setScale(1.2f, 0.8f);
    stage_.advance(2.0);
    EXPECT_TRUE(snow->isActive());
    EXPECT_GT(snow->getParticleCount(), 30);
    EXPECT_EQ(drawOnce(snow).texture, "particle_snow.png");
    for (const eng::Particle& p : snow->getParticles()) EXPECT_LT(p.velocity.y, 0) << "flakes fall";
    snow->stopSystem();
    stage_.advance(0.8);
    // Restarting after a stop must bring the snow back, so new flakes are expected within two
    // frames.
    snow->resetSystem();
    stage_.step(2);
    EXPECT_GT(snow->getParticleCount(), 0);
}
