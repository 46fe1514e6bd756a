// The generator gives the same bytes on every run: a fresh run into a scratch
// folder matches the build's asset folder file for file.
#include "assets/AssetFiles.h"
#include "assets/AssetManifest.h"
#include "assets/assetgen_command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdlib>
#include <set>
#include <string>

using namespace assettest;

namespace {

// Runs the asset generator once more through the shell into a scratch folder, lists what it wrote,
// and compares each listed file byte for byte with the file of the same name in the build's
// folder. The listing does not descend into subfolders. A folder that cannot be opened gives an
// empty set, which fails the final count check.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

}  // namespace

TEST(AssetGenerator, SecondRunGivesIdenticalBytes) {
    const TempDir scratch("ombrel-assetgen-rerun");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    std::string command = std::string(kAssetgenExecutable) + " " + dir + " " + kAssetgenArguments + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> fresh = filesIn(dir);
    for (const auto& a : expectedAssets()) EXPECT_TRUE(fresh.count(a.name)) << a.name << " not written";
    int compared = 0;
    for (const std::string& name : fresh) {
        std::string a, b;
        ASSERT_TRUE(readBytes(dir + "/" + name, a)) << name;
        ASSERT_TRUE(readBytes(assetPath(name), b)) << name << " missing from the build's folder";
        EXPECT_TRUE(a == b) << name << " differs between runs";
        ++compared;
    }
    // The loop above compares nothing when the set is empty and would then pass, so this lower
    // bound proves that real work was done.
    EXPECT_GT(compared, 600);
}
