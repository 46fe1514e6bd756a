#pragma once
// Command-line options of the desktop runner.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

/// Largest side of a device frame, in pixels.
constexpr int kMaxFrameSide = 16384;
/// Longest headless run (a day), and longest desktop video, in seconds.
constexpr double kMaxRunSeconds = 86400;
constexpr double kMaxVideoSeconds = 3600;

struct Options {
    int frameWidth = 1080;  // the device frame the game classifies
    int frameHeight = 1920;
    std::string dataDir;   // "" = the per-user data folder
    std::string assetDir;  // "" = the build's asset folder
    bool hasSeed = false;
    uint32_t seed = 0;
    bool headless = false;
    double seconds = -1;  // headless run length; < 0 = from the script, else 10 s
    std::string scriptFile;
    std::string shotsDir;
    // Desktop host behaviour
    bool videoFails = false;        // the rewarded video closes before its end
    bool videoUnavailable = false;  // no rewarded video is ever ready
    bool offline = false;           // the connectivity check answers no
    bool targetAbove = true;        // the target-version test's answer
    double videoSeconds = 2.0;      // how long the desktop "video" is shown
    bool verbose = false;           // the game's debug lines and the runner's account of what it does
    bool showHelp = false;
    bool showVersion = false;
};

/// Parses argv; false with a message in error for an unknown or malformed option.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

/// The help text: what the program is, its controls, where progress is kept, its options.
const char* usage();

}  // namespace desktop
