#pragma once
// The game's screens as a player reaches them: launched at the 1080 x 1920
// frame, past the splash to the hub, then a tap on each point of the route
// with time to settle after each. Frame tests and benchmarks walk this list,
// so a new screen is held to them by one more line here.

#include <vector>

#include "engine/core/Types.h"
#include "engine/testing/Stage.h"
#include "shell/AppDelegate.h"

namespace game_screens {

struct Screen {
    const char* name;
    std::vector<eng::Vec2> taps;  // design units, from the hub
};

inline const std::vector<Screen>& all() {
    static const std::vector<Screen> screens = {
        {"hub", {}},
        {"trade", {{384, 374}}},
        {"popit", {{655, 554}}},
        {"tangram_packs", {{100, 544}}},
        {"tangram_level", {{100, 544}, {384, 700}}},
        {"hexasort", {{300, 544}}},
        {"woodblock", {{500, 544}}},
    };
    return screens;
}

/// Seconds from the launch to the hub, and after each tap of a route.
constexpr double kToHub = 9.0;
constexpr double kSettle = 3.0;

/// Launches the game on stage and walks the route to screen.
inline void open(eng::Stage& stage, const Screen& screen) {
    stage.launch<AppDelegate>(eng::Size(1080, 1920));
    stage.advance(kToHub);
    for (const eng::Vec2& at : screen.taps) {
        stage.tap(at);
        stage.advance(kSettle);
    }
}

}  // namespace game_screens
