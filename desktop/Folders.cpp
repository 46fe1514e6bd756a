#include "Folders.h"

#include <filesystem>
#include <fstream>

namespace desktop {
namespace fs = std::filesystem;

const char* const kAssetSetMarkers[3] = {"LaunchScreenBackground.png", "bg_snd_wrd_cnt.mp3", "Jellee-Roman.ttf"};

std::string assetFolderProblem(const std::string& dir) {
    std::error_code ec;
    std::string why;
    if (!fs::exists(dir, ec)) {
        why = "it does not exist";
    } else if (!fs::is_directory(dir, ec)) {
        why = "it is not a folder";
    } else {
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
        ok = out && (out << "ok") && out.flush();
    }
    std::error_code ec;
    fs::remove(probe, ec);
    if (ok) return {};
    return "the data folder \"" + dir + "\" cannot be written: nothing the game saves (coins, boards, " +
           "settings) will be kept after this run";
}

}  // namespace desktop
