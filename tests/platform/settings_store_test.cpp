// The settings store on a real file in a folder of the test's choosing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

using eng::SettingsStore;

namespace {

// Counts newline characters, so a last line without one is not counted and empty text gives 0. The
// tests that expect 1 therefore need one finished line in the log, not just some text.
int countLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// The real files, with two faults to choose: a damaged file cannot be moved
// aside, and the next folder syncs fail.
class FaultyFiles final : public eng::SettingsFiles {
public:
    // Makes rename() fail when the target path contains ".damaged". The other renames go through,
    // so a flush can still put its new file in place.
    bool refuseAside = false;
    // Counts down by one for each syncDirectory() call that it fails. With 1, just the next call
    // fails and the ones after it reach the real folder again.
    int failingFolderSyncs = 0;
    // Counts the calls, failed ones included. The tests use it to tell how many saves reached the
    // disk, which the return value of flush() alone does not show.
    int folderSyncs = 0;

    ReadResult readFile(const std::string& p, size_t max, std::string& bytes) override {
        return real_.readFile(p, max, bytes);
    }
    bool exists(const std::string& p) override { return real_.exists(p); }
    bool makeDirectories(const std::string& d) override { return real_.makeDirectories(d); }
    int create(const std::string& p) override { return real_.create(p); }
    bool write(int h, const char* data, size_t size) override { return real_.write(h, data, size); }
    bool sync(int h) override { return real_.sync(h); }
    void close(int h) override { real_.close(h); }
    bool rename(const std::string& from, const std::string& to) override {
        if (refuseAside && to.find(".damaged") != std::string::npos) {
            // errno is set as a refused rename(2) would leave it, so code that reads it after the
            // failure finds a plausible cause instead of a stale one.
            errno = EACCES;
            return false;
        }
        return real_.rename(from, to);
    }
    bool link(const std::string& from, const std::string& to) override { return real_.link(from, to); }
    bool remove(const std::string& p) override { return real_.remove(p); }
    bool syncDirectory(const std::string& d) override {
        // Counted before the fault is looked at. A test that compares counts across a failed flush
        // has to take its starting number after that flush.
        ++folderSyncs;
        if (failingFolderSyncs > 0) {
            --failingFolderSyncs;
            errno = EIO;
            return false;
        }
        return real_.syncDirectory(d);
    }

private:
    // The calls end at the real files, so what a store writes through this class lies on disk and
    // a second store opened without it can read it back. The reference is to a shared object that
    // this class does not own.
    eng::SettingsFiles& real_ = eng::SettingsFiles::system();
};

/// A key read by the game, and the one line the store may log for it.
struct KindRead {
    const char* key;
    // The callables hold their store by reference, so the list must not outlive the store it was
    // made for.
    std::function<std::string()> read;  // what the game gets, as text
    const char* value;
    const char* logged;  // nullptr: no line
};

/// Reads each key twice, then through another getter: the value each time, and
/// the line (when there is one) logged once.
void expectReads(const std::vector<KindRead>& cases, const std::function<void(const char*)>& otherGetter) {
    for (const KindRead& c : cases) {
        SCOPED_TRACE(c.key);
        // One capture spans all three reads of the key. A line logged again by the second read or
        // by the other getter would raise the count to 2 and fail the case. Google Test allows one
        // stderr capture at a time, so it must be fetched before the next round starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.read(), c.value);
        EXPECT_EQ(c.read(), c.value);
        // The value is dropped on purpose: another getter may well convert to something else. What
        // matters is that it adds no line to the log.
        otherGetter(c.key);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.logged) {
            EXPECT_EQ(countLines(log), 1) << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

// Google Test builds a new fixture object for each test, so each test has its own dir_. Stores
// made inside a test body are gone before dir_ is destroyed. The two path helpers give the names
// the store itself uses, which lets a test plant or inspect the files behind its back.
class SettingsStoreTest : public testing::Test {
protected:
    std::string mainFile() const { return dir_.file("settings.plist"); }
    std::string backupFile() const { return dir_.file("settings.plist.bak"); }
    TempDir dir_;
};

}  // namespace

TEST_F(SettingsStoreTest, NeverWrittenKeysReadAsZero) {
    SettingsStore store(dir_.path());
    EXPECT_FALSE(store.getBoolForKey("isMUSIC"));
    EXPECT_EQ(store.getIntegerForKey("gCoin"), 0);
    EXPECT_EQ(store.getFloatForKey("AdScale"), 0.0f);
    EXPECT_EQ(store.getStringForKey("RewardAd_0"), "");
    // A default passed by the caller is handed back but not stored. If it were, the flush below
    // would have something to write and the check for a missing file would fail.
    EXPECT_EQ(store.getIntegerForKey("gCoin", 7), 7);
    EXPECT_EQ(store.getStringForKey("x", "dflt"), "dflt");
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fileExists(mainFile())) << "nothing stored, no file written";
}

TEST_F(SettingsStoreTest, FlushedValuesSurviveARestartUnflushedOnesDoNot) {
    {
        // The inner scope destroys this store before the next one opens the folder, which stands
        // in for a restart of the game. Values can then only come back through the file.
        SettingsStore store(dir_.path());
        store.setBoolForKey("isSFX", true);
        store.setIntegerForKey("gPnlPopIt_3_4", -12345);
        // 0.1f has no exact binary form and is compared with plain equality after the reload, so
        // the text in the file must carry enough digits to give the very same float again.
        store.setFloatForKey("AdScale", 0.1f);
        // A bare & or < inside an element would break the XML, so this text comes back whole only
        // if it is escaped on writing and unescaped on reading.
        store.setStringForKey("RewardAd_0", "ADMOB <&> \"x\"");
        ASSERT_TRUE(store.flush());
        // Destroying a store does not flush it. This value is in memory alone and reads as 0 after
        // the restart.
        store.setIntegerForKey("HexaSort_Level_1_Rand", 3);  // never flushed
    }
    SettingsStore again(dir_.path());
    EXPECT_TRUE(again.getBoolForKey("isSFX"));
    EXPECT_EQ(again.getIntegerForKey("gPnlPopIt_3_4"), -12345);
    EXPECT_EQ(again.getFloatForKey("AdScale"), 0.1f);
    EXPECT_EQ(again.getStringForKey("RewardAd_0"), "ADMOB <&> \"x\"");
    EXPECT_EQ(again.getIntegerForKey("HexaSort_Level_1_Rand"), 0);
    EXPECT_FALSE(fileExists(dir_.file("settings.plist.tmp")));
}

TEST_F(SettingsStoreTest, TextThatXmlCannotHoldStillLeavesAReadableFile) {
    {
        SettingsStore store(dir_.path());
        // The length is given because a plain C string would end at the zero byte and store just
        // "a". XML has no way to write that byte, so the three bytes come back as the two of "ab",
        // and the rest of the file stays readable.
        store.setStringForKey("nul", std::string("a\0b", 3));
        store.setStringForKey("blank", "   ");
        // By the rules of XML a carriage return written as it is, followed by a line feed, is read
        // as a single line feed. Getting both back means the carriage return has to be written in
        // another form.
        store.setStringForKey("ctrl", "tab\there\r\nline");
        store.setIntegerForKey("after", 7);
        ASSERT_TRUE(store.flush());
    }
    // A store given a folder loads in its constructor, so any complaint about the file falls
    // between these two calls.
    testing::internal::CaptureStderr();
    SettingsStore again(dir_.path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not reported as damaged";
    EXPECT_EQ(again.getStringForKey("nul"), "ab");
    EXPECT_EQ(again.getStringForKey("blank"), "   ");
    EXPECT_EQ(again.getStringForKey("ctrl"), "tab\there\r\nline");
    EXPECT_EQ(again.getIntegerForKey("after"), 7);
}

TEST_F(SettingsStoreTest, GettersConvertValuesOfAnotherType) {
    SettingsStore store(dir_.path());
    store.setIntegerForKey("int", 5);
    store.setFloatForKey("float", 2.75f);
    store.setBoolForKey("bool", true);
    store.setStringForKey("text", "12abc");
    store.setStringForKey("zero", "0");
    ASSERT_TRUE(store.flush());
    SettingsStore s(dir_.path());  // conversions hold after a reload as well
    // One row per stored kind, with what each getter makes of it. A real loses its fraction as an
    // int (2.75 gives 2), text gives the number it starts with ("12abc" gives 12), and a switch
    // gives 1 or "true". Text as a switch follows its number: "12abc" is on, "0" is off.
    struct Case {
        const char* key;
        bool b;
        int i;
        float f;
        const char* str;
    } cases[] = {
        {"int", true, 5, 5.0f, "5"},        {"float", true, 2, 2.75f, "2.75"}, {"bool", true, 1, 1.0f, "true"},
        {"text", true, 12, 12.0f, "12abc"}, {"zero", false, 0, 0.0f, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getBoolForKey(c.key), c.b);
        EXPECT_EQ(s.getIntegerForKey(c.key), c.i);
        EXPECT_EQ(s.getFloatForKey(c.key), c.f);
        EXPECT_EQ(s.getStringForKey(c.key), c.str);
    }
    // Overwriting with another type replaces the type too.
    s.setBoolForKey("int", false);
    // The key held the int 5 until the line above. Reading 0 shows that the new switch took its
    // place in memory at once, with no flush between.
    EXPECT_EQ(s.getIntegerForKey("int"), 0);
}

TEST_F(SettingsStoreTest, FlushKeepsThePreviousFileAsBackup) {
    SettingsStore store(dir_.path());
    store.setIntegerForKey("gCoin", 1);
    ASSERT_TRUE(store.flush());
    // After one flush there is no earlier file to keep. These bytes are what the second flush must
    // leave in the backup.
    const std::string first = readText(mainFile());
    store.setIntegerForKey("gCoin", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readText(backupFile()), first);
    // Guards the check above: if the second flush had written nothing new, the two files could
    // match for the wrong reason.
    EXPECT_NE(readText(mainFile()), first);
}

TEST_F(SettingsStoreTest, DamagedFilesFallBackAndAreSetAside) {
    // The good state: gCoin 1 in the backup, gCoin 2 in the store file.
    {
        SettingsStore store(dir_.path());
        store.setIntegerForKey("gCoin", 1);
        store.flush();
        store.setIntegerForKey("gCoin", 2);
        store.flush();
    }
    // Both files are kept as text because each case wipes the folder and rebuilds it from these
    // copies. The different coins tell which file was read: 1 can come only from the backup.
    const std::string good = readText(mainFile());
    const std::string goodBackup = readText(backupFile());

    struct Case {
        const char* label;
        std::string mainText;  // "" with mainPresent false: no store file
        // Needed beside the text because an empty store file and a missing one are different
        // cases. The empty file is damage and is set aside; the missing one leaves nothing to set
        // aside, though the backup is used in both.
        bool mainPresent;
        bool backupPresent;
        int expectCoin;
        bool expectAside;
        const char* logged;
    } cases[] = {
        {"truncated, backup used", good.substr(0, good.size() / 2), true, true, 1, true, "using the backup"},
        {"garbage, backup used", "\x7f\x45LF garbage", true, true, 1, true, "using the backup"},
        {"empty file, backup used", "", true, true, 1, true, "using the backup"},
        {"array root, backup used", "<plist><array/></plist>", true, true, 1, true, "not a dictionary"},
        {"truncated, no backup", good.substr(0, 60), true, false, 0, true, "starting empty"},
        {"store missing, backup used", "", false, true, 1, false, "using the backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The quote closes before the wildcard so that the shell expands it. The pattern also
        // removes the damaged file of the previous case; left there, it would hold the name this
        // case checks, and the new one would go to a numbered name.
        std::system(("rm -f '" + dir_.path() + "'/settings.plist*").c_str());
        if (c.mainPresent) writeText(mainFile(), c.mainText);
        if (c.backupPresent) writeText(backupFile(), goodBackup);

        testing::internal::CaptureStderr();
        SettingsStore store(dir_.path());
        EXPECT_EQ(store.getIntegerForKey("gCoin"), c.expectCoin);
        const std::string log = testing::internal::GetCapturedStderr();
        // The damage and what is done about it share a single line, so a second line here means
        // that one event was reported twice.
        EXPECT_EQ(countLines(log), 1) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(fileExists(dir_.file("settings.plist.damaged")), c.expectAside);
        if (c.expectAside) {
            EXPECT_EQ(readText(dir_.file("settings.plist.damaged")), c.mainText) << "kept byte for byte";
        }

        // The next flush writes a good file and leaves the damaged one alone.
        store.setIntegerForKey("gCoin", 5);
        ASSERT_TRUE(store.flush());
        // A fresh store reads the value from disk, since the one above would answer 5 from memory
        // even if the flush had written nothing useful.
        EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 5);
        if (c.expectAside) {
            EXPECT_EQ(readText(dir_.file("settings.plist.damaged")), c.mainText);
        }
    }
}

TEST_F(SettingsStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
    writeText(mainFile(), "first damage");
    { SettingsStore s(dir_.path()); }
    writeText(mainFile(), "second damage");
    testing::internal::CaptureStderr();
    { SettingsStore s(dir_.path()); }
    // The text is not checked here, but the call is still needed: it ends the capture, which would
    // otherwise stay open and stop the next one.
    testing::internal::GetCapturedStderr();
    // The first damage keeps the plain name and the second gets the suffix .1, so evidence already
    // set aside is not written over by later damage.
    EXPECT_EQ(readText(dir_.file("settings.plist.damaged")), "first damage");
    EXPECT_EQ(readText(dir_.file("settings.plist.damaged.1")), "second damage");
}

TEST_F(SettingsStoreTest, HandEditedFileReadsWithConversions) {
    writeText(mainFile(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>gCoin</key><string>250</string>"
              "<key>isMUSIC</key><integer>1</integer>"
              "<key>AdScale</key><real>1</real>"
              "<key>odd</key><dict><key>x</key><integer>1</integer></dict>"
              "</dict></plist>");
    testing::internal::CaptureStderr();
    SettingsStore store(dir_.path());
    // The capture closes before any getter runs. Loading accepts values of an unexpected kind
    // without a word, while reading one, such as gCoin kept as text, may log a line of its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store.getIntegerForKey("gCoin"), 250);
    EXPECT_TRUE(store.getBoolForKey("isMUSIC"));
    EXPECT_EQ(store.getFloatForKey("AdScale"), 1.0f);
    // A nested dictionary has no number or text to give, so it reads as the zero value of the
    // getter and does not spoil the keys around it.
    EXPECT_EQ(store.getIntegerForKey("odd"), 0);
    EXPECT_EQ(store.getStringForKey("odd"), "");
}

TEST_F(SettingsStoreTest, ResetForgetsEverythingAndDeletesTheFiles) {
    SettingsStore store(dir_.path());
    store.setIntegerForKey("gCoin", 1);
    store.flush();
    // The second flush is there to create the backup as well, so that the reset has both files to
    // delete.
    store.setIntegerForKey("gCoin", 2);
    store.flush();
    store.reset();
    EXPECT_EQ(store.getIntegerForKey("gCoin"), 0);
    EXPECT_FALSE(fileExists(mainFile()));
    EXPECT_FALSE(fileExists(backupFile()));
    EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 0);
}

TEST_F(SettingsStoreTest, DataFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the same variable.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(SettingsStore::defaultDataDirectory(), dir_.path() + "/xdg/ombrel");
    {
        // The environment must already point into the test folder here, because the path is worked
        // out when the store is first used. Otherwise this would open the settings of whoever runs
        // the tests.
        SettingsStore lazy;  // opens the default folder on first use, creating it
        lazy.setIntegerForKey("gCoin", 9);
        ASSERT_TRUE(lazy.flush());
        EXPECT_EQ(lazy.getFilePath(), dir_.path() + "/xdg/ombrel/settings.plist");
    }
    EXPECT_TRUE(fileExists(dir_.path() + "/xdg/ombrel/settings.plist"));

    unsetenv("XDG_DATA_HOME");
    // This home folder need not exist: just the path is computed from it, and no store is opened
    // there.
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore::defaultDataDirectory(), "/home/player/.local/share/ombrel");

    // The environment belongs to the whole process, so later tests would see what is left behind.
    // XDG_DATA_HOME was unset above and needs no else branch, while HOME was changed and has to be
    // removed if it was absent before.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(SettingsStoreTest, OnlyARegularFileOfAFewMegabytesIsRead) {
    // Something that is not a store file at "settings.plist" is damaged: set
    // aside, the backup used, one line logged, and the start does not hang
    // (a link to /dev/zero would otherwise be read for ever).
    {
        SettingsStore store(dir_.path());
        store.setIntegerForKey("gCoin", 1);
        store.flush();
    }
    // After a single flush the store file holds gCoin 1, and its bytes serve as the backup of the
    // cases below.
    const std::string goodBackup = readText(mainFile());
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>pad</key><string>";
    const std::string tail = "</string><key>gCoin</key><integer>7</integer></dict></plist>";
    // Builds a valid store of exactly the given size by padding one string. The size must be at
    // least that of head and tail together, or the unsigned subtraction wraps round to a huge
    // length. gCoin 7 stands behind the padding, so reading 7 shows that the file was parsed to
    // its end.
    auto storeOfSize = [&](size_t size) { return head + std::string(size - head.size() - tail.size(), 'x') + tail; };
    const size_t limit = SettingsStore::kMaxFileBytes;

    struct Case {
        const char* label;
        std::string make;  // shell command run in the folder
        bool backup;
        int expectCoin;
        const char* logged;  // nullptr: read without a word
    } cases[] = {
        {"link to /dev/zero", "ln -s /dev/zero settings.plist", true, 1, "not a regular file"},
        {"link to /dev/zero, no backup", "ln -s /dev/zero settings.plist", false, 0, "not a regular file"},
        {"named pipe", "mkfifo settings.plist", true, 1, "not a regular file"},
        {"folder", "mkdir settings.plist", true, 1, "not a regular file"},
        {"dangling link", "ln -s nowhere settings.plist", true, 1, "using the backup"},
        {"one byte over the limit", "truncate -s " + std::to_string(limit + 1) + " settings.plist", true, 1,
         "larger than 4 MB"},
        {"a store of exactly the limit", "", true, 7, nullptr},
        {"link to a good store", "mv settings.plist real.plist && ln -s real.plist settings.plist", true, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Needs -r because one case leaves a folder under this name, and real.plist is listed by
        // itself because the wildcard does not match it.
        std::system(("cd '" + dir_.path() + "' && rm -rf settings.plist* real.plist").c_str());
        if (c.backup) writeText(backupFile(), goodBackup);
        // Cases that log a line make their bad entry with the shell alone. The silent ones first
        // get a good store of the largest size allowed, and a command, if there is one, then works
        // on that file: the last case moves it and puts a link in its place.
        if (c.logged) {
            ASSERT_EQ(std::system(("cd '" + dir_.path() + "' && " + c.make).c_str()), 0);
        } else {
            writeText(mainFile(), storeOfSize(limit));
            // An empty command would leave the shell line ending in "&&", which is a syntax error
            // and would fail the case.
            if (!c.make.empty()) {
                ASSERT_EQ(std::system(("cd '" + dir_.path() + "' && " + c.make).c_str()), 0);
            }
        }

        testing::internal::CaptureStderr();
        SettingsStore store(dir_.path());
        EXPECT_EQ(store.getIntegerForKey("gCoin"), c.expectCoin);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.logged) {
            EXPECT_EQ(countLines(log), 1) << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            EXPECT_NE(log.find(c.backup ? "set aside, using the backup" : "no usable backup, starting empty"),
                      std::string::npos)
                << log;
            // lstat looks at the entry itself. stat would follow a link, and for the dangling one
            // it would report failure although the link was kept.
            struct stat st {};
            EXPECT_EQ(::lstat(dir_.file("settings.plist.damaged").c_str(), &st), 0) << "kept aside";
            // The next flush puts a good store file in place.
            store.setIntegerForKey("gBTHint", 5);
            ASSERT_TRUE(store.flush());
            SettingsStore again(dir_.path());
            // The coin from the backup must be in the new file next to the key just set, so the
            // flush writes all the values held and not just the changed one.
            EXPECT_EQ(again.getIntegerForKey("gCoin"), c.expectCoin);
            EXPECT_EQ(again.getIntegerForKey("gBTHint"), 5);
        } else {
            EXPECT_EQ(log, "");
            EXPECT_EQ(store.getStringForKey("pad").size(), limit - head.size() - tail.size());
        }
    }
}

TEST_F(SettingsStoreTest, AValueOfAnotherKindIsLoggedOncePerKey) {
    writeText(mainFile(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>gCoin</key><string>lots</string>"
              "<key>gBTHint</key><string>12</string>"
              "<key>isMUSIC</key><array><true/></array>"
              "<key>RewardAd_0</key><dict><key>x</key><integer>1</integer></dict>"
              "<key>AdScale</key><array/>"
              "<key>Coin_Count</key><integer>300</integer>"
              "<key>isSFX</key><integer>1</integer>"
              "<key>RewardAd_1</key><integer>2</integer>"
              "</dict></plist>");
    // Made outside any capture: loading is not what this test is about, and the lines it expects
    // come from the getters.
    SettingsStore store(dir_.path());
    const std::vector<KindRead> cases = {
        {"gCoin", [&] { return std::to_string(store.getIntegerForKey("gCoin")); }, "0",
         "\"gCoin\" holds a string, read as an int: 0"},
        {"gBTHint", [&] { return std::to_string(store.getIntegerForKey("gBTHint")); }, "12",
         "\"gBTHint\" holds a string, read as an int: 12"},
        {"isMUSIC", [&] { return std::string(store.getBoolForKey("isMUSIC") ? "on" : "off"); }, "off",
         "\"isMUSIC\" holds an array, read as a switch: off"},
        {"RewardAd_0", [&] { return store.getStringForKey("RewardAd_0"); }, "",
         "\"RewardAd_0\" holds a dictionary, read as text: \"\""},
        {"AdScale", [&] { return eng::Value(store.getFloatForKey("AdScale")).asString(); }, "0",
         "\"AdScale\" holds an array, read as a real: 0"},
        // Numbers and switches read as one another, and numbers read as text, are no fault.
        {"Coin_Count", [&] { return std::string(store.getBoolForKey("Coin_Count") ? "on" : "off"); }, "on", nullptr},
        {"isSFX", [&] { return std::to_string(store.getIntegerForKey("isSFX")); }, "1", nullptr},
        {"RewardAd_1", [&] { return store.getStringForKey("RewardAd_1"); }, "2", nullptr},
    };
    // Text fits what gCoin and gBTHint hold, but for the arrays and the dictionary it is one more
    // mismatch. The count must stay at one there too, since the line is due once a key and not
    // once a getter.
    expectReads(cases, [&](const char* key) { store.getStringForKey(key); });
    // A value written by the game replaces the foreign one and reads silently.
    store.setIntegerForKey("gCoin", 5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.getIntegerForKey("gCoin"), 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsStoreTest, ANumberOfAnotherKindWhereAnIntegerIsKeptIsLoggedOncePerKey) {
    writeText(mainFile(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>gCoin</key><real>2.5</real>"
              "<key>gBTHint</key><real>3</real>"
              "<key>Coin_Count</key><true/>"
              "<key>gLevel</key><integer>10000000000</integer>"
              "<key>gLow</key><integer>-99999999999</integer>"
              "<key>gMax</key><integer>2147483647</integer>"
              "<key>gMin</key><integer>-2147483648</integer>"
              "<key>AdScale</key><true/>"
              "<key>AdSpeed</key><integer>3</integer>"
              "<key>isSFX</key><real>0</real>"
              "</dict></plist>");
    SettingsStore store(dir_.path());
    // The inner lambda copies the key pointer because the parameter of the outer one is gone when
    // the reader is called. The store is held by reference and has to outlive the list.
    auto asInt = [&](const char* key) { return [&store, key] { return std::to_string(store.getIntegerForKey(key)); }; };
    auto asReal = [&](const char* key) {
        return [&store, key] { return eng::Value(store.getFloatForKey(key)).asString(); };
    };
    // The kind decides, not the loss: gBTHint holds 3 as a real, which gives exactly 3 and is
    // logged all the same, just like 2.5 cut to 2. Numbers outside the int range stop at its
    // nearer end, so 10000000000 reads as 2147483647 and -99999999999 as -2147483648.
    const std::vector<KindRead> cases = {
        {"gCoin", asInt("gCoin"), "2", "\"gCoin\" holds a real, read as an int: 2"},
        {"gBTHint", asInt("gBTHint"), "3", "\"gBTHint\" holds a real, read as an int: 3"},
        {"Coin_Count", asInt("Coin_Count"), "1", "\"Coin_Count\" holds a switch, read as an int: 1"},
        {"gLevel", asInt("gLevel"), "2147483647",
         "\"gLevel\" holds 10000000000, beyond the int range, read as an int: 2147483647"},
        {"gLow", asInt("gLow"), "-2147483648",
         "\"gLow\" holds -99999999999, beyond the int range, read as an int: -2147483648"},
        {"AdScale", asReal("AdScale"), "1", "\"AdScale\" holds a switch, read as a real: 1"},
        // The ends of the int range are ints; an int read as a real, a real as a
        // switch, and a number too large for an int read as a real are no fault.
        {"gMax", asInt("gMax"), "2147483647", nullptr},
        {"gMin", asInt("gMin"), "-2147483648", nullptr},
        {"AdSpeed", asReal("AdSpeed"), "3", nullptr},
        {"isSFX", [&] { return std::string(store.getBoolForKey("isSFX") ? "on" : "off"); }, "off", nullptr},
        {"gLevel", asReal("gLevel"), "1e+10", nullptr},
    };
    // Every value in this file is a number or a switch, and reading those as a switch is no fault,
    // so this getter adds no line.
    expectReads(cases, [&](const char* key) { store.getBoolForKey(key); });
    // Written again, a number beyond the int range keeps its value (not the
    // saturated int the game was given).
    store.setIntegerForKey("gCoin", 5);
    ASSERT_TRUE(store.flush());
    // A new store is needed because the old one has already logged these keys and would stay
    // silent. The values returned are ignored: an int cannot show the stored number, but the log
    // line quotes it.
    SettingsStore again(dir_.path());
    testing::internal::CaptureStderr();
    again.getIntegerForKey("gLevel");
    again.getIntegerForKey("gLow");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("holds 10000000000, beyond the int range"), std::string::npos) << log;
    EXPECT_NE(log.find("holds -99999999999, beyond the int range"), std::string::npos) << log;
}

TEST_F(SettingsStoreTest, AfterFallingBackTheNextFlushWritesTheStoreFileAgain) {
    // gCoin 1 in the backup; the store file is damaged, missing or not a file.
    {
        SettingsStore store(dir_.path());
        store.setIntegerForKey("gCoin", 1);
        store.flush();
    }
    const std::string goodBackup = readText(mainFile());
    FaultyFiles noAside;
    noAside.refuseAside = true;
    struct Case {
        const char* label;
        const char* make;
        // A reference, so that one row can use the faulty files while the rest use the real ones.
        // noAside must be declared before the table and outlive the stores opened through it.
        eng::SettingsFiles& files;
    } cases[] = {
        {"damaged", "printf 'half a plist' > settings.plist", eng::SettingsFiles::system()},
        {"missing", "true", eng::SettingsFiles::system()},
        {"a link to /dev/zero", "ln -s /dev/zero settings.plist", eng::SettingsFiles::system()},
        {"damaged and cannot be moved aside", "printf 'half a plist' > settings.plist", noAside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::system(("cd '" + dir_.path() + "' && rm -rf settings.plist*").c_str());
        writeText(backupFile(), goodBackup);
        ASSERT_EQ(std::system(("cd '" + dir_.path() + "' && " + c.make).c_str()), 0);
        testing::internal::CaptureStderr();
        {
            SettingsStore store(dir_.path(), c.files);
            ASSERT_EQ(store.getIntegerForKey("gCoin"), 1);
            store.setIntegerForKey("gCoin", 1);  // the same value: nothing changes in memory
            // Setting an equal value gives the store no change to save. This flush has to write
            // because the store was filled from the backup, which leaves the store file still to
            // be made good.
            ASSERT_TRUE(store.flush());
        }
        testing::internal::GetCapturedStderr();
        // Compared byte for byte, which works because the same values are written as the same text
        // each time.
        EXPECT_EQ(readText(mainFile()), goodBackup) << "the store file holds the backup's values again";
        // Matters most where the damaged file could not be moved: it still stands at the store's
        // path when the flush runs, and keeping it as the previous file would put half a plist
        // over the only good copy.
        EXPECT_EQ(readText(backupFile()), goodBackup) << "the backup is kept";
        // The start after that reads the store file without a word.
        testing::internal::CaptureStderr();
        EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(SettingsStoreTest, AFlushWhoseFolderSyncFailsFailsAndTheNextDoesItAgain) {
    // Until the folder is synced a power cut can bring the old file back:
    // that flush has not made the save durable and must not say it did.
    FaultyFiles files;
    SettingsStore store(dir_.path(), files);
    store.setIntegerForKey("gCoin", 1);
    // A clean first save, made before the fault is switched on, so that an older file exists which
    // a power cut could bring back.
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("gCoin", 2);
    files.failingFolderSyncs = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.flush());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(log), 1) << log;
    EXPECT_NE(log.find("cannot sync the folder"), std::string::npos) << log;
    // The next flush, with nothing new, writes and syncs again.
    const int syncs = files.folderSyncs;
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(files.folderSyncs, syncs + 1);
    EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 2);
    // Then there is nothing left to do.
    EXPECT_TRUE(store.flush());
    // The count stands still: with the values saved and the folder synced, flush() returns true
    // without touching the disk.
    EXPECT_EQ(files.folderSyncs, syncs + 1);
}

TEST_F(SettingsStoreTest, AFlushBatchMakesOneSaveOfItsFlushesAtItsEnd) {
    FaultyFiles files;  // counts the folder syncs: one per save
    SettingsStore store(dir_.path(), files);
    {
        // The batch lasts as long as this object, and its end is what triggers the save. It needs
        // a name, because an unnamed temporary would be destroyed at the end of its own statement
        // and hold nothing back.
        const SettingsStore::FlushBatch outer(store);
        store.setIntegerForKey("gCoin", 500);
        EXPECT_TRUE(store.flush()) << "put off, not failed";
        {
            const SettingsStore::FlushBatch inner(store);
            store.setBoolForKey("isSFX", true);
            store.flush();
        }
        // The inner batch has ended by now with a flush asked for inside it, so a batch that saved
        // at its own end without regard to nesting would show 1 here.
        EXPECT_EQ(files.folderSyncs, 0) << "the inner batch leaves the save to the outer one";
        store.setIntegerForKey("Coin_Count", 300);
        store.flush();
        EXPECT_EQ(store.getIntegerForKey("Coin_Count"), 300) << "the values are in memory at once";
        EXPECT_FALSE(eng::SettingsFiles::system().exists(mainFile()));
    }
    // Three flushes were asked for, one of them in the inner batch, and they become one save when
    // the outer batch ends.
    EXPECT_EQ(files.folderSyncs, 1);
    EXPECT_FALSE(eng::SettingsFiles::system().exists(backupFile())) << "one save: nothing to keep as its backup";
    SettingsStore reread(dir_.path());
    EXPECT_EQ(reread.getIntegerForKey("gCoin"), 500);
    EXPECT_TRUE(reread.getBoolForKey("isSFX"));
    EXPECT_EQ(reread.getIntegerForKey("Coin_Count"), 300);

    // A batch in which nobody asked for a flush saves nothing: its writes
    // wait for the next flush as ever.
    {
        const SettingsStore::FlushBatch batch(store);
        store.setIntegerForKey("gCoin", 7);
    }
    EXPECT_EQ(files.folderSyncs, 1);
    EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 500);
    // Outside a batch every flush saves at once again.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(files.folderSyncs, 2);
    // The 7 set in the batch was still waiting in memory: the batch put off the save but did not
    // lose the value.
    EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 7);
}

TEST_F(SettingsStoreTest, AStoreFileThatCannotBeOpenedStaysInPlaceAndTheRunSavesNothing) {
    // A momentary error is not damage: the file is neither set aside nor
    // written over, and the next run reads it as ever. "no permission" needs
    // a user that permissions stop (root reads a chmod 000 file); "no file
    // handle left" stops root just as well.
    struct rlimit limit {};
    // Read first because the same numbers are used to restore the limit later. Without them the
    // rest of the test could run short of handles.
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> held;  // the handles that use up the process's share
    const struct Case {
        const char* label;
        // False for a block that root walks through. Such a case is skipped for root, since the
        // file would be read normally and the expectations would not hold.
        bool stopsRoot;
        std::function<void()> block, unblock;
    } cases[] = {
        {"no permission (chmod 000)", false, [&] { ::chmod(mainFile().c_str(), 0); },
         [&] { ::chmod(mainFile().c_str(), 0644); }},
        {"no file handle left", true,
         [&] {
             struct rlimit low = limit;
             // Just the soft limit is lowered, to 256 at most, so that the loop below ends soon.
             // The hard limit stays as it was, which lets an ordinary process raise the soft one
             // again.
             low.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
             ::setrlimit(RLIMIT_NOFILE, &low);
             // Opens handles until open() fails and keeps each one, so that the store constructed
             // next gets none for its file.
             for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
         },
         [&] {
             // The handles are closed and the list is emptied, so a later call would not close
             // numbers that may by then belong to other files.
             for (int fd : held) ::close(fd);
             held.clear();
             ::setrlimit(RLIMIT_NOFILE, &limit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.stopsRoot && ::geteuid() == 0) {
            std::printf("skipped \"%s\": permissions do not stop root\n", c.label);
            continue;
        }
        std::system(("rm -f '" + dir_.path() + "'/settings.plist*").c_str());
        {
            SettingsStore first(dir_.path());
            first.setIntegerForKey("gCoin", 7);
            ASSERT_TRUE(first.flush());
        }
        const std::string bytes = readText(mainFile());

        // The order of these steps counts. The capture needs a file handle of its own, so it
        // starts before the block and is fetched after the unblock; inside the block it would meet
        // the same error as the store. Only the constructor runs while the file cannot be opened.
        testing::internal::CaptureStderr();
        c.block();
        SettingsStore store(dir_.path());
        c.unblock();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(log), 1) << log;
        EXPECT_NE(log.find("cannot read " + mainFile()), std::string::npos) << log;
        EXPECT_NE(log.find("this run saves nothing"), std::string::npos) << log;
        EXPECT_EQ(store.getIntegerForKey("gCoin"), 0) << "the run starts empty";
        EXPECT_FALSE(fileExists(dir_.file("settings.plist.damaged"))) << "not set aside";

        // The error is gone, but the run keeps its word: no save over the file.
        testing::internal::CaptureStderr();
        store.setIntegerForKey("gCoin", 500);
        // The store could write now, but it started empty because it could not read the file.
        // Saving gCoin 500 would replace contents it has not seen, so flush() reports failure for
        // the rest of the run.
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once, at the start";
        EXPECT_EQ(readText(mainFile()), bytes);
        EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 7) << "the next run reads it";
    }
}

TEST_F(SettingsStoreTest, WhatStandsWhereAFlushWritesIsSetAsideWithOneLine) {
    // A folder named like the flush in progress would fail every save of the
    // run: found at the start or made during the run, it is moved aside once.
    const std::string tmp = dir_.file("settings.plist.tmp");
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "there at the start" : "made during the run");
        std::system(("rm -rf '" + dir_.path() + "'/settings.plist*").c_str());
        // The file inside shows later that the folder was moved whole. It also keeps the folder
        // from being empty, so a plain rmdir could not clear it out of the way.
        auto block = [&] {
            ASSERT_EQ(::mkdir(tmp.c_str(), 0755), 0);
            writeText(tmp + "/inside", "kept");
        };
        if (atStart) block();
        testing::internal::CaptureStderr();
        SettingsStore store(dir_.path());
        if (!atStart) block();
        store.setIntegerForKey("gCoin", 9);
        EXPECT_TRUE(store.flush());
        // A second save in the same run. With the folder moved by then it must succeed without
        // another line, which is why one capture covers both flushes.
        store.setIntegerForKey("gCoin", 10);
        EXPECT_TRUE(store.flush());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(log), 1) << log;
        EXPECT_NE(log.find("stood in the way of saving; set aside as " + tmp + ".damaged"), std::string::npos) << log;
        EXPECT_EQ(readText(tmp + ".damaged/inside"), "kept") << "set aside, not deleted";
        EXPECT_EQ(SettingsStore(dir_.path()).getIntegerForKey("gCoin"), 10);
    }
}

TEST_F(SettingsStoreTest, WithEveryDamagedNameTakenTheFileReplacedIsSaid) {
    writeText(dir_.file("settings.plist.damaged"), "damage 0");
    // Together with the plain name above, this takes all the names a damaged file can get, from .1
    // up to kMaxAside.
    for (int i = 1; i <= SettingsStore::kMaxAside; ++i)
        writeText(dir_.file("settings.plist.damaged." + std::to_string(i)), "damage " + std::to_string(i));
    writeText(mainFile(), "the newest damage");
    testing::internal::CaptureStderr();
    SettingsStore store(dir_.path());
    const std::string log = testing::internal::GetCapturedStderr();
    // The suffix is written out, so it has to equal kMaxAside, the last name filled above. If that
    // constant changes, this line must change with it.
    const std::string last = dir_.file("settings.plist.damaged.99");
    EXPECT_NE(log.find("every name for a damaged file is taken; " + last + " is replaced by " + mainFile()),
              std::string::npos)
        << log;
    // One line tells which file is lost and one reports the damage itself. Losing an older file is
    // the one thing here that cannot be undone, so it is not done silently.
    EXPECT_EQ(countLines(log), 2) << "and the damage itself:\n" << log;
    EXPECT_EQ(readText(last), "the newest damage");
    EXPECT_EQ(readText(dir_.file("settings.plist.damaged")), "damage 0") << "the first damage is kept";
}

TEST_F(SettingsStoreTest, AKeyTheFileHoldsMoreThanOnceIsLoggedOnceAndTheLastWins) {
    // The second file has an entity in it, which the general parser reads.
    const struct {
        const char* label;
        const char* name;
    } files[] = {{"the usual shape", "Ombrel"}, {"read by the general parser", "Ombrel &amp; co"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.label);
        // gCoin comes three times with 1, 2 and 3, and isSFX twice with true and then false. The
        // last values, 3 and off, must win. The nested dictionary repeats a key as well, to show
        // that the report covers the top level alone.
        writeText(mainFile(), std::string("<plist version=\"1.0\"><dict>"
                                          "<key>gCoin</key><integer>1</integer>"
                                          "<key>isSFX</key><true/>"
                                          "<key>gCoin</key><integer>2</integer>"
                                          "<key>name</key><string>") +
                                  f.name +
                                  "</string>"
                                  "<key>isSFX</key><false/>"
                                  "<key>gCoin</key><integer>3</integer>"
                                  "<key>nested</key><dict><key>a</key><true/><key>a</key><true/></dict>"
                                  "</dict></plist>");
        // Started before the constructor and fetched after the reads, so the count covers both: a
        // line repeated by reading gCoin twice would show up as a third.
        testing::internal::CaptureStderr();
        SettingsStore store(dir_.path());
        EXPECT_EQ(store.getIntegerForKey("gCoin"), 3);
        EXPECT_FALSE(store.getBoolForKey("isSFX"));
        EXPECT_EQ(store.getIntegerForKey("gCoin"), 3);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(log), 2) << "one line a key, none for a nested dictionary:\n" << log;
        EXPECT_NE(log.find("\"gCoin\" is in " + mainFile() + " more than once; the last one is kept"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("\"isSFX\" is in"), std::string::npos) << log;
        EXPECT_FALSE(fileExists(dir_.file("settings.plist.damaged"))) << "not damage";
    }
}
