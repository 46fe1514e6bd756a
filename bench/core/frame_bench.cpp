// One engine frame of a busy scene: 2000 sprites, each running an endless
// eased move / scale / fade sequence, plus 500 repeating timers. Reports the
// time per frame (goal: under 0.3 ms) and the heap allocations per frame in
// steady state (goal: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/image/Image.h"
#include "engine/testing/Stage.h"

namespace {
std::atomic<long long> g_allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Replaces the allocator for the whole program, so plain new in the engine and the standard
// library is counted as well; array new forwards here by default, while direct malloc calls go
// uncounted.
void* operator new(size_t n) {
    // Relaxed order is enough, as the benchmarks use just the difference between two totals.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so a request for zero bytes
    // takes one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace eng;

constexpr int kSprites = 2000;
constexpr int kTimers = 500;

std::string benchImage() {
    const std::string path = "/tmp/ombrel_bench_sprite.png";
    std::vector<uint8_t> px(32 * 32 * 4, 200);
    writePng(path, 32, 32, px.data());
    return path;
}

// The timers keep the timerTicks pointer, so the counter must stay alive as long as they can fire.
void buildScene(Stage& stage, long long* timerTicks) {
    const std::string image = benchImage();
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < kSprites; ++i) {
        auto* s = Sprite::create(image);
        // Rows of 40: sprite 85 falls in column 5 of row 2, at (95, 40).
        s->setPosition(float(i % 40) * 19, float(i / 40) * 20);
        layer->addChild(s, i % 7);
        const float d = 0.4f + 0.001f * float(i % 100);
        // Each cycle ends where it began (offset +30, +10 then back, scale 1.0, full opacity), so
        // endless repeats do not drift. Its four steps of d seconds take 1.6 s for i = 0 and
        // nearly 2 s for i = 99, which spreads the step changes over different frames.
        s->runAction(RepeatForever::create(Sequence::create(
            EaseSineInOut::create(MoveBy::create(d, Vec2(30, 10))), EaseBackOut::create(ScaleTo::create(d, 1.3f)),
            EaseExponentialIn::create(FadeTo::create(d, 100)),
            Spawn::create(MoveBy::create(d, Vec2(-30, -10)), ScaleTo::create(d, 1.0f), FadeIn::create(d)))));
    }
    // Intervals run from 0.05 s to 1 s, 25 timers on each; the number in the key keeps the keys
    // distinct.
    for (int i = 0; i < kTimers; ++i)
        layer->schedule([timerTicks](float) { ++*timerTicks; }, 0.05f * float(1 + i % 20), kRepeatForever, 0,
                        "timer" + std::to_string(i));
    stage.runScene(scene);
}

void BM_EngineFrame(benchmark::State& state) {
    setLogToStderr(false);
    Stage stage(1, "");
    long long ticks = 0;
    buildScene(stage, &ticks);
    stage.step(120);  // warm up: every vector at its steady size
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        ++frames;
    }
    // Read before the counters are filled in, since adding those entries can itself allocate.
    const long long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    // Includes the ticks of the warm-up, as the count is not zeroed after it.
    state.counters["timer_ticks"] = double(ticks);
    state.counters["nodes_with_actions"] = double(Director::getInstance()->getActionManager()->targetCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The update half alone (actions and timers, no visit).
void BM_EngineUpdateOnly(benchmark::State& state) {
    setLogToStderr(false);
    Stage stage(1, "");
    long long ticks = 0;
    buildScene(stage, &ticks);
    stage.step(120);
    Director* d = Director::getInstance();
    // This loop bypasses mainLoop, so it numbers the frames itself and gives both managers the
    // same, rising number.
    uint64_t frame = 1000000;
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        ++frame;
        d->getActionManager()->setFrame(frame);
        d->getScheduler()->setFrame(frame);
        d->getActionManager()->update(1.0f / 60.0f);
        d->getScheduler()->update(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(g_allocations.load() - before) / double(frames) : 0.0;
}
BENCHMARK(BM_EngineUpdateOnly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
