// A full drawn frame of each screen of the game (tests/support/GameScreens.h),
// launched from the splash through the hub as a player would, drawn by the
// GLES 2.0 renderer at 768 x 1024 on Mesa. Reports the batches and vertices
// of a frame beside its time, and the heap allocations of a drawn frame
// counted at malloc: the game's own (own_allocs, goal 0) and the GL driver's
// (driver_allocs). Goal: no screen above 40 batches.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "support/GameScreens.h"
#include "support/HeapCounter.h"

namespace {

constexpr int kW = 768, kH = 1024;
constexpr int kCountedFrames = 120;

struct FrameAllocations {
    double own = 0, driver = 0;
    uint32_t drawCalls = 0;
};
std::map<std::string, FrameAllocations>& allocationsByScreen() {
    static std::map<std::string, FrameAllocations> byScreen;
    return byScreen;
}

void screenFrame(benchmark::State& state, const game_screens::Screen& screen) {
    auto context = eng::EglHeadlessContext::create(kW, kH);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto renderer = std::make_unique<eng::GLRenderer>(eng::Size(kW, kH));
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        game_screens::open(stage, screen);
        for (int i = 0; i < 30; ++i) {  // textures and shader variants made before timing
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
        }
        glFinish();
        uint32_t batches = 0, vertices = 0;
        for (auto _ : state) {
            renderer->resetStats();
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
            glFinish();  // the frame is only done when the rasteriser is
            batches = renderer->drawnBatches();
            vertices = renderer->drawnVertices();
        }
        state.counters["batches"] = batches;
        state.counters["vertices"] = vertices;
        heap_counter::start();
        for (int i = 0; i < kCountedFrames; ++i) {
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
            glFinish();
        }
        const heap_counter::Counts counts = heap_counter::stop();
        FrameAllocations& a = allocationsByScreen()[screen.name];
        a.own = double(counts.own()) / kCountedFrames;
        a.driver = double(counts.byDriver) / kCountedFrames;
        a.drawCalls = batches;
        state.counters["own_allocs"] = a.own;
        state.counters["driver_allocs"] = a.driver;
        stage.director().setRenderer(nullptr);
    }
}

const bool registered = [] {
    for (const game_screens::Screen& s : game_screens::all())
        benchmark::RegisterBenchmark((std::string("BM_ScreenFrame/") + s.name).c_str(), screenFrame, s)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    return true;
}();

}  // namespace

void printScreenAllocations() {
    for (const auto& [name, a] : allocationsByScreen())
        std::printf(
            "%s: heap allocations a drawn frame: %.2f by the game (goal 0), %.2f by the GL driver "
            "for %u draw calls%s\n",
            name.c_str(), a.own, a.driver, unsigned(a.drawCalls),
            heap_counter::seesMalloc() ? "" : " (malloc not counted)");
}
