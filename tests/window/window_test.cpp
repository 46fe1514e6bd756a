// The game the way a player meets it: the real runner in an SDL2 window on a
// virtual X server, played with real mouse and key events from outside the
// process and read back as pixels. Each case runs on a screen that makes the
// window fit differently; each starts from a fresh data folder.
//
// The picture has the device frame's shape in a window of any size: the
// largest rectangle of that shape that fits, centred, black bars beside or
// above it. Positions are design units (768 x 1024, origin bottom-left)
// turned into window pixels the way the picture is drawn (the design
// stretched over the frame, each axis by its own factor, as on a phone), so
// a click lands where the button is drawn.
//
// Game time runs behind the wall clock on a loaded machine (a frame's step is
// capped), so the test waits on what the window shows, never for a fixed
// while, and a check that nothing happened first sees something that would
// have happened later.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "window/GameProcess.h"
#include "window/VirtualScreen.h"

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

constexpr double kDesignWidth = 768;
constexpr double kDesignHeight = 1024;
/// The splash stays 5.5 s, fades 1 s into the hub, whose buttons settle 1.4 s later;
/// a loaded machine (the sanitizer build, tests side by side) may take much longer.
constexpr double kHubSeconds = 90;
/// How long one step (a press taking effect, a scene opening, a log line) may take on a loaded machine.
constexpr double kStepSeconds = 45;
/// How long the app may take to end once it leaves (the sanitizer build tears down slowly when loaded).
constexpr double kExitSeconds = 90;
/// A screen takes input a while after it shows (the hub 1.5 s after it is built, its buttons
/// settling at 1.4 s; the trading table 1.0 s after): a click or a drag that shows nothing
/// this long was lost and is made again.
constexpr double kRetrySeconds = 5;

/// A virtual screen, and the device frame the game is started with.
struct ScreenSize {
    const char* name;
    int width, height;
    int frameWidth = 1080, frameHeight = 1920;
};

void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.width << " x " << s.height << ", frame " << s.frameWidth << " x " << s.frameHeight;
}

const ScreenSize kTaller{"taller_than_1024", 900, 1300};
const ScreenSize kSmaller{"smaller", 600, 700};
const ScreenSize kLandscape{"landscape", 1280, 720};
const ScreenSize kTallPhone{"tall_phone_frame", 900, 1300, 1125, 2436};

// --- What the player sees -------------------------------------------------------

bool orange(Rgb c) { return c.r > 200 && c.g > 90 && c.g < 200 && c.b < 100; }
bool green(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 30; }
bool red(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }
bool yellow(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 100; }
bool grey(Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25 && c.r > 100 && c.r < 230; }
bool sky(Rgb c) { return c.b > c.r + 40 && c.g > c.r; }

/// The hub's sound and music buttons, at rest: 112 x 112 at (576, 200) and (704, 200), scaled 1 x
/// 0.76 on a phone below 2000 pixels, 1 x 0.63 on a taller one.
constexpr double kSoundLeft = 520, kSoundRight = 632, kButtonY = 200, kMusicX = 704;
double buttonScaleY(int frameHeight) { return frameHeight >= 2000 ? 0.63 : 0.76; }

/// A click on the hub, and whether it lands on the sound button.
struct Probe {
    const char* where;
    double x, y;
    bool presses;
};

/// Two units either side of the button's edges: a mouse mapping a few units off turns one of them.
std::vector<Probe> soundProbes(double scaleY) {
    const double bottom = kButtonY - 56 * scaleY, top = kButtonY + 56 * scaleY;
    return {
        {"left of the left edge", kSoundLeft - 2, kButtonY, false},
        {"right of the right edge", kSoundRight + 2, kButtonY, false},
        {"below the bottom edge", 576, bottom - 2, false},
        {"above the top edge", 576, top + 2, false},
        {"just inside the lower-left corner", kSoundLeft + 2, bottom + 2, true},
    };
}

class GameWindow : public ::testing::Test {
protected:
    /// A virtual screen of that size, the game in a window on it; with verbose, the game
    /// prints its debug lines and the runner's account of what it does, which most checks read.
    void open(const ScreenSize& size, bool verbose = true) {
        std::string tmpl = (fs::temp_directory_path() / "ombrel-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/data");
        screen_ = std::make_unique<VirtualScreen>(size.width, size.height, kStepSeconds);
        ASSERT_TRUE(screen_->ok()) << screen_->error();
        // No sound device, as on a build machine: ALSA without the device it is told to open.
        frameWidth_ = size.frameWidth;
        frameHeight_ = size.frameHeight;
        std::vector<std::string> args{"--data-dir", dir_ + "/data",
                                      "--assets",   OMBREL_ASSET_DIR,
                                      "--seed",     "1",
                                      "--frame",    std::to_string(frameWidth_) + "x" + std::to_string(frameHeight_)};
        if (verbose) args.push_back("--verbose");
        const std::vector<std::string> noSound{"SDL_AUDIODRIVER=alsa", "AUDIODEV=ombrel-test-no-such-device"};
        game_ = std::make_unique<GameProcess>(OMBREL_RUNNER, args, screen_->name(), noSound, dir_ + "/game.log");
        ASSERT_TRUE(game_->started());
        window_ = screen_->waitForWindow("Ombrel", 60);
        ASSERT_NE(window_, 0u) << "no window on " << screen_->name() << "\n" << game_->output();
        place(screen_->placement(window_));
    }

    /// Where the window is, and where in it the picture lies: the largest rectangle of the
    /// frame's shape that fits, centred.
    void place(const Placement& p) {
        place_ = p;
        const double scale = std::min(double(p.width) / frameWidth_, double(p.height) / frameHeight_);
        pictureWidth_ = int(std::lround(frameWidth_ * scale));
        pictureHeight_ = int(std::lround(frameHeight_ * scale));
        pictureX_ = (p.width - pictureWidth_) / 2;
        pictureY_ = (p.height - pictureHeight_) / 2;
    }

    void TearDown() override {
        if (HasFailure() && !dir_.empty()) {
            if (!last_.pixels.empty()) last_.writePng(dir_ + "/last.png");
            std::fprintf(stderr, "kept %s (the game's log, its data and the last picture)\n%s\n", dir_.c_str(),
                         game_ ? game_->output().c_str() : "");
        }
        game_.reset();
        screen_.reset();
        if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
    }

    int pixelX(double x) const { return pictureX_ + int(std::lround(x * pictureWidth_ / kDesignWidth)); }
    int pixelY(double y) const {
        return pictureY_ + int(std::lround((kDesignHeight - y) * pictureHeight_ / kDesignHeight));
    }
    Rgb colourAt(const Picture& p, double x, double y) const { return p.at(pixelX(x), pixelY(y)); }

    void clickAt(double x, double y) { screen_->click(window_, pixelX(x), pixelY(y)); }
    void dragFromTo(double x0, double y0, double x1, double y1, double seconds) {
        screen_->drag(window_, pixelX(x0), pixelY(y0), pixelX(x1), pixelY(y1), seconds);
    }

    /// Grabs the window until `seen` holds (true) or `seconds` pass (false); the last picture is kept.
    bool waitForPicture(const std::function<bool(const Picture&)>& seen, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            last_ = screen_->grab(window_);
            if (!last_.pixels.empty() && seen(last_)) return true;
            pause(0.05);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    /// Does `act` until `seen` holds, again each time it showed nothing for a while (it was
    /// lost: the screen took no input yet); false when `seconds` pass. One at a time, so an
    /// act that was taken is not made twice (the presses here take no second touch while
    /// they run).
    bool actUntil(const std::function<void()>& act, const std::function<bool()>& seen, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            act();
            const auto retry = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRetrySeconds);
            do {
                if (seen()) return true;
                pause(0.05);
            } while (std::chrono::steady_clock::now() < std::min(retry, until));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    bool clickUntil(double x, double y, const std::function<bool(const Picture&)>& shown, double seconds) {
        return actUntil([&] { clickAt(x, y); },
                        [&] {
                            last_ = screen_->grab(window_);
                            return !last_.pixels.empty() && shown(last_);
                        },
                        seconds);
    }

    bool musicOn(const Picture& p) const { return orange(colourAt(p, kMusicX - 34, kButtonY)); }
    bool musicOff(const Picture& p) const { return grey(colourAt(p, kMusicX - 34, kButtonY)); }

    /// The hub with its buttons at rest (the music button, the play entry, the sky).
    bool hubShown(const Picture& p) const {
        return orange(colourAt(p, 670, 200)) && green(colourAt(p, 260, 370)) && sky(colourAt(p, 384, 1000));
    }
    /// The trading table's halves at (nearly) full colour: its fade-in is over.
    bool tradingTable(const Picture& p) const {
        const Rgb you = colourAt(p, 384, 544), trader = colourAt(p, 384, 744);
        return green(you) && you.g > 165 && red(trader) && trader.r > 210;
    }

    /// The design height of the balance meter's arrow (its topmost yellow row at the meter's left), -1 when unseen.
    double meterArrowY(const Picture& p) const {
        const int x = pixelX(16);
        for (int y = pixelY(800); y <= pixelY(500); ++y) {
            if (yellow(p.at(x, y))) return kDesignHeight - (y - pictureY_) * kDesignHeight / pictureHeight_;
        }
        return -1;
    }

    /// Waits for the hub to settle (it takes input a little later).
    void waitForHub() {
        // The sound button is on (orange) on a fresh start.
        ASSERT_TRUE(waitForPicture([this](const Picture& p) { return hubShown(p) && orange(colourAt(p, 540, 200)); },
                                   kHubSeconds))
            << "the hub did not show";
    }

    std::string stored(const std::string& key) const { return storedValue(dir_ + "/data/settings.plist", key); }
    bool waitForStored(const std::string& key, const std::string& value, double seconds) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (stored(key) != value) {
            if (std::chrono::steady_clock::now() >= until) return false;
            pause(0.05);
        }
        return true;
    }
    bool waitForOutput(const std::string& text, int times, double seconds) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (countOf(game_->output(), text) < times) {
            if (std::chrono::steady_clock::now() >= until) return false;
            pause(0.05);
        }
        return true;
    }

    /// The window has the device frame's shape (to a pixel's rounding) and lies wholly on the
    /// screen, as large as fits (40 rows left for a title bar), never larger than the frame.
    void expectFitsTheScreen() const {
        const int w = place_.width, h = place_.height;
        const double fw = frameWidth_, fh = frameHeight_;
        EXPECT_LE(std::abs(w * fh - h * fw), std::max(fw, fh))
            << w << " x " << h << " for a frame of " << fw << " x " << fh;
        EXPECT_GE(place_.x, 0);
        EXPECT_GE(place_.y, 0);
        EXPECT_LE(place_.x + w, screen_->width());
        EXPECT_LE(place_.y + h, screen_->height());
        const bool full = w == frameWidth_ && h == frameHeight_;
        EXPECT_TRUE(full || h >= screen_->height() - 41 || w >= screen_->width() - 1)
            << w << " x " << h << " on " << screen_->width() << " x " << screen_->height();
        EXPECT_LE(h, frameHeight_) << "the window is never larger than the frame";
    }

    /// Clicks round the sound button's edges: only the one inside switches the sound off (and
    /// stores it). The clicks at `elsewhere` (window pixels) are made with those outside.
    void expectClicksLandWhereDrawn(const std::vector<std::pair<int, int>>& elsewhere = {}) {
        ASSERT_EQ(stored("isSFX"), "true");
        // The music button switching off shows that the hub takes clicks.
        ASSERT_TRUE(clickUntil(
            kMusicX, kButtonY, [this](const Picture& p) { return musicOff(p); }, kStepSeconds))
            << "the hub takes no click";
        std::string outside, inside;
        auto describe = [this](const Probe& p) {
            return std::string(p.where) + " (design " + std::to_string(p.x) + ", " + std::to_string(p.y) + "; pixel " +
                   std::to_string(pixelX(p.x)) + ", " + std::to_string(pixelY(p.y)) + ")\n";
        };
        const std::vector<Probe> probes = soundProbes(buttonScaleY(frameHeight_));
        for (const Probe& p : probes) {
            if (p.presses) continue;
            clickAt(p.x, p.y);
            outside += describe(p);
        }
        for (const auto& [x, y] : elsewhere) {
            screen_->click(window_, x, y);
            outside += "pixel " + std::to_string(x) + ", " + std::to_string(y) + "\n";
        }
        // A press switches its button 0.4 s of game time after the click. The music button,
        // clicked after the probes, switches no sooner than a probe that pressed the sound button would.
        ASSERT_TRUE(clickUntil(
            kMusicX, kButtonY, [this](const Picture& p) { return musicOn(p); }, kStepSeconds))
            << "the music button did not switch back on";
        ASSERT_EQ(stored("isSFX"), "true") << "a click outside the sound button pressed it:\n" << outside;
        EXPECT_TRUE(orange(colourAt(last_, 540, kButtonY))) << "the sound button does not show on";
        for (const Probe& p : probes) {
            if (!p.presses) continue;
            clickAt(p.x, p.y);
            inside += describe(p);
        }
        EXPECT_TRUE(waitForStored("isSFX", "false", kStepSeconds))
            << "a click inside the sound button did not press it:\n"
            << inside;
        EXPECT_TRUE(waitForPicture([this](const Picture& p) { return grey(colourAt(p, 540, 200)); }, kStepSeconds))
            << "the sound button does not show off";
    }

    /// The one line of a machine without a sound device (the run went on), and no sanitizer report.
    void expectCleanLog() const {
        const std::string out = game_->output();
        EXPECT_EQ(countOf(out, "; sound is off"), 1) << out;
        EXPECT_EQ(countOf(out, "ALSA lib"), 0) << "the sound library's own noise reached the log";
        EXPECT_EQ(countOf(out, "runtime error:") + countOf(out, "Sanitizer"), 0) << out;
    }

    std::string dir_;
    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<GameProcess> game_;
    XID window_ = 0;
    Placement place_;
    int pictureX_ = 0, pictureY_ = 0, pictureWidth_ = 1, pictureHeight_ = 1;
    Picture last_;
    int frameWidth_ = 1080, frameHeight_ = 1920;
};

// --- Fit, clicks and the back key ----------------------------------------------------

class GameWindowOn : public GameWindow, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(GameWindowOn, FitsTheScreenTakesClicksWhereDrawnAndEscapeLeaves) {
    open(GetParam());
    if (HasFatalFailure()) return;
    expectFitsTheScreen();
    waitForHub();
    if (HasFatalFailure()) return;
    expectClicksLandWhereDrawn();

    screen_->key(window_, "Escape");
    EXPECT_EQ(game_->waitForExit(kExitSeconds), 0) << "Escape on the hub did not leave the app";
    const std::string out = game_->output();
    EXPECT_EQ(countOf(out, "desktop host: leaving the app"), 1) << out;
    // Everything the player changed is on disk, and no save was cut short.
    EXPECT_EQ(stored("isSFX"), "false");
    EXPECT_EQ(stored("gCoin"), "500");
    EXPECT_FALSE(fs::exists(dir_ + "/data/settings.plist.tmp"));
    expectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(Screens, GameWindowOn, ::testing::Values(kTaller, kSmaller, kLandscape, kTallPhone),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) { return std::string(i.param.name); });

// --- A window of another shape ----------------------------------------------------

/// The columns of a picture's row that are not black, as [first, last]; {-1, -1} for none.
std::pair<int, int> litColumns(const Picture& p, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < p.width; ++x) {
        const Rgb c = p.at(x, y);
        if (c.r + c.g + c.b > 30) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST_F(GameWindow, ALandscapeWindowKeepsThePhoneShapeAndClicksLandOnTheirButtons) {
    open(kLandscape, /*verbose=*/false);
    if (HasFatalFailure()) return;
    waitForHub();
    if (HasFatalFailure()) return;

    // Wider than high: the picture keeps the frame's shape between black bars.
    screen_->moveResize(window_, 140, 110, 1000, 500);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStepSeconds);
    while (screen_->placement(window_).width != 1000 && std::chrono::steady_clock::now() < until) pause(0.05);
    place(screen_->placement(window_));
    ASSERT_EQ(place_.width, 1000);
    ASSERT_EQ(place_.height, 500);
    ASSERT_LT(pictureWidth_, 300) << "a picture of the frame's shape is narrow in this window";
    auto framed = [this](const Picture& p) {
        if (p.width != 1000 || !hubShown(p)) return false;
        // Lit from one edge of the picture to the other on every row tried, black beyond.
        for (int y : {5, 250, 495}) {
            const auto [first, last] = litColumns(p, y);
            if (std::abs(first - pictureX_) > 1 || std::abs(last - (pictureX_ + pictureWidth_ - 1)) > 1) return false;
        }
        return true;
    };
    EXPECT_TRUE(waitForPicture(framed, kStepSeconds))
        << "the hub is not drawn at " << pictureX_ << ".." << pictureX_ + pictureWidth_ - 1
        << " of 1000 columns (row 250 lit at " << litColumns(last_, 250).first << ".." << litColumns(last_, 250).second
        << ")";
    const auto [first, last] = litColumns(last_, 250);
    EXPECT_NEAR(double(last - first + 1) / place_.height, double(frameWidth_) / frameHeight_, 2.0 / place_.height)
        << "the picture is " << last - first + 1 << " x " << place_.height;

    // The sound button is where it is drawn; a click on the bar where a picture stretched over
    // the whole window would show it reaches nothing.
    const int stretchedX = int(std::lround(576 * 1000 / kDesignWidth));
    const int stretchedY = int(std::lround((kDesignHeight - kButtonY) * 500 / kDesignHeight));
    ASSERT_GT(stretchedX, pictureX_ + pictureWidth_) << "the stretched spot lies on the right bar";
    expectClicksLandWhereDrawn({{stretchedX, stretchedY}});

    screen_->key(window_, "Escape");
    EXPECT_EQ(game_->waitForExit(kExitSeconds), 0) << "Escape on the hub did not leave the app";
    EXPECT_EQ(stored("isSFX"), "false");
    expectCleanLog();
    // Without --verbose the terminal shows warnings and errors only: none of the game's debug
    // lines, nothing of what the runner or the desktop host did, no runtime-folder complaint.
    const std::string out = game_->output();
    EXPECT_EQ(countOf("\n" + out, "\nD/") + countOf("\n" + out, "\nI/") + countOf("\n" + out, "\nV/"), 0) << out;
    EXPECT_EQ(countOf(out, "desktop host:") + countOf(out, "ombrel: the window"), 0) << out;
    EXPECT_EQ(countOf(out, "XDG_RUNTIME_DIR"), 0) << out;
}

// --- The trading table -------------------------------------------------------------

TEST_F(GameWindow, PlayEntryOpensTheTableADraggedToyLandsAndClosingPutsItBack) {
    open(kSmaller);
    if (HasFatalFailure()) return;
    waitForHub();
    if (HasFatalFailure()) return;

    // The hub's play entry: the hub fades out (clicks once it is leaving are not taken).
    ASSERT_TRUE(clickUntil(
        384, 374, [this](const Picture& p) { return !hubShown(p); }, kStepSeconds))
        << "the play entry was not pressed";
    ASSERT_TRUE(waitForPicture([this](const Picture& p) { return tradingTable(p); }, kStepSeconds))
        << "the play entry did not open the trading table";
    ASSERT_TRUE(waitForStored("gPnlObj_0_0", "3", kStepSeconds));

    const double arrowBefore = meterArrowY(last_);
    ASSERT_GT(arrowBefore, 0) << "no meter arrow on the table";
    // The first toy card of the panel onto the player's half of the table.
    EXPECT_TRUE(actUntil([this] { dragFromTo(76, 199, 384, 579, 0.5); },
                         [this] { return stored("gPnlObj_0_0") == "2"; }, kStepSeconds))
        << "the dragged toy did not lower the stock";
    EXPECT_EQ(stored("gPnlObjTable_0_0"), "1");
    // The toy lies where it was dropped and the meter's arrow moved down, towards the player's side.
    auto toyLanded = [&](const Picture& p) {
        return !green(colourAt(p, 384, 579)) && meterArrowY(p) < arrowBefore - 10;
    };
    EXPECT_TRUE(waitForPicture(toyLanded, kStepSeconds))
        << "no toy on the table, or the meter did not move (its arrow at " << meterArrowY(last_) << ", was "
        << arrowBefore << ")";

    // Closing the window mid-trade leaves the app as leaving the trade does: the toy goes back.
    screen_->requestClose(window_);
    EXPECT_EQ(game_->waitForExit(kExitSeconds), 0) << "closing the window did not end the app";
    EXPECT_EQ(stored("gPnlObj_0_0"), "3");
    EXPECT_EQ(stored("gPnlObjTable_0_0"), "0");
    const std::string out = game_->output();
    EXPECT_EQ(countOf(out, "ombrel: the window closes: the game is in the background"), 1) << out;
    expectCleanLog();
}

// --- Background and foreground ---------------------------------------------------

TEST_F(GameWindow, MinimiseAndRestoreSendTheGameAwayAndBack) {
    open(kLandscape);
    if (HasFatalFailure()) return;
    waitForHub();
    if (HasFatalFailure()) return;
    // The splash asked for the app-open ad once already.
    ASSERT_TRUE(waitForOutput("desktop host: app-open ad", 1, kStepSeconds));
    expectClicksLandWhereDrawn();  // the sound is off from here on

    screen_->minimise(window_);
    EXPECT_TRUE(waitForOutput(
        "ombrel: the window is minimised: the game is in the background (music volume 0.00, effects volume 0.0001)", 1,
        kStepSeconds))
        << game_->output();
    screen_->restore(window_);
    // Music comes back at 0.2; the sound stays at its off volume.
    EXPECT_TRUE(waitForOutput(
        "ombrel: the window is restored: the game is back in the foreground (music volume 0.20, effects volume 0.0001)",
        1, kStepSeconds))
        << game_->output();
    // A return the game did not cause asks for the app-open ad.
    EXPECT_TRUE(waitForOutput("desktop host: app-open ad", 2, kStepSeconds)) << game_->output();
    EXPECT_TRUE(waitForPicture([this](const Picture& p) { return hubShown(p); }, kStepSeconds))
        << "the hub did not come back";

    // Nothing covers the hub on its return: the back key is taken at once.
    screen_->key(window_, "BackSpace");
    EXPECT_EQ(game_->waitForExit(kExitSeconds), 0) << "Backspace on the hub did not leave the app";
    // One trip away and back: one background, one foreground, one more ad than the splash's.
    const std::string out = game_->output();
    EXPECT_EQ(countOf(out, "the game is in the background"), 1) << out;
    EXPECT_EQ(countOf(out, "the game is back in the foreground"), 1) << out;
    EXPECT_EQ(countOf(out, "desktop host: app-open ad"), 2) << out;
    expectCleanLog();
}

}  // namespace
