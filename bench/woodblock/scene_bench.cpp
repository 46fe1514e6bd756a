// The wood-block play scene:
//   BM_SceneBuildAgainstParse  a whole scene build (the level choice, the
//       level record, the geometry, the world with its walls, blocks and
//       hurdles, the overlays, bars and popups' nodes) after the first build
//       of the process, against one bare pugixml parse of the level file.
//       Both run in turn in every iteration of the same process, on a heap
//       that keeps what it was given, so each meets the same heap state.
//       Goal: a build at most 0.2 x the parse.
//   BM_DragFrame157  the play layer's frame update on data level 157 while a
//       finger drags a block through the touch handlers: the whole update
//       against the Box2D step inside it (the world's own profile of that
//       step). Goal: the update at most 3 x its step.
// The ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/io/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Stage.h"
#include "shell/Globals.h"
#include "support/BoardPick.h"
#include "support/FreshProcess.h"
#include "woodblock/QEV_Play_Area_New.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct BuildFigures {
    double firstBuild = 0, parse = 0, build = 0;
} g_build;

struct DragFigures {
    double update = 0, step = 0;
    long frames = 0;
} g_drag;

std::string levelFileBytes() {
    std::string bytes;
    eng::FileUtils::getInstance().readFile("Grid_Level_Data.plist", bytes);
    return bytes;
}

/// The play scene as the tests open it: the device frame's globals, the store
/// pointing the next build at data level `level`, and a scene running.
struct SceneStage {
    explicit SceneStage(int level) {
        eng::setLogToStderr(false);
        isiPhoneX = false;
        isIphone = true;
        Scale_XY = 0.76f;
        eng::SettingsStore& store = eng::SettingsStore::getInstance();
        store.setIntegerForKey("Coin_Count", 300);
        if (level <= 136) {
            store.setIntegerForKey("QEV_Display_Level", 2);
            store.setIntegerForKey("QEV_Count_Level", level);
        } else {
            // An even displayed level past 170 takes the second counter's next level.
            store.setIntegerForKey("QEV_Display_Level", 172);
            store.setIntegerForKey("QEV_COunt_Level_Data_Two", level - 1);
        }
        stage.runScene(eng::Scene::create(), frame);
        stage.step();
    }
    QEV_Play_Area_New* open() {
        stage.runScene(QEV_Play_Area_New::createScene(), frame);
        stage.step();
        return dynamic_cast<QEV_Play_Area_New*>(
            stage.find([](eng::Node* n) { return dynamic_cast<QEV_Play_Area_New*>(n) != nullptr; }));
    }
    eng::Size frame{1080, 1920};
    eng::Stage stage;
};

void BM_SceneBuildAgainstParse(benchmark::State& state) {
    SceneStage s(64);  // hurdles and a full board
    const std::string bytes = levelFileBytes();
    if (bytes.empty()) {
        state.SkipWithError("no level file");
        return;
    }
    auto build = [&]() {
        QEV_Play_Area_New* layer = QEV_Play_Area_New::create();
        if (!layer) return false;
        layer->retain();
        layer->release();  // gone now: the next build starts clean
        eng::drainAutoreleasePool();
        return true;
    };
    auto parse = [&]() {
        pugi::xml_document doc;
        return bool(doc.load_buffer(bytes.data(), bytes.size()));
    };
    // A level file the build has just written is read at every use until its
    // times have settled (the game's asset is old): wait for that first.
    const std::string path = eng::FileUtils::getInstance().fullPathForFilename("Grid_Level_Data.plist");
    eng::FileStamp stamp;
    while (eng::FileStamp::of(path, stamp) && !stamp.settled())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The first build of the process reads the file; one parse warms the heap
    // to the parse's size as well.
    const Clock::time_point a = Clock::now();
    const bool built = build();
    const Clock::time_point b = Clock::now();
    if (!built || !parse()) {
        state.SkipWithError("the scene did not build");
        return;
    }
    g_build.firstBuild = seconds(a, b);
    std::vector<double> parses, builds;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const bool parsed = parse();
        const Clock::time_point t1 = Clock::now();
        const bool again = build();
        const Clock::time_point t2 = Clock::now();
        if (!parsed || !again) {
            state.SkipWithError("a parse or a build failed");
            break;
        }
        parses.push_back(seconds(t0, t1));
        builds.push_back(seconds(t1, t2));
        state.SetIterationTime(seconds(t0, t2));
    }
    g_build.parse = bench_support::median(parses);
    g_build.build = bench_support::median(builds);
    state.counters["parse_ms"] = g_build.parse * 1e3;
    state.counters["build_ms"] = g_build.build * 1e3;
    state.counters["first_build_ms"] = g_build.firstBuild * 1e3;
}

void BM_DragFrame157(benchmark::State& state) {
    SceneStage s(157);
    QEV_Play_Area_New* play = s.open();
    if (!play || play->Data_Level != 157) {
        state.SkipWithError("data level 157 did not build");
        return;
    }
    s.stage.advance(4.0);  // the board takes touches once its start delay is over
    play->Stop_Timers();   // the many frames measured would run the level out of time

    // A finger on the first block it can pick, moving it to and fro.
    eng::Vec2 at;
    if (!board_pick::woodBlockPoint(*play, at)) {
        state.SkipWithError("no block to pick");
        return;
    }
    s.stage.touchDown(play->convertToWorldSpace(at));
    if (!play->Mouse_Joint) {
        state.SkipWithError("no drag joint");
        return;
    }
    const float dt = 1.0f / 60;
    float phase = 0;
    double update = 0, step = 0;
    long frames = 0;
    for (auto _ : state) {
        phase += 0.05f;
        s.stage.touchMove(play->convertToWorldSpace(at + eng::Vec2(40 * std::sin(phase), 0)));
        const Clock::time_point t0 = Clock::now();
        play->update(dt);
        const Clock::time_point t1 = Clock::now();
        if (!play->Mouse_Joint) {
            state.SkipWithError("the drag ended");
            break;
        }
        const double u = seconds(t0, t1);
        update += u;
        step += play->World->GetProfile().step * 1e-3;
        ++frames;
        state.SetIterationTime(u);
    }
    if (frames) {
        g_drag = {update / frames, step / frames, frames};
        state.counters["update_us"] = g_drag.update * 1e6;
        state.counters["step_us"] = g_drag.step * 1e6;
    }
}

}  // namespace

BENCHMARK(BM_SceneBuildAgainstParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(150);
BENCHMARK(BM_DragFrame157)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

int main(int argc, char** argv) {
    // Freed memory stays in the process, so a parse and a build that follow
    // each other meet the same heap rather than one that glibc has just
    // handed back to the system.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_build.parse > 0 && g_build.build > 0)
        std::printf(
            "scene build after the first / bare parse (medians, one after the other in each iteration, same heap): "
            "%.2f (goal: at most 0.2); the first build of the process: %.2f\n",
            g_build.build / g_build.parse, g_build.firstBuild / g_build.parse);
    if (g_drag.frames > 0 && g_drag.step > 0)
        std::printf(
            "drag frame on data level 157: update / its Box2D step = %.2f (goal: at most 3); "
            "%.2f us against %.2f us, mean of %ld frames\n",
            g_drag.update / g_drag.step, g_drag.update * 1e6, g_drag.step * 1e6, g_drag.frames);
    benchmark::Shutdown();
    return 0;
}
