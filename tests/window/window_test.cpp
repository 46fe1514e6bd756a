// The game the way a player meets it: the real runner in an SDL2 window on a
// virtual X server, played with real mouse and key events from outside the
// process and read back as pixels. Each case runs on a screen that makes the
// window fit differently; each starts from a fresh data folder.
//
// Positions are design units (768 x 1024, origin bottom-left) turned into
// window pixels the way the drawn picture is scaled, so a click lands where
// the button is drawn.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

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
/// The hub takes input 1.5 s after it is built (its buttons settle at 1.4 s).
constexpr double kHubInputSeconds = 1.5;
/// The trading table takes input 1.0 s after it is built (its fade-in lasts 1.0 s).
constexpr double kTableInputSeconds = 1.5;

struct ScreenSize {
    const char* name;
    int width, height;
};

void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }

const ScreenSize kTaller{"taller_than_1024", 900, 1300};
const ScreenSize kSmaller{"smaller", 600, 700};
const ScreenSize kLandscape{"landscape", 1280, 720};

// --- What the player sees -------------------------------------------------------

bool orange(Rgb c) { return c.r > 200 && c.g > 90 && c.g < 200 && c.b < 100; }
bool green(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 30; }
bool red(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }
bool yellow(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 100; }
bool grey(Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25 && c.r > 100 && c.r < 230; }
bool sky(Rgb c) { return c.b > c.r + 40 && c.g > c.r; }

/// The hub's sound button, at rest: its box in design units (576, 200; 112 x 112 scaled 1 x 0.76).
constexpr double kSoundLeft = 520, kSoundRight = 632, kSoundBottom = 200 - 56 * 0.76, kSoundTop = 200 + 56 * 0.76;

/// A click on the hub, and whether it lands on the sound button.
struct Probe {
    const char* where;
    double x, y;
    bool presses;
};

/// Two units either side of the button's edges: a mouse mapping a few units off turns one of them.
const Probe kSoundProbes[] = {
    {"left of the left edge", kSoundLeft - 2, 200, false},
    {"right of the right edge", kSoundRight + 2, 200, false},
    {"below the bottom edge", 576, kSoundBottom - 2, false},
    {"above the top edge", 576, kSoundTop + 2, false},
    {"just inside the lower-left corner", kSoundLeft + 2, kSoundBottom + 2, true},
};

class GameWindow : public ::testing::Test {
protected:
    /// A virtual screen of that size, the game in a window on it.
    void open(const ScreenSize& size) {
        std::string tmpl = (fs::temp_directory_path() / "ombrel-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/data");
        screen_ = std::make_unique<VirtualScreen>(size.width, size.height, kStepSeconds);
        ASSERT_TRUE(screen_->ok()) << screen_->error();
        // No sound device, as on a build machine: ALSA without the device it is told to open.
        const std::vector<std::string> args{"--data-dir", dir_ + "/data", "--assets", OMBREL_ASSET_DIR, "--seed", "1"};
        const std::vector<std::string> noSound{"SDL_AUDIODRIVER=alsa", "AUDIODEV=ombrel-test-no-such-device"};
        game_ = std::make_unique<GameProcess>(OMBREL_RUNNER, args, screen_->name(), noSound, dir_ + "/game.log");
        ASSERT_TRUE(game_->started());
        window_ = screen_->waitForWindow("Ombrel", 60);
        ASSERT_NE(window_, 0u) << "no window on " << screen_->name() << "\n" << game_->output();
        place_ = screen_->placement(window_);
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

    int pixelX(double x) const { return int(std::lround(x * place_.width / kDesignWidth)); }
    int pixelY(double y) const { return int(std::lround((kDesignHeight - y) * place_.height / kDesignHeight)); }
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
            if (yellow(p.at(x, y))) return kDesignHeight - y * kDesignHeight / place_.height;
        }
        return -1;
    }

    /// Waits for the hub to settle and take input.
    void waitForHub() {
        // The sound button is on (orange) on a fresh start.
        ASSERT_TRUE(waitForPicture([this](const Picture& p) { return hubShown(p) && orange(colourAt(p, 540, 200)); },
                                   kHubSeconds))
            << "the hub did not show";
        pause(kHubInputSeconds);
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

    /// The window keeps the design's portrait shape and lies wholly on the screen, as large as fits.
    void expectFitsTheScreen() const {
        const int w = place_.width, h = place_.height;
        EXPECT_LE(std::abs(w * kDesignHeight - h * kDesignWidth), kDesignHeight) << w << " x " << h;
        EXPECT_GE(place_.x, 0);
        EXPECT_GE(place_.y, 0);
        EXPECT_LE(place_.x + w, screen_->width());
        EXPECT_LE(place_.y + h, screen_->height());
        const bool full = w == int(kDesignWidth) && h == int(kDesignHeight);
        EXPECT_TRUE(full || h >= screen_->height() - 41 || w >= screen_->width() - 1)
            << w << " x " << h << " on " << screen_->width() << " x " << screen_->height();
        EXPECT_LE(h, int(kDesignHeight)) << "the window is never larger than the design";
    }

    /// Clicks round the sound button's edges: only the one inside switches the sound off (and stores it).
    void expectClicksLandWhereDrawn() {
        ASSERT_EQ(stored("isSFX"), "true");
        std::string outside, inside;
        auto describe = [this](const Probe& p) {
            return std::string(p.where) + " (design " + std::to_string(p.x) + ", " + std::to_string(p.y) +
                   "; pixel " + std::to_string(pixelX(p.x)) + ", " + std::to_string(pixelY(p.y)) + ")\n";
        };
        for (const Probe& p : kSoundProbes) {
            if (p.presses) continue;
            clickAt(p.x, p.y);
            outside += describe(p);
        }
        pause(1.0);   // a press would have switched the sound within 0.4 s
        ASSERT_EQ(stored("isSFX"), "true") << "a click outside the sound button pressed it:\n" << outside;
        for (const Probe& p : kSoundProbes) {
            if (!p.presses) continue;
            clickAt(p.x, p.y);
            inside += describe(p);
        }
        EXPECT_TRUE(waitForStored("isSFX", "false", kStepSeconds))
            << "a click inside the sound button did not press it:\n" << inside;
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
    Picture last_;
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

INSTANTIATE_TEST_SUITE_P(Screens, GameWindowOn, ::testing::Values(kTaller, kSmaller, kLandscape),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) { return std::string(i.param.name); });

// --- The trading table -------------------------------------------------------------

TEST_F(GameWindow, PlayEntryOpensTheTableADraggedToyLandsAndClosingPutsItBack) {
    open(kSmaller);
    if (HasFatalFailure()) return;
    waitForHub();
    if (HasFatalFailure()) return;

    clickAt(384, 374);   // the hub's play entry
    ASSERT_TRUE(waitForPicture([this](const Picture& p) { return tradingTable(p); }, kStepSeconds))
        << "the play entry did not open the trading table";
    pause(kTableInputSeconds);
    ASSERT_TRUE(waitForStored("gPnlObj_0_0", "3", kStepSeconds));

    last_ = screen_->grab(window_);
    const double arrowBefore = meterArrowY(last_);
    ASSERT_GT(arrowBefore, 0) << "no meter arrow on the table";
    // The first toy card of the panel onto the player's half of the table.
    dragFromTo(76, 199, 384, 579, 0.5);
    EXPECT_TRUE(waitForStored("gPnlObj_0_0", "2", kStepSeconds)) << "the dragged toy did not lower the stock";
    EXPECT_EQ(stored("gPnlObjTable_0_0"), "1");
    // The toy lies where it was dropped and the meter's arrow moved down, towards the player's side.
    auto toyLanded = [&](const Picture& p) {
        return !green(colourAt(p, 384, 579)) && meterArrowY(p) < arrowBefore - 10;
    };
    EXPECT_TRUE(waitForPicture(toyLanded, kStepSeconds))
        << "no toy on the table, or the meter did not move (its arrow at " << meterArrowY(last_) << ", was "
        << arrowBefore << ")";

    // Closing the window mid-trade leaves the app as leaving the trade does: the toy goes back.
    pause(0.5);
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
    expectClicksLandWhereDrawn();   // the sound is off from here on

    screen_->minimise(window_);
    EXPECT_TRUE(waitForOutput(
        "ombrel: the window is minimised: the game is in the background (music volume 0.00, effects volume 0.0001)",
        1, kStepSeconds))
        << game_->output();
    pause(1.0);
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

    pause(0.5);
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
