// The hub's and the trading table's pictures on both device classes, drawn
// through the real renderer: what one element covers is the difference
// between the screen drawn with it and drawn without it.
#include <algorithm>
#include <memory>
#include <vector>

#include "GLFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Stage.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"
#include "shell/NativeAdNetwork.h"
#include "trade/Trade.h"

namespace {

struct DeviceClass {
    const char* name;
    bool tall;
};
const DeviceClass kDevices[] = {{"1080x1920", false}, {"1125x2436", true}};

/// A screen rectangle in whole pixels, y up.
struct Box {
    int x0, y0, x1, y1;
};

class ScreenArt : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        stage_ = std::make_unique<eng::Stage>(1);
        stage_->director().setRenderer(renderer_.get());
    }
    void TearDown() override {
        stage_.reset();
        NativeAdNetwork::purgeInstanceForTesting();
        isPushScene = isRateUsPopup = false;
        GLFixture::TearDown();
    }
    static void useDevice(const DeviceClass& d) {
        isiPhoneX = d.tall;
        isIphone = !d.tall;
        Scale_XY = d.tall ? 0.63f : 0.76f;
        isPushScene = isRateUsPopup = false;
    }
    /// Draws one frame and reads the whole screen (RGBA rows from the bottom).
    std::vector<uint8_t> draw() {
        beginFrame();
        stage_->step(1);
        std::vector<uint8_t> px(size_t(kW) * kH * 4);
        renderer_->readPixels(0, 0, kW, kH, px.data());
        return px;
    }
    /// Pixels of the box that differ between two screens.
    static int changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, Box box) {
        int n = 0;
        for (int y = std::max(0, box.y0); y < std::min(kH, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(kW, box.x1); ++x) {
                const size_t i = (size_t(y) * kW + x) * 4;
                n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 12;
            }
        return n;
    }
    /// Screen box of a rectangle of a sprite's picture, given in picture
    /// pixels from its top-left corner.
    static Box pictureBox(const eng::Sprite* s, float left, float top, float right, float bottom) {
        const float h = s->getContentSize().height;
        const eng::Vec2 a = s->convertToWorldSpace(eng::Vec2(left, h - bottom));
        const eng::Vec2 b = s->convertToWorldSpace(eng::Vec2(right, h - top));
        return {int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x)) + 1,
                int(std::max(a.y, b.y)) + 1};
    }
    /// Screen box of a node's bounding box.
    static Box nodeBox(const eng::Node* n) {
        const eng::Rect r = n->getBoundingBox();
        const eng::Vec2 a = n->getParent()->convertToWorldSpace(r.origin);
        const eng::Vec2 b = n->getParent()->convertToWorldSpace(eng::Vec2(r.getMaxX(), r.getMaxY()));
        return {int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x)) + 1,
                int(std::max(a.y, b.y)) + 1};
    }

    std::unique_ptr<eng::Stage> stage_;
};

template <class T>
T* layerOf(eng::Scene* scene) {
    for (eng::Node* c : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace

TEST_F(ScreenArt, TheHubsTilesAndPopItEntryLeaveTheToyRowAndTheBoardFree) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        eng::Scene* scene = MainScreen::createScene();
        stage_->runScene(scene);
        stage_->advance(2.5);
        MainScreen* hub = layerOf<MainScreen>(scene);
        ASSERT_NE(hub, nullptr);
        eng::Sprite* front[] = {hub->tangramTile, hub->hexaTile, hub->woodTile, hub->popItEntry};
        // The entry at its largest pulse.
        hub->popItEntry->stopAllActions();
        hub->popItEntry->setScale(1.05f, 1.05f * Scale_XY);
        const std::vector<uint8_t> with = draw();
        for (eng::Sprite* s : front) s->setVisible(false);
        const std::vector<uint8_t> without = draw();
        // The toy row of the board's picture (its rows 84..190).
        const Box toyRow = pictureBox(hub->hubBoard, 40, 84, 680, 190);
        EXPECT_EQ(changed(with, without, toyRow), 0);
        // Nothing of the tiles and the entry lies outside the board.
        const Box board = pictureBox(hub->hubBoard, 6, 6, 714, 594);
        int outside = 0;
        for (eng::Sprite* s : front) {
            const Box b = nodeBox(s);
            outside += changed(with, without, {b.x0, b.y0, board.x0, b.y1}) +
                       changed(with, without, {board.x1, b.y0, b.x1, b.y1});
        }
        EXPECT_EQ(outside, 0);
        // The pop-it entry and the wood-block tile do not meet.
        const Box entry = nodeBox(hub->popItEntry);
        hub->popItEntry->setVisible(true);
        const std::vector<uint8_t> entryOnly = draw();
        const Box wood = nodeBox(hub->woodTile);
        const Box between = {std::max(entry.x0, wood.x0), std::max(entry.y0, wood.y0), std::min(entry.x1, wood.x1),
                             std::min(entry.y1, wood.y1)};
        hub->popItEntry->setVisible(false);
        hub->woodTile->setVisible(true);
        const std::vector<uint8_t> woodOnly = draw();
        int both = 0;
        for (int y = std::max(0, between.y0); y < std::min(kH, between.y1); ++y)
            for (int x = std::max(0, between.x0); x < std::min(kW, between.x1); ++x)
                both += changed(entryOnly, without, {x, y, x + 1, y + 1}) && changed(woodOnly, without, {x, y, x + 1, y + 1});
        EXPECT_EQ(both, 0);
    }
}

TEST_F(ScreenArt, TheTradingTableKeepsItsCaptionBandItsEdgeAndTheScreenEdgeClear) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        eng::SettingsStore::getInstance().setBoolForKey("isDemo", true);
        eng::Scene* scene = Trade::createScene();
        stage_->runScene(scene);
        stage_->advance(1.5);
        Trade* t = layerOf<Trade>(scene);
        ASSERT_NE(t, nullptr);
        // The caption band: with the captions and buttons away, the table
        // shows no letters of its own there (no near-white pixels).
        for (int i = 0; i < 3; ++i) {
            t->youButtonCaptions[i]->setVisible(false);
            t->youButtons[i]->setVisible(false);
        }
        const std::vector<uint8_t> bare = draw();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Box band = nodeBox(t->youButtonCaptions[i]);
            int light = 0;
            for (int y = std::max(0, band.y0); y < std::min(kH, band.y1); ++y)
                for (int x = std::max(0, band.x0); x < std::min(kW, band.x1); ++x) {
                    const uint8_t* p = &bare[(size_t(y) * kW + x) * 4];
                    light += p[0] > 200 && p[1] > 200 && p[2] > 200;
                }
            EXPECT_EQ(light, 0);
        }
        // The pop-it entry leaves the table (the picture's left 538 columns) alone.
        t->popItButton->setVisible(false);
        const std::vector<uint8_t> noEntry = draw();
        const Box table = pictureBox(t->board, 0, 0, 538, 600);
        EXPECT_EQ(changed(bare, noEntry, table), 0);
        // The player's two hands wait out of sight below the screen.
        t->popItButton->setVisible(true);
        for (eng::Sprite* h : t->youHands) h->setVisible(false);
        const std::vector<uint8_t> noHands = draw();
        EXPECT_EQ(changed(bare, noHands, {0, 0, kW, 120}), 0);
    }
}
