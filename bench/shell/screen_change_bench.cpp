// Screen changes as a player meets them, drawn by the GLES 2.0 renderer at 768 x 1024
// on Mesa (the device frame 1080 x 1920): a launch on a fresh data folder, the
// splash's change to the hub, then from the hub into each game and back
// home, twice, all in one process. For each change, the worst drawn frame
// (the game's frame and the draw, finished) from the tap to the first
// settled frame of the next screen (its fade over and 0.5 s more). Each run
// is a process of its own, so the first opening of each game is a real
// first (nothing decoded, nothing read); the medians of the runs are shown.
// Goal: the first opening of each game at most 1.5 x the second, and the
// splash's change to the hub at most 1.5 x a later return to the hub.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/testing/Stage.h"
#include "shell/AppDelegate.h"
#include "shell/Navigation.h"
#include "support/FreshProcess.h"

namespace {

constexpr const char* Child_Mode = "--screen-changes";
constexpr int kW = 768, kH = 1024;  // the framebuffer; the device frame is 1080 x 1920
constexpr int kRuns = 5;
constexpr int kSettledFrames = 30;

struct Game {
    const char* name;
    eng::Vec2 tap;  // the hub's entry, design units
};
const Game kGames[] = {
    {"pop-it", {655, 554}}, {"wood block", {500, 544}}, {"tangram", {100, 544}},
    {"trade", {384, 374}},  {"hexa", {300, 544}},
};

/// The child: one walk; prints "name seconds" for every change, in order.
int walkOnce(const std::string& folder) {
    using Clock = std::chrono::steady_clock;
    eng::setLogToStderr(false);
    auto context = eng::EglHeadlessContext::create(kW, kH);
    if (!context) return 1;
    auto renderer = std::make_unique<eng::GLRenderer>(eng::Size(kW, kH));
    std::ostringstream out;
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        eng::SettingsStore::getInstance().setDataDirectory(folder);
        stage.launch<AppDelegate>(eng::Size(1080, 1920));
        double worst = 0;
        auto frame = [&] {
            const Clock::time_point a = Clock::now();
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step();
            glFinish();
            const double took = std::chrono::duration<double>(Clock::now() - a).count();
            worst = std::max(worst, took);
        };
        // Frames until a change has begun, has faded and has settled.
        auto settle = [&] {
            int guard = 0;
            while (!stage.director().isInTransition() && ++guard < 600) frame();
            while (stage.director().isInTransition() && ++guard < 1200) frame();
            for (int i = 0; i < kSettledFrames; ++i) frame();
        };
        while (stage.elapsed() < 5.0) frame();  // the splash
        worst = 0;
        settle();
        out << "splash->hub " << worst << "\n";
        for (int round = 1; round <= 2; ++round)
            for (const Game& g : kGames) {
                worst = 0;
                stage.touchDown(g.tap);
                frame();
                stage.touchUp(g.tap);
                settle();
                out << g.name << "#" << round << " " << worst << "\n";
                worst = 0;
                Navigation::open(Screen::Hub, 1.0f);
                settle();
                out << "return-to-hub#" << round << " " << worst << "\n";
            }
        stage.director().setRenderer(nullptr);
    }
    std::fputs(out.str().c_str(), stdout);
    return 0;
}

std::map<std::string, std::vector<double>> g_worst;

void BM_ScreenChanges(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("ombrel_screen_changes_" + std::to_string(::getpid()));
    int run = 0;
    for (auto _ : state) {
        const fs::path folder = base / std::to_string(++run);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto a = std::chrono::steady_clock::now();
        std::string text;
        if (!bench_support::runFreshProcessOutput({Child_Mode, folder.string()}, text)) {
            state.SkipWithError("a walk failed");
            break;
        }
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            const size_t space = line.rfind(' ');
            if (space != std::string::npos)
                g_worst[line.substr(0, space)].push_back(std::atof(line.c_str() + space + 1));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    fs::remove_all(base);
}

double medianOf(const std::string& name) { return bench_support::median(g_worst[name]); }

}  // namespace

BENCHMARK(BM_ScreenChanges)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(kRuns);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], Child_Mode) == 0) return walkOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!g_worst.empty()) {
        const size_t runs = g_worst["splash->hub"].size();
        std::printf(
            "worst drawn frame of a screen change, first / second (goal: at most 1.5 each), medians of %zu "
            "walks, one process each:\n",
            runs);
        for (const Game& g : kGames) {
            const double first = medianOf(std::string(g.name) + "#1"), second = medianOf(std::string(g.name) + "#2");
            std::printf("  hub -> %-10s %.2f  (%.1f ms against %.1f ms)\n", g.name, second > 0 ? first / second : 0,
                        first * 1e3, second * 1e3);
        }
        const double splash = medianOf("splash->hub"), back = medianOf("return-to-hub#2");
        std::printf("  splash -> hub     %.2f  (%.1f ms against %.1f ms for a later return to the hub)\n",
                    back > 0 ? splash / back : 0, splash * 1e3, back * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
