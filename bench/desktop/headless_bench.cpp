// Game time against wall time of headless runs of each screen
// (tests/support/GameScreens.h):
//   BM_RunnerScript  the desktop runner (a child process) playing a script
//                    that walks to the screen and stays there, drawing no
//                    frame: the runner's own figure for its whole frame loop
//                    (x_real_time, start-up of the scenes and first loads of
//                    images and glyphs included), and for the time on the
//                    screen alone (x_real_time_on_screen: two runs that stay
//                    30 s and longer, from 3,000 s more up to ten times
//                    longer at a time until the long one costs at least
//                    50 ms more processor time; their difference in game time
//                    over the difference in the processor time the runner
//                    used, so a loaded machine's waits do not count and the
//                    figure cannot come out 0 or below).
//   BM_StageFrames   the engine's stage alone (no renderer) on the screen.
// Goals: every screen at least 1,000 times faster than real time; on the
// screen alone the trading table and the pop-it board at least 10,000 times.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/GameScreens.h"

namespace {

constexpr double kShortStay = 30.0;
constexpr double kFirstExtraStay = 3000.0, kMostExtraStay = 3e6;
constexpr double kLeastExtraCpu = 0.05;  // seconds: many scheduler ticks

/// Processor seconds of the children waited for so far (their every thread).
double childrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

std::map<std::string, double>& onScreenByName() {
    static std::map<std::string, double> byName;
    return byName;
}

/// Runs the runner on a script that walks to screen and stays there for stay
/// seconds; the game and wall seconds it reports for its frame loop, and the
/// processor seconds of the whole run.
bool runOnce(const game_screens::Screen& screen, double stay, double& simulated, double& wall, double& cpu) {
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
    const double cpuBefore = childrenCpuSeconds();
    FILE* out = ::popen(command.c_str(), "r");
    bool seen = false;
    if (out) {
        char line[512];
        while (std::fgets(line, sizeof line, out))
            if (std::sscanf(line, "ombrel: %lf s of game time in %lf s", &simulated, &wall) == 2) seen = true;
        if (::pclose(out) != 0) seen = false;
    }
    cpu = childrenCpuSeconds() - cpuBefore;
    fs::remove_all(dir);
    return seen;
}

void runnerScript(benchmark::State& state, const game_screens::Screen& screen) {
    double simulated = 0, wall = 0, onScreen = 0, onScreenCpu = 0;
    double extra = kFirstExtraStay;
    for (auto _ : state) {
        double s0 = 0, w0 = 0, c0 = 0, s1 = 0, w1 = 0, c1 = 0;
        if (!runOnce(screen, kShortStay, s0, w0, c0)) {
            state.SkipWithError("the runner failed or printed no figure");
            return;
        }
        for (;;) {
            if (!runOnce(screen, kShortStay + extra, s1, w1, c1)) {
                state.SkipWithError("the runner failed or printed no figure");
                return;
            }
            if (c1 - c0 >= kLeastExtraCpu || extra * 10 > kMostExtraStay) break;
            extra *= 10;
        }
        if (!(c1 - c0 > 0)) {
            state.SkipWithError("the long stay took no more processor time than the short one");
            return;
        }
        simulated += s1;
        wall += w1;
        onScreen += s1 - s0;
        onScreenCpu += c1 - c0;
    }
    state.counters["extra_stay_s"] = extra;
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
    state.counters["x_real_time_on_screen"] = onScreen / onScreenCpu;
    onScreenByName()[screen.name] = onScreen / onScreenCpu;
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const game_screens::Screen& s : game_screens::all()) {
        auto found = onScreenByName().find(s.name);
        if (found == onScreenByName().end()) continue;
        const bool held = std::string(s.name) == "trade" || std::string(s.name) == "popit";
        std::printf("%s: game time / processor time on the screen alone = %.0f x (goal at least %s x)\n", s.name,
                    found->second, held ? "10,000" : "1,000");
    }
    return 0;
}
