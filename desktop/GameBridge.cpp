#include "GameBridge.h"

#include <cmath>

#include "engine/core/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

namespace desktop {
namespace {

/// Until the game's application class exists: a test card that shows the
/// renderer works and follows the finger.
class TestCardBridge final : public GameBridge {
public:
    bool start(const Options& options) override {
        if (!options.assetDir.empty()) eng::FileUtils::getInstance().setSearchPaths({options.assetDir});
        eng::SettingsStore::getInstance().setDataDirectory(options.dataDir);
        return true;
    }
    void frame(double dt, eng::Renderer& r) override {
        time_ += dt;
        eng::Vertex v[8];
        const float pulse = float(0.5 + 0.5 * std::sin(time_ * 2.0));
        quad(v, 0, 0, 768, 1024, eng::Color4B(30, uint8_t(60 + 40 * pulse), 90, 255));
        quad(v + 4, finger_.x - 40, finger_.y - 40, finger_.x + 40, finger_.y + 40,
             down_ ? eng::Color4B(255, 200, 0, 255) : eng::Color4B(255, 255, 255, 255));
        r.submitQuads(0, "", eng::ProgramRef{}, eng::BlendFunc::premultiplied(), v, 2);
        r.flush();
    }
    void touchBegan(float x, float y) override { down_ = true; finger_ = {x, y}; }
    void touchMoved(float x, float y) override { finger_ = {x, y}; }
    void touchEnded(float x, float y) override { down_ = false; finger_ = {x, y}; }
    void keyReleased(int) override { quit_ = true; }
    void enterBackground() override {}
    void enterForeground() override {}
    bool wantsToQuit() const override { return quit_; }
    void shutdown() override {}

private:
    static void quad(eng::Vertex* out, float x0, float y0, float x1, float y1, eng::Color4B c) {
        const float p[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (int i = 0; i < 4; ++i) {
            out[i] = eng::Vertex{};
            out[i].x = p[i][0];
            out[i].y = p[i][1];
            out[i].r = c.r;
            out[i].g = c.g;
            out[i].b = c.b;
            out[i].a = c.a;
        }
    }
    double time_ = 0;
    eng::Vec2 finger_{384, 512};
    bool down_ = false;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<GameBridge> makeGameBridge() { return std::make_unique<TestCardBridge>(); }

}  // namespace desktop
