#pragma once
// A headless pop-it scene on the 768 x 1024 window: the store as after a
// first launch, the globals at their load values, recorders for sound,
// device and host calls. Taps go to the world position of a node's centre,
// so the tests follow the image sizes of the asset set.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "popit/LCPopIt.h"
#include "popit/PAPopIt.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"

namespace popit_test {

inline void resetGlobals() {
    resetGlobalsToLoadValues();
    isAndroid = true;
    isIphone = true;
    whichLevel = 1;
    NativeAdNetwork::purgeInstanceForTesting();
}

/// The launch values the splash writes: 500 coins, the default boards open.
inline void writeLaunchStore() {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setIntegerForKey("gCoin", 500);
    for (const PopItBoardRecord& b : kPopItBoards)
        if (b.unlockedByDefault) store.setBoolForKey(eng::format("gPnlPopIt_%d_%d", b.tab, b.item), true);
    store.flush();
}

inline eng::Vec2 worldCentre(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

class PopItTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>(7);
        resetGlobals();
        writeLaunchStore();
    }
    void TearDown() override {
        stage.reset();
        resetGlobals();
        eng::setCRandSource(nullptr);
        eng::setRandom32Source(nullptr);
    }

    eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    eng::AudioRecorder& audio() { return eng::PlatformRecorders::audio(); }
    eng::DeviceRecorder& device() { return eng::PlatformRecorders::device(); }

    /// Runs a new pop-it scene on the level and lets a frame pass.
    PAPopIt* open(int level) {
        whichSubLevel = level;
        stage->runScene(PAPopIt::createScene());
        stage->step(1);
        return current();
    }
    /// Opens the level and waits out the opening second.
    PAPopIt* openReady(int level) {
        PAPopIt* scene = open(level);
        stage->advance(1.05);
        return scene;
    }
    /// The pop-it layer of the running scene (null when another screen runs).
    PAPopIt* current() const {
        eng::Scene* scene = stage->runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<PAPopIt*>(scene->getChildren().front());
    }
    void tapNode(const eng::Node* node) { stage->tap(worldCentre(node)); }

    /// Taps the first poppable bubble; false when none is poppable.
    bool popNext(PAPopIt* s) {
        for (int i = 0; i < s->bubbleTotal; ++i) {
            if (s->bubbles[i]->getOpacity() == PAPopIt::BubblePoppable) {
                tapNode(s->bubbles[i]);
                return true;
            }
        }
        return false;
    }
    int poppable(PAPopIt* s) const {
        int n = 0;
        for (int i = 0; i < s->bubbleTotal; ++i) n += s->bubbles[i]->getOpacity() == PAPopIt::BubblePoppable;
        return n;
    }
    /// Pops count bubbles one tap at a time.
    void popMany(PAPopIt* s, int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(popNext(s)) << "pop " << i;
    }
    /// Pops the first side and waits out the flip.
    void popFirstSide(PAPopIt* s) {
        popMany(s, s->bubbleTotal);
        stage->advance(1.5);
    }
    LCPopIt* overlay(PAPopIt* s) const {
        for (eng::Node* c : s->getChildren())
            if (auto* lc = dynamic_cast<LCPopIt*>(c)) return lc;
        return nullptr;
    }

    std::unique_ptr<eng::Stage> stage;
};

}  // namespace popit_test
