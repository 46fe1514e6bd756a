// Every one of the 250 data levels builds its scene with no failure logged,
// and everything its record names stands on the board: each block, hurdle,
// gate, border piece and wall, with its body where its sprite is, and each
// key, chain, ice, bomb and up/down overlay on its block.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "LevelFileSupport.h"
#include "WoodSceneFixture.h"
#include "engine/core/Log.h"
#include "shell/Globals.h"
#include "woodblock/BoardWalls.h"
#include "woodblock/WoodBlockTables.h"

namespace {

// Pixels per metre: a sprite at x = 320 has its body at x = 10.
constexpr float kPtm = 32.0f;

/// The body lies where its sprite is, in metres, and names the sprite.
void expectBodyOnSprite(b2Body* body, const eng::Sprite* sprite, b2BodyType type) {
    // A fatal assertion here leaves only this helper, so the caller goes on with its next check;
    // the test looks at HasFatalFailure at the end of each level to stop there.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), type);
    // The tolerance is in metres: 1e-4 m is about 0.003 pixel, enough for float rounding but not
    // for a shifted body.
    EXPECT_NEAR(body->GetPosition().x, sprite->getPositionX() / kPtm, 1e-4);
    EXPECT_NEAR(body->GetPosition().y, sprite->getPositionY() / kPtm, 1e-4);
    EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(sprite));
    EXPECT_NE(body->GetFixtureList(), nullptr) << "a body without an outline";
}

/// The marker the overlays leave: the last written of up/down, key, chain, ice.
int expectedMarker(const woodblock::LevelRecord& r, int b) {
    // The loops run in the order up/down, key, chain, ice, and each overwrites the one before. A
    // block with a kind 1 lock and a chain goes 255, 254, 251; one with a key and ice ends at 250.
    int marker = 255;
    for (const auto& a : r.axisLocks)
        if (a.block == b && (a.kind == 1 || a.kind == 2)) marker = a.kind == 1 ? 254 : 253;
    for (int k : r.keys)
        if (k == b) marker = 252;
    for (int c : r.chains)
        if (c == b) marker = 251;
    // An ice entry with a count below 1 leaves the marker alone, just as the test below expects no
    // ice sprite for it.
    for (const auto& i : r.ice)
        if (i.block == b && i.count >= 1) marker = 250;
    return marker;
}

// A null overlay yields false before its parent is asked for, so a missing sprite fails the
// expectation instead of crashing the run.
bool hangsOn(const eng::Node* overlay, const eng::Node* parent) { return overlay && overlay->getParent() == parent; }

}  // namespace

class EveryLevelScene : public WoodSceneFixture {};

TEST_F(EveryLevelScene, BuildsTheBoardItsRecordNames) {
    eng::setLogToStderr(false);
    int built = 0;
    for (int level = 1; level <= 250; ++level) {
        SCOPED_TRACE("data level " + std::to_string(level));
        newStage();
        const woodblock::LevelRecord r = woodblock_test::record(level);
        ASSERT_NE(openDataLevel(level), nullptr) << failureLog();
        ASSERT_FALSE(hasFailureLog()) << failureLog();
        ASSERT_EQ(play->Data_Level, level);
        ++built;

        // The point tables hold positions without the layer's offset, while the sprites include
        // it, so it is added to every table point before comparing.
        const eng::Vec2 offset(GameLayerPositionX, GameLayerPositionY);
        const int blocks = r.blockCount();
        ASSERT_EQ(play->Total_Box, blocks);
        for (int n = 1; n <= blocks; ++n) {
            SCOPED_TRACE("block " + std::to_string(n));
            eng::Sprite* b = block(n);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getLocalZOrder(), 3);
            // Shape 3 in colour 2 gives QEV_PA_Grid_3_2.png, and the name checked next is 1000 +
            // 200 * (2 - 1) = 1200.
            EXPECT_EQ(b->getTextureFile(), "QEV_PA_Grid_" + std::to_string(r.shapes[n - 1]) + "_" +
                                               std::to_string(r.colors[n - 1]) + ".png");
            EXPECT_EQ(b->getName(), std::to_string(1000 + 200 * (r.colors[n - 1] - 1)));
            EXPECT_NEAR(b->getPositionX(), Box_Point[n].x + offset.x, 1e-3);
            EXPECT_NEAR(b->getPositionY(), Box_Point[n].y + offset.y, 1e-3);
            expectBodyOnSprite(play->Body[QEV_Play_Area_New::kBlockTagBase + n], b, b2_kinematicBody);
            // The opacity doubles as the overlay marker, so a block without overlays stays at 255.
            EXPECT_EQ(b->getOpacity(), expectedMarker(r, n));
        }
        // The tag after the last block must be free: a surplus block would pass the loop above
        // unseen.
        EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + blocks + 1), nullptr);

        ASSERT_EQ(play->Hardle_Tag, 500 + Count_Hardle);
        for (int k = 1; k <= Count_Hardle; ++k) {
            SCOPED_TRACE("hurdle " + std::to_string(k));
            auto* h = static_cast<eng::Sprite*>(play->getChildByTag(QEV_Play_Area_New::kHardleTagBase + k));
            ASSERT_NE(h, nullptr);
            // Hardle_Image counts from 0 but Hardle_Point from 1, so hurdle k takes its image from
            // k - 1 and its position from k.
            EXPECT_EQ(h->getTextureFile(),
                      "QEV_PA_Hardle_" + std::to_string(level) + "_" + std::to_string(Hardle_Image[k - 1]) + ".png");
            EXPECT_NEAR(h->getPositionX(), Hardle_Point[k].x + offset.x, 1e-3);
            expectBodyOnSprite(play->Body[QEV_Play_Area_New::kHardleTagBase + k], h, b2_staticBody);
        }

        ASSERT_EQ(int(play->Gate_Sprite.size()), int(r.gates.size()));
        for (size_t j = 0; j < r.gates.size(); ++j) {
            const eng::Sprite* g = play->Gate_Sprite[j];
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->getParent(), play);
            EXPECT_EQ(g->getTextureFile(), "QEV_PA_Machine_" + std::to_string(r.gates[j].direction) + "_" +
                                               std::to_string(r.gateColors[j]) + "_" +
                                               std::to_string(r.gates[j].length) + "_1.png");
            // The gate's tag uses the same colour formula as a block's name: colour 3 gives 1400
            // for both. Gate_Sprite[j] belongs to Machine_Point[j + 1].
            EXPECT_EQ(g->getTag(), 1000 + 200 * (r.gateColors[j] - 1));
            EXPECT_NEAR(g->getPositionY(), Machine_Point[j + 1].y + offset.y, 1e-3);
        }
        ASSERT_EQ(int(play->Border_Sprite.size()), int(r.borders.size()));
        for (const eng::Sprite* s : play->Border_Sprite) EXPECT_EQ(s->getParent(), play);
        for (int c = 0; c < r.totalSquare; ++c) EXPECT_EQ(play->Cell_Sprite[c]->getParent(), play);

        const woodblock::WallSet* walls = woodblock::wallSetForLevel(level);
        ASSERT_NE(walls, nullptr);
        EXPECT_EQ(play->Wall_Count, walls->count);
        ASSERT_NE(play->Wall_Body, nullptr);
        // The exact total also rules out stray bodies: with 2 blocks, no hurdles and 4 walls it
        // must be 6, so gates, borders and cells may not add any.
        EXPECT_EQ(play->World->GetBodyCount(), blocks + Count_Hardle + walls->count);

        for (int k : r.keys) EXPECT_TRUE(hangsOn(play->Key_Sprite[k], block(k))) << "key on " << k;
        // Each chain's label starts at the number of keys in the whole level, so all chains of a
        // level show the same number.
        for (int c : r.chains) {
            EXPECT_TRUE(hangsOn(play->Chain_Sprite[c], block(c))) << "chain on " << c;
            EXPECT_TRUE(hangsOn(play->Chain_Label[c], play->Chain_Sprite[c]));
            EXPECT_EQ(label(play->Chain_Label[c]), std::to_string(r.keys.size()));
        }
        for (const auto& i : r.ice) {
            if (i.count < 1) continue;
            EXPECT_TRUE(hangsOn(play->Ice_Sprite[i.block], block(i.block))) << "ice on " << i.block;
            EXPECT_EQ(label(play->Ice_Label[i.block]), std::to_string(i.count));
        }
        for (const auto& a : r.axisLocks) EXPECT_TRUE(hangsOn(play->Up_Down_Sprite[a.block], block(a.block)));
        for (const auto& bomb : r.bombs) {
            EXPECT_TRUE(hangsOn(play->Bomb_Sprite[bomb.block], block(bomb.block))) << "bomb on " << bomb.block;
            EXPECT_TRUE(hangsOn(play->Bomb_Label[bomb.block], block(bomb.block)));
            // Every bomb shows the seconds of the record's last bomb: entries of 30 and then 45
            // seconds give two labels of 45.
            EXPECT_EQ(label(play->Bomb_Label[bomb.block]), std::to_string(r.bombs.back().seconds));
        }
        // Plain expectation failures let the remaining levels run; a fatal one, including one
        // raised inside expectBodyOnSprite, ends the test here.
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(built, 250);
    eng::setLogToStderr(true);
}
