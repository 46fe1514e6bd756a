// A full frame of the busiest screen the game has now (the pop-it board with
// its shop strip), launched from the splash through the hub as a player would.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>

#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/testing/Stage.h"
#include "shell/AppDelegate.h"

namespace {

constexpr int kW = 768, kH = 1024;

void BM_PopItScreenFrame(benchmark::State& state) {
    auto context = eng::EglHeadlessContext::create(kW, kH);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto renderer = std::make_unique<eng::GLRenderer>(eng::Size(kW, kH));
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        stage.launch<AppDelegate>(eng::Size(1080, 1920));
        stage.advance(9.0);            // splash, then the hub
        stage.tap({655, 554});         // the hub's pop-it entry
        stage.advance(3.0);
        for (int i = 0; i < 30; ++i) {   // textures and shader variants made before timing
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
        }
        glFinish();
        uint32_t batches = 0, vertices = 0;
        for (auto _ : state) {
            renderer->resetStats();
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
            glFinish();   // the frame is only done when the rasteriser is
            batches = renderer->drawnBatches();
            vertices = renderer->drawnVertices();
        }
        state.counters["batches"] = batches;
        state.counters["vertices"] = vertices;
        stage.director().setRenderer(nullptr);
    }
}
BENCHMARK(BM_PopItScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
