// One full frame at 768 x 1024 on llvmpipe: a screen's worth of sprites in runs
// of shared textures, labels with outlines, and a colour layer; reports the
// number of draw batches (goal: one per texture change).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "engine/core/image/Image.h"
#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"

namespace {

// Builds a fixed scene once, then draws it repeatedly under Google Benchmark to show how well the
// renderer merges quads. Generated PNGs and sprite vertices go into a Scene, and the timed loop
// submits the sprites one by one, then the colour layer, then the labels. Setup stays outside the
// timed loop. The main here also runs the screen benchmarks and prints their allocation figures
// last.
constexpr int kW = 768, kH = 1024;

struct Scene {
    std::vector<std::string> textures;
    std::vector<eng::Vertex> sprites;  // 4 per sprite
    // Entry i belongs to the vertices from sprites[i * 4], so both lists must grow together, as
    // addSprite does.
    std::vector<size_t> spriteTexture;
    std::vector<eng::TextRun> labels;
    std::vector<eng::Mat4> labelAt;
};

std::string makeTexture(const std::filesystem::path& dir, int index, int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            const int dx = x - size / 2, dy = y - size / 2;
            const bool in = dx * dx + dy * dy < size * size / 4;
            // Indexes 0 to 6 stay within a byte: 6 gives red 240 and green 75, while 7 would wrap
            // red.
            p[0] = uint8_t(40 * index);
            p[1] = uint8_t(255 - 30 * index);
            p[2] = 128;
            p[3] = in ? 255 : 0;
        }
    const std::string path = (dir / ("tex" + std::to_string(index) + ".png")).string();
    eng::writePng(path, size, size, px.data());
    return path;
}

void addSprite(Scene& s, size_t texture, float x, float y, float w, float h) {
    // The corners go left to right, first at y, then at y + h; v runs from 1 to 0 as y grows.
    const float p[4][4] = {{x, y, 0, 1}, {x + w, y, 1, 1}, {x, y + h, 0, 0}, {x + w, y + h, 1, 0}};
    for (const auto& c : p) {
        eng::Vertex v;
        v.x = c[0];
        v.y = c[1];
        v.u = c[2];
        v.v = c[3];
        s.sprites.push_back(v);
    }
    s.spriteTexture.push_back(texture);
}

void BM_FullFrame(benchmark::State& state) {
    auto context = eng::EglHeadlessContext::create(kW, kH);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("ombrel_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Made after the context, whose GL it needs, and so destroyed before it.
    eng::GLRenderer renderer(eng::Size(kW, kH));
    Scene scene;
    scene.textures.push_back(makeTexture(dir, 0, 512));  // background
    // Textures are pushed in index order, so the number given to addSprite is also the index of
    // the texture's colour.
    for (int i = 1; i <= 6; ++i) scene.textures.push_back(makeTexture(dir, i, 96));
    addSprite(scene, 0, 0, 0, kW, kH);
    // A board of 8 x 10 cells, then 6 runs of pieces, each run one texture.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 8; ++c) addSprite(scene, 1, 40.0f + c * 86, 120.0f + r * 80, 80, 80);
    for (int t = 2; t <= 6; ++t)
        for (int i = 0; i < 40; ++i)
            addSprite(scene, size_t(t), float((i * 37 + t * 61) % 700), float((i * 53 + t * 97) % 950), 64, 64);
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    for (int i = 0; i < 12; ++i) {
        eng::TextRun run;
        run.fontFile = font;
        run.fontSize = 28;
        run.text = "LVL : " + std::to_string(i + 1) + "  Coins 1234";
        run.outlineColor = eng::Color4B(40, 20, 0, 255);
        run.outlineWidth = 2;
        scene.labels.push_back(run);
        eng::Mat4 at;
        at.m[12] = 20;
        at.m[13] = 20.0f + 80 * i;
        scene.labelAt.push_back(at);
    }

    uint32_t batches = 0, vertices = 0;
    for (auto _ : state) {
        // Without the reset the counts would add up over the iterations instead of describing one
        // frame.
        renderer.resetStats();
        renderer.beginFrame(context->screenFramebuffer(), kW, kH);
        for (size_t i = 0; i < scene.spriteTexture.size(); ++i)
            renderer.submitQuads(0, scene.textures[scene.spriteTexture[i]], eng::ProgramRef{},
                                 eng::BlendFunc::premultiplied(), &scene.sprites[i * 4], 1);
        eng::Vertex dim[4];
        const float p[4][2] = {{0, 0}, {kW, 0}, {0, kH}, {kW, kH}};
        for (int k = 0; k < 4; ++k) {
            dim[k].x = p[k][0];
            dim[k].y = p[k][1];
            // Black is already premultiplied at any alpha, so it suits this blend function
            // unchanged.
            dim[k].r = dim[k].g = dim[k].b = 0;
            dim[k].a = 100;
        }
        renderer.submitQuads(0, "", eng::ProgramRef{}, eng::BlendFunc::premultiplied(), dim, 1);
        for (size_t i = 0; i < scene.labels.size(); ++i) renderer.submitText(0, scene.labels[i], scene.labelAt[i], 255);
        renderer.endFrame();
        glFinish();  // the frame is only done when the rasteriser is
        batches = renderer.drawnBatches();
        vertices = renderer.drawnVertices();
    }
    state.counters["batches"] = batches;
    state.counters["vertices"] = vertices;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Declared outside the unnamed namespace so that it links to the definition in screen_bench.cpp.
void printScreenAllocations();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must follow the run, since the screen benchmarks fill the figures as they go; if a filter
    // leaves them out, nothing is printed.
    printScreenAllocations();
    return 0;
}
