#pragma once
// What the runner tells the terminal. Warnings and errors always reach it
// (stderr); the runner's account of what it does ("ombrel: screenshot ...",
// "desktop host: ...") and the game's debug and info lines only when verbose
// (--verbose). The engine's in-memory log keeps every line either way.

namespace desktop {

/// Quiet by default; also sets which of the engine's log lines reach stderr.
void setVerbose(bool on);
bool verbose();

/// One line on stdout, when verbose.
void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace desktop
