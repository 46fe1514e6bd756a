#pragma once
// Particle systems: an emitter node whose particles live in its own space
// (they move, scale and turn with the node). Simulated in update() with the
// engine's injectable random source, so runs are repeatable under a seed;
// drawn as one batch of quads. A finished burst stays in the tree until the
// game removes it.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/io/Value.h"

namespace eng {

/// Everything a particle description file holds; every field has the
/// default of a missing key.
struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1;      ///< seconds of emission; -1 = endless
    float emissionRate = -1;  ///< particles per second; < 0 = maxParticles / life
    float life = 1, lifeVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;  ///< degrees, counter-clockwise from +x
    Vec2 gravity;
    float radialAccel = 0, tangentialAccel = 0;
    Vec2 positionVariance;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    float startSize = 32, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;                                       ///< endSize -1: keep the start size
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;  ///< degrees
    std::string texture = "particle_default.png";
    bool additive = false;

    /// Reads the keys of a description (missing keys keep their defaults;
    /// out-of-range values are clamped to something safe).
    static ParticleConfig fromValueMap(const ValueMap& map);
    /// The built-in snow: flakes falling from a line 768 units wide.
    static ParticleConfig snow();
    /// Emission rate in force (the default derived from maxParticles / life).
    float effectiveEmissionRate() const;
};

/// One live particle, in the emitter's space.
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    Color4F color, colorDelta{0, 0, 0, 0};
    float size = 0, sizeDelta = 0;
    float rotation = 0, rotationDelta = 0;  ///< degrees, clockwise
    float timeToLive = 0;
};

class ParticleSystem : public Node {
public:
    /// From a description file by bare asset name. Never null: a missing or
    /// unreadable file gives an empty system (no particles) and a log line.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    static ParticleSystem* createSnow();

    explicit ParticleSystem(const ParticleConfig& config);

    const ParticleConfig& getConfig() const { return config_; }

    /// Largest number of live particles (the buffer size).
    void setTotalParticles(int count);
    int getTotalParticles() const { return config_.maxParticles; }
    /// Seconds of emission from the last reset; -1 = endless.
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    /// Speed of particles emitted from now on.
    void setSpeed(float speed) { config_.speed = speed; }
    float getSpeed() const { return config_.speed; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.effectiveEmissionRate(); }
    /// Colours of particles emitted from now on (the variances stay).
    void setStartColor(const Color4F& c) { config_.startColor = c; }
    const Color4F& getStartColor() const { return config_.startColor; }
    void setEndColor(const Color4F& c) { config_.endColor = c; }
    const Color4F& getEndColor() const { return config_.endColor; }

    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Drops every live particle and starts emitting again from time 0.
    void resetSystem();
    /// Emitting now (false after the duration or stopSystem()).
    bool isActive() const { return active_; }
    /// Not emitting and no particle alive.
    bool isFinished() const { return !active_ && particles_.empty(); }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    void emitOne();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    std::vector<Vertex> quads_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace eng
