// Asset lookup by bare name and property-list files on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/io/FileUtils.h"
#include "engine/core/io/KeptFile.h"
#include "support/TempDir.h"

namespace {

// Each test gets two real folders inside a fresh temporary directory and a FileUtils of its own
// that searches them in order. Tests write files into either folder, then ask for them by bare
// name or absolute path and compare the path, the contents or the parsed values. Failures are
// judged by the empty result together with the text captured from stderr. The KeptFile test at the
// end stands apart: it takes one real file stamp and shifts its times to imitate files of
// different ages.
class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root_.empty());
        first_ = root_ + "/first";
        second_ = root_ + "/second";
        mkdir(first_.c_str(), 0755);
        mkdir(second_.c_str(), 0755);
        // One path has no trailing slash and the other has one; the expected paths in the tests
        // hold exactly one slash either way.
        files_.setSearchPaths({first_, second_ + "/"});
    }

    // The temporary stream is closed at the end of the statement, so the data is on disk before
    // the caller reads it. Binary mode keeps the bytes as given.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    TempDir dir_{"ombrel-files"};
    // Initialised from dir_, so it must stay declared after it: members are built in declaration
    // order.
    const std::string root_ = dir_.path();
    std::string first_, second_;
    eng::FileUtils files_;
};

// Counts newline characters, so a last line without one is not counted. The tests use it to demand
// exactly one log line per failure.
int countLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST_F(FileUtilsTest, SearchPathsInOrderWithBlanksAndCase) {
    write(second_ + "/tap wood level.mp3", "b");
    // The same name goes into both folders with different contents, so the result shows which
    // folder won.
    write(first_ + "/pop open 2.mp3", "a");
    write(second_ + "/pop open 2.mp3", "b");
    write(second_ + "/LILITAONE-REGQEV.TTF", "f");

    EXPECT_EQ(files_.fullPathForFilename("tap wood level.mp3"), second_ + "/tap wood level.mp3");
    EXPECT_EQ(files_.fullPathForFilename("pop open 2.mp3"), first_ + "/pop open 2.mp3");
    EXPECT_EQ(files_.getStringFromFile("pop open 2.mp3"), "a");
    EXPECT_TRUE(files_.isFileExist("LILITAONE-REGQEV.TTF"));
    // Names must match in case, which also relies on the tests running on a case-sensitive file
    // system.
    EXPECT_FALSE(files_.isFileExist("lilitaone-regqev.ttf"));
    EXPECT_EQ(files_.fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files_.fullPathForFilename(""), "");
    // A folder of that name is not a file.
    mkdir((first_ + "/folder").c_str(), 0755);
    EXPECT_FALSE(files_.isFileExist("folder"));
    // An absolute path stands for itself.
    const std::string abs = second_ + "/tap wood level.mp3";
    EXPECT_EQ(files_.fullPathForFilename(abs), abs);
    EXPECT_TRUE(files_.isFileExist(abs));
    EXPECT_FALSE(files_.isFileExist(root_ + "/nope"));
}

TEST_F(FileUtilsTest, ReadsWholeBinaryFiles) {
    // The explicit length of 6 keeps the embedded zero byte; built from the literal alone, the
    // string would end after the first letter.
    std::string bytes("a\0b\r\nc", 6);
    // Steps of 7 wrap around through all 256 byte values, since 7 and 256 share no factor. With
    // the 6 bytes above, the file is 200006 bytes long.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    write(first_ + "/blob.bin", bytes);
    EXPECT_EQ(files_.getStringFromFile("blob.bin"), bytes);
}

TEST_F(FileUtilsTest, PlistFilesAndTheirFailures) {
    write(first_ + "/Grid_Level_Data.plist",
          "<plist><dict><key>Main_Level_1</key><dict><key>Box_Diff</key><integer>100</integer>"
          "</dict></dict></plist>");
    write(first_ + "/list.plist", "<plist><array><integer>1</integer><string>x</string></array></plist>");
    write(first_ + "/broken.plist", "<plist><dict><key>a</key>");

    const std::string path = files_.fullPathForFilename("Grid_Level_Data.plist");
    const eng::ValueMap levels = files_.getValueMapFromFile(path);
    EXPECT_EQ(levels.at("Main_Level_1").asValueMap().at("Box_Diff").asInt(), 100);
    // An absolute path and a bare name must load the same data.
    EXPECT_EQ(files_.getValueMapFromFile("Grid_Level_Data.plist"), levels);
    const eng::ValueVector list = files_.getValueVectorFromFile("list.plist");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asString(), "x");

    struct Case {
        const char* label;
        const char* name;
        bool asMap;
        const char* logged;
    } cases[] = {
        {"missing", "nothing.plist", true, "nothing.plist"},
        {"malformed", "broken.plist", true, "byte offset"},
        {"array where a map is wanted", "list.plist", true, "root is an array"},
        {"map where an array is wanted", "Grid_Level_Data.plist", false, "root is a dictionary"},
    };
    // Each row must give an empty container, and one log line that names both the file and the
    // reason. A root of the wrong type counts as a failure too, even though the file itself
    // parses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        const bool empty =
            c.asMap ? files_.getValueMapFromFile(c.name).empty() : files_.getValueVectorFromFile(c.name).empty();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(empty);
        EXPECT_EQ(countLines(log), 1) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find(c.name), std::string::npos) << log;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(files_.getStringFromFile("nothing.txt"), "");
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 1);
}

TEST(KeptFileTest, AFileYoungerThanTwoSecondsIsNeverTakenAsSettled) {
    // File times come from a coarse clock: a file changed less than 2 s
    // before its stamp was taken may be rewritten unseen, so a load keeping
    // it reads it again. Its change time (a rename, a chmod) counts as well.
    TempDir dir;
    const std::string path = dir.file("level.plist");
    writeText(path, "<plist/>");
    eng::KeptFile::Look look;
    look.path = path;
    ASSERT_TRUE(eng::FileStamp::of(path, look.stamp));
    // The later of the two times serves as the base, so the invented stamps below stay close to
    // the real file's times.
    const long long written = std::max(look.stamp.modifiedNs, look.stamp.changedNs);
    constexpr long long kSecond = 1000000000LL;
    const struct {
        const char* label;
        long long modifiedAgo, changedAgo;  // before the stamp was taken
        bool settled;
    } cases[] = {
        {"taken as it was written", 0, 0, false},
        {"a moment short of 2 s", 2 * kSecond - 1, 2 * kSecond - 1, false},
        {"2 s after", 2 * kSecond, 2 * kSecond, true},
        {"an hour after", 3600 * kSecond, 3600 * kSecond, true},
        {"written long ago, changed a second ago", 3600 * kSecond, kSecond, false},
        {"changed long ago, written a second ago", kSecond, 3600 * kSecond, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The stamp is placed an hour after the file's last change and both times are counted back
        // from it. For the row one nanosecond short of 2 s, the file is 1999999999 ns old and must
        // not be held.
        look.stamp.takenNs = written + 3600 * kSecond;
        look.stamp.modifiedNs = look.stamp.takenNs - c.modifiedAgo;
        look.stamp.changedNs = look.stamp.takenNs - c.changedAgo;
        eng::KeptFile kept;
        kept.keep(look);
        // The same look is kept and then asked about, so only its age can make the answer false.
        // The younger of the two times decides: an hour and one second counts as one second.
        EXPECT_EQ(kept.holds(look), c.settled);
        EXPECT_FALSE(kept.holds(eng::KeptFile::Look())) << "a name that resolves to nothing";
    }
}
