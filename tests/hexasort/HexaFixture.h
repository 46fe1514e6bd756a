#pragma once
// A headless hexa-sort scene: the store as after a first launch of the app,
// the globals at their load values, recorders for sound, device and host
// calls. Touches go to world points worked out from the board layer, so the
// tests follow the scene's own fitting of the 640 x 1136 frame.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/MotionStreak.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"

namespace hexa_test {

inline void resetGlobals() {
    resetGlobalsToLoadValues();
    isAndroid = true;
    isIphone = true;
    Is_Target_Above = true;
    MUSIC = SFX = VIBRATE = true;
    NativeAdNetwork::purgeInstanceForTesting();
}

/// A stack as letters from the bottom tile up: 'a' is colour id 0, 'b' 1, ...
inline std::vector<int> colours(const std::string& letters) {
    std::vector<int> out;
    for (char c : letters) out.push_back(c - 'a');
    return out;
}
inline std::string letters(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += static_cast<char>('a' + id);
    return out;
}

/// Cell id -> its stack as letters from the bottom up (empty cells left out).
using Board = std::map<int, std::string>;

class HexaTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>(5);
        resetGlobals();
        store().setIntegerForKey("Coin_Count", 300);
        store().flush();
        hostMethod("addAnalyticsData1", "(Ljava/lang/String;)V");
    }
    void TearDown() override {
        stage.reset();
        resetGlobals();
        eng::setRandomIntSource(nullptr);
        eng::setRandomRealSource(nullptr);
    }

    eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    eng::AudioRecorder& audio() { return eng::PlatformRecorders::audio(); }
    eng::DeviceRecorder& device() { return eng::PlatformRecorders::device(); }

    /// Stores the level (and the tool counts when given) and runs a new scene
    /// on a device frame; one frame passes.
    HexaSort_PlayArea* open(int level, eng::Size frame = eng::Size(1080, 1920)) {
        if (level > 0) store().setIntegerForKey("HexaSort_Level_No", level);
        store().flush();
        isiPhoneX = frame.height >= 2000;
        isIphone = !isiPhoneX;
        stage->runScene(HexaSort_PlayArea::createScene(), frame);
        stage->step(1);
        return current();
    }
    /// Opens the level and waits for the first tray to be dealt and ready.
    HexaSort_PlayArea* openReady(int level, eng::Size frame = eng::Size(1080, 1920)) {
        HexaSort_PlayArea* a = open(level, frame);
        stage->advance(0.8);
        return a;
    }
    HexaSort_PlayArea* current() const {
        eng::Scene* scene = stage->runningScene();
        if (!scene) return nullptr;
        for (eng::Node* c : scene->getChildren())
            if (auto* a = dynamic_cast<HexaSort_PlayArea*>(c)) return a;
        return nullptr;
    }
    /// The hexa-sort layer arriving with a fade (or running).
    HexaSort_PlayArea* incoming() const {
        return static_cast<HexaSort_PlayArea*>(
            stage->find([](eng::Node* x) { return dynamic_cast<HexaSort_PlayArea*>(x) != nullptr; }));
    }
    eng::TransitionFade* fade() const { return dynamic_cast<eng::TransitionFade*>(stage->director().getTransition()); }

    // Points
    eng::Vec2 worldOfBoard(HexaSort_PlayArea* a, eng::Vec2 p) const { return a->boardLayer->convertToWorldSpace(p); }
    eng::Vec2 worldOfLayer(HexaSort_PlayArea* a, eng::Vec2 p) const { return a->convertToWorldSpace(p); }
    /// The centre of a node's box, in world coordinates.
    static eng::Vec2 centre(const eng::Node* n) {
        const eng::Rect box = n->getBoundingBox();
        const eng::Vec2 mid(box.getMidX(), box.getMidY());
        return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
    }
    void tapOn(const eng::Node* n) { stage->tap(centre(n)); }

    // Board set-up and reading
    /// Puts a stack on an empty cell as the level data would.
    void put(HexaSort_PlayArea* a, int cell, const std::string& stack) {
        eng::Sprite* c = a->cells[cell];
        for (size_t j = 0; j < stack.size(); ++j) {
            const int id = stack[j] - 'a';
            eng::Sprite* tile = eng::Sprite::create(eng::format("HexaSort_Block%i.png", id));
            tile->setPosition(c->getPositionX(), c->getPositionY() + 7.0f * j);
            a->boardLayer->addChild(tile, c->getLocalZOrder());
            tile->setTag(id);
            tile->setName(std::to_string(cell));
            a->boardTiles.push_back(tile);
        }
        c->setTag(c->getTag() + static_cast<int>(stack.size()));
    }
    void put(HexaSort_PlayArea* a, const Board& board) {
        for (const auto& [cell, stack] : board) put(a, cell, stack);
    }
    /// A cell's stack read from the tiles standing in its slots (bottom up).
    std::string stackOn(HexaSort_PlayArea* a, int cell) const {
        std::string out;
        const eng::Sprite* c = a->cells[cell];
        for (int level = 1; level <= c->getTag(); ++level) {
            const eng::Vec2 slot(c->getPositionX(), c->getPositionY() + 7.0f * (level - 1));
            char found = '?';
            for (const eng::Sprite* t : a->boardTiles)
                if (t->getName() == std::to_string(cell) && t->getPosition().distance(slot) < 5)
                    found = char('a' + t->getTag());
            out += found;
        }
        return out;
    }
    Board board(HexaSort_PlayArea* a) const {
        Board b;
        for (int i = 0; i < static_cast<int>(a->cells.size()); ++i)
            if (a->cells[i]->getTag() > 0) b[i] = stackOn(a, i);
        return b;
    }
    bool anyBusy(HexaSort_PlayArea* a) const {
        for (const eng::Sprite* c : a->cells)
            if (c->getOpacity() == HexaSort_PlayArea::CellBusy) return true;
        return false;
    }
    /// Advances until no cell is busy and no tile is in the air (at most limit seconds).
    void settle(HexaSort_PlayArea* a, double limit = 20) {
        for (double t = 0; t < limit; t += eng::Stage::kFrame) {
            stage->step(1);
            if (!anyBusy(a) && !a->isScheduled(&HexaSort_PlayArea::CheckLevelComp)) {
                bool moving = false;
                for (const eng::Sprite* tile : a->boardTiles) moving |= tile->getNumberOfRunningActions() > 0;
                if (!moving) return;
            }
        }
    }

    // Tray
    /// Drags tray stack `slot` (index in trayStacks) onto a cell by the touch handlers.
    void dragTrayTo(HexaSort_PlayArea* a, int slot, int cell, int touchId = 0) {
        const eng::Vec2 from = worldOfBoard(a, a->trayStacks[slot].front()->getPosition());
        // The stack floats 60 above the finger: aim the finger that far below the cell.
        const eng::Vec2 to = worldOfBoard(a, a->cells[cell]->getPosition() - eng::Vec2(0, 60));
        stage->touchDown(from, touchId);
        stage->step(1);
        for (int i = 1; i <= 6; ++i) {
            stage->touchMove(from + (to - from) * (i / 6.0f), touchId);
            stage->step(1);
        }
        stage->touchUp(to, touchId);
        stage->step(1);
    }
    int effectCount(const std::string& file) { return audio().countEffect(file); }

    /// A host method of AppActivity answering with result (Null for void).
    void hostMethod(const std::string& name, const std::string& signature, eng::Value result = eng::Value()) {
        eng::jni::registerHostMethod(AppActivityPath, name, signature,
                                     [result](const std::vector<eng::Value>&) { return result; });
    }
    int hostCalls(const std::string& name) const {
        int n = 0;
        for (const auto& c : eng::PlatformRecorders::hostCalls())
            if (c.name == name) ++n;
        return n;
    }
    /// The analytics events sent to the host, in order.
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const auto& c : eng::PlatformRecorders::hostCalls())
            if (c.name == "addAnalyticsData1" && !c.args.empty()) out.push_back(c.args[0].asString());
        return out;
    }

    std::unique_ptr<eng::Stage> stage;
};

}  // namespace hexa_test
