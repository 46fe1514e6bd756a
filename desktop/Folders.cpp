/*
 * Chooses the data folder and checks both folders by looking at or writing to the disk. The checks
 * return a sentence for the player, or an empty string when there is nothing to report, and leave
 * the decision to go on to the caller.
 */
#include "Folders.h"

#include <filesystem>
#include <fstream>

namespace desktop {
namespace fs = std::filesystem;

std::string userDataFolder(const char* xdgDataHome, const char* home, std::string& warning) {
    warning.clear();
    std::string base;
    if (xdgDataHome && *xdgDataHome) {
        if (xdgDataHome[0] == '/') base = xdgDataHome;
        else warning = std::string("XDG_DATA_HOME=\"") + xdgDataHome + "\" is not an absolute path; it is ignored";
    }
    // A relative XDG_DATA_HOME left the base empty, so it falls through to HOME just as an unset
    // one does.
    if (base.empty() && home && *home) base = std::string(home) + "/.local/share";
    if (base.empty()) base = fs::temp_directory_path().string();
    const std::string dir = base + "/ombrel";
    std::error_code ec;
    // A failure here is not reported; the path is returned anyway, and dataFolderProblem() finds
    // out when its test write fails.
    fs::create_directories(dir, ec);
    return dir;
}

const char* const kAssetSetMarkers[3] = {"LaunchScreenBackground.png", "bg_snd_wrd_cnt.mp3", "Jellee-Roman.ttf"};

std::string assetFolderProblem(const std::string& dir) {
    std::error_code ec;
    std::string why;
    if (!fs::exists(dir, ec)) {
        why = "it does not exist";
    } else if (!fs::is_directory(dir, ec)) {
        why = "it is not a folder";
    } else {
        // One marker is enough, so a partly filled folder passes.
        for (const char* marker : kAssetSetMarkers)
            if (fs::is_regular_file(fs::path(dir) / marker, ec)) return {};
        why = fs::is_empty(dir, ec) ? "it is empty" : "it has none of its files";
    }
    return "the asset folder \"" + dir + "\" holds no asset set (" + why +
           "): the game runs without its pictures, sounds and fonts";
}

std::string dataFolderProblem(const std::string& dir) {
    const std::string probe = (fs::path(dir) / ".ombrel-write-test").string();
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        // Flushing pushes the bytes out of the stream's buffer, so a failed write shows in the
        // result. The block then closes the file before it is removed.
        ok = out && (out << "ok") && out.flush();
    }
    std::error_code ec;
    fs::remove(probe, ec);
    if (ok) return {};
    return "the data folder \"" + dir + "\" cannot be written: nothing the game saves (coins, boards, " +
           "settings) will be kept after this run";
}

}  // namespace desktop
