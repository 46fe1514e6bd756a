// The game's level-record reader: the reading rules of the level file and
// the refusal of a record that the scene's tables cannot hold.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "LevelFileSupport.h"
#include "engine/core/Log.h"
#include "engine/core/io/PropertyList.h"
#include "support/TempDir.h"
#include "woodblock/FPLevelsQEV.h"
#include "woodblock/LevelRecordReader.h"

namespace {

using woodblock::LevelFileRecord;

/// Data level 40 (a bomb) as the file holds it, changed by edit.
eng::ValueMap rootWith(const std::function<void(eng::ValueMap&)>& edit, int level = 40) {
    eng::ValueMap record = woodblock_test::levelFile().at("Main_Level_" + std::to_string(level)).asValueMap();
    edit(record);
    eng::ValueMap root;
    root["Main_Level_" + std::to_string(level)] = eng::Value(std::move(record));
    return root;
}

eng::ValueMap& sub(eng::ValueMap& m, const char* key) { return m[key].asValueMap(); }

std::string readError(const eng::ValueMap& root, int level, LevelFileRecord* out = nullptr) {
    LevelFileRecord r;
    const std::string error = woodblock::readLevelRecord(root, level, r);
    if (out) *out = r;
    return error;
}

}  // namespace

TEST(WoodBlockRecordReader, ReadsValuesByTheFilesRules) {
    LevelFileRecord r;
    // Numbered keys in any order, numbers as strings, booleans as strings.
    const eng::ValueMap root = rootWith([](eng::ValueMap& m) {
        m["Total_Time"] = eng::Value("90");
        m["IS_This_Scale"] = eng::Value("false");
        eng::ValueMap shapes;
        shapes["Shape_3"] = eng::Value(22);
        shapes["Shape_1"] = eng::Value(3);
        shapes["Shape_2"] = eng::Value(1);
        m["Box_Shape"] = eng::Value(shapes);
        eng::ValueMap colours;
        for (int i = 1; i <= 3; ++i) colours["Color_" + std::to_string(i)] = eng::Value(i);
        m["Box_Color"] = eng::Value(colours);
        eng::ValueMap connected;
        for (int i = 1; i <= 3; ++i)
            connected["Box_" + std::to_string(i)] = eng::Value(eng::ValueMap{{"Data_1", eng::Value(1)}});
        m["Box_Connected_Data"] = eng::Value(connected);
        m["Total_Box"] = eng::Value(3);
        // Two bombs: both blocks listed, the seconds of the last.
        eng::ValueMap bombs;
        bombs["Grid_1"] = eng::Value(eng::ValueMap{{"Image", eng::Value(1)}, {"Seconds", eng::Value(30)}});
        bombs["Grid_2"] = eng::Value(eng::ValueMap{{"Image", eng::Value(3)}, {"Seconds", eng::Value(45)}});
        m["Box_Bomb_Grid"] = eng::Value(bombs);
        // A gate record without cells.
        sub(sub(m, "Machine_Connected_Data"), "Machine_1")["Machine_Data"] = eng::Value(eng::ValueMap());
        // Keys not read while the level has no chains.
        m["Is_Lock_View"] = eng::Value(false);
        m["Box_Key_Grid"] = eng::Value(eng::ValueMap{{"Key_Grid_1", eng::Value(99)}});
    });
    ASSERT_EQ(readError(root, 40, &r), "");
    EXPECT_EQ(r.totalTime, 90);
    EXPECT_FALSE(r.isThisScale);
    EXPECT_EQ(r.boxShape, (std::vector<int>{3, 1, 22}));
    EXPECT_EQ(r.bombBlocks, (std::vector<int>{1, 3}));
    EXPECT_EQ(r.bombSeconds, 45);
    EXPECT_TRUE(r.machineCells[0].empty());
    EXPECT_TRUE(r.keyBlocks.empty());
}

TEST(WoodBlockRecordReader, AbsentOptionalListsReadWhenTheirFlagsAreOff) {
    const eng::ValueMap root = rootWith([](eng::ValueMap& m) {
        for (const char* flag : {"Is_Up_Down", "Is_Frozen", "IS_Bomb", "Is_Lock_View"}) m[flag] = eng::Value(false);
        m.erase("Box_Bomb_Grid");
        m.erase("Box_Up_Down");
        m.erase("Box_Ice_Grid");
        m["Box_Key_Grid"] = eng::Value(eng::ValueMap());
        m["Box_Chain_Grid"] = eng::Value(eng::ValueMap());
    });
    LevelFileRecord r;
    ASSERT_EQ(readError(root, 40, &r), "");
    EXPECT_TRUE(r.bombBlocks.empty());
    EXPECT_TRUE(r.keyBlocks.empty());
}

TEST(WoodBlockRecordReader, RefusesARecordThatIsIncompleteOrDoesNotFit) {
    struct Case {
        const char* what;
        std::function<void(eng::ValueMap&)> edit;
        const char* error;  // a part of the message
    } cases[] = {
        {"no Point_Diff_Box_Data", [](eng::ValueMap& m) { m.erase("Point_Diff_Box_Data"); },
         "missing \"Point_Diff_Box_Data\""},
        {"a gap in a numbered list", [](eng::ValueMap& m) { sub(m, "Box_Shape").erase("Shape_2"); }, "lacks \"Shape_"},
        {"a stranger key", [](eng::ValueMap& m) { sub(m, "Box_Color")["Colour_9"] = eng::Value(1); }, "lacks \"Color_"},
        {"a bomb level without a bomb", [](eng::ValueMap& m) { m["Box_Bomb_Grid"] = eng::Value(eng::ValueMap()); },
         "lists no bomb"},
        {"a bomb of 0 seconds",
         [](eng::ValueMap& m) { sub(sub(m, "Box_Bomb_Grid"), "Grid_1")["Seconds"] = eng::Value(0); },
         "\"Seconds\" is not positive"},
        {"no time", [](eng::ValueMap& m) { m["Total_Time"] = eng::Value(0); }, "\"Total_Time\""},
        {"a cell wider than the screen", [](eng::ValueMap& m) { m["Box_Diff"] = eng::Value(769); }, "\"Box_Diff\" 769"},
        {"the largest pitch", [](eng::ValueMap& m) { m["Box_Diff"] = eng::Value(2147483647); },
         "\"Box_Diff\" 2147483647"},
        {"a bomb on no block",
         [](eng::ValueMap& m) { sub(sub(m, "Box_Bomb_Grid"), "Grid_1")["Image"] = eng::Value(60); },
         "a bomb names no block"},
        {"a block count beside the list", [](eng::ValueMap& m) { m["Total_Box"] = eng::Value(3); },
         "\"Total_Box\" differs"},
        {"more than 100 cells", [](eng::ValueMap& m) { m["Total_Square"] = eng::Value(101); }, "\"Total_Square\" 101"},
        {"a shape of 23", [](eng::ValueMap& m) { sub(m, "Box_Shape")["Shape_1"] = eng::Value(23); },
         "shape is not 1..22"},
        {"a colour of 0", [](eng::ValueMap& m) { sub(m, "Box_Color")["Color_1"] = eng::Value(0); },
         "colour is not 1..10"},
        {"eleven values for a block",
         [](eng::ValueMap& m) {
             eng::ValueMap& box = sub(sub(m, "Box_Connected_Data"), "Box_1");
             for (int k = 1; k <= 11; ++k) box["Data_" + std::to_string(k)] = eng::Value(1);
         },
         "more than 10 values"},
        {"31 cells before a gate",
         [](eng::ValueMap& m) {
             eng::ValueMap& cells = sub(sub(sub(m, "Machine_Connected_Data"), "Machine_1"), "Machine_Data");
             for (int k = 1; k <= 31; ++k) cells["Data_" + std::to_string(k)] = eng::Value(1);
         },
         "more than 30 cells"},
        {"a gate cell off the board",
         [](eng::ValueMap& m) {
             sub(sub(sub(m, "Machine_Connected_Data"), "Machine_1"), "Machine_Data")["Data_1"] = eng::Value(500);
         },
         "cell off the board"},
        {"a border list of another length", [](eng::ValueMap& m) { sub(m, "Border_Grid")["Grid_99"] = eng::Value(1); },
         "lacks \"Grid_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = readError(rootWith(c.edit), 40);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("Main_Level_40: ", 0), 0u) << error;
    }
    EXPECT_NE(readError(rootWith([](eng::ValueMap&) {}), 41).find("no record \"Main_Level_41\""), std::string::npos);
}

TEST(WoodBlockRecordReader, EveryGeneratedRecordReads) {
    for (int level = 1; level <= 250; ++level) {
        LevelFileRecord r;
        EXPECT_EQ(woodblock::readLevelRecord(woodblock_test::levelFile(), level, r), "") << level;
    }
}

namespace {

/// Waits until the file's stamp may stand for its contents (a few seconds at most).
void waitUntilSettled(const std::string& path) {
    eng::FileStamp stamp;
    for (int i = 0; i < 100 && eng::FileStamp::of(path, stamp) && !stamp.settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

/// Rewrites the file in place (same inode) and puts its modification time
/// back, as a rewrite within one tick of the file system's clock leaves it.
void rewriteKeepingTheModificationTime(const std::string& path, const std::string& text) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

/// A level file of data level 40 alone in a folder of its own that the asset
/// search finds (settled, none kept yet); the search paths come back at the end.
struct LevelFileFolder {
    explicit LevelFileFolder(const char* name) : folder(name), path(folder.path() + "/Grid_Level_Data.plist") {
        eng::ValueMap root;
        root["Main_Level_40"] = woodblock_test::levelFile().at("Main_Level_40");
        text = eng::writePropertyList(eng::Value(root));
        std::ofstream(path, std::ios::binary) << text;
        searchPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({folder.path()});
        woodblock::forgetLevelFile();
        waitUntilSettled(path);
    }
    ~LevelFileFolder() {
        eng::FileUtils::getInstance().setSearchPaths(searchPaths);
        woodblock::forgetLevelFile();
    }
    const TempDir folder;
    const std::string path;
    std::string text;
    std::vector<std::string> searchPaths;
};

}  // namespace

// The scene's builds read the level file once and keep its tree, while the
// file stays the one read; a change, damage or removal is met as before.
TEST(WoodBlockLevelFileKept, AnUnchangedFileIsReadOnceAChangedOrDamagedOneAgain) {
    const LevelFileFolder file("ombrel-level-file");
    const std::string& path = file.path;
    const std::string& text = file.text;

    LevelFileRecord r;
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    const int reads = woodblock::levelFileReads();
    const int seconds = r.totalTime;
    // Another time of as many digits.
    const int other = std::to_string(seconds + 1).size() == std::to_string(seconds).size() ? seconds + 1 : seconds - 1;
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    LevelRecordCounts counts;
    EXPECT_EQ(FPLevelsQEV::Read_Level_Record(40, counts), LevelGeometryError::None);
    EXPECT_EQ(counts.totalSquare, r.totalSquare);
    EXPECT_EQ(woodblock::levelFileReads(), reads) << "the kept tree serves both readers";

    // The same size, the same inode and the old modification time: the
    // change time tells.
    const std::string from = "<key>Total_Time</key>\n\t\t<integer>" + std::to_string(seconds) + "<";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string changed = text;
    changed.replace(at, from.size(), "<key>Total_Time</key>\n\t\t<integer>" + std::to_string(other) + "<");
    rewriteKeepingTheModificationTime(path, changed);
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    EXPECT_EQ(r.totalTime, other);

    // Damaged, then gone: refused as ever.
    rewriteKeepingTheModificationTime(path, std::string(changed.size(), '#'));
    EXPECT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r),
              "the level file \"Grid_Level_Data.plist\" does not read");
    EXPECT_EQ(FPLevelsQEV::Read_Level_Record(40, counts), LevelGeometryError::LevelFileMissing);
    std::filesystem::remove(path);
    EXPECT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r),
              "the level file \"Grid_Level_Data.plist\" is missing");

    // Back, and just written: a file this young is read at every use, since
    // a rewrite now could leave all of its times as they are.
    std::ofstream(path, std::ios::binary) << text;
    const int before = woodblock::levelFileReads();
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    EXPECT_EQ(r.totalTime, seconds);
    EXPECT_EQ(woodblock::levelFileReads(), before + 2);
}

// The hub has the level file read on a worker thread; the next build takes
// that read only while the file is the one it read, and a file that does
// not read is refused with the log lines it always had.
TEST(WoodBlockLevelFileKept, AReadAheadServesOnlyTheFileAsItWasRead) {
    const LevelFileFolder file("ombrel-level-ahead");
    const std::string& path = file.path;
    const std::string& text = file.text;

    LevelFileRecord r;
    woodblock::readLevelFileAhead("Grid_Level_Data.plist");
    const int reads = woodblock::levelFileReads();
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    const int seconds = r.totalTime;
    EXPECT_GT(seconds, 0);
    EXPECT_EQ(woodblock::levelFileReads(), reads + 1) << "one read, the one begun ahead";
    woodblock::readLevelFileAhead("Grid_Level_Data.plist");  // kept: nothing to read
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    EXPECT_EQ(woodblock::levelFileReads(), reads + 1);

    // Changed after the read ahead began: the change is what the build reads.
    const int other = std::to_string(seconds + 1).size() == std::to_string(seconds).size() ? seconds + 1 : seconds - 1;
    const std::string from = "<key>Total_Time</key>\n\t\t<integer>" + std::to_string(seconds) + "<";
    std::string changed = text;
    changed.replace(changed.find(from), from.size(),
                    "<key>Total_Time</key>\n\t\t<integer>" + std::to_string(other) + "<");
    woodblock::forgetLevelFile();
    woodblock::readLevelFileAhead("Grid_Level_Data.plist");
    for (int i = 0; i < 5000 && !woodblock::levelFileAheadDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(woodblock::levelFileAheadDone());
    rewriteKeepingTheModificationTime(path, changed);
    ASSERT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r), "");
    EXPECT_EQ(r.totalTime, other);

    // Damaged: read ahead or not, refused with the same log lines.
    rewriteKeepingTheModificationTime(path, std::string(changed.size(), '#'));
    auto refusal = [&](bool ahead) {
        woodblock::forgetLevelFile();
        eng::clearLogLines();
        if (ahead) woodblock::readLevelFileAhead("Grid_Level_Data.plist");
        EXPECT_EQ(woodblock::readLevelRecord("Grid_Level_Data.plist", 40, r),
                  "the level file \"Grid_Level_Data.plist\" does not read");
        std::vector<std::string> lines;
        for (const eng::LogLine& l : eng::logLines()) lines.push_back(l.text);
        return lines;
    };
    const std::vector<std::string> plain = refusal(false);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(refusal(true), plain);
}
