// What a player sees of the draw order and of a label's opacity, read back
// from the real renderer on Mesa: children below their parent only at a
// negative z-order, and a label drawn as transparent as it is set.
#include <algorithm>
#include <memory>

#include "GLFixture.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/testing/Stage.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class DrawOrder : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        stage_ = std::make_unique<eng::Stage>(1, "");
        stage_->director().setRenderer(renderer_.get());
        scene_ = eng::Scene::create();
        stage_->runScene(scene_);
    }
    void TearDown() override {
        stage_.reset();
        GLFixture::TearDown();
    }
    /// A file of one colour, w x h.
    std::string square(const char* name, int w, int h, Rgba c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
        const std::string path = file(name);
        EXPECT_TRUE(eng::writePng(path, w, h, px.data()));
        return path;
    }
    void frame() {
        beginFrame();
        stage_->step(1);
    }
    /// The brightest channel of any pixel inside the rectangle.
    int brightest(const eng::Rect& r) {
        const std::vector<uint8_t> px = renderer_->readFramebuffer(context_->screenFramebuffer(), kW, kH);
        int most = 0;
        for (int y = std::max(0, int(r.getMinY())); y < std::min(kH, int(r.getMaxY()) + 1); ++y)
            for (int x = std::max(0, int(r.getMinX())); x < std::min(kW, int(r.getMaxX()) + 1); ++x)
                for (int ch = 0; ch < 3; ++ch) most = std::max(most, int(px[(size_t(y) * kW + x) * 4 + ch]));
        return most;
    }

    std::unique_ptr<eng::Stage> stage_;
    eng::Scene* scene_ = nullptr;
};

const Rgba kGreen{0, 255, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

}  // namespace

TEST_F(DrawOrder, ChildrenAtZeroAndAboveCoverTheirParentBelowZeroItCoversThem) {
    // A 200 x 200 green parent over (300..500, 400..600). The children stick
    // out of it, so where one overlaps the parent the pixel shows who is on
    // top and where it does not it shows the child was drawn at all. They
    // are added in the reverse of their order, so the sort is tested too.
    eng::Sprite* parent = eng::Sprite::create(square("parent.png", 200, 200, kGreen));
    parent->setPosition(400, 500);
    scene_->addChild(parent);
    struct Child {
        const char* file;
        Rgba colour;
        int z;
        eng::Vec2 at;  // centre in the parent's space; each is 100 x 100
    } children[] = {
        {"above.png", kWhite, 1, {170, 170}},  // (420..520, 520..620), over a corner of the z 0 one
        {"level.png", kBlue, 0, {100, 100}},   // (350..450, 450..550): a button's price label, say
        {"below.png", kRed, -1, {0, 100}},     // (250..350, 450..550), half left of the parent
    };
    for (const Child& c : children) {
        eng::Sprite* s = eng::Sprite::create(square(c.file, 100, 100, c.colour));
        s->setPosition(c.at);
        parent->addChild(s, c.z);
    }
    frame();
    struct Probe {
        const char* where;
        int x, y;
        Rgba want;
    } probes[] = {
        {"the parent alone", 320, 420, kGreen},       {"z -1 under the parent", 320, 500, kGreen},
        {"z -1 outside the parent", 270, 500, kRed},  {"z 0 over the parent", 380, 480, kBlue},
        {"z 1 over z 0", 435, 535, kWhite},           {"z 1 over the parent", 480, 580, kWhite},
        {"z 1 outside the parent", 510, 610, kWhite},
    };
    for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.want) << p.where;
}

TEST_F(DrawOrder, ALabelIsDrawnAtItsOpacity) {
    // White text on black: the brightest pixel is the label's opacity (a
    // price kept hidden at 0 must not show; a notice half faded is half bright).
    const struct {
        int opacity;
        int brightest;
    } cases[] = {{255, 255}, {128, 128}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        scene_->removeAllChildren();
        eng::Label* label = eng::Label::createWithTTF("8888 Coins", kFont, 60);
        label->setTextColor(eng::Color4B(255, 255, 255, 255));
        label->setPosition(384, 512);
        label->setOpacity(uint8_t(c.opacity));
        scene_->addChild(label);
        frame();
        EXPECT_NEAR(brightest(label->getBoundingBox()), c.brightest, 2);
    }
}
