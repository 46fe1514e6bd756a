/*
 * Each test gets a fresh context, renderer and scratch directory from SetUp, and TearDown releases
 * them. A test calls beginFrame, draws, then reads single pixels back as Rgba values that gtest
 * can compare and print. A derived fixture that overrides SetUp or TearDown has to call the base
 * version too: first in SetUp, last in TearDown.
 */
#pragma once
// A headless GL context (Mesa, surfaceless EGL) with a renderer over the
// 768 x 1024 design space, and helpers to read the screen back.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/image/Image.h"
#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"

struct Rgba {
    // Held as int so that operator<< prints numbers; a uint8_t would be streamed as a character.
    int r, g, b, a;
};

class GLFixture : public ::testing::Test {
protected:
    static constexpr int kW = 768;
    static constexpr int kH = 1024;

    void SetUp() override {
        context_ = eng::EglHeadlessContext::create(kW, kH);
        ASSERT_TRUE(context_) << "no headless GL context";
        renderer_ = std::make_unique<eng::GLRenderer>(eng::Size(kW, kH));
        // The process id separates test processes running at once, and the test name separates
        // tests within one process.
        dir_ =
            std::filesystem::temp_directory_path() / ("ombrel_gl_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The renderer goes first, because GL objects can be deleted only while their context
        // still exists.
        renderer_.reset();
        context_.reset();
        std::filesystem::remove_all(dir_);
    }

    void beginFrame(eng::Color4F clear = eng::Color4F(0, 0, 0, 1)) {
        renderer_->beginFrame(context_->screenFramebuffer(), kW, kH, clear);
    }
    /// The screen pixel at (x, y), y up from the bottom.
    Rgba pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        renderer_->readPixels(x, y, 1, 1, p);
        return {p[0], p[1], p[2], p[3]};
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    /// An axis-aligned quad covering [x0, x1] x [y0, y1] in design units.
    static void quad(eng::Vertex out[4], float x0, float y0, float x1, float y1,
                     eng::Color4B c = eng::Color4B(255, 255, 255, 255)) {
        // Corners run bottom-left, bottom-right, top-left, top-right, with v falling as y rises:
        // quad(out, 0, 0, 100, 50) gives out[0] position (0, 0) with uv (0, 1), and out[3]
        // position (100, 50) with uv (1, 0).
        const float pos[4][4] = {{x0, y0, 0, 1}, {x1, y0, 1, 1}, {x0, y1, 0, 0}, {x1, y1, 1, 0}};
        for (int i = 0; i < 4; ++i) {
            out[i] = eng::Vertex{};
            out[i].x = pos[i][0];
            out[i].y = pos[i][1];
            out[i].u = pos[i][2];
            out[i].v = pos[i][3];
            out[i].r = c.r;
            out[i].g = c.g;
            out[i].b = c.b;
            out[i].a = c.a;
        }
    }

    std::unique_ptr<eng::EglHeadlessContext> context_;
    std::unique_ptr<eng::GLRenderer> renderer_;
    std::filesystem::path dir_;
};

// Alpha counts too, so opaque black differs from transparent black.
inline bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
