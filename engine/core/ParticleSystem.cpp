/*
 * Simulates a particle effect on the CPU and draws it as textured quads. A description map or
 * built-in preset becomes a config, which a new system copies, and entering a scene requests the
 * per-frame update. Each update first emits particles from accumulated time while the system is
 * active, then ages and moves the live ones, and draw turns whatever is alive into four vertices
 * per particle. Emission, capacity changes and drawing share one particle array, bounded by the
 * config's maximum. Stopping ends emission only, so particles already alive play out their
 * remaining time.
 */
#include "engine/core/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/io/FileUtils.h"

namespace eng {

namespace {

// Upper bound applied both when a map is read and when a system is built or resized, so no
// description can reserve an unbounded array.
constexpr int kParticleLimit = 10000;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A NaN or infinite value counts as missing, which keeps it out of the clamps, casts and divisions
// done later with the result.
float number(const ValueMap& m, const char* key, float fallback) {
    auto it = m.find(key);
    if (it == m.end()) return fallback;
    const float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;
}

// A wrong element count rejects the whole colour, but a single non-finite channel becomes 0 rather
// than taking the fallback's channel.
Color4F colour(const ValueMap& m, const char* key, const Color4F& fallback) {
    auto it = m.find(key);
    if (it == m.end()) return fallback;
    const ValueVector& a = it->second.asValueVector();
    if (a.size() != 4) {
        logPriority(kLogWarn, "ombrel", "particles: \"%s\" needs 4 numbers; default kept", key);
        return fallback;
    }
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const float v = a[static_cast<size_t>(i)].asFloat();
        c[i] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// Uniform in [-1, 1) from the engine's injectable source.
float spread() { return randomReal(-1.0f, 1.0f); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Rounds to nearest instead of truncating: 0.5 gives 127.5 and so 128. Clamping first keeps the
// cast within a byte.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

ParticleConfig ParticleConfig::fromValueMap(const ValueMap& m) {
    ParticleConfig c;
    const float maxP = number(m, "maxParticles", static_cast<float>(c.maxParticles));
    // Clamped while still a float, because converting an out-of-range float to int is undefined.
    // The fraction is dropped: 250.7 becomes 250.
    c.maxParticles = static_cast<int>(std::clamp(maxP, 0.0f, static_cast<float>(kParticleLimit)));
    c.duration = number(m, "duration", c.duration);
    c.life = std::max(0.0f, number(m, "life", c.life));
    c.lifeVariance = number(m, "lifeVariance", c.lifeVariance);
    // A missing rate becomes -1, which makes effectiveEmissionRate() derive one from capacity and
    // life.
    c.emissionRate = number(m, "emissionRate", -1.0f);
    c.speed = number(m, "speed", c.speed);
    c.speedVariance = number(m, "speedVariance", c.speedVariance);
    c.angle = number(m, "angle", c.angle);
    c.angleVariance = number(m, "angleVariance", c.angleVariance);
    c.gravity = Vec2(number(m, "gravityX", 0), number(m, "gravityY", 0));
    c.radialAccel = number(m, "radialAccel", 0);
    c.tangentialAccel = number(m, "tangentialAccel", 0);
    c.positionVariance = Vec2(number(m, "positionVarianceX", 0), number(m, "positionVarianceY", 0));
    c.startColor = colour(m, "startColor", c.startColor);
    c.startColorVariance = colour(m, "startColorVariance", c.startColorVariance);
    c.endColor = colour(m, "endColor", c.endColor);
    c.endColorVariance = colour(m, "endColorVariance", c.endColorVariance);
    c.startSize = std::max(0.0f, number(m, "startSize", c.startSize));
    c.startSizeVariance = number(m, "startSizeVariance", c.startSizeVariance);
    // Not clamped like startSize, since a negative end size has a meaning: the particle gets no
    // size change in emitOne().
    c.endSize = number(m, "endSize", c.endSize);
    c.endSizeVariance = number(m, "endSizeVariance", c.endSizeVariance);
    c.startSpin = number(m, "startSpin", 0);
    c.startSpinVariance = number(m, "startSpinVariance", 0);
    c.endSpin = number(m, "endSpin", 0);
    c.endSpinVariance = number(m, "endSpinVariance", 0);
    auto tex = m.find("texture");
    if (tex != m.end() && !tex->second.asString().empty()) c.texture = tex->second.asString();
    auto add = m.find("additive");
    if (add != m.end()) c.additive = add->second.asBool();
    return c;
}

// The numbers balance: 30 particles a second living 8 seconds on average is 240, the capacity.
// Angle -90 points down, and the negative duration keeps emission going until it is stopped.
ParticleConfig ParticleConfig::snow() {
    ParticleConfig c;
    c.maxParticles = 240;
    c.duration = -1;
    c.life = 8;
    c.lifeVariance = 2;
    c.emissionRate = 30;
    c.speed = 40;
    c.speedVariance = 10;
    c.angle = -90;
    c.angleVariance = 8;
    c.gravity = Vec2(0, -6);
    c.positionVariance = Vec2(384, 0);
    c.startColor = Color4F(1, 1, 1, 0.9f);
    c.startColorVariance = Color4F(0, 0, 0, 0.1f);
    c.endColor = Color4F(1, 1, 1, 0.2f);
    c.startSize = 14;
    c.startSizeVariance = 6;
    c.endSize = -1;
    c.startSpin = 0;
    c.startSpinVariance = 180;
    c.endSpin = 0;
    c.endSpinVariance = 180;
    c.texture = "particle_snow.png";
    return c;
}

float ParticleConfig::effectiveEmissionRate() const {
    // Zero is a valid explicit rate and emits nothing; only a negative one is derived. For
    // example, 240 particles with a life of 8 give 30 a second, and a life of 0 avoids the
    // division by using the capacity itself.
    if (emissionRate >= 0) return emissionRate;
    return life > 0 ? static_cast<float>(maxParticles) / life : static_cast<float>(maxParticles);
}

// Returns a node even when the description is empty, so callers get an inert system with no
// capacity instead of null.
ParticleSystem* ParticleSystem::create(const std::string& file) {
    const ValueMap map = FileUtils::getInstance().getValueMapFromFile(file);
    if (map.empty()) {
        logPriority(kLogError, "ombrel", "particles: \"%s\" gives no description; the system stays empty",
                    file.c_str());
        ParticleConfig empty;
        empty.maxParticles = 0;
        auto* p = new ParticleSystem(empty);
        p->active_ = false;
        p->init();
        return p;
    }
    return createWithConfig(ParticleConfig::fromValueMap(map));
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* p = new ParticleSystem(config);
    p->init();
    return p;
}

ParticleSystem* ParticleSystem::createSnow() { return createWithConfig(ParticleConfig::snow()); }

ParticleSystem::ParticleSystem(const ParticleConfig& config) : config_(config) {
    // Repeated here because a config can arrive without passing through fromValueMap(). A negative
    // count would turn into a huge size in the reserve below.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, kParticleLimit);
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
}

void ParticleSystem::setTotalParticles(int count) {
    config_.maxParticles = std::clamp(count, 0, kParticleLimit);
    // Shrinking cuts from the end of the array, which is not the oldest or newest end, because
    // update() moves the last particle into freed slots.
    if (particles_.size() > static_cast<size_t>(config_.maxParticles))
        particles_.resize(static_cast<size_t>(config_.maxParticles));
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
}

void ParticleSystem::stopSystem() {
    active_ = false;
    // Drops the leftover fraction of an interval so that it cannot count towards a later run.
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Picks the start and end values at birth and stores the difference as a per-second rate, so
// update() only has to add. Alpha going from 0.9 to 0.2 over 8 seconds gives -0.0875 a second. The
// caller checks that there is room.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * spread());
    p.position = Vec2(c.positionVariance.x * spread(), c.positionVariance.y * spread());

    // One random draw per channel, in separate statements: as constructor arguments their order
    // would be unspecified, and a seeded source could give different colours.
    auto vary = [](const Color4F& base, const Color4F& var) {
        const float r = clamp01(base.r + var.r * spread());
        const float g = clamp01(base.g + var.g * spread());
        const float b = clamp01(base.b + var.b * spread());
        const float a = clamp01(base.a + var.a * spread());
        return Color4F(r, g, b, a);
    };
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.endColor, c.endColorVariance);
    // A variance larger than life can bring the lifetime down to 0. The substitute 1 only protects
    // the divisions; the particle is still removed by the ageing loop of the same update.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    p.colorDelta =
        Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl);

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    if (c.endSize >= 0) {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * spread());
        p.sizeDelta = (endSize - p.size) / ttl;
    }
    const float startSpin = c.startSpin + c.startSpinVariance * spread();
    const float endSpin = c.endSpin + c.endSpinVariance * spread();
    p.rotation = startSpin;
    p.rotationDelta = (endSpin - startSpin) / ttl;

    const float a = (c.angle + c.angleVariance * spread()) * kDegToRad;
    const float s = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(std::cos(a) * s, std::sin(a) * s);
    p.radialAccel = c.radialAccel;
    p.tangentialAccel = c.tangentialAccel;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    // Live particles fade in and out on their own, so what they draw changes every frame.
    if (active_ || !particles_.empty()) markDrawChanged();
    if (active_) {
        const float rate = config_.effectiveEmissionRate();
        if (rate > 0) {
            const float interval = 1.0f / rate;
            // Time builds up only while there is room. At 30 a second the interval is about 0.033,
            // so a step of 0.05 emits one particle and carries about 0.017 over.
            if (particles_.size() < static_cast<size_t>(config_.maxParticles)) emitCounter_ += dt;
            while (particles_.size() < static_cast<size_t>(config_.maxParticles) && emitCounter_ >= interval) {
                emitOne();
                emitCounter_ -= interval;
            }
            // A full buffer does not bank emissions for later.
            if (particles_.size() >= static_cast<size_t>(config_.maxParticles)) emitCounter_ = 0;
        }
        elapsed_ += dt;
        // Checked after emitting, so a duration of 0 still gets one update's worth of particles. A
        // negative duration never ends.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which makes removal constant-time but changes the
            // array order. The index stays put so that the moved particle is also stepped in this
            // frame.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial;
        const float len = p.position.length();
        // A particle exactly on the emitter's origin has no outward direction, and dividing by its
        // zero length would produce NaN.
        if (len > 0) radial = p.position / len;
        // The outward direction turned a quarter turn counterclockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        // Velocity changes before position, so acceleration already counts in this step: from
        // rest, gravity -6 over 0.5 seconds gives speed -3 and a move of -1.5.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.color.r = clamp01(p.color.r + p.colorDelta.r * dt);
        p.color.g = clamp01(p.color.g + p.colorDelta.g * dt);
        p.color.b = clamp01(p.color.b + p.colorDelta.b * dt);
        p.color.a = clamp01(p.color.a + p.colorDelta.a * dt);
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    if (particles_.empty()) return;
    quads_.resize(particles_.size() * 4);
    const float nodeAlpha = getOpacity() / 255.0f;
    // Premultiplied blending expects colour already scaled by alpha; additive keeps full colour
    // and passes alpha separately. White at alpha 0.9 under node opacity 128 has alpha byte 115,
    // with colour bytes of 115 premultiplied or 255 additive.
    const bool premultiply = !config_.additive;
    static const float us[4] = {0, 1, 0, 1};
    static const float vs[4] = {1, 1, 0, 0};  // v = 0 is the image's top row
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float h = p.size * 0.5f;
        const float rad = -p.rotation * kDegToRad;  // clockwise
        const float cs = std::cos(rad), sn = std::sin(rad);
        // Corners run bottom-left, bottom-right, top-left, top-right, and must stay in step with
        // the texture coordinates above.
        const float cx[4] = {-h, h, -h, h};
        const float cy[4] = {-h, -h, h, h};
        const float a = p.color.a * nodeAlpha;
        const float k = premultiply ? a : 1.0f;
        const uint8_t r = toByte(p.color.r * k), g = toByte(p.color.g * k), b = toByte(p.color.b * k);
        const uint8_t alpha = toByte(a);
        for (int j = 0; j < 4; ++j) {
            const float x = p.position.x + cx[j] * cs - cy[j] * sn;
            const float y = p.position.y + cx[j] * sn + cy[j] * cs;
            float out[3];
            // Vertices are transformed here, so one submission can carry every particle despite
            // their separate positions and rotations.
            transform.transformPoint(x, y, 0, out);
            Vertex& v = quads_[i * 4 + static_cast<size_t>(j)];
            v.x = out[0];
            v.y = out[1];
            v.z = out[2];
            v.r = r;
            v.g = g;
            v.b = b;
            v.a = alpha;
            v.u = us[j];
            v.v = vs[j];
        }
    }
    // The count passed is in quads, not vertices, hence the particle count and not the size of the
    // vertex array.
    renderer.submitQuads(getGlobalZOrder(), config_.texture, ProgramRef(),
                         config_.additive ? BlendFunc::additive() : BlendFunc::premultiplied(), quads_.data(),
                         static_cast<uint32_t>(particles_.size()));
}

}  // namespace eng
