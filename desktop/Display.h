#pragma once
// Finding the display a window can open on. SDL left to itself tries every
// video driver it has and lets the failed ones print (the Wayland library
// complains of a missing XDG_RUNTIME_DIR on any machine without a desktop);
// here only the displays the environment names are tried, and when none can
// be opened the reason is said once, on the runner's own line.

#include <string>

namespace desktop {

/// Chooses SDL's video driver and initialises SDL's video on it: true when a
/// display was found. Otherwise false with `why` naming the display tried and
/// what stopped it ("DISPLAY is not set", "cannot open the X display \":9\":
/// no X server listens at /tmp/.X11-unix/X9"). A driver the user chose in
/// SDL_VIDEODRIVER is taken as it is.
bool openVideo(std::string& why);

/// Why the X display `name` cannot be reached from here ("" when something answers there).
std::string xDisplayProblem(const std::string& name);

}  // namespace desktop
