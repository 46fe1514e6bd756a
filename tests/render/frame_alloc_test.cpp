// Heap allocations of drawn frames: every screen of the game, drawn through
// the GLES 2.0 renderer on Mesa for a few hundred frames once it has settled,
// allocates nothing (a count, not a time): neither the game nor the C and C++
// libraries under it (FreeType measuring text, libstdc++), counted at malloc
// as well as at operator new; the GL driver's own allocations are told apart. The screens come from
// tests/support/GameScreens.h; a new screen there is checked here too. A finger
// held on the wood-block and hexa boards and moved every frame allocates
// nothing either (its touches, their dispatch and the games' handlers).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "support/BoardPick.h"
#include "support/GameScreens.h"
#include "support/HeapCounter.h"
#include "woodblock/QEV_Play_Area_New.h"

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
        heap_counter::start();
        for (int i = 0; i < kCountedFrames; ++i) drawFrame();
        const heap_counter::Counts counts = heap_counter::stop();
        counted = counts.own();
        // What Mesa allocates for itself (llvmpipe bins each frame into
        // blocks it frees when the frame is drawn) is shown, not held:
        // bench_render_frame follows it.
        std::printf("%s: %ld allocations in %d drawn frames, and %ld by the GL driver (malloc %s)\n", GetParam().name,
                    counted, kCountedFrames, counts.byDriver, heap_counter::seesMalloc() ? "counted" : "not counted");
        batches = renderer->drawnBatches();
        stage.director().setRenderer(nullptr);
    }
    EXPECT_GT(batches, 0u) << "the screen drew nothing";
    EXPECT_EQ(counted, 0) << GetParam().name << ": " << counted << " allocations in " << kCountedFrames
                          << " drawn frames";
}

class DragAllocations : public testing::TestWithParam<game_screens::Screen> {};

TEST_P(DragAllocations, AMovingFingerAllocatesNothing) {
    auto context = eng::EglHeadlessContext::create(kW, kH);
    ASSERT_TRUE(context) << "no headless GL context";
    auto renderer = std::make_unique<eng::GLRenderer>(eng::Size(kW, kH));
    long counted = 0;
    {
        eng::Stage stage;
        stage.director().setRenderer(renderer.get());
        game_screens::open(stage, GetParam());
        auto drawFrame = [&] {
            renderer->beginFrame(context->screenFramebuffer(), kW, kH);
            stage.step(1);
            glFinish();
        };
        for (int i = 0; i < kWarmFrames; ++i) drawFrame();  // the clock's digits met, as above
        eng::Vec2 at;
        ASSERT_TRUE(board_pick::worldPoint(stage.runningScene(), at)) << GetParam().name << ": nothing to pick up";
        // Down, a move every frame (to and fro), up; what the press and the
        // drop start (their actions and sounds) is not the moving finger's.
        stage.touchDown(at);
        drawFrame();
        int frame = 0;
        auto moveFrame = [&] {
            const float dx = 30.0f * float((++frame % 40) < 20 ? frame % 20 : 20 - frame % 20) / 20.0f;
            stage.touchMove(at + eng::Vec2(dx, 0));
            drawFrame();
        };
        for (int i = 0; i < 60; ++i) moveFrame();
        heap_counter::start();
        for (int i = 0; i < kCountedFrames; ++i) moveFrame();
        counted = heap_counter::stop().own();
        stage.touchUp(at);
        drawFrame();
        std::printf("%s: %ld allocations in %d frames of a moving finger\n", GetParam().name, counted, kCountedFrames);
        stage.director().setRenderer(nullptr);
    }
    EXPECT_EQ(counted, 0) << GetParam().name << ": " << counted << " allocations in " << kCountedFrames
                          << " frames of a moving finger";
}

std::vector<game_screens::Screen> boards() {
    std::vector<game_screens::Screen> out;
    for (const game_screens::Screen& s : game_screens::all())
        if (std::string(s.name) == "hexasort" || std::string(s.name) == "woodblock") out.push_back(s);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Boards, DragAllocations, testing::ValuesIn(boards()),
                         [](const testing::TestParamInfo<game_screens::Screen>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Screens, FrameAllocations, testing::ValuesIn(game_screens::all()),
                         [](const testing::TestParamInfo<game_screens::Screen>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
