// Particle description files in the engine's property-list format, with the
// textures they name. Every effect here is a finite burst: the game restarts
// them on demand and never removes them.
#include "tools/assetgen/Job.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace assetgen {
namespace {

using Colour = std::array<double, 4>;

/// Every key of the format with the engine's defaults; each effect changes a few.
struct ParticleDef {
    // A burst emits duration times emissionRate particles, and the effects below keep maxParticles
    // at or close to that product, so change the three together: 0.4 s at 400 per second gives
    // 160.
    int maxParticles = 100;
    double duration = -1;
    double emissionRate = -1;  // < 0: leave the key out (the engine derives it)
    double life = 1, lifeVariance = 0;
    double speed = 100, speedVariance = 0;
    double angle = 90, angleVariance = 0;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, tangentialAccel = 0;
    double positionVarianceX = 0, positionVarianceY = 0;
    // The channels are red, green, blue and alpha; with these defaults a particle starts opaque
    // white and fades out, as its end alpha is 0.
    Colour startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Colour endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    double startSize = 32, startSizeVariance = 0, endSize = -1, endSizeVariance = 0;
    double startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    std::string texture = "particle_default.png";
    bool additive = false;
};

// Writes six significant digits without trailing zeros, so 0.40 becomes 0.4 and -420 stays -420.
// Even a long result such as -1.23457e-308 is far shorter than the buffer.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Builds one flat dict in which each value directly follows its key, as a property list requires.
// The texture name goes in unescaped, so it must hold no ampersand or angle bracket.
std::string toPlist(const ParticleDef& d) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Both helpers append to the same string by reference, so the order of the calls below is the
    // order of the keys in the file.
    auto real = [&s](const char* key, double v) {
        s += "\t<key>" + std::string(key) + "</key>\n\t<real>" + number(v) + "</real>\n";
    };
    auto colour = [&s](const char* key, const Colour& c) {
        s += "\t<key>" + std::string(key) + "</key>\n\t<array>\n";
        for (double v : c) s += "\t\t<real>" + number(v) + "</real>\n";
        s += "\t</array>\n";
    };
    s += "\t<key>maxParticles</key>\n\t<integer>" + std::to_string(d.maxParticles) + "</integer>\n";
    real("duration", d.duration);
    // A rate of 0 is still written; a negative one drops the key and its value together.
    if (d.emissionRate >= 0) real("emissionRate", d.emissionRate);
    real("life", d.life);
    real("lifeVariance", d.lifeVariance);
    real("speed", d.speed);
    real("speedVariance", d.speedVariance);
    real("angle", d.angle);
    real("angleVariance", d.angleVariance);
    real("gravityX", d.gravityX);
    real("gravityY", d.gravityY);
    real("radialAccel", d.radialAccel);
    real("tangentialAccel", d.tangentialAccel);
    real("positionVarianceX", d.positionVarianceX);
    real("positionVarianceY", d.positionVarianceY);
    colour("startColor", d.startColor);
    colour("startColorVariance", d.startColorVariance);
    colour("endColor", d.endColor);
    colour("endColorVariance", d.endColorVariance);
    real("startSize", d.startSize);
    real("startSizeVariance", d.startSizeVariance);
    real("endSize", d.endSize);
    real("endSizeVariance", d.endSizeVariance);
    real("startSpin", d.startSpin);
    real("startSpinVariance", d.startSpinVariance);
    real("endSpin", d.endSpin);
    real("endSpinVariance", d.endSpinVariance);
    s += "\t<key>texture</key>\n\t<string>" + d.texture + "</string>\n";
    // The literal is wrapped in std::string because two plain C strings cannot be joined with +.
    // The value is an empty true or false element, not a string.
    s += std::string("\t<key>additive</key>\n\t") + (d.additive ? "<true/>" : "<false/>") + "\n";
    s += "</dict>\n</plist>\n";
    return s;
}

// Captures the description by value, since addParticleFiles passes locals that are gone when the
// job runs. The XML is built at write time from the job's own copy.
void addParticle(JobList& jobs, const std::string& name, const ParticleDef& def) {
    jobs.push_back({name, [def](const std::string& path) {
                        // Binary mode keeps each newline a single byte on any platform. If the
                        // path cannot be opened, the stream is in a failed state and the job
                        // returns false.
                        std::ofstream out(path, std::ios::binary);
                        out << toPlist(def);
                        return static_cast<bool>(out);
                    }});
}

}  // namespace

// Each block starts from a fresh description, changes some fields and queues it, so no setting
// carries over from one effect to the next. Whatever a block leaves out is written with its
// default from ParticleDef.
void addParticleFiles(JobList& jobs) {
    {  // Confetti over the whole screen behind the result overlays.
        ParticleDef d;
        d.maxParticles = 160;
        d.duration = 0.4;
        d.emissionRate = 400;
        d.life = 2.6;
        d.lifeVariance = 0.6;
        d.speed = 520;
        d.speedVariance = 180;
        d.angle = 90;
        d.angleVariance = 55;
        d.gravityY = -420;
        d.positionVarianceX = 320;
        d.positionVarianceY = 60;
        // A mean of 0.6 with a variance of 0.4 spans 0.2 to 1.0 in each colour channel, which
        // gives many colours without leaving the valid range; alpha does not vary.
        d.startColor = {0.6, 0.6, 0.6, 1};
        d.startColorVariance = {0.4, 0.4, 0.4, 0};
        d.endColor = {0.6, 0.6, 0.6, 0};
        d.endColorVariance = {0.4, 0.4, 0.4, 0};
        d.startSize = 26;
        d.startSizeVariance = 8;
        d.endSize = 20;
        d.startSpinVariance = 180;
        d.endSpin = 360;
        d.endSpinVariance = 360;
        d.texture = "particle_confetti.png";
        addParticle(jobs, "full_particle.plist", d);
    }
    {  // Golden stars where a toy lands on the table.
        ParticleDef d;
        d.maxParticles = 28;
        d.duration = 0.12;
        d.emissionRate = 240;
        d.life = 0.6;
        d.lifeVariance = 0.2;
        d.speed = 170;
        d.speedVariance = 60;
        d.angle = 90;
        // 90 plus or minus 180 degrees covers the full circle, so the stars fly out to all sides.
        d.angleVariance = 180;
        d.startColor = {1, 0.9, 0.3, 1};
        d.startColorVariance = {0, 0.1, 0.2, 0};
        d.endColor = {1, 1, 1, 0};
        d.startSize = 34;
        d.startSizeVariance = 10;
        d.endSize = 8;
        d.startSpinVariance = 90;
        d.endSpin = 180;
        d.texture = "particle_star.png";
        d.additive = true;
        addParticle(jobs, "pzl_star_particle.plist", d);
    }
    {  // Sparks and flame of a rocket block.
        ParticleDef d;
        d.maxParticles = 90;
        d.duration = 0.3;
        d.emissionRate = 300;
        d.life = 0.8;
        d.lifeVariance = 0.25;
        d.speed = 320;
        d.speedVariance = 120;
        d.angle = 90;
        d.angleVariance = 180;
        // The negative value pulls the sparks back towards the centre: over a mean life of 0.8 s
        // it takes about 96 off the starting speed of 320.
        d.radialAccel = -120;
        d.startColor = {1, 0.62, 0.15, 1};
        d.startColorVariance = {0, 0.2, 0.1, 0};
        d.endColor = {1, 0.2, 0.05, 0};
        d.startSize = 40;
        d.startSizeVariance = 12;
        d.endSize = 6;
        d.texture = "particle_spark.png";
        d.additive = true;
        addParticle(jobs, "Rocket_Block_Parti.plist", d);
    }
    {  // A coloured spray; the game overwrites both colours and keeps the variances.
        ParticleDef d;
        d.maxParticles = 60;
        d.duration = 0.15;
        d.emissionRate = 400;
        d.life = 0.7;
        d.lifeVariance = 0.2;
        d.speed = 260;
        d.speedVariance = 90;
        d.angle = 90;
        d.angleVariance = 28;
        d.positionVarianceX = 40;
        d.startColor = {1, 1, 1, 1};
        d.startColorVariance = {0.08, 0.08, 0.08, 0};
        // As written here the end alpha is 1, so the spray goes away by shrinking from 44 to 10
        // and not by fading to nothing.
        d.endColor = {1, 1, 1, 1};
        d.endColorVariance = {0.08, 0.08, 0.08, 0.2};
        d.startSize = 44;
        d.startSizeVariance = 12;
        d.endSize = 10;
        addParticle(jobs, "Color_Partical.plist", d);
    }
    {  // Broken chain links falling apart.
        ParticleDef d;
        d.maxParticles = 18;
        d.duration = 0.1;
        d.emissionRate = 180;
        d.life = 1.0;
        d.lifeVariance = 0.3;
        d.speed = 220;
        d.speedVariance = 80;
        d.angle = 90;
        d.angleVariance = 180;
        // Strong enough to bring down even the fastest link thrown straight up: 300 / 650 is about
        // 0.46 s, before the shortest life of 0.7 s ends.
        d.gravityY = -650;
        d.startColor = {0.78, 0.8, 0.85, 1};
        d.startColorVariance = {0.1, 0.1, 0.1, 0};
        d.endColor = {0.6, 0.62, 0.68, 0};
        d.startSize = 36;
        d.startSizeVariance = 8;
        d.endSize = 30;
        d.startSpinVariance = 180;
        d.endSpin = 270;
        d.endSpinVariance = 180;
        d.texture = "particle_chain.png";
        addParticle(jobs, "Chain_Partical.plist", d);
    }
    {  // Shards of a stack the hammer breaks.
        ParticleDef d;
        d.maxParticles = 40;
        d.duration = 0.12;
        // 0.12 s at 330 per second comes to 39.6, so the cap of 40 does not cut the burst short.
        d.emissionRate = 330;
        d.life = 0.7;
        d.lifeVariance = 0.2;
        d.speed = 260;
        d.speedVariance = 90;
        d.angle = 90;
        d.angleVariance = 180;
        d.gravityY = -500;
        d.startColor = {1, 0.95, 0.8, 1};
        d.startColorVariance = {0, 0.05, 0.2, 0};
        d.endColor = {1, 1, 1, 0};
        d.startSize = 26;
        d.startSizeVariance = 8;
        d.endSize = 10;
        d.startSpinVariance = 180;
        d.endSpin = 360;
        d.texture = "particle_star.png";
        addParticle(jobs, "HexaSort_HammerBreakPar.plist", d);
    }
    {  // Confetti falling from the top at a won level (the game may make it endless).
        ParticleDef d;
        d.maxParticles = 120;
        d.duration = 2.0;
        d.emissionRate = 60;
        // Lives run from 3 to 5 s, longer than the 2 s of emission, so all 120 pieces can be in
        // the air together and the last may stay until about 7 s.
        d.life = 4;
        d.lifeVariance = 1;
        d.speed = 80;
        d.speedVariance = 40;
        d.angle = 270;
        d.angleVariance = 20;
        d.gravityY = -60;
        d.positionVarianceX = 340;
        d.startColor = {0.6, 0.6, 0.6, 1};
        d.startColorVariance = {0.4, 0.4, 0.4, 0};
        // The pieces stay nearly opaque to the end of their life, unlike the full-screen confetti
        // above, whose end alpha is 0.
        d.endColor = {0.6, 0.6, 0.6, 0.8};
        d.endColorVariance = {0.4, 0.4, 0.4, 0};
        d.startSize = 24;
        d.startSizeVariance = 8;
        d.endSize = 20;
        d.startSpinVariance = 180;
        d.endSpin = 540;
        d.endSpinVariance = 360;
        d.texture = "particle_confetti.png";
        addParticle(jobs, "HexaSort_LvlCompConfettiPar.plist", d);
    }
    {  // A splash where a run of tiles is collected.
        ParticleDef d;
        d.maxParticles = 30;
        d.duration = 0.15;
        d.emissionRate = 200;
        d.life = 0.5;
        d.lifeVariance = 0.15;
        d.speed = 150;
        d.speedVariance = 50;
        d.angle = 90;
        // Directions lie between 30 and 150 degrees, an upward fan. With gravity at -300, a drop
        // sent straight up at 150 reaches its peak after 0.5 s, the mean life.
        d.angleVariance = 60;
        d.gravityY = -300;
        d.startColor = {1, 1, 1, 1};
        d.endColor = {1, 1, 1, 0};
        d.startSize = 22;
        d.startSizeVariance = 6;
        d.endSize = 6;
        d.additive = true;
        addParticle(jobs, "HexaSort_bucketParticles.plist", d);
    }
    {  // Fireworks in the lower corners at a won level.
        ParticleDef d;
        d.maxParticles = 80;
        d.duration = 0.8;
        d.emissionRate = 100;
        d.life = 1.4;
        d.lifeVariance = 0.4;
        d.speed = 380;
        d.speedVariance = 120;
        // Directions run from 50 to 90 degrees, so the jet leans to the right and does not pass
        // the vertical.
        d.angle = 70;
        d.angleVariance = 20;
        d.gravityY = -350;
        d.startColor = {1, 0.7, 0.3, 1};
        d.startColorVariance = {0, 0.3, 0.5, 0};
        d.endColor = {1, 0.3, 0.6, 0};
        d.endColorVariance = {0, 0.3, 0.3, 0};
        d.startSize = 30;
        d.startSizeVariance = 10;
        d.endSize = 6;
        d.texture = "particle_spark.png";
        d.additive = true;
        addParticle(jobs, "HexaSort_lihua.plist", d);
    }
    {  // The white flash of a bomb block.
        ParticleDef d;
        d.maxParticles = 70;
        d.duration = 0.2;
        d.emissionRate = 350;
        d.life = 0.6;
        d.lifeVariance = 0.2;
        d.speed = 300;
        d.speedVariance = 100;
        d.angle = 90;
        d.angleVariance = 180;
        d.startColor = {1, 1, 1, 1};
        // Without variance the flash stays pure white throughout; over its life only the alpha and
        // the size fall.
        d.startColorVariance = {0, 0, 0, 0};
        d.endColor = {1, 1, 1, 0};
        d.startSize = 48;
        d.startSizeVariance = 16;
        d.endSize = 12;
        d.additive = true;
        addParticle(jobs, "Bomb_whitePar_New.plist", d);
    }
}

}  // namespace assetgen
