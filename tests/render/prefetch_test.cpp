// Images decoded ahead: what the incoming scene of a fade will draw is decoded
// on worker threads, and drawing it later gives the same pixels, fills the
// atlas in the same order and logs a broken file where a decode on the spot
// would, as a renderer that decoded nothing ahead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GLFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/image/ImagePrefetch.h"
#include "engine/render/TextureAtlas.h"
#include "engine/testing/Stage.h"

namespace {

class Prefetch : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        stage_ = std::make_unique<eng::Stage>(1, "");
        // Small images the atlas packs around a large one that gets its own
        // texture, each a gradient so that a slip of a texel shows.
        const int sizes[][2] = {{40, 30}, {eng::TextureAtlas::kMaxImageSide + 76, 700}, {64, 48}, {17, 90}};
        for (const auto& s : sizes) {
            std::vector<uint8_t> px;
            for (int y = 0; y < s[1]; ++y)
                for (int x = 0; x < s[0]; ++x)
                    px.insert(px.end(), {uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y), uint8_t(128 + (x % 128))});
            files_.push_back(file("img" + std::to_string(files_.size()) + ".png"));
            ASSERT_TRUE(eng::writePng(files_.back(), s[0], s[1], px.data()));
        }
        // Its header gives a size (so a sprite shows it), its pixels do not decode.
        broken_ = file("broken.png");
        std::ifstream whole(files_[0], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(broken_, std::ios::binary) << bytes.substr(0, 40);
    }
    void TearDown() override {
        stage_.reset();
        GLFixture::TearDown();
    }
    /// A scene of one sprite per image, the broken one included.
    eng::Scene* makeScene() {
        eng::Scene* s = eng::Scene::create();
        float x = 60;
        for (const std::string& f : files_) {
            eng::Sprite* sp = eng::Sprite::create(f);
            sp->setPosition(x, 400);
            s->addChild(sp);
            x += 150;
        }
        eng::Sprite* bad = eng::Sprite::create(broken_);
        if (bad) s->addChild(bad);
        return s;
    }
    std::vector<uint8_t> draw(eng::GLRenderer& renderer, eng::Scene* scene) {
        renderer.beginFrame(context_->screenFramebuffer(), kW, kH);
        static const eng::Mat4 kIdentity;
        scene->visit(renderer, kIdentity, 0);
        renderer.flush();
        return renderer.readFramebuffer(context_->screenFramebuffer(), kW, kH);
    }
    static int imageLogLines() {
        int n = 0;
        for (const eng::LogLine& l : eng::logLines()) n += l.text.rfind("image: ", 0) == 0;
        return n;
    }

    std::unique_ptr<eng::Stage> stage_;
    std::vector<std::string> files_;
    std::string broken_;
};

TEST_F(Prefetch, AScenePreparedAheadDrawsAsOneDecodedOnTheSpot) {
    eng::Scene* scene = makeScene();
    scene->retain();
    eng::clearLogLines();
    renderer_->prepare(*scene, eng::Mat4());
    EXPECT_EQ(imageLogLines(), 0) << "preparing logs nothing: a broken file is told where it is drawn";
    renderer_->flush();
    EXPECT_EQ(renderer_->drawnBatches(), 0u) << "preparing draws nothing";
    const std::vector<uint8_t> ahead = draw(*renderer_, scene);
    EXPECT_EQ(imageLogLines(), 1) << "the broken file, once, at its first drawing";

    // The same scene through a renderer that decoded nothing ahead.
    renderer_.reset();
    eng::GLRenderer plain{eng::Size(kW, kH)};
    eng::clearLogLines();
    const std::vector<uint8_t> onTheSpot = draw(plain, scene);
    EXPECT_EQ(imageLogLines(), 1);
    ASSERT_EQ(ahead.size(), onTheSpot.size());
    EXPECT_TRUE(ahead == onTheSpot) << "the pictures differ";
    scene->release();
}

TEST(ImagePrefetchTest, TakesGiveWhatADecodeOnTheSpotGives) {
    eng::Stage stage(1, "");
    const std::string dir = testing::TempDir();
    const std::string good = dir + "/prefetch_good.png", broken = dir + "/prefetch_broken.png";
    const uint8_t px[2 * 3 * 4] = {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120,
                                   130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240};
    ASSERT_TRUE(eng::writePng(good, 2, 3, px));
    std::ofstream(broken) << "\x89PNG\r\n\x1a\n";
    eng::ImagePrefetch prefetch;
    prefetch.request({good, broken, dir + "/prefetch_missing.png"});
    EXPECT_EQ(prefetch.waiting(), 2u) << "a missing file is not asked for";
    for (int i = 0; i < 2000 && prefetch.decoded() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(prefetch.decoded(), 2u) << "the workers decode what was asked for";
    eng::clearLogLines();
    const eng::Image ahead = prefetch.take(good);
    const eng::Image now = eng::loadImage(good, true);
    EXPECT_TRUE(ahead.ok());
    EXPECT_EQ(ahead.pixels, now.pixels);
    EXPECT_TRUE(ahead.premultiplied);
    EXPECT_TRUE(eng::logLines().empty());
    EXPECT_FALSE(prefetch.take(broken).ok());
    ASSERT_EQ(eng::logLines().size(), 1u) << "the broken file logs at its take";
    EXPECT_NE(eng::logLines()[0].text.find("cannot decode"), std::string::npos) << eng::logLines()[0].text;
    EXPECT_FALSE(prefetch.take(dir + "/prefetch_missing.png").ok());
    EXPECT_EQ(prefetch.waiting(), 0u);
    // A later request lets go of what the earlier one decoded and nobody took.
    prefetch.request({good});
    EXPECT_TRUE(prefetch.take(good).ok());
    std::remove(good.c_str());
    std::remove(broken.c_str());
}

}  // namespace
