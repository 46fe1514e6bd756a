// Game time against wall time of headless runs of each screen
// (tests/support/GameScreens.h):
//   BM_RunnerScript  the desktop runner (a child process) playing a script
//                    that walks to the screen and stays there, drawing no
//                    frame: the runner's own figure for its whole frame loop
//                    (x_real_time, start-up of the scenes and first loads of
//                    images and glyphs included), and for the time on the
//                    screen alone (x_real_time_on_screen: two runs that stay
//                    30 s and 330 s, the difference of their times).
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

constexpr double kShortStay = 30.0, kLongStay = 330.0;

/// Runs the runner on a script that walks to screen and stays there for stay
/// seconds; the game and wall seconds it reports for its frame loop.
bool runOnce(const game_screens::Screen& screen, double stay, double& simulated, double& wall) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ombrel_bench_" + std::to_string(::getpid()) + "_" + screen.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    double t = game_screens::kToHub;
    {
        std::ofstream script(dir / "run.script");
        for (const eng::Vec2& at : screen.taps) {
            script << t << " tap " << at.x << " " << at.y << "\n";
            t += game_screens::kSettle;
        }
        script << t + stay << " quit\n";
    }
    const std::string command = std::string(OMBREL_RUNNER) + " --headless --seed 1 --data-dir " +
                                (dir / "data").string() + " --assets " + OMBREL_ASSET_DIR + " --script " +
                                (dir / "run.script").string() + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    bool seen = false;
    if (out) {
        char line[512];
        while (std::fgets(line, sizeof line, out))
            if (std::sscanf(line, "ombrel: %lf s of game time in %lf s", &simulated, &wall) == 2) seen = true;
        if (::pclose(out) != 0) seen = false;
    }
    fs::remove_all(dir);
    return seen;
}

void runnerScript(benchmark::State& state, const game_screens::Screen& screen) {
    double simulated = 0, wall = 0, onScreen = 0, onScreenWall = 0;
    for (auto _ : state) {
        double s0 = 0, w0 = 0, s1 = 0, w1 = 0;
        if (!runOnce(screen, kShortStay, s0, w0) || !runOnce(screen, kLongStay, s1, w1)) {
            state.SkipWithError("the runner failed or printed no figure");
            break;
        }
        simulated += s1;
        wall += w1;
        onScreen += s1 - s0;
        onScreenWall += w1 - w0;
    }
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
    state.counters["x_real_time_on_screen"] = onScreenWall > 0 ? onScreen / onScreenWall : 0;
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
