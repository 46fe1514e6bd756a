/*
 * Turns the command line into an Options value, and holds the help text that describes it.
 * parseOptions walks the arguments once from left to right, and an option that takes a value
 * consumes the next argument too. Text values go through strict parsers that accept or reject the
 * whole string and write their result only on success. The first bad argument ends the walk with a
 * message, leaving the options read before it already stored. Settings that imply a headless run
 * are applied after the walk, so their place on the line does not matter.
 */
#include "Options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

/// A plain decimal integer from 0 to max: digits only, no sign, no space
/// (strtol would take " -5" and quietly wrap what does not fit).
bool parseInteger(const std::string& text, unsigned long long max, unsigned long long& out) {
    if (text.empty()) return false;
    unsigned long long v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const unsigned digit = unsigned(c - '0');
        // Tests before multiplying, so v never passes max or wraps. With max 16384, "16384"
        // reaches v = 1638 and digit 4: (16384 - 4) / 10 = 1638, accepted. "16385" gives (16384 -
        // 5) / 10 = 1637, which 1638 exceeds, so it is refused. max must be at least 9, or max -
        // digit wraps round.
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    out = v;
    return true;
}

// Splits at the first x of either case. In "10x20x30" the second part is "20x30", which
// parseInteger refuses for its letter. parseInteger lets zero through, so zero sides are refused
// here; w and h change only when both sides are good.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    unsigned long long a = 0, b = 0;
    if (!parseInteger(text.substr(0, x), kMaxFrameSide, a) || !parseInteger(text.substr(x + 1), kMaxFrameSide, b) ||
        a == 0 || b == 0)
        return false;
    w = int(a);
    h = int(b);
    return true;
}

/// A finite number of seconds from 0 to max, written as a plain decimal
/// (no sign, space, hexadecimal, "inf" or "nan").
bool parseSeconds(const std::string& text, double max, double& out) {
    // Signs pass this filter because an exponent may need one, as in "1e-3"; the first-character
    // test keeps out a leading sign.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') ||
        text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end check catches what the filter lets through: "1-2" stops at the minus, and "."
    // converts nothing. "1e999" overflows to infinity and fails isfinite.
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// The limits and defaults in this text are typed by hand, so a change to the constants or defaults
// in Options.h must be repeated here.
const char* usage() {
    return "ombrel: the Ombrel phone game of trading, pop-it and puzzles, in a window shaped like a phone.\n"
           "\n"
           "Controls: the mouse is the finger (click to tap, hold the button and move to drag);\n"
           "Escape or Backspace is the phone's back key; minimising the window sends the game\n"
           "to the background, restoring it brings it back; closing the window leaves the game.\n"
           "\n"
           "Progress is kept in $XDG_DATA_HOME/ombrel (~/.local/share/ombrel when XDG_DATA_HOME\n"
           "is not set), or in the folder --data-dir names; delete that folder to start again.\n"
           "\n"
           "usage: ombrel [options]\n"
           "  --frame WxH         device frame in pixels, each side 1 to 16384 (default 1080x1920)\n"
           "  --data-dir DIR      where the settings store and analytics go\n"
           "  --assets DIR        asset folder (default: the build's)\n"
           "  --seed N            seed every random source (0 to 4294967295)\n"
           "  --headless          run without a window\n"
           "  --seconds T         headless: run for T seconds (0 to 86400)\n"
           "  --script FILE       headless: timed taps, drags, keys and screenshots (at most 1 MiB)\n"
           "  --shots DIR         headless: folder for the screenshots\n"
           "  --video-fails       the rewarded video closes before its end\n"
           "  --no-video          no rewarded video is ever ready\n"
           "  --video-seconds T   how long the rewarded video plays (0 to 3600, default 2)\n"
           "  --offline           the connectivity check answers no\n"
           "  --target-below      the target-version test answers no\n"
           "  --verbose           also print the game's debug lines and what the runner does\n"
           "  --version           print the version and leave\n"
           "  --help              print this and leave\n";
}

// args must not include the program name, since element 0 is already read as an option. A repeated
// option overwrites its earlier value.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Takes the next argument as it stands, even one that looks like an option:
            // "--data-dir --headless" names a folder called "--headless". The reference a stays on
            // the option itself, so messages still name it after i moves.
            v = args[++i];
            return true;
        };
        // A folder or file option with an empty value would quietly mean the
        // current or the home folder.
        auto path = [&](std::string& v) {
            if (!value(v)) return false;
            if (v.empty()) {
                error = a + " wants a path, got an empty value";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--frame") {
            if (!value(v)) return false;
            if (!parseSize(v, out.frameWidth, out.frameHeight)) {
                error = "--frame wants WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxFrameSide) +
                        " pixels, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!path(out.dataDir)) return false;
        } else if (a == "--assets") {
            if (!path(out.assetDir)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            unsigned long long s = 0;
            if (!parseInteger(v, UINT32_MAX, s)) {
                error = "--seed wants an integer from 0 to " + std::to_string(UINT32_MAX) + ", got \"" + v + "\"";
                return false;
            }
            // The cast loses nothing, as parseInteger capped s at UINT32_MAX. hasSeed tells
            // "--seed 0" from no seed at all.
            out.seed = uint32_t(s);
            out.hasSeed = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            // Zero counts as a given length: seconds starts at -1, so even "--seconds 0" makes the
            // run headless after the loop.
            if (!parseSeconds(v, kMaxRunSeconds, out.seconds)) {
                error = "--seconds wants a number of seconds from 0 to " + std::to_string(int(kMaxRunSeconds)) +
                        ", got \"" + v + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (!path(out.scriptFile)) return false;
        } else if (a == "--shots") {
            if (!path(out.shotsDir)) return false;
        } else if (a == "--video-fails") {
            out.videoFails = true;
        } else if (a == "--no-video") {
            out.videoUnavailable = true;
        } else if (a == "--video-seconds") {
            if (!value(v)) return false;
            if (!parseSeconds(v, kMaxVideoSeconds, out.videoSeconds)) {
                error = "--video-seconds wants a number of seconds from 0 to " + std::to_string(int(kMaxVideoSeconds)) +
                        ", got \"" + v + "\"";
                return false;
            }
        } else if (a == "--offline") {
            out.offline = true;
        } else if (a == "--target-below") {
            out.targetAbove = false;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later on the line still makes the call
            // fail.
            out.showHelp = true;
        } else if (a == "--version") {
            out.showVersion = true;
        } else {
            // Names must match exactly, so "--seed=5" ends up here.
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // A script or screenshot folder only makes sense without a window.
    if (!out.scriptFile.empty() || !out.shotsDir.empty() || out.seconds >= 0) out.headless = true;
    // Combinations are not checked: --no-video and --video-fails together simply set both flags.
    return true;
}

}  // namespace desktop
