#pragma once
// A headless bubble-tangram stage: the store as after a first launch (5
// hints), the tutorial done unless a test clears it, the pack sizes the splash
// sets, recorders for sound, device and host calls. Touches go to world
// positions of layer points, so the tests follow the sprites as a finger would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "tangram/BubbleJigsaw.h"
#include "tangram/BubbleWinSize.h"
#include "tangram/LCBblTangram.h"
#include "tangram/LvlBblTangram.h"

namespace tangram_test {

inline void resetGlobals(bool tallPhone = false) {
    resetGlobalsToLoadValues();
    isAndroid = true;
    isIphone = !tallPhone;
    isiPhoneX = tallPhone;
    VIBRATE = true;
    const int levels[7] = {41, 41, 60, 67, 51, 58, 0};
    for (int i = 0; i < 7; ++i) maxLvl[i] = levels[i];
    NativeAdNetwork::purgeInstanceForTesting();
    Balance::resetReported();
    setBubbleWinSizeSource(nullptr);
}

class TangramTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>(11);
        resetGlobals();
        store().setIntegerForKey("gCoin", 500);
        store().setIntegerForKey("gBTHint", 5);
        store().setBoolForKey("isBblTanDemo", true);
        store().flush();
        stage->clearLog();
    }
    void TearDown() override {
        stage.reset();
        resetGlobals();
    }

    eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    eng::AudioRecorder& audio() { return eng::PlatformRecorders::audio(); }
    eng::DeviceRecorder& device() { return eng::PlatformRecorders::device(); }
    eng::Director* director() const { return eng::Director::getInstance(); }
    bool inputOn() const { return director()->getEventDispatcher()->isEnabled(); }
    eng::TransitionFade* fade() const { return dynamic_cast<eng::TransitionFade*>(director()->getTransition()); }
    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& line : stage->logLines()) n += line.text == text;
        return n;
    }

    /// The first layer of type T in the running scene (during a fade, the incoming one).
    template <class T>
    T* findLayer() const {
        return static_cast<T*>(stage->find([](eng::Node* x) { return dynamic_cast<T*>(x) != nullptr; }));
    }

    /// Runs a new play scene on pack and level and lets a frame pass.
    BubbleJigsaw* open(int pack, int level) {
        whichBblLevel = pack;
        whichSubLevel = level;
        stage->runScene(BubbleJigsaw::createScene());
        stage->step(1);
        return findLayer<BubbleJigsaw>();
    }
    /// Opens the level and waits out the opening second.
    BubbleJigsaw* openReady(int pack, int level) {
        BubbleJigsaw* s = open(pack, level);
        stage->advance(1.05);
        return s;
    }

    /// World position of a point of a node's parent space.
    static eng::Vec2 world(const eng::Node* node, const eng::Vec2& p) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(p) : p;
    }
    static eng::Vec2 worldOf(const eng::Node* node) { return world(node, node->getPosition()); }
    void tapOn(const eng::Node* node) { stage->tap(worldOf(node)); }
    /// Taps a menu item's centre.
    void tapItem(const eng::Node* item) {
        const eng::Rect box = item->getBoundingBox();
        stage->tap(world(item, eng::Vec2(box.getMidX(), box.getMidY())));
    }

    /// Picks piece i up by bubble 0, moves the finger so that bubble 0 lands
    /// on `at` (a point of the layer) and lifts it there.
    void dragPieceTo(BubbleJigsaw* s, int i, eng::Vec2 at) {
        const eng::Vec2 finger = at - eng::Vec2(0, 80);
        stage->touchDown(worldOf(s->board().pieceBubble(i, 0)));
        stage->step();
        stage->touchMove(world(s->board().pieceBubble(i, 0), finger));
        stage->step();
        stage->touchUp(world(s->board().pieceBubble(i, 0), finger));
        stage->step();
    }
    /// Drops piece i on its solved place.
    void solvePiece(BubbleJigsaw* s, int i) { dragPieceTo(s, i, s->board().targetSprite(i, 0)->getPosition()); }
    void solveAll(BubbleJigsaw* s) {
        for (int i = 0; i < s->board().pieceCount(); ++i) solvePiece(s, i);
    }
    /// Taps every bubble once, in order.
    void popAll(BubbleJigsaw* s) {
        for (int i = 0; i < s->board().pieceCount(); ++i)
            for (int j = 0; j < s->board().bubbleCount(i); ++j) tapOn(s->board().pieceBubble(i, j));
    }
    bool onItsTarget(BubbleJigsaw* s, int i) const {
        for (int j = 0; j < s->board().bubbleCount(i); ++j)
            if (s->board().pieceBubble(i, j)->getPosition() != s->board().targetSprite(i, j)->getPosition())
                return false;
        return true;
    }
    bool inTray(BubbleJigsaw* s, int i) const {
        for (int j = 0; j < s->board().bubbleCount(i); ++j)
            if (s->board().pieceBubble(i, j)->getPosition() != s->board().traySlotSprite(i, j)->getPosition() ||
                s->board().pieceBubble(i, j)->getScale() != 0.4f)
                return false;
        return true;
    }
    LCBblTangram* overlay(BubbleJigsaw* s) const {
        for (eng::Node* c : s->getChildren())
            if (auto* lc = dynamic_cast<LCBblTangram*>(c)) return lc;
        return nullptr;
    }

    /// A host whose first network starts a video; the answer comes from the test.
    void videoHost() {
        eng::jni::registerHostMethod(AppActivityPath, "showRewardAd", "()Z", [](auto&) { return eng::Value(true); });
        Rewards_Ads_Valable = true;
    }

    std::unique_ptr<eng::Stage> stage;
};

}  // namespace tangram_test
