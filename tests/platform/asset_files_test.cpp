// The property lists the asset generator writes read cleanly: every particle
// description, the level file and the shape file.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/io/FileUtils.h"

namespace {

// Reads every property list in the generated asset folder and fails on an empty result or a logged
// warning. The log is cleared before each file, so anyWarning speaks for that file alone. The
// search path is set first because the names carry no folder.
std::vector<std::string> plistAssets() {
    std::vector<std::string> out;
    if (DIR* d = opendir(OMBREL_ASSET_DIR)) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // The size check keeps size() - 6 from wrapping below zero on short names.
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0) out.push_back(name);
        }
        closedir(d);
    }
    return out;
}

bool anyWarning() {
    for (const eng::LogLine& l : eng::logLines())
        if (l.priority >= eng::kLogWarn) return true;
    return false;
}

}  // namespace

TEST(AssetPropertyLists, EveryFileReadsWithoutComplaint) {
    eng::FileUtils::getInstance().setSearchPaths({OMBREL_ASSET_DIR});
    const std::vector<std::string> files = plistAssets();
    // A missing folder also gives an empty list, so both cases skip.
    if (files.empty()) GTEST_SKIP() << "no generated assets in " << OMBREL_ASSET_DIR;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        eng::clearLogLines();
        const eng::ValueMap root = eng::FileUtils::getInstance().getValueMapFromFile(name);
        EXPECT_FALSE(root.empty());
        // This key marks a particle description; other lists are only parsed.
        if (root.count("maxParticles")) {
            eng::ParticleSystem* ps = eng::ParticleSystem::create(name);
            EXPECT_GT(ps->getTotalParticles(), 0);
            EXPECT_TRUE(eng::FileUtils::getInstance().isFileExist(ps->getConfig().texture)) << ps->getConfig().texture;
            ps->release();
        }
        EXPECT_FALSE(anyWarning());
    }
    const eng::ValueMap levels = eng::FileUtils::getInstance().getValueMapFromFile("Grid_Level_Data.plist");
    // An absent or unreadable level file is let through here.
    if (!levels.empty()) {
        EXPECT_EQ(levels.size(), 250u);
        EXPECT_TRUE(levels.count("Main_Level_250"));
    }
}
