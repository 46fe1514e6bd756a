// A full drawn frame of each screen of the game (tests/support/GameScreens.h),
// launched from the splash through the hub as a player would, drawn by the
// GLES 2.0 renderer at 768 x 1024 on Mesa. Reports the batches and vertices
// of a frame beside its time, and the heap allocations of a drawn frame
// counted at malloc: the game's own (own_allocs, goal 0) and the GL driver's
// (driver_allocs); and a mid-game wood-block board (data level 157) with a
// finger moving a block. Goal: no screen above 40 batches.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "support/BoardPick.h"
#include "support/GameScreens.h"
#include "support/HeapCounter.h"

namespace {

constexpr int kW = 768, kH = 1024;
constexpr int kCountedFrames = 120;

struct FrameAllocations {
    double own = 0, driver = 0;
    uint32_t drawCalls = 0;
    size_t atlasPages = 0;
};
std::map<std::string, FrameAllocations>& allocationsByScreen() {
    static std::map<std::string, FrameAllocations> byScreen;
    return byScreen;
}

/// A headless GL context and a renderer for the stage made after it.
struct DrawnStage {
    std::unique_ptr<eng::EglHeadlessContext> context = eng::EglHeadlessContext::create(kW, kH);
    std::unique_ptr<eng::GLRenderer> renderer =
        context ? std::make_unique<eng::GLRenderer>(eng::Size(kW, kH)) : nullptr;

    /// One drawn frame of the stage, into the context's screen.
    void draw(eng::Stage& stage) {
        renderer->beginFrame(context->screenFramebuffer(), kW, kH);
        stage.step(1);
    }
};

void screenFrame(benchmark::State& state, const game_screens::Screen& screen) {
    DrawnStage gl;
    if (!gl.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto& renderer = gl.renderer;
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        game_screens::open(stage, screen);
        for (int i = 0; i < 30; ++i) {  // textures and shader variants made before timing
            gl.draw(stage);
        }
        glFinish();
        uint32_t batches = 0, vertices = 0;
        for (auto _ : state) {
            renderer->resetStats();
            gl.draw(stage);
            glFinish();  // the frame is only done when the rasteriser is
            batches = renderer->drawnBatches();
            vertices = renderer->drawnVertices();
        }
        state.counters["batches"] = batches;
        state.counters["vertices"] = vertices;
        heap_counter::start();
        for (int i = 0; i < kCountedFrames; ++i) {
            gl.draw(stage);
            glFinish();
        }
        const heap_counter::Counts counts = heap_counter::stop();
        FrameAllocations& a = allocationsByScreen()[screen.name];
        a.own = double(counts.own()) / kCountedFrames;
        a.driver = double(counts.byDriver) / kCountedFrames;
        a.drawCalls = batches;
        a.atlasPages = renderer->atlasPages();
        state.counters["own_allocs"] = a.own;
        state.counters["driver_allocs"] = a.driver;
        stage.director().setRenderer(nullptr);
    }
}

/// A mid-game wood-block board, data level 157, with a finger on a block
/// moving it to and fro: one drawn frame with the move that comes before it.
void woodBlock157Drag(benchmark::State& state) {
    DrawnStage gl;
    if (!gl.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto& renderer = gl.renderer;
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        game_screens::open(stage, game_screens::all().front());  // the hub, as a player reaches it
        eng::SettingsStore& store = eng::SettingsStore::getInstance();
        // An even displayed level past 170 takes the second counter's next level.
        store.setIntegerForKey("QEV_Display_Level", 172);
        store.setIntegerForKey("QEV_COunt_Level_Data_Two", 156);
        stage.director().replaceScene(QEV_Play_Area_New::createScene());
        stage.advance(4.0);  // the board takes touches once its start delay is over
        auto* play = dynamic_cast<QEV_Play_Area_New*>(
            stage.find([](eng::Node* n) { return dynamic_cast<QEV_Play_Area_New*>(n) != nullptr; }));
        eng::Vec2 at;
        if (!play || play->Data_Level != 157 || !board_pick::woodBlockPoint(*play, at)) {
            state.SkipWithError("no block to pick on data level 157");
            stage.director().setRenderer(nullptr);
            return;
        }
        play->Stop_Timers();  // the many frames measured would run the level out of time
        at = play->convertToWorldSpace(at);
        stage.touchDown(at);
        float phase = 0;
        auto frame = [&] {
            phase += 0.05f;
            stage.touchMove(at + eng::Vec2(40 * std::sin(phase), 0));
            renderer->resetStats();
            gl.draw(stage);
            glFinish();
        };
        for (int i = 0; i < 30; ++i) frame();
        uint32_t batches = 0;
        for (auto _ : state) {
            frame();
            batches = renderer->drawnBatches();
        }
        if (!play->Mouse_Joint) state.SkipWithError("the drag ended");
        state.counters["batches"] = batches;
        heap_counter::start();
        for (int i = 0; i < kCountedFrames; ++i) frame();
        const heap_counter::Counts counts = heap_counter::stop();
        FrameAllocations& a = allocationsByScreen()["woodblock_157_drag"];
        a.own = double(counts.own()) / kCountedFrames;
        a.driver = double(counts.byDriver) / kCountedFrames;
        a.drawCalls = batches;
        a.atlasPages = renderer->atlasPages();
        state.counters["own_allocs"] = a.own;
        stage.touchUp(at);
        stage.director().setRenderer(nullptr);
    }
}

const bool registered = [] {
    for (const game_screens::Screen& s : game_screens::all())
        benchmark::RegisterBenchmark((std::string("BM_ScreenFrame/") + s.name).c_str(), screenFrame, s)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_ScreenFrame/woodblock_157_drag", woodBlock157Drag)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    return true;
}();

}  // namespace

void printScreenAllocations() {
    for (const auto& [name, a] : allocationsByScreen())
        std::printf(
            "%s: heap allocations a drawn frame: %.2f by the game (goal 0), %.2f by the GL driver "
            "for %u draw calls; %zu atlas pages of 2048 x 2048%s\n",
            name.c_str(), a.own, a.driver, unsigned(a.drawCalls), a.atlasPages,
            heap_counter::seesMalloc() ? "" : " (malloc not counted)");
}
