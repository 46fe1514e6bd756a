// Command line and headless scripts of the desktop runner.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Folders.h"
#include "Options.h"
#include "Script.h"
#include "support/TempDir.h"

using desktop::Options;
using desktop::Script;
using desktop::ScriptEvent;

namespace {

/// Options the runner must refuse, and what its message must say.
struct Refusal {
    // At least an option and a value, because expectRefused reads the first two entries for its
    // label.
    std::vector<std::string> args;
    // A part of the message is enough; it may stand anywhere in it.
    const char* said;
};

// Parses each case into fresh options and wants both a false result and the expected words, so a
// refusal for another reason does not pass.
void expectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.args[0] + " \"" + c.args[1] + "\"");
        Options o;
        std::string error;
        EXPECT_FALSE(desktop::parseOptions(c.args, o, error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

}  // namespace

TEST(RunnerOptions, DefaultsAndEveryOption) {
    Options o;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions({}, o, error));
    EXPECT_EQ(o.frameWidth, 1080);
    EXPECT_EQ(o.frameHeight, 1920);
    EXPECT_FALSE(o.headless);

    // A second object, so that the defaults in the first stay as they were for the comparison at
    // the end.
    Options all;
    ASSERT_TRUE(desktop::parseOptions({"--frame",
                                       "768x1024",
                                       "--data-dir",
                                       "/tmp/d",
                                       "--seed",
                                       "42",
                                       "--headless",
                                       "--seconds",
                                       "2.5",
                                       "--script",
                                       "s.txt",
                                       "--shots",
                                       "out",
                                       "--assets",
                                       "/a",
                                       "--video-fails",
                                       "--no-video",
                                       "--offline",
                                       "--target-below",
                                       "--video-seconds",
                                       "0.5",
                                       "--verbose",
                                       "--version",
                                       "--help"},
                                      all, error))
        << error;
    EXPECT_EQ(all.frameWidth, 768);
    EXPECT_EQ(all.frameHeight, 1024);
    EXPECT_EQ(all.dataDir, "/tmp/d");
    EXPECT_TRUE(all.hasSeed);
    EXPECT_EQ(all.seed, 42u);
    EXPECT_TRUE(all.headless);
    EXPECT_DOUBLE_EQ(all.seconds, 2.5);
    EXPECT_EQ(all.scriptFile, "s.txt");
    EXPECT_EQ(all.shotsDir, "out");
    EXPECT_EQ(all.assetDir, "/a");
    EXPECT_TRUE(all.videoFails && all.videoUnavailable && all.offline);
    // This switch works the other way round: giving it makes the flag false.
    EXPECT_FALSE(all.targetAbove);
    EXPECT_DOUBLE_EQ(all.videoSeconds, 0.5);
    // Asking for help or the version does not end parsing or make it fail. The flags are only set,
    // and the caller acts on them.
    EXPECT_TRUE(all.verbose && all.showVersion && all.showHelp);
    EXPECT_FALSE(o.verbose || o.showVersion || o.showHelp);
}

TEST(RunnerOptions, ARunLengthAScriptOrAShotFolderForceTheHeadlessMode) {
    // The first two rows are the counterexamples: without them a parser that always chose the
    // headless mode would pass.
    const struct {
        std::vector<std::string> args;
        bool headless;
    } cases[] = {
        {{}, false},
        {{"--frame", "1125x2436"}, false},
        {{"--seconds", "0"}, true},  // a run of no time at all is still a headless run
        {{"--seconds", "2.5"}, true},
        {{"--script", "s.txt"}, true},
        {{"--shots", "out"}, true},
        {{"--headless"}, true},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        Options o;
        std::string error;
        ASSERT_TRUE(desktop::parseOptions(c.args, o, error)) << error;
        EXPECT_EQ(o.headless, c.headless);
    }
}

TEST(RunnerOptions, MalformedOptionsAreRefused) {
    // "0x5" is no hexadecimal number here: it splits at the x into width 0 and height 5, and a
    // width must be at least 1. "10x" has no height, and the lone "--frame" has no value at all.
    const std::vector<std::vector<std::string>> bad = {
        {"--frame", "1080"}, {"--frame", "0x5"}, {"--frame", "10x"},    {"--frame"},
        {"--seed", "-3"},    {"--seed", "x"},    {"--seconds", "soon"}, {"--bogus"},
    };
    for (const auto& args : bad) {
        // Some rows hold just the option, so the value is added to the label only if there is one.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        Options o;
        std::string error;
        EXPECT_FALSE(desktop::parseOptions(args, o, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunnerScript, EventsInTimeOrder) {
    // The tap at 6 s stands before the shot at 1 s, so the parser has to sort by time. The text
    // also has a comment on its own line, one after a command, and a blank line, none of which
    // makes an event.
    const char* text =
        "# splash, then the hub\n"
        "6.0 tap 384 600\n"
        "1 shot splash.png   # at one second\n"
        "\n"
        "7 drag 100 200 400 200 0.5\n"
        "8 key back\n"
        "8 key 66\n"
        "9 background\n"
        "9.5 foreground\n"
        "10 shot settings.png Trade/Setting\n"
        "12 quit\n";
    Script s;
    std::string error;
    ASSERT_TRUE(desktop::parseScript(text, s, error)) << error;
    ASSERT_EQ(s.events.size(), 9u);
    // The order after sorting. The two keys share the time 8 and must keep the order they were
    // written in, which the key codes below check: back first, then 66.
    const ScriptEvent::Kind kinds[] = {
        ScriptEvent::Kind::Shot,       ScriptEvent::Kind::Tap,  ScriptEvent::Kind::Drag,
        ScriptEvent::Kind::Key,        ScriptEvent::Kind::Key,  ScriptEvent::Kind::Background,
        ScriptEvent::Kind::Foreground, ScriptEvent::Kind::Shot, ScriptEvent::Kind::Quit};
    for (size_t i = 0; i < s.events.size(); ++i) EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
    EXPECT_EQ(s.events[0].name, "splash.png");
    EXPECT_EQ(s.events[0].expect, "");  // a shot need not say what it shows
    EXPECT_EQ(s.events[7].name, "settings.png");
    EXPECT_EQ(s.events[7].expect, "Trade/Setting");
    // Index 1 is the tap, written first but second in time.
    EXPECT_FLOAT_EQ(s.events[1].x0, 384);
    EXPECT_FLOAT_EQ(s.events[2].x1, 400);
    EXPECT_DOUBLE_EQ(s.events[2].duration, 0.5);
    // A key is given by name or by number: "back" becomes the constant, and "66" is taken as it
    // is.
    EXPECT_EQ(s.events[3].keyCode, desktop::kBackKeyCode);
    EXPECT_EQ(s.events[4].keyCode, 66);
    // The quit at 12 s is the latest point; the drag is over at 7 + 0.5 = 7.5 s.
    EXPECT_DOUBLE_EQ(s.endTime(), 12);
}

TEST(RunnerScript, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        // Text the message must contain, at least the line's number.
        const char* where;
    };
    const Case cases[] = {
        {"1 tap 3\n", "line 1"},
        {"\n2 jump 1 2\n", "line 2"},
        {"x tap 1 2\n", "line 1"},
        {"1 shot ../escape.png\n", "line 1"},
        {"1 shot a.png Trade Setting\n", "line 1"},
        {"1 key sideways\n", "line 1"},
        {"1 drag 0 0 1 1 -2\n", "line 1"},
        {"1 tap 1 2 3\n", "line 1"},
        {"-1 quit\n", "line 1"},
        {"1e12 quit\n", "line 1: times run from 0 to 86400 s"},
        {"1 tap 1 2\n1e300 quit\n", "line 2: times run from 0 to 86400 s"},
        {"86400 drag 0 0 1 1 0.5\n", "line 1: times run from 0 to 86400 s, a drag's end included"},
        {"1 drag 0 0 1 1 1e300\n", "line 1: times run from 0 to 86400 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        std::string error;
        EXPECT_FALSE(desktop::parseScript(c.text, s, error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(RunnerScript, EventsAtTheLastSecondOfADayAreTaken) {
    Script s;
    std::string error;
    // The drag ends at 86399.5 + 0.5 = 86400, exactly on the limit, which is included.
    ASSERT_TRUE(desktop::parseScript("86399.5 drag 0 0 1 1 0.5\n86400 quit\n", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.endTime(), 86400);
}

TEST(RunnerScript, OnlyARegularFileUpToTheCapIsRead) {
    TempDir dir;
    const std::string atCap = dir.file("at-cap.script");
    // "1 quit" and its line break take 7 bytes and the last line break 1, so the filler of cap - 8
    // makes the file exactly as large as the cap. The filler is one long comment, which leaves a
    // single event.
    writeText(atCap, "1 quit\n" + std::string(desktop::kMaxScriptBytes - 8, '#') + "\n");
    const std::string overCap = dir.file("over-cap.script");
    // One filler byte more than above, so the file is one byte over the cap.
    writeText(overCap, "1 quit\n" + std::string(desktop::kMaxScriptBytes - 7, '#') + "\n");
    const std::string fifo = dir.file("fifo");
    // Nothing ever opens the other end of this pipe, so a plain blocking open for reading would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    // A regular file of allowed size whose second line is wrong, to see that a parse error also
    // names the file.
    const std::string bad = dir.file("bad.script");
    writeText(bad, "1 quit\n2 jump\n");
    // The device /dev/zero never ends and reports a size of 0, so checking the size alone would
    // not stop it. The kind of file has to be checked as well.
    struct Case {
        std::string path;
        const char* said;  // "" = read
    } cases[] = {
        {atCap, ""},
        {overCap, "(it is larger than 1024 KiB)"},
        {"/dev/zero", "(it is not a regular file)"},
        {dir.file("folder"), "(it is not a regular file)"},
        {fifo, "(it is not a regular file)"},  // opening it must not wait for a writer
        {dir.file("missing"), "(it does not exist)"},
        {bad, "bad.script: line 2: unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Script s;
        std::string error;
        const bool read = desktop::readScriptFile(c.path, s, error);
        // An empty text in the table means that reading must succeed.
        EXPECT_EQ(read, *c.said == 0) << error;
        if (*c.said) {
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        } else {
            // Only the file at the cap gets here, and its one event is the quit.
            EXPECT_EQ(s.events.size(), 1u);
        }
    }
}

TEST(RunnerOptions, NumbersAreDigitsInRangeOrRefused) {
    // The C library's number functions would let many of these through: they skip leading spaces,
    // take a sign and read "0x10" as 16. Others test for wrapping: 4294967296 is 2^32 and would
    // become 0 in 32 bits, and 18446744073709551617 is 2^64 + 1 and would become 1 in 64. Text
    // after the number, as in "1x" or "5 ", is refused, and so is the unfinished exponent "1e".
    const std::vector<Refusal> cases = {
        {{"--seed", " -5"}, "--seed wants an integer from 0 to 4294967295, got \" -5\""},
        {{"--seed", "4294967296"}, "from 0 to 4294967295"},
        {{"--seed", "18446744073709551617"}, "from 0 to 4294967295"},
        {{"--seed", "1000000000000000000000000"}, "from 0 to 4294967295"},
        {{"--seed", "10^24"}, "from 0 to 4294967295"},
        {{"--seed", ""}, "from 0 to 4294967295"},
        {{"--seed", "1x"}, "from 0 to 4294967295"},
        {{"--seed", "+5"}, "from 0 to 4294967295"},
        {{"--seed", "5 "}, "from 0 to 4294967295"},
        {{"--frame", " 1080x1920"}, "each from 1 to 16384 pixels"},
        {{"--frame", "+1080x1920"}, "each from 1 to 16384 pixels"},
        {{"--frame", "1080x 1920"}, "each from 1 to 16384 pixels"},
        {{"--frame", "1080x-1920"}, "each from 1 to 16384 pixels"},
        {{"--frame", "18446744073709551617x1"}, "each from 1 to 16384 pixels"},
        {{"--seconds", " 2"}, "from 0 to 86400"},
        {{"--seconds", "+2"}, "from 0 to 86400"},
        {{"--seconds", "0x10"}, "from 0 to 86400"},
        {{"--seconds", "2 "}, "from 0 to 86400"},
        {{"--seconds", ""}, "from 0 to 86400"},
        {{"--video-seconds", "-0"}, "from 0 to 3600"},
        {{"--video-seconds", "1e"}, "from 0 to 3600"},
    };
    expectRefused(cases);
    Options o;
    std::string error;
    // The other side of the rule: the largest seed, a fraction without a leading zero, and an
    // exponent, where 2.5e1 is 25.
    ASSERT_TRUE(
        desktop::parseOptions({"--seed", "4294967295", "--seconds", ".5", "--video-seconds", "2.5e1"}, o, error))
        << error;
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_DOUBLE_EQ(o.seconds, 0.5);
    EXPECT_DOUBLE_EQ(o.videoSeconds, 25);
    // Leading zeros do not make a number octal: 0768 is 768. The options object still holds the
    // largest seed from before, so reading 0 shows that the new value was stored.
    ASSERT_TRUE(desktop::parseOptions({"--seed", "0", "--frame", "0768x01024"}, o, error)) << error;
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.frameWidth, 768);
}

TEST(RunnerOptions, EmptyPathsNonFiniteSecondsAndTooLargeFramesAreRefusedWithTheLimit) {
    // A nan compares false with both limits, so a test for "below 0 or above the maximum" alone
    // would let it pass. The value 1e300 is finite and fails on range, and 16385 is one pixel over
    // the limit.
    const std::vector<Refusal> cases = {
        {{"--data-dir", ""}, "--data-dir wants a path, got an empty value"},
        {{"--assets", ""}, "--assets wants a path, got an empty value"},
        {{"--script", ""}, "--script wants a path, got an empty value"},
        {{"--shots", ""}, "--shots wants a path, got an empty value"},
        {{"--seconds", "nan"}, "from 0 to 86400"},
        {{"--seconds", "inf"}, "from 0 to 86400"},
        {{"--seconds", "-inf"}, "from 0 to 86400"},
        {{"--seconds", "1e300"}, "from 0 to 86400"},
        {{"--video-seconds", "nan"}, "from 0 to 3600"},
        {{"--video-seconds", "inf"}, "from 0 to 3600"},
        {{"--frame", "1x100000"}, "each from 1 to 16384 pixels, got \"1x100000\""},
        {{"--frame", "16385x10"}, "each from 1 to 16384 pixels"},
    };
    expectRefused(cases);
    // Both ends of each limit are taken.
    Options o;
    std::string error;
    EXPECT_TRUE(
        desktop::parseOptions({"--frame", "16384x1", "--seconds", "86400", "--video-seconds", "3600"}, o, error))
        << error;
    // Zero is a valid length for the run and for the video; these are the lower ends.
    EXPECT_TRUE(desktop::parseOptions({"--seconds", "0", "--video-seconds", "0"}, o, error)) << error;
}

TEST(RunnerFolders, AnAssetSetIsAFolderWithOneOfItsFiles) {
    TempDir dir;
    // The folder goes through its states in turn: missing, empty, and holding a file that belongs
    // to no asset set. Each has its own reason in the message.
    EXPECT_NE(desktop::assetFolderProblem(dir.file("missing")).find("(it does not exist)"), std::string::npos);
    EXPECT_NE(desktop::assetFolderProblem(dir.path()).find("(it is empty)"), std::string::npos);
    { std::ofstream(dir.file("notes.txt")) << "x"; }
    const std::string wrong = desktop::assetFolderProblem(dir.path());
    EXPECT_NE(wrong.find("\"" + dir.path() + "\" holds no asset set (it has none of its files)"), std::string::npos)
        << wrong;
    // The path of the file itself, where a folder is wanted.
    EXPECT_NE(desktop::assetFolderProblem(dir.file("notes.txt")).find("(it is not a folder)"), std::string::npos);
    // Each marker gets a new folder of its own, which shows that any one of them is enough without
    // the others.
    for (const char* marker : desktop::kAssetSetMarkers) {
        TempDir set;
        { std::ofstream(set.file(marker)) << "x"; }
        // An empty result means no problem. The marker file holds just an "x", so its presence
        // counts and not its content.
        EXPECT_EQ(desktop::assetFolderProblem(set.path()), "") << marker;
    }
}

TEST(RunnerFolders, AFolderThatCannotBeWrittenIsSaid) {
    TempDir dir;
    EXPECT_EQ(desktop::dataFolderProblem(dir.path()), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the probe leaves nothing behind";
    { std::ofstream(dir.file("plain")) << "x"; }
    // No folder can be made below a plain file, whoever runs the test. Removing write permission
    // instead would not stop the root user.
    EXPECT_NE(desktop::dataFolderProblem(dir.file("plain") + "/data").find("cannot be written"), std::string::npos);
}

TEST(RunnerFolders, TheDataFolderFollowsTheXdgRule) {
    TempDir dir;
    const std::string home = dir.file("home"), xdg = dir.file("xdg");
    // The two variables' values are passed as arguments, so the test does not have to change the
    // environment of its process.
    const struct {
        // Null stands for a variable that is not set. An empty value must lead to the same folder,
        // also without a warning.
        const char* xdgDataHome;
        const char* home;
        std::string folder;
        bool warned;
    } cases[] = {
        {xdg.c_str(), home.c_str(), xdg + "/ombrel", false},
        {nullptr, home.c_str(), home + "/.local/share/ombrel", false},
        {"", home.c_str(), home + "/.local/share/ombrel", false},
        // A relative one is ignored, as the XDG rule says, and the default used.
        {"data", home.c_str(), home + "/.local/share/ombrel", true},
        {"./xdg", home.c_str(), home + "/.local/share/ombrel", true},
    };
    for (const auto& c : cases) {
        // The null case needs a text of its own, because the label cannot be built from a null
        // pointer.
        SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
        std::string warning;
        EXPECT_EQ(desktop::userDataFolder(c.xdgDataHome, c.home, warning), c.folder);
        // The function also creates the folder with its parents: neither the home nor the XDG
        // folder was made before the loop.
        EXPECT_TRUE(std::filesystem::is_directory(c.folder));
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
        if (c.warned) {
            // Rows that expect a warning have a value set, so the pointer is not null here. The
            // warning must quote the ignored value.
            EXPECT_NE(warning.find(std::string("\"") + c.xdgDataHome + "\""), std::string::npos) << warning;
        }
    }
    // One of the relative values above is "data". Had it been used, this folder would now exist
    // below the working directory.
    EXPECT_FALSE(std::filesystem::exists("data/ombrel")) << "nothing is made below the current folder";
}
