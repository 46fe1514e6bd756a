#pragma once
// A headless wood-block play scene: a stage on a device frame, the store as
// after a first launch, the data level chosen through the stored counters the
// way a player reaches it, and a finger that drags blocks cell by cell along
// a solver's path through the real touch handlers and the real physics.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BoardPoints.h"
#include "GeometryTestSupport.h"
#include "LevelFileSupport.h"
#include "LevelSolver.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/QEV_Play_Area_New.h"
#include "woodblock/WoodBlockTables.h"

namespace wood_test {

using eng::Vec2;

/// Which stored counters reach data level `level`, and the displayed level
/// that uses them (never a hard level, never the tutorial but on level 1).
inline int storeLevelChoice(eng::SettingsStore& store, int level, int display = 0) {
    int shown = display;
    if (level == 1) {
        shown = 1;
        store.setIntegerForKey("QEV_Count_Level", 1);
    } else if (level <= 136) {
        if (!shown) shown = 2;
        store.setIntegerForKey("QEV_Count_Level", level);
    } else if (level <= 140) {
        shown = 171;  // odd, not a multiple of 5: counter One
        store.setIntegerForKey("QEV_COunt_Level_Data_One", level - 1);
    } else if (level <= 220) {
        shown = 172;  // even: counter Two
        store.setIntegerForKey("QEV_COunt_Level_Data_Two", level - 1);
    } else {
        shown = 141;  // counter Three
        store.setIntegerForKey("QEV_COunt_Level_Data_Three", level - 1);
    }
    store.setIntegerForKey("QEV_Display_Level", shown);
    store.flush();
    return shown;
}

class WoodPlay : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>(5);
        resetGlobals();
        store().setIntegerForKey("Coin_Count", 300);
        store().flush();
    }
    void TearDown() override {
        play = nullptr;
        stage.reset();
        eng::jni::clearHostMethods();
        resetGlobals();
    }
    static void resetGlobals() {
        resetGlobalsToLoadValues();
        MUSIC = SFX = VIBRATE = true;
        NativeAdNetwork::purgeInstanceForTesting();
    }

    eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    eng::AudioRecorder& audio() { return eng::PlatformRecorders::audio(); }
    int coins() { return store().getIntegerForKey("Coin_Count"); }

    /// Opens data level `level` on a device frame and waits until the board
    /// takes touches (the background's start delay is over).
    QEV_Play_Area_New* open(int level, int display = 0, eng::Size frame = eng::Size(1080, 1920)) {
        isiPhoneX = frame.height >= 2000;
        isIphone = !isiPhoneX;
        Scale_XY = isiPhoneX ? 0.63f : 0.76f;
        storeLevelChoice(store(), level, display);
        stage->runScene(eng::Scene::create(), frame);
        stage->step();
        stage->runScene(QEV_Play_Area_New::createScene(), frame);
        stage->step();
        play = findPlay();
        if (!play) return nullptr;
        stage->advance(4.0);
        return play;
    }
    QEV_Play_Area_New* findPlay() const {
        return dynamic_cast<QEV_Play_Area_New*>(
            stage->find([](eng::Node* n) { return dynamic_cast<QEV_Play_Area_New*>(n); }));
    }

    // ---- positions ----------------------------------------------------------------
    /// The play layer's point of board cell c (its centre).
    static Vec2 cellPoint(int c) { return boardCellPoint(c); }
    /// A play-layer point as a finger on the screen.
    Vec2 world(const Vec2& layerPoint) const { return play->convertToWorldSpace(layerPoint); }
    Vec2 worldOf(const eng::Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    bool touchOn() const { return play->Touch_Listener->isEnabled(); }

    // ---- the finger along a solver's path -------------------------------------------
    /// The board cell under shape cell (dc, dr) of block b standing with its
    /// anchor at p, or 0.
    static int cellUnder(const woodblock::LevelGeometry& g, int shape, woodblock::GridCell p) {
        const woodblock::BlockShape& s = woodblock::Block_Shapes[shape - 1];
        for (int dr = 0; dr < s.height; ++dr)
            for (int dc = 0; dc < s.width; ++dc)
                if (woodblock::shapeCovers(s, dc, dr)) return g.cellAt(p.column + dc, p.row + dr);
        return 0;
    }
    /// The offset from the anchor to the first drawn cell of the shape, in cells.
    static woodblock::GridCell drawnCell(int shape) { return shapeDrawnCell(shape); }
    /// The play-layer point of grid position (column, row), also off the board:
    /// the board's pitch continued from a cell of the board.
    static Vec2 gridPoint(const woodblock::LevelGeometry& g, int column, int row) {
        return boardGridPoint(g, column, row);
    }

    /// Drags block n along path with one finger: down on a drawn cell, a
    /// move per few frames to each next cell, a short hold, and the release
    /// (unless the block has left by then). framesPerCell sets the pace.
    void dragAlong(const woodblock::LevelGeometry& g, int n, const std::vector<woodblock::GridCell>& path,
                   int framesPerCell = 6, int id = 0, bool lift = true, int gate = 0) {
        exitedAt = -1;
        const int shape = play->Box_Shape[n - 1];
        const woodblock::GridCell d = drawnCell(shape);
        auto fingerAt = [&](const woodblock::GridCell& p) {
            return world(gridPoint(g, p.column + d.column, p.row + d.row));
        };
        stage->touchDown(fingerAt(path.front()), id);
        stage->step();
        for (size_t k = 1; k < path.size(); ++k) {
            const Vec2 from = fingerAt(path[k - 1]), to = fingerAt(path[k]);
            for (int f = 1; f <= framesPerCell; ++f) {
                stage->touchMove(from + (to - from) * (static_cast<float>(f) / framesPerCell), id);
                stepWatching(n);
            }
            // As a finger would, wait on each cell until the block is there.
            const Vec2 there = gridPoint(g, path[k].column, path[k].row) - Point_Diff[shape - 1];
            for (int f = 0; f < 60; ++f) {
                const eng::Node* b = play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n);
                if (!b || b->getPosition().distance(there) < 1.0f) break;
                stepWatching(n);
            }
            if (std::getenv("WOOD_TRACE") && play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n)) {
                const eng::Node* b = play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n);
                std::printf("  cell %zu target %.0f,%.0f block %.1f,%.1f joint %d\n", k, play->convertToNodeSpace(to).x,
                            play->convertToNodeSpace(to).y, b->getPositionX(), b->getPositionY(),
                            play->Mouse_Joint != nullptr);
            }
        }
        // Into the gate, as a player pushes a block out: half a cell on.
        if (gate && play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n)) {
            static const Vec2 side[5] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            const int dir = play->Machine_Direction[gate - 1];
            const Vec2 last = fingerAt(path.back());
            const Vec2 beyond =
                world(play->convertToNodeSpace(last) + side[dir >= 1 && dir <= 4 ? dir : 0] * (Box_Diff / 2.0f));
            for (int f = 1; f <= framesPerCell && play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n); ++f) {
                stage->touchMove(last + (beyond - last) * (static_cast<float>(f) / framesPerCell), id);
                stepWatching(n);
            }
        }
        // Let the block settle on its last cell (or leave through its gate).
        for (int f = 0; f < 12 && play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n); ++f) stepWatching(n);
        if (!lift) return;
        stage->touchUp(fingerAt(path.back()), id);
        stage->step();
    }
    /// One frame; notes when block n left the board.
    void stepWatching(int n) {
        stage->step();
        if (exitedAt < 0 && !play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n)) exitedAt = stage->elapsed();
    }
    double exitedAt = -1;  ///< stage time of the frame the dragged block left, -1 when it did not

    /// Waits until the touch listener is on again (at most seconds).
    void waitForTouches(double seconds = 4.0) {
        for (int f = 0; f < seconds * 60 && !touchOn(); ++f) stage->step();
    }

    /// Plays the moves [from, to) of the level's solution, each after the
    /// touches are back.
    void playMoves(int level, size_t from, size_t to) {
        const woodblock::SolveResult s =
            woodblock::LevelSolver(woodblock_test::geometry(level), woodblock_test::record(level)).solve(1);
        for (size_t i = from; i < to && i < s.steps.size(); ++i) {
            waitForTouches();
            dragAlong(woodblock_test::geometry(level), s.steps[i].block, s.steps[i].path, 6, 0, true, s.steps[i].gate);
        }
    }
    static woodblock::SolveResult solution(int level) {
        return woodblock::LevelSolver(woodblock_test::geometry(level), woodblock_test::record(level)).solve(1);
    }
    int moveCount(int level) const {
        return int(woodblock::LevelSolver(woodblock_test::geometry(level), woodblock_test::record(level))
                       .solve(1)
                       .steps.size());
    }
    /// Frames until pred holds (at most seconds), -1 when it never does.
    template <class P>
    int framesUntil(P pred, double seconds) {
        for (int f = 0; f <= seconds * 60; ++f) {
            if (pred()) return f;
            stage->step();
        }
        return -1;
    }
    int played(const std::string& effect) const { return eng::PlatformRecorders::audio().countEffect(effect); }

    std::unique_ptr<eng::Stage> stage;
    QEV_Play_Area_New* play = nullptr;
};

}  // namespace wood_test
