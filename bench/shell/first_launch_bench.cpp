// A start up to its first drawn frame, as the desktop runner makes it: a GL
// context (EGL headless, Mesa) of the device frame 1080 x 1920 with the
// GLES 2.0 renderer, the store opened on its data folder, the application
// launched (the ad bridge, the splash with its defaults) and the first frame
// drawn and finished. A first launch meets an empty folder and stores its
// defaults; a second launch on the same folder finds them. Each launch runs
// in a process of its own; the folder is on the machine's disk, so a save
// costs its real fsyncs.
// Goal: the first launch's first frame at most 1.2 x the second's; the ratio
// of the medians is printed after the run.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/testing/Stage.h"
#include "shell/AppDelegate.h"
#include "support/FreshProcess.h"

namespace {

constexpr const char* Child_Mode = "--first-frame";

/// The child: one start on the folder, the seconds to its first drawn frame.
int launchOnce(const std::string& folder) {
    constexpr int W = 1080, H = 1920;
    eng::setLogToStderr(false);
    const auto start = std::chrono::steady_clock::now();
    auto context = eng::EglHeadlessContext::create(W, H);
    if (!context) return 1;
    auto renderer = std::make_unique<eng::GLRenderer>(eng::Size(W, H));
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        eng::SettingsStore::getInstance().setDataDirectory(folder);
        stage.launch<AppDelegate>(eng::Size(W, H));
        renderer->beginFrame(context->screenFramebuffer(), W, H);
        stage.step();
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.9f\n", seconds);
        stage.director().setRenderer(nullptr);
    }
    return 0;
}

struct Figures {
    double first = 0, second = 0;
    int rounds = 0;
} g_figures;

void BM_FirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("ombrel_first_launch_" + std::to_string(::getpid()));
    std::vector<double> first, second;
    int round = 0;
    for (auto _ : state) {
        const fs::path folder = base / std::to_string(++round);
        fs::remove_all(folder);
        const double a = bench_support::runFreshProcess({Child_Mode, folder.string()});
        const double b = bench_support::runFreshProcess({Child_Mode, folder.string()});
        if (a <= 0 || b <= 0 || !fs::exists(folder / "settings.plist")) {
            state.SkipWithError("a launch failed");
            break;
        }
        first.push_back(a);
        second.push_back(b);
        state.SetIterationTime(a + b);
    }
    fs::remove_all(base);
    g_figures = {bench_support::median(first), bench_support::median(second), int(first.size())};
    state.counters["first_ms"] = g_figures.first * 1e3;
    state.counters["second_ms"] = g_figures.second * 1e3;
}

}  // namespace

BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], Child_Mode) == 0) return launchOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_figures.rounds > 0 && g_figures.second > 0)
        std::printf(
            "first frame, fresh data folder / first frame, second launch = %.2f (goal: at most 1.2); "
            "%.2f ms against %.2f ms, medians of %d launches each, one process per launch\n",
            g_figures.first / g_figures.second, g_figures.first * 1e3, g_figures.second * 1e3, g_figures.rounds);
    benchmark::Shutdown();
    return 0;
}
