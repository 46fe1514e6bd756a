// The wood-block play scene's build (the level choice, the level file's
// reads, the geometry, the world with its walls, blocks and hurdles, the
// overlays, bars and popups' nodes) against one bare pugixml parse of the same
// level file in the same run, and one frame of play (the world step and the
// sprites) with a block held dynamic on the drag joint.
// Goal: a build costs at most 3 x the bare parse; the ratio is printed after
// the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <pugixml.hpp>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/physics/Box2dHelpers.h"
#include "engine/testing/Stage.h"
#include "shell/Globals.h"
#include "woodblock/QEV_Play_Area_New.h"

namespace {

double g_parse = 0, g_build = 0;

std::string levelFileBytes() {
    std::string bytes;
    eng::FileUtils files;
    files.setSearchPaths({OMBREL_ASSET_DIR});
    files.readFile("Grid_Level_Data.plist", bytes);
    return bytes;
}

void BM_BarePugixmlParse(benchmark::State& state) {
    const std::string bytes = levelFileBytes();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

/// A stage whose store points the next build at data level 64 (hurdles,
/// a full board) on displayed level 2.
struct SceneStage {
    SceneStage() {
        eng::setLogToStderr(false);
        eng::SettingsStore& store = eng::SettingsStore::getInstance();
        store.setIntegerForKey("QEV_Display_Level", 2);
        store.setIntegerForKey("QEV_Count_Level", 64);
        store.setIntegerForKey("Coin_Count", 300);
        stage.runScene(eng::Scene::create());
    }
    eng::Stage stage;
};

void BM_SceneBuild(benchmark::State& state) {
    SceneStage s;
    for (auto _ : state) {
        QEV_Play_Area_New* layer = QEV_Play_Area_New::create();
        if (!layer) {
            state.SkipWithError("the scene did not build");
            break;
        }
        benchmark::DoNotOptimize(layer);
        state.PauseTiming();
        layer->retain();
        layer->release();   // gone now: the next build starts clean
        eng::drainAutoreleasePool();
        state.ResumeTiming();
    }
}

void BM_FrameWithABlockDragged(benchmark::State& state) {
    SceneStage s;
    s.stage.runScene(QEV_Play_Area_New::createScene());
    s.stage.step();
    auto* play = static_cast<QEV_Play_Area_New*>(
        s.stage.find([](eng::Node* n) { return dynamic_cast<QEV_Play_Area_New*>(n) != nullptr; }));
    if (!play) {
        state.SkipWithError("the scene did not build");
        return;
    }
    s.stage.advance(1.3);
    play->Stop_Timers();   // the many frames measured would run the level out of time
    // What a pick does: block 1 rebuilt dynamic on a mouse joint.
    const int tag = 101;
    const eng::Vec2 at = play->getChildByTag(tag)->getPosition();
    play->World->DestroyBody(play->Body[tag]);
    play->Create_Seat_DynamicBody(tag, 0, true, at, 1.0f);
    b2Body* body = play->Body[tag];
    body->SetFixedRotation(true);
    b2MouseJointDef def = eng::mouseJointDef(play->Wall_Body, body, b2Vec2(at.x / 32, at.y / 32),
                                             9000 * body->GetMass(), 5, 0.7f);
    play->Mouse_Joint = static_cast<b2MouseJoint*>(play->World->CreateJoint(&def));
    if (!play->Mouse_Joint) {
        state.SkipWithError("no drag joint");
        return;
    }
    float phase = 0;
    for (auto _ : state) {
        if (!play->Mouse_Joint) {
            state.SkipWithError("the drag joint went");
            break;
        }
        phase += 0.05f;
        play->Mouse_Joint->SetTarget(b2Vec2(at.x / 32 + 0.5f * std::sin(phase), at.y / 32));
        play->World->Step(1.0f / 60, 10, 10);
        s.stage.step();
    }
}

}  // namespace

BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithABlockDragged)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            if (name.rfind("BM_BarePugixmlParse", 0) == 0) g_parse = r.GetAdjustedRealTime();
            if (name.rfind("BM_SceneBuild", 0) == 0) g_build = r.GetAdjustedRealTime();
        }
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_parse > 0 && g_build > 0)
        std::printf("scene build / bare parse: %.2f (goal: at most 3)\n", g_build / g_parse);
    benchmark::Shutdown();
    return 0;
}
