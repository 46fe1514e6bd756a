#pragma once
// Checks of the folders the runner is given, made once at start so the
// player hears about a broken install or an unwritable data folder plainly,
// before the game's own file errors.

#include <string>

namespace desktop {

/// Files every asset set has; a folder with none of them holds no asset set.
extern const char* const kAssetSetMarkers[3];

/// Empty when dir holds an asset set; otherwise the line that says it does not.
std::string assetFolderProblem(const std::string& dir);

/// Empty when a file can be written in dir; otherwise the line that says
/// progress will not be kept.
std::string dataFolderProblem(const std::string& dir);

}  // namespace desktop
