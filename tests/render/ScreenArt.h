#pragma once
// Screens drawn through the real renderer on both device classes: what one
// element covers is the difference between the screen drawn with it and
// drawn without it.

#include <algorithm>
#include <memory>
#include <vector>

#include "GLFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Stage.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"

struct DeviceClass {
    const char* name;
    bool tall;
};
inline const DeviceClass kDevices[] = {{"1080x1920", false}, {"1125x2436", true}};

/// A screen rectangle in whole pixels, y up.
struct Box {
    int x0, y0, x1, y1;
};

/// The first child of scene that is a T.
template <class T>
T* layerOf(eng::Scene* scene) {
    for (eng::Node* c : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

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
        resetGlobalsToLoadValues();
        GLFixture::TearDown();
    }
    static void useDevice(const DeviceClass& d) {
        resetGlobalsToLoadValues();
        isiPhoneX = d.tall;
        isIphone = !d.tall;
        Scale_XY = d.tall ? 0.63f : 0.76f;
    }
    /// Runs scene, lets it settle for the seconds given and returns its layer of type T.
    template <class T>
    T* open(eng::Scene* scene, double settle) {
        stage_->runScene(scene);
        stage_->advance(settle);
        return layerOf<T>(scene);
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
    /// Pixels of the box.
    static int area(Box box) {
        return std::max(0, std::min(kW, box.x1) - std::max(0, box.x0)) *
               std::max(0, std::min(kH, box.y1) - std::max(0, box.y0));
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
