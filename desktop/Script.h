#pragma once
// A headless run's script: one timed event a line, times in seconds from the
// start, positions in design units (origin bottom-left).
//
//   # comment
//   1.0  shot splash.png
//   9.0  shot hub.png MainScreen       (what the picture must show, as the log names it)
//   6.0  tap 384 600
//   7.0  drag 100 200 400 200 0.5     (from, to, duration)
//   8.0  key back                      (back, escape, backspace or a key code)
//   9.0  background
//   9.5  foreground
//   12   quit

#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

/// Largest script file read, in bytes; every screen script is a few hundred.
constexpr size_t kMaxScriptBytes = 1u << 20;

struct ScriptEvent {
    enum class Kind { Tap, Drag, Key, Shot, Background, Foreground, Quit };
    double time = 0;
    Kind kind = Kind::Tap;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double duration = 0;
    int keyCode = 0;
    std::string name;    // screenshot file
    std::string expect;  // what the screenshot must show ("" when the script does not say)
    int line = 0;
};

struct Script {
    std::vector<ScriptEvent> events;  // sorted by time, file order within a time
    double endTime() const { return events.empty() ? 0.0 : events.back().time + events.back().duration; }
};

/// The device back-key code the game listens for.
constexpr int kBackKeyCode = 6;

/// Parses script text; false with "line N: ..." in error at the first bad line.
/// Every event starts and ends within a run's longest length (kMaxRunSeconds).
bool parseScript(const std::string& text, Script& out, std::string& error);

/// Reads and parses a script file: a regular file of at most kMaxScriptBytes
/// (a folder, a device or a pipe is refused unread). False with a message
/// naming the file in error.
bool readScriptFile(const std::string& path, Script& out, std::string& error);

}  // namespace desktop
