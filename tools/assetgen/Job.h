// One output file of the generator and the function that writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

/// Where the inputs of the generator live (font files and their licences).
struct Inputs {
    std::string displayFont;  // the rounded bold face used by the hub, trading and pop-it screens
    std::string displayFontCopyright;
    std::string hexaFont;  // the face of the hexa-sort game
    std::string hexaFontCopyright;
    std::string woodFont;  // the face of the wood-block game
    std::string woodFontCopyright;
    std::string popitPositions;  // optional authored bubble positions ("" = none)
};

/// Writes one file at the given full path; false on failure.
using WriteFn = std::function<bool(const std::string& path)>;

struct Job {
    std::string name;  // bare asset file name, as the game opens it
    WriteFn write;
};

using JobList = std::vector<Job>;

// Each group adds its files to the list.
void addShellImages(JobList& jobs);
void addTradeImages(JobList& jobs);
void addPopitImages(JobList& jobs, const Inputs& inputs);
void addEffectImages(JobList& jobs);
void addSounds(JobList& jobs);
void addParticleFiles(JobList& jobs);
void addFontFiles(JobList& jobs, const Inputs& inputs);
void addTangramImages(JobList& jobs);
void addHexaImages(JobList& jobs);
void addWoodImages(JobList& jobs);
void addShaderFiles(JobList& jobs);

}  // namespace assetgen

#include <cairo.h>

namespace assetgen {

/// Draws into a transparent canvas of the given size (Cairo coordinates).
using DrawFn = std::function<void(cairo_t* cr, int width, int height)>;

/// Adds a PNG picture of a fixed size to the list.
void addImage(JobList& jobs, const std::string& name, int width, int height, DrawFn draw);

/// A small deterministic random source (splitmix64), seeded per file so the
/// output never depends on the order the files are written in.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    explicit Rng(const std::string& seedText);
    uint64_t next();
    /// Uniform in [0, 1).
    double real() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * real(); }

private:
    uint64_t state_;
};

}  // namespace assetgen
