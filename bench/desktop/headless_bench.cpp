// Game time against wall time of headless runs of each screen
// (tests/support/GameScreens.h):
//   BM_RunnerScript  the desktop runner (a child process) playing a script
//                    that walks to the screen and stays there, drawing no
//                    frame; the runner's own figure for its frame loop.
//   BM_StageFrames   the engine's stage alone (no renderer) on the screen.
// Goal: every screen at least 1,000 times faster than real time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameScreens.h"

namespace {

constexpr double kStaySeconds = 120.0;

void runnerScript(benchmark::State& state, const game_screens::Screen& screen) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ombrel_bench_" + std::to_string(::getpid()) + "_" + screen.name);
    fs::create_directories(dir / "data");
    double t = game_screens::kToHub;
    {
        std::ofstream script(dir / "run.script");
        for (const eng::Vec2& at : screen.taps) {
            script << t << " tap " << at.x << " " << at.y << "\n";
            t += game_screens::kSettle;
        }
        script << t + kStaySeconds << " quit\n";
    }
    const std::string command = std::string(OMBREL_RUNNER) + " --headless --seed 1 --data-dir " +
                                (dir / "data").string() + " --assets " + OMBREL_ASSET_DIR + " --script " +
                                (dir / "run.script").string() + " 2>/dev/null";
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) {
            state.SkipWithError("the runner does not start");
            break;
        }
        char line[512];
        bool seen = false;
        while (std::fgets(line, sizeof line, out)) {
            double s = 0, w = 0;
            if (std::sscanf(line, "ombrel: %lf s of game time in %lf s", &s, &w) == 2) {
                simulated += s;
                wall += w;
                seen = true;
            }
        }
        if (::pclose(out) != 0 || !seen) {
            state.SkipWithError("the runner failed or printed no figure");
            break;
        }
    }
    fs::remove_all(dir);
    state.counters["game_s"] = simulated / double(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}

void stageFrames(benchmark::State& state, const game_screens::Screen& screen) {
    eng::Stage stage;
    game_screens::open(stage, screen);
    constexpr int kFrames = 600;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stage.step(kFrames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double simulated = double(state.iterations()) * kFrames * eng::Stage::kFrame;
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}

const bool registered = [] {
    for (const game_screens::Screen& s : game_screens::all()) {
        benchmark::RegisterBenchmark((std::string("BM_RunnerScript/") + s.name).c_str(), runnerScript, s)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BM_StageFrames/") + s.name).c_str(), stageFrames, s)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
