#pragma once
// The generated wood-block files as the tests read them: once per process.

#include <stdexcept>
#include <string>

#include "LevelRecord.h"
#include "engine/core/io/FileUtils.h"
#include "engine/core/io/PropertyList.h"

namespace woodblock_test {

inline const std::string Asset_Dir = OMBREL_ASSET_DIR;

inline const eng::ValueMap& levelFile() {
    static const eng::ValueMap root = [] {
        eng::FileUtils files;
        files.setSearchPaths({Asset_Dir});
        return files.getValueMapFromFile("Grid_Level_Data.plist");
    }();
    return root;
}

inline const eng::ValueMap& shapeFile() {
    static const eng::ValueMap root = [] {
        eng::FileUtils files;
        files.setSearchPaths({Asset_Dir});
        return files.getValueMapFromFile("Box2dData.plist");
    }();
    return root;
}

/// The record of a data level as the reader reads it; throws when it does not.
inline woodblock::LevelRecord record(int level) {
    const auto it = levelFile().find("Main_Level_" + std::to_string(level));
    if (it == levelFile().end()) throw std::runtime_error("no record for level " + std::to_string(level));
    woodblock::LevelRecord r;
    std::string error;
    if (!woodblock::recordFromValue(level, it->second.asValueMap(), r, error)) throw std::runtime_error(error);
    return r;
}

}  // namespace woodblock_test
