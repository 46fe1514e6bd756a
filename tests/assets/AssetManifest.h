// Every asset file the game opens (hub, trading, pop-it and the puzzle games), with
// the name patterns expanded over their ranges.
#pragma once

#include <string>
#include <vector>

namespace assettest {

struct ExpectedAsset {
    std::string name;
    std::string screen;  // where the game opens it, for failure messages
};

/// The full list: images, sounds, particle files and fonts.
std::vector<ExpectedAsset> expectedAssets();

/// Bubble keys of the pop-it boards (each names "%s.png" and "tap_%s.png").
std::vector<std::string> bubbleKeys();

}  // namespace assettest
