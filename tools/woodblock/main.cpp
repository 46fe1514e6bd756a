// Writes the wood-block level file and shape file into the asset folder.
//   woodblock_levels <asset folder>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "LevelDesign.h"
#include "engine/core/io/PropertyList.h"

namespace {

// Binary mode keeps line ends as given. After a failed open the write does nothing, and the final
// test reports it.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        // Each text is built before its file is opened, so an exception while building leaves that
        // file untouched. If the first write fails, the second is not tried.
        if (!writeFile(folder + "/Grid_Level_Data.plist", eng::writePropertyList(woodblock::levelFileValue())) ||
            !writeFile(folder + "/Box2dData.plist", eng::writePropertyList(woodblock::shapeFileValue()))) {
            std::fprintf(stderr, "woodblock_levels: cannot write into %s\n", folder.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "woodblock_levels: %s\n", e.what());
        return 1;
    }
    return 0;
}
