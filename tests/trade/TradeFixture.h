#pragma once
// A headless trading scene on the 768 x 1024 window: the store as after a
// first launch (500 coins; "isDemo" as each test wants), the globals at their
// load values, recorders for sound, device and host calls. Taps and drags go
// to world positions derived from the nodes, so the tests follow the image
// sizes of the asset set and the layer's vertical device scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TradeMoves.h"
#include "engine/core/Director.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/RateUsPopup.h"
#include "shell/Setting.h"
#include "trade/LCTrade.h"
#include "trade/Trade.h"
#include "trade/TradeRejct.h"

namespace trade_test {

inline void resetGlobals() {
    resetGlobalsToLoadValues();
    isAndroid = true;
    isIphone = true;
    NativeAdNetwork::purgeInstanceForTesting();
}

/// The 32-bit random source answers from this queue while it has values,
/// then falls back to a fixed generator.
class ScriptedRandom {
public:
    ScriptedRandom() {
        eng::setRandom32Source([this] {
            if (!queue.empty()) {
                const uint32_t v = queue.front();
                queue.pop_front();
                return v;
            }
            state = state * 1664525u + 1013904223u;
            return state;
        });
    }
    ~ScriptedRandom() { eng::setRandom32Source(nullptr); }
    std::deque<uint32_t> queue;
    uint32_t state = 12345;
};

class TradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>(11);
        resetGlobals();
        store().setIntegerForKey("gCoin", 500);
        store().setBoolForKey("isDemo", true);
        store().flush();
    }
    void TearDown() override {
        stage.reset();
        resetGlobals();
        eng::setRandom32Source(nullptr);
    }

    eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    eng::AudioRecorder& audio() { return eng::PlatformRecorders::audio(); }
    eng::DeviceRecorder& device() { return eng::PlatformRecorders::device(); }
    eng::SettingsStore storeOnDisk() const { return eng::SettingsStore(eng::PlatformRecorders::settingsDirectory()); }
    int stock(int f, int o) { return store().getIntegerForKey(Trade::stockKey(f, o)); }
    void setStock(int f, int o, int n) {
        store().setIntegerForKey(Trade::stockKey(f, o), n);
        store().flush();
    }
    int coins() { return store().getIntegerForKey("gCoin"); }

    /// A new stage over a fresh store holding `coins` in "gCoin", past the guided trade.
    void freshStage(int coins = 500) {
        stage = std::make_unique<eng::Stage>(5);
        resetGlobals();
        store().setIntegerForKey("gCoin", coins);
        store().setBoolForKey("isDemo", true);
        store().flush();
    }
    /// The accepted-trade overlay over an empty layer, as after a trade that
    /// won `won` coins, past its 1.8 s opening.
    LCTrade* openAccepted(int won) {
        store().setIntegerForKey("gCoinWon", won);
        store().setIntegerForKey("gCoinWonUnpaid", won);
        store().flush();
        eng::Scene* scene = eng::Scene::create();
        auto* below = eng::Layer::create();
        scene->addChild(below);
        auto* lc = new LCTrade();
        lc->init();
        below->addChild(lc, 1000);
        stage->runScene(scene);
        stage->step(1);
        stage->advance(2.0);
        return lc;
    }
    /// Runs a new trading scene and waits out its opening second.
    Trade* open() {
        stage->runScene(Trade::createScene());
        stage->step(1);
        stage->advance(1.05);
        return current();
    }
    /// The trading layer of the running scene (null when another screen runs).
    Trade* current() const {
        eng::Scene* scene = stage->runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Trade*>(scene->getChildren().front());
    }
    template <class T>
    T* child(eng::Node* parent) const {
        if (!parent) return nullptr;
        for (eng::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    /// The first layer of type T in the running scene.
    template <class T>
    T* layer() const {
        eng::Scene* scene = stage->runningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }
    eng::TransitionFade* fade() const { return dynamic_cast<eng::TransitionFade*>(stage->director().getTransition()); }
    void tapNode(const eng::Node* node) { stage->tap(worldCentre(node)); }
    /// A host whose first network starts every video, with a video ready.
    void videoHost() {
        eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z",
                                     [](const std::vector<eng::Value>&) { return eng::Value(true); });
        Rewards_Ads_Valable = true;
    }
    /// Waits until a toy's box has finished its press (it takes no press before).
    void waitForBox(Trade* t, int f, int o) {
        trade_test::waitForBox(t, f, o, [this] { stage->step(1); });
    }

    /// World point of a point of the trading layer.
    eng::Vec2 world(Trade* t, eng::Vec2 inLayer) const { return t->convertToWorldSpace(inLayer); }

    /// Shows the family's strip (tab tap and slide) when it is not shown.
    void showFamily(Trade* t, int f) {
        trade_test::showFamily(*stage, t, f, [this] { stage->step(1); });
    }
    /// Takes toy (f, o) from the panel and lets go at `to` (layer space).
    void dragToy(Trade* t, int f, int o, eng::Vec2 to) {
        trade_test::dragToy(*stage, t, f, o, to, [this] { stage->step(1); });
    }
    /// Drops toy (f, o) in the middle of the player's half.
    void dropToy(Trade* t, int f, int o) { dragToy(t, f, o, eng::Vec2(384, 600)); }
    /// Lets the trader answer the first toy and the 4 s input lock pass.
    void settle() { stage->advance(4.2); }

    /// The store file as it is now, to be put back as a killed app would leave it.
    std::string snapshotStoreFile() const {
        const std::filesystem::path dir = eng::PlatformRecorders::settingsDirectory();
        const std::filesystem::path copy = dir.string() + "-kill-snapshot";
        std::filesystem::remove_all(copy);
        std::filesystem::copy(dir, copy, std::filesystem::copy_options::recursive);
        return copy.string();
    }
    /// A kill at the snapshot: the scene and director vanish without leaving
    /// properly, the store file is the snapshot, and the app starts again.
    /// The snapshot is used up.
    void killAndRestart(const std::string& snapshot) {
        stage.reset();
        stage = std::make_unique<eng::Stage>(12);
        resetGlobals();
        const std::filesystem::path dir = eng::PlatformRecorders::settingsDirectory();
        std::filesystem::remove_all(dir);
        std::filesystem::copy(snapshot, dir, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(snapshot);
        eng::PlatformRecorders::restartSettings();
    }

    std::unique_ptr<eng::Stage> stage;
};

}  // namespace trade_test
