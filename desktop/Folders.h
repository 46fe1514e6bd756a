#pragma once
// Checks of the folders the runner is given, made once at start so the
// player hears about a broken install or an unwritable data folder plainly,
// before the game's own file errors.

#include <string>

namespace desktop {

/// The per-user data folder, made if missing: $XDG_DATA_HOME/ombrel, or
/// $HOME/.local/share/ombrel when XDG_DATA_HOME is unset, empty or relative
/// (which the XDG rule says to ignore; warning then says so), or one in the
/// temporary folder without a HOME.
std::string userDataFolder(const char* xdgDataHome, const char* home, std::string& warning);

/// Files every asset set has; a folder with none of them holds no asset set.
extern const char* const kAssetSetMarkers[3];

/// Empty when dir holds an asset set; otherwise the line that says it does not.
std::string assetFolderProblem(const std::string& dir);

/// Empty when a file can be written in dir; otherwise the line that says
/// progress will not be kept.
std::string dataFolderProblem(const std::string& dir);

}  // namespace desktop
