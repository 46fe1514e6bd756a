// Heap allocations of drawn frames: every screen of the game, drawn through
// the GLES 2.0 renderer on Mesa for a few hundred frames once it has settled,
// allocates nothing (a count, not a time). The screens come from
// tests/support/GameScreens.h; a new screen there is checked here too.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>

#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "support/GameScreens.h"

// Every operator new of this program goes through here; only the test's own
// thread counts, and only while a count is open (Mesa's worker threads and
// gtest's bookkeeping are not the frame's).
namespace {
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void* allocate(std::size_t n) {
    if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t a) {
    if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = std::size_t(a) < sizeof(void*) ? sizeof(void*) : std::size_t(a);
    const std::size_t size = (n + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace game_screens {
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
}  // namespace game_screens

namespace {

constexpr int kW = 768, kH = 1024;
// Textures, glyphs and buffers are made before counting: 12 s, so a clock
// on screen has drawn each of its digits once (a glyph seen for the first
// time is loaded then, once).
constexpr int kWarmFrames = 720;
constexpr int kCountedFrames = 300;

class FrameAllocations : public testing::TestWithParam<game_screens::Screen> {};

TEST_P(FrameAllocations, SteadyDrawnFramesAllocateNothing) {
    auto context = eng::EglHeadlessContext::create(kW, kH);
    ASSERT_TRUE(context) << "no headless GL context";
    auto renderer = std::make_unique<eng::GLRenderer>(eng::Size(kW, kH));
    long counted = 0;
    uint32_t batches = 0;
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        game_screens::open(stage, GetParam());
        auto drawFrame = [&] {
            renderer->resetStats();
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
            glFinish();
        };
        for (int i = 0; i < kWarmFrames; ++i) drawFrame();
        gAllocations = 0;
        tCounting = true;
        for (int i = 0; i < kCountedFrames; ++i) drawFrame();
        tCounting = false;
        counted = gAllocations.load();
        batches = renderer->drawnBatches();
        stage.director().setRenderer(nullptr);
    }
    EXPECT_GT(batches, 0u) << "the screen drew nothing";
    EXPECT_EQ(counted, 0) << GetParam().name << ": " << counted << " allocations in " << kCountedFrames
                          << " drawn frames";
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameAllocations, testing::ValuesIn(game_screens::all()),
                         [](const testing::TestParamInfo<game_screens::Screen>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
