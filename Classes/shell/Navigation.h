#pragma once
// The one way between screens. Every scene change of the game goes through
// here, and this is the only file that knows the scenes: a screen asks for
// another by name, with the fade the move is meant to have, and never
// includes the other screen's header.

#include "engine/core/Types.h"

namespace eng {
class Scene;
}

/// The screens one can move to.
enum class Screen {
    Splash,
    Hub,
    Trade,
    PopIt,
    TangramPacks,  ///< the bubble tangram's pack list
    TangramLevel,  ///< a bubble tangram level (the pack and level of the globals)
    HexaSort,
    WoodBlock,
};

namespace Navigation {

/// A new scene of `screen`; nullptr (with a log line) when it cannot be built.
eng::Scene* build(Screen screen);

/// Starts the game on `screen` (the first scene of a run).
void start(Screen screen);

/// Replaces the running scene with a new one of `screen`, faded over `seconds`
/// through `colour`; 0 s cuts straight to it. A screen that cannot be built
/// leaves the running scene where it is.
void open(Screen screen, float seconds, const eng::Color3B& colour = eng::Color3B::black());

}  // namespace Navigation
